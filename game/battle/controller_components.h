// Registers the main game controller (GK_Controller) for content.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Safe to call more than once. Without an argument: the current context's.
void RegisterGameControllerComponents(engine::ComponentRegistry& registry);
void RegisterGameControllerComponents();

}  // namespace game
