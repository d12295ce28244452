/*
 * Puts the main game controller into a component registry under the name content uses, either a
 * given registry or the current one.
 */
#include "game/battle/controller_components.h"

#include "engine/content/registry.h"
#include "game/battle/gk_controller.h"

namespace game {

void RegisterGameControllerComponents(engine::ComponentRegistry& registry) {
    registry.Add<GK_Controller>("GK_Controller");
}

void RegisterGameControllerComponents() {
    RegisterGameControllerComponents(engine::ComponentRegistry::Current());
}

}  // namespace game
