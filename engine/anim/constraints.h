// Rig constraints applied after the animators, in LateUpdate: an aim
// constraint that turns an object's aim axis toward the weighted mean of its
// sources, and a two-bone IK that bends a root-mid-tip chain (an arm) so the
// tip reaches a target. Both blend with the animated pose by `weight` (0: the
// pose as animated, 1: fully constrained). A constraint under a Rig (on its
// object or a parent) is also scaled by the rig's weight, so one number
// switches a character's whole rig on and off; clips animate it as
// "Rig" "weight".
#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class Rig : public Component {
public:
    float weight = 1;
};

// The rigs a character runs, as the set-up tools list them. The rigs work
// whether or not a builder lists them: this is the record of the set-up.
class RigBuilder : public Component {
public:
    struct Layer {
        WeakRef<Rig> rig;
        bool active = true;
    };
    std::vector<Layer> layers;
};

class AimConstraint : public Component {
public:
    WeakRef<SceneObject> constrained;  // the object turned; none: this object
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

// The weight of the rig `c` belongs to (1 when it has none).
float RigWeight(const Component& c);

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
