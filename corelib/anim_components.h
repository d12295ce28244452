// Registers the engine's animation types with a content registry, so
// templates carry animators (with their controller from content/anim/), rigs
// and constraints: {"type": "Animator", "fields": {"controller": "stickman"}}.
// Part of RegisterComponents().
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace corelib {

void RegisterAnimComponents(engine::ComponentRegistry& registry);

}  // namespace corelib
