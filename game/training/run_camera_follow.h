// The run training's follow camera: it eases the camera after the hero, on
// every physics step, and follows faster while he sprints. The follow speed
// itself eases between `minSpeed` and `maxSpeed`, so a burst of taps does
// not jerk the view.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/scene.h"

namespace engine {
template <class T>
class ComponentType;
}

namespace game {

class CameraFollowCustom : public engine::Component {
public:
    glm::vec3 currentSpeed{0};  // per-axis follow speed now
    bool increase = false;      // ease toward maxSpeed instead of minSpeed
    bool follow = false;
    float durationIncreaseSpeed = 1;  // how fast currentSpeed moves, per second
    glm::vec3 minSpeed{3};
    glm::vec3 maxSpeed{6};
    engine::WeakRef<engine::SceneObject> cameraTransform;
    engine::WeakRef<engine::SceneObject> followTarget;
    glm::vec3 offset{0};  // camera position - target position

    void Init();
    void SetIncreaseSpeed(bool isIncrease) { increase = isIncrease; }
    // offset = camera position - target position.
    void ReadOffset();
    // One physics step of dt seconds.
    void Step(float dt);

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(engine::ComponentType<CameraFollowCustom>& t);

private:
    int system_ = 0;
};

}  // namespace game
