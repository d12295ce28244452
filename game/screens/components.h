// The screens' component types under their content names, so scenes and
// templates can name them.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry);
// Into the current context's registry.
void RegisterScreenComponents();

}  // namespace game
