/*
 * Keeps a table that maps a component type and property name to a pair of functions, one writing
 * and one reading the value on a scene object as a glm::vec4. The constructor enters the
 * transform, the active flag and the rig weight; Register adds entries or replaces them, and Find
 * searches the table in order.
 */
#include "engine/anim/properties.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/constraints.h"
#include "engine/core/context.h"

namespace engine {

AnimProperties::AnimProperties() {
    auto vec3Prop = [](glm::vec3 Transform::*member) {
        AnimProperty p;
        p.size = 3;
        p.set = [member](SceneObject& o, const glm::vec4& v) {
            o.transform().*member = glm::vec3(v);
            return true;
        };
        p.get = [member](SceneObject& o, glm::vec4& v) {
            v = glm::vec4(o.transform().*member, 0);
            return true;
        };
        return p;
    };
    Register("Transform", "position", vec3Prop(&Transform::localPosition));
    Register("Transform", "scale", vec3Prop(&Transform::localScale));

    // Rotation curves are Euler angles in degrees, applied as a quaternion.
    AnimProperty rot;
    rot.size = 3;
    rot.set = [](SceneObject& o, const glm::vec4& v) {
        o.transform().localRotation = glm::quat(glm::radians(glm::vec3(v)));
        return true;
    };
    rot.get = [](SceneObject& o, glm::vec4& v) {
        // May give other angles than were set, because several Euler triples describe the same
        // rotation and only the quaternion is stored.
        v = glm::vec4(glm::degrees(glm::eulerAngles(o.transform().localRotation)), 0);
        return true;
    };
    Register("Transform", "rotation", std::move(rot));

    AnimProperty active;
    active.size = 1;
    active.stepped = true;
    active.set = [](SceneObject& o, const glm::vec4& v) {
        o.SetActive(v.x > 0.5f);
        return true;
    };
    active.get = [](SceneObject& o, glm::vec4& v) {
        v = glm::vec4(o.activeSelf() ? 1.0f : 0.0f);
        return true;
    };
    Register("GameObject", "active", std::move(active));

    RegisterComponent<Rig>(
        "Rig", "weight", 1, [](Rig& r, const glm::vec4& v) { r.weight = v.x; },
        [](Rig& r) { return glm::vec4(r.weight, 0, 0, 0); });
}

AnimProperties& AnimProperties::Current() {
    return Context::Current().Get<AnimProperties>();
}

// A pair registered again has its property replaced in place, so the table holds one entry per
// pair.
void AnimProperties::Register(std::string component, std::string property, AnimProperty p) {
    for (auto& e : entries_)
        if (e.component == component && e.property == property) {
            e.p = std::move(p);
            return;
        }
    entries_.push_back({std::move(component), std::move(property), std::move(p)});
}

// Returns null for an unknown pair. The pointer aims into entries_, so a later Register that adds
// an entry can invalidate it.
const AnimProperty* AnimProperties::Find(std::string_view component, std::string_view property) const {
    for (auto& e : entries_)
        if (e.component == component && e.property == property) return &e.p;
    return nullptr;
}

}  // namespace engine
