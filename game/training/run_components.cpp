/*
 * Links each run training component type to the name by which content refers to it.
 */
#include "game/training/run_components.h"

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "game/training/run_camera_follow.h"
#include "game/training/run_controller.h"
#include "game/training/run_map_loop.h"
#include "game/training/run_obstacle_loop.h"
#include "game/training/run_speed_lines.h"

namespace game {

// The strings are the names under which content finds these types, so renaming a class must not
// change its string unless the content changes too.
void RegisterRunComponents(engine::ComponentRegistry& registry) {
    registry.Add<CameraFollowCustom>("CameraFollowCustom");
    registry.Add<MapLoop>("MapLoop");
    registry.Add<ObstacleLoop>("ObstacleLoop");
    registry.Add<SpeedLines>("SpeedLines");
    registry.Add<TJ_Controller>("TJ_Controller");
    registry.Add<TJ_Update>("TJ_Update");
}

void RegisterRunComponents() {
    RegisterRunComponents(engine::Context::Current().Get<engine::ComponentRegistry>());
}

}  // namespace game
