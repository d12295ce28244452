// Registers the run training's components with a content registry, so the
// game scene, the run world and its chunks can carry them by type name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Safe to call more than once. Without an argument: the current context's registry.
void RegisterRunComponents(engine::ComponentRegistry& registry);
void RegisterRunComponents();

}  // namespace game
