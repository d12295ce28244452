/*
 * Turns objects' world rotations toward their goals, writing rotations only, so positions move
 * just through the hierarchy. Both solvers multiply their own clamped weight by the rig's and
 * leave the pose alone when the result is zero or the points lie too close together to give a
 * direction. The limb solver bends root and middle, swings the root, then turns the tip last,
 * because the earlier turns carry the tip along.
 */
#include "engine/anim/constraints.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

constexpr float kEps = 1e-5f;

// The columns are right, up and forward, all unit length and perpendicular, so the transpose is
// the inverse. `forward` must not be near zero; an `up` parallel to it is replaced by world Y, or
// X when forward is nearly vertical.
glm::mat3 Frame(glm::vec3 forward, glm::vec3 up) {
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < kEps)
        r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    r = glm::normalize(r);
    return glm::mat3(r, glm::cross(f, r), f);
}

float SafeAcos(float x) {
    return std::acos(std::clamp(x, -1.0f, 1.0f));
}

}  // namespace

// A disabled rig counts as no rig, so the constraint keeps its own full weight; only a rig weight
// of 0 turns it off.
float RigWeight(const Component& c) {
    const Rig* rig = c.gameObject().GetComponentInParent<Rig>();
    return rig && rig->enabled() ? std::clamp(rig->weight, 0.0f, 1.0f) : 1.0f;
}

void AimConstraint::Solve() {
    glm::vec3 sum(0);
    float total = 0;
    for (auto& s : sources)
        if (SceneObject* o = s.object.get(); o && s.weight > 0) {
            sum += o->transform().position() * s.weight;
            total += s.weight;
        }
    float w = std::clamp(weight, 0.0f, 1.0f) * RigWeight(*this);
    if (total <= 0 || w <= 0) return;
    SceneObject* turned = constrained ? constrained.get() : &gameObject();
    Transform& t = turned->transform();
    glm::vec3 dir = sum / total - t.position();
    if (glm::length(dir) < kEps || glm::length(aimAxis) < kEps) return;
    // The rotation that carries the local aim/up frame onto the world one.
    glm::quat aim = glm::quat_cast(Frame(dir, worldUp) * glm::transpose(Frame(aimAxis, upAxis)));
    aim = aim * glm::quat(glm::radians(offset));
    glm::quat current = t.rotation();
    glm::quat delta = aim * glm::inverse(current);
    float angle = glm::degrees(glm::angle(delta));
    if (angle > 180) angle = 360 - angle;
    float limit = std::clamp(maxAngle, 0.0f, 180.0f);
    // For a 90 degree turn with a limit of 30 and w = 0.5, share is 1/3 and the slerp goes 1/6 of
    // the way, 15 degrees.
    float share = angle > limit && angle > kEps ? limit / angle : 1.0f;
    t.SetRotation(glm::normalize(glm::slerp(current, aim, share * w)));
}

void TwoBoneIKConstraint::Solve() {
    SceneObject *ro = root.get(), *mo = mid.get(), *to = tip.get(), *go = target.get();
    float w = std::clamp(weight, 0.0f, 1.0f) * RigWeight(*this);
    if (!ro || !mo || !to || !go || w <= 0) return;
    Transform &rt = ro->transform(), &mt = mo->transform(), &tt = to->transform();
    glm::vec3 a = rt.position(), b = mt.position(), c = tt.position();
    glm::vec3 goal =
        glm::mix(c, go->transform().position(), w * std::clamp(targetPositionWeight, 0.0f, 1.0f));
    float lab = glm::length(b - a), lcb = glm::length(c - b), lat = glm::length(goal - a);
    if (lab < kEps || lcb < kEps || glm::length(c - a) < kEps || lat < kEps) return;
    // Keeps the three lengths a valid triangle: two bones of length 1 and a goal 5 away give just
    // under 2, an almost straight arm.
    lat = std::clamp(lat, std::abs(lab - lcb) + kEps, lab + lcb - kEps);

    glm::vec3 ac = glm::normalize(c - a), ab = glm::normalize(b - a), at = glm::normalize(goal - a);
    float acAb0 = SafeAcos(glm::dot(ac, ab));
    float baBc0 = SafeAcos(glm::dot(glm::normalize(a - b), glm::normalize(c - b)));
    // Law of cosines: bones of 1 and 1 with a reach of 1 give 60 degrees here and at the middle
    // joint.
    float acAb1 = SafeAcos((lcb * lcb - lab * lab - lat * lat) / (-2 * lab * lat));
    float baBc1 = SafeAcos((lat * lat - lab * lab - lcb * lcb) / (-2 * lab * lcb));

    glm::vec3 bendRef = hint ? hint->transform().position() - a : b - a;
    glm::vec3 axis = glm::cross(ac, bendRef);
    // A straight arm without a hint has no bend plane, so a fixed axis picks one.
    if (glm::length(axis) < kEps) axis = glm::cross(ac, glm::vec3(0, 0, 1));
    if (glm::length(axis) < kEps) axis = glm::cross(ac, glm::vec3(1, 0, 0));
    axis = glm::normalize(axis);

    // Open or close the shoulder and the elbow in the arm's plane so the
    // shoulder-to-hand distance is right, then swing the arm onto the goal.
    glm::quat bendRoot = glm::angleAxis(acAb1 - acAb0, axis);
    glm::quat bendMid = glm::angleAxis(baBc1 - baBc0, axis);
    // Read before the root turns, since that turn would already change a child's world rotation
    // and bendRoot would count twice.
    glm::quat midWorld = mt.rotation();
    rt.SetRotation(glm::normalize(bendRoot * rt.rotation()));
    mt.SetRotation(glm::normalize(bendMid * bendRoot * midWorld));
    glm::vec3 reach = tt.position() - a;
    if (glm::length(reach) > kEps) {
        glm::vec3 from = glm::normalize(reach);
        glm::vec3 swingAxis = glm::cross(from, at);
        float swing = SafeAcos(glm::dot(from, at));
        if (glm::length(swingAxis) > kEps)
            rt.SetRotation(glm::normalize(glm::angleAxis(swing, glm::normalize(swingAxis)) * rt.rotation()));
    }

    float rw = w * std::clamp(targetRotationWeight, 0.0f, 1.0f);
    if (rw > 0) tt.SetRotation(glm::normalize(glm::slerp(tt.rotation(), go->transform().rotation(), rw)));
}

}  // namespace engine
