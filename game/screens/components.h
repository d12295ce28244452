// The screens' component types under their content names, and the few
// engine types the game's scenes are authored with that no lower layer
// registers (cameras and world shapes), so both scenes can be pure content.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry);
// Into the current context's registry.
void RegisterScreenComponents();

}  // namespace game
