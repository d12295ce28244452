/*
 * Moves a camera toward its target plus a fixed offset, a fraction of the remaining gap per
 * physics step. The component registers its step with the world while it is enabled. Other code
 * sets the references and switches between the two speeds.
 */
#include "game/training/run_camera_follow.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "engine/core/world.h"

namespace game {
namespace {

// Clamping t stops an overshoot: on a long step, Lerp(0, 10, 1.5) gives 10, not 15.
float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void CameraFollowCustom::Init() {
    increase = false;
    currentSpeed = minSpeed;
}

void CameraFollowCustom::ReadOffset() {
    auto* cam = cameraTransform.get();
    auto* target = followTarget.get();
    if (cam && target) offset = cam->transform().position() - target->transform().position();
}

void CameraFollowCustom::Step(float dt) {
    auto* cam = cameraTransform.get();
    auto* target = followTarget.get();
    if (!follow || !cam || !target) return;
    glm::vec3 goal = target->transform().position() + offset;
    glm::vec3 speed = increase ? maxSpeed : minSpeed;
    glm::vec3 pos = cam->transform().position();
    // The speed eases first and the position uses the new value. With dt 0.02, speed going from 3
    // toward 6 and durationIncreaseSpeed 1, the speed becomes 3.06 and the camera covers 6.12
    // percent of the gap on that axis.
    for (int i = 0; i < 3; ++i) {
        currentSpeed[i] = Lerp(currentSpeed[i], speed[i], dt * durationIncreaseSpeed);
        pos[i] = Lerp(pos[i], goal[i], dt * currentSpeed[i]);
    }
    cam->transform().SetPosition(pos);
}

// The registered callback captures this, so OnDisable has to remove it before the component goes
// away.
void CameraFollowCustom::OnEnable() {
    system_ = gameObject().world().AddSystem(engine::Phase::Physics,
                                             [this] { Step(engine::GameTime().deltaTime); });
}

void CameraFollowCustom::OnDisable() {
    gameObject().world().RemoveSystem(system_);
    system_ = 0;
}

void CameraFollowCustom::Declare(engine::ComponentType<CameraFollowCustom>& t) {
    t.Field("currentSpeed", &CameraFollowCustom::currentSpeed)
        .Field("increase", &CameraFollowCustom::increase)
        .Field("follow", &CameraFollowCustom::follow)
        .Field("durationIncreaseSpeed", &CameraFollowCustom::durationIncreaseSpeed)
        .Field("minSpeed", &CameraFollowCustom::minSpeed)
        .Field("maxSpeed", &CameraFollowCustom::maxSpeed)
        .Field("cameraTransform", &CameraFollowCustom::cameraTransform)
        .Field("followTarget", &CameraFollowCustom::followTarget)
        .Field("offset", &CameraFollowCustom::offset);
}

}  // namespace game
