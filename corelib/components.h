// Registers the core library's scene components with a content registry, so
// scenes and templates can carry them by type name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace corelib {

// Safe to call more than once. Without an argument: the current context's registry.
void RegisterComponents(engine::ComponentRegistry& registry);
void RegisterComponents();

}  // namespace corelib
