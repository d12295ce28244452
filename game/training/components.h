// Registers the trainings' scene components with a content registry, so
// scenes and templates (the stickman models) can carry them by type name.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Safe to call more than once. Without an argument: the current context's registry.
void RegisterTrainingComponents(engine::ComponentRegistry& registry);
void RegisterTrainingComponents();

}  // namespace game
