/*
 * Builds animation constraints on a character from values set on a tool component. Both tools take
 * the same path: the shared base finds or creates the rig and its builder and returns a new object
 * under the rig, then the tool adds its constraint there, copies its fields over and keeps a weak
 * reference to the result. Clean undoes this and clears the shared references so that a later
 * build starts again.
 */
#include "game/training/rig_import.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace game {

// A reference that is already set wins, then one found on or below this object, and only then is a
// new one made. The returned object is new on each call, so calling AddComponent twice makes two
// constraints.
engine::SceneObject& RigImportBase::PrepareConstraintObject() {
    engine::SceneObject& self = gameObject();
    engine::World& world = self.world();
    if (!animator) animator = self.GetComponent<engine::Animator>();
    if (!rig) rig = self.GetComponentInChildren<engine::Rig>(true);
    if (!rig) rig = &world.CreateObject("rig", &self).AddComponent<engine::Rig>();
    if (!rigBuilder) rigBuilder = self.GetComponentInChildren<engine::RigBuilder>(true);
    // The rig has to be settled before this point, because a builder made here takes it as its
    // first layer.
    if (!rigBuilder) {
        auto& builder = self.AddComponent<engine::RigBuilder>();
        builder.layers.push_back({rig, true});
        rigBuilder = &builder;
    }
    return world.CreateObject(nameObject, &rig->gameObject());
}

// Limits may differ in sign and size: -60 and 45 give a maxAngle of 45, while the defaults -180
// and 180 give 180. The single source carries weight 1, so it alone decides the aim.
void MultiAimConstraintImport::AddComponent() {
    auto& aim = PrepareConstraintObject().AddComponent<engine::AimConstraint>();
    aim.constrained = constrainObject;
    aim.sources = {{sourceObject, 1}};
    aim.aimAxis = axis;
    aim.offset = offset;
    // The engine's constraint limits the turn symmetrically: the tighter of the two limits.
    aim.maxAngle = std::min(std::abs(minLimit), std::abs(maxLimit));
    aim.weight = 1;
    multiAimConstraint = &aim;
}

void TwoBoneIKConstraintImport::AddComponent() {
    auto& ik = PrepareConstraintObject().AddComponent<engine::TwoBoneIKConstraint>();
    ik.root = rootTransform;
    ik.mid = midTransform;
    ik.tip = tipTransform;
    ik.target = targetTransform;
    // The tool has no hint field, so the constraint is explicitly left without one.
    ik.hint = nullptr;
    ik.targetPositionWeight = tarPositionWeight;
    ik.targetRotationWeight = tarRotationWeight;
    ik.weight = 1;
    twoBoneIkConstraint = &ik;
}

void RigImportBase::Clean() {
    engine::SceneObject& self = gameObject();
    engine::World& world = self.world();
    auto rigs = self.GetComponentsInChildren<engine::Rig>(true);
    // Walking from the back means that, with parents listed ahead of their children, a nested rig
    // goes before the object holding it, and no pointer is used after its owner is gone. The test
    // spares the tool's own object, which would take the tool with it.
    for (auto it = rigs.rbegin(); it != rigs.rend(); ++it)
        if (&(*it)->gameObject() != &self) world.Destroy((*it)->gameObject());
    auto builders = self.GetComponentsInChildren<engine::RigBuilder>(true);
    for (auto it = builders.rbegin(); it != builders.rend(); ++it) world.Destroy(**it);
    // Cleared so that the next PrepareConstraintObject searches again, and makes a new rig and
    // builder if it finds none.
    rig = nullptr;
    rigBuilder = nullptr;
}

namespace {

// The shared fields, as members of the tool's own type.
template <class T, class M>
M T::*Own(M RigImportBase::*member) {
    // A pointer to a base member converts to a pointer to a derived member, but template deduction
    // does not apply that conversion by itself, so it is spelled out here.
    return static_cast<M T::*>(member);
}

template <class T>
void BaseFields(engine::ComponentType<T>& t) {
    t.Field("animator", Own<T>(&RigImportBase::animator))
        .Field("rig", Own<T>(&RigImportBase::rig))
        .Field("rigBuilder", Own<T>(&RigImportBase::rigBuilder))
        .Field("nameObject", Own<T>(&RigImportBase::nameObject));
}

}  // namespace

// The finished constraint, multiAimConstraint, is a result of AddComponent and not an input, so it
// is not declared as a field.
void MultiAimConstraintImport::Declare(engine::ComponentType<MultiAimConstraintImport>& t) {
    BaseFields(t);
    t.Field("constrainObject", &MultiAimConstraintImport::constrainObject)
        .Field("sourceObject", &MultiAimConstraintImport::sourceObject)
        .Field("axis", &MultiAimConstraintImport::axis)
        .Field("maintainOffset", &MultiAimConstraintImport::maintainOffset)
        .Field("offset", &MultiAimConstraintImport::offset)
        .Field("constrainedXAxis", &MultiAimConstraintImport::constrainedXAxis)
        .Field("constrainedYAxis", &MultiAimConstraintImport::constrainedYAxis)
        .Field("constrainedZAxis", &MultiAimConstraintImport::constrainedZAxis)
        .Field("minLimit", &MultiAimConstraintImport::minLimit)
        .Field("maxLimit", &MultiAimConstraintImport::maxLimit);
}

// As with the aim tool, the reference to the finished constraint stays out of the declared fields.
void TwoBoneIKConstraintImport::Declare(engine::ComponentType<TwoBoneIKConstraintImport>& t) {
    BaseFields(t);
    t.Field("rootTransform", &TwoBoneIKConstraintImport::rootTransform)
        .Field("midTransform", &TwoBoneIKConstraintImport::midTransform)
        .Field("tipTransform", &TwoBoneIKConstraintImport::tipTransform)
        .Field("targetTransform", &TwoBoneIKConstraintImport::targetTransform)
        .Field("maintainTargetPosition", &TwoBoneIKConstraintImport::maintainTargetPosition)
        .Field("maintainTargetRotation", &TwoBoneIKConstraintImport::maintainTargetRotation)
        .Field("tarPositionWeight", &TwoBoneIKConstraintImport::tarPositionWeight)
        .Field("tarRotationWeight", &TwoBoneIKConstraintImport::tarRotationWeight);
}

}  // namespace game
