/*
 * Binds the shoot training's component types to the strings they are registered under; the
 * overload without an argument forwards to the other, so the list stands in one place for every
 * registry.
 */
#include "game/training/shoot_components.h"

#include "engine/content/registry.h"
#include "game/training/target_shoot.h"
#include "game/training/ts_controller.h"
#include "game/training/vfx_aim.h"

namespace game {

void RegisterShootTrainingComponents(engine::ComponentRegistry& registry) {
    registry.Add<TS_Controller>("TS_Controller");
    registry.Add<TS_Update>("TS_Update");
    registry.Add<TargetShootManger>("TargetShootManger");
    registry.Add<TargetShoot>("TargetShoot");
    registry.Add<TargetPieces>("TargetPieces");
    registry.Add<VfxAim>("VfxAim");
}

void RegisterShootTrainingComponents() {
    RegisterShootTrainingComponents(engine::ComponentRegistry::Current());
}

}  // namespace game
