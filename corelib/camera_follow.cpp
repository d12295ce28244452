/*
 * Closes part of the gap between a camera and its goal each frame. ReadOffset captures the current
 * spacing, which LateUpdate then holds.
 */
#include "corelib/camera_follow.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/context.h"

namespace corelib {

void CameraFollow::ReadOffset() {
    auto* cam = cameraTransform.get();
    auto* target = followTarget.get();
    // If either object is gone, the previous offset stays.
    if (cam && target) offset = cam->transform().position() - target->transform().position();
}

void CameraFollow::LateUpdate() {
    auto* cam = cameraTransform.get();
    auto* target = followTarget.get();
    if (!follow || !cam || !target) return;
    float dt = engine::GameTime().deltaTime;
    glm::vec3 goal = target->transform().position() + offset;
    glm::vec3 pos = cam->transform().position();
    for (int i = 0; i < 3; ++i) {
        // At speed 5 and a 0.02 s frame k is 0.1, so a gap of 10 shrinks to 9; the clamp keeps a
        // long frame from overshooting.
        float k = std::clamp(speed[i] * dt, 0.0f, 1.0f);
        pos[i] += (goal[i] - pos[i]) * k;
    }
    cam->transform().SetPosition(pos);
}

void CameraFollow::Declare(engine::ComponentType<CameraFollow>& t) {
    t.Field("follow", &CameraFollow::follow)
        .Field("speed", &CameraFollow::speed)
        .Field("cameraTransform", &CameraFollow::cameraTransform)
        .Field("followTarget", &CameraFollow::followTarget)
        .Field("offset", &CameraFollow::offset);
}

}  // namespace corelib
