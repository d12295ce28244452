// Eases a camera after a target: every frame (late, after the target has
// moved) each axis of the camera's position moves toward target + offset by
// linear interpolation with factor speed[axis] * frame time, clamped to 1.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/scene.h"

namespace engine {
template <class T>
class ComponentType;
}

namespace corelib {

class CameraFollow : public engine::Component {
public:
    bool follow = true;
    glm::vec3 speed{5.0f};
    engine::WeakRef<engine::SceneObject> cameraTransform;
    engine::WeakRef<engine::SceneObject> followTarget;
    glm::vec3 offset{0.0f};

    // offset = camera position - target position.
    void ReadOffset();
    void LateUpdate() override;

    static void Declare(engine::ComponentType<CameraFollow>& t);
};

}  // namespace corelib
