// Rig constraints applied after the animators, in LateUpdate: an aim
// constraint that turns an object's aim axis toward the weighted mean of its
// sources, and a two-bone IK that bends a root-mid-tip chain (an arm) so the
// tip reaches a target. Both blend with the animated pose by `weight` (0: the
// pose as animated, 1: fully constrained).
#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class AimConstraint : public Component {
public:
    struct Source {
        WeakRef<SceneObject> object;
        float weight = 1;
    };
    std::vector<Source> sources;
    float weight = 1;
    glm::vec3 aimAxis{0, 0, 1};  // local axis that points at the target
    glm::vec3 upAxis{0, 1, 0};   // local axis kept toward worldUp
    glm::vec3 worldUp{0, 1, 0};
    glm::vec3 offset{0};   // extra turn, Euler degrees, after aiming
    float maxAngle = 180;  // the turn away from the animated pose is clamped to this

    void LateUpdate() override { Solve(); }
    void Solve();
};

class TwoBoneIKConstraint : public Component {
public:
    WeakRef<SceneObject> root, mid, tip, target;
    WeakRef<SceneObject> hint;  // optional: the side the middle joint bends toward
    float weight = 1;
    float targetPositionWeight = 1;
    float targetRotationWeight = 0;  // the tip takes the target's rotation

    void LateUpdate() override { Solve(); }
    void Solve();
};

}  // namespace engine
