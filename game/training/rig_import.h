// Set-up tools for building a character's rig, run while the character
// templates are made (or by a test), not during play. Each adds one
// constraint under the character's rig: AddComponent finds or makes the rig
// (a child "rig") and its builder, then a child of the rig named `nameObject`
// holding the constraint at full weight. Clean removes every rig object and
// rig builder under the tool's object.
#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/constraints.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace game {

// What both tools share: the animator, the rig and its builder.
class RigImportBase : public engine::Component {
public:
    engine::WeakRef<engine::Animator> animator;
    engine::WeakRef<engine::Rig> rig;
    engine::WeakRef<engine::RigBuilder> rigBuilder;
    std::string nameObject;

    void Clean();

protected:
    // Steps 1 to 4 of adding a constraint: the new constraint's object.
    engine::SceneObject& PrepareConstraintObject();
};

class MultiAimConstraintImport : public RigImportBase {
public:
    engine::WeakRef<engine::SceneObject> constrainObject;
    engine::WeakRef<engine::SceneObject> sourceObject;
    engine::WeakRef<engine::AimConstraint> multiAimConstraint;
    glm::vec3 axis{0, 0, 1};
    bool maintainOffset = false;
    glm::vec3 offset{0};
    bool constrainedXAxis = true, constrainedYAxis = true, constrainedZAxis = true;
    float minLimit = -180;
    float maxLimit = 180;

    void AddComponent();
    static void Declare(engine::ComponentType<MultiAimConstraintImport>& t);
};

class TwoBoneIKConstraintImport : public RigImportBase {
public:
    engine::WeakRef<engine::TwoBoneIKConstraint> twoBoneIkConstraint;
    engine::WeakRef<engine::SceneObject> rootTransform, midTransform, tipTransform, targetTransform;
    bool maintainTargetPosition = false;
    bool maintainTargetRotation = false;
    float tarPositionWeight = 1;
    float tarRotationWeight = 1;

    void AddComponent();
    static void Declare(engine::ComponentType<TwoBoneIKConstraintImport>& t);
};

}  // namespace game
