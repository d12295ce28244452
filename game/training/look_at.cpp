/*
 * Each late update builds the turned object's rotation afresh from the direction to the target,
 * then multiplies a fixed local turn onto it, so the extra turn does not build up from frame to
 * frame.
 */
#include "game/training/look_at.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace game {

void LookAt::LateUpdate() {
    engine::SceneObject* goal = target.get();
    if (!autoUpdate || !goal) return;
    engine::SceneObject* turned = trans ? trans.get() : &gameObject();
    engine::Transform& t = turned->transform();
    glm::vec3 dir = goal->transform().position() - t.position();
    if (glm::length(dir) < 1e-6f) return;
    glm::vec3 f = glm::normalize(dir);
    glm::vec3 up = glm::length(vectorUp) > 1e-6f ? glm::normalize(vectorUp) : glm::vec3(0, 1, 0);
    glm::vec3 r = glm::cross(up, f);
    // An up parallel to the view gives a zero cross product, which normalize would turn into NaN.
    // Looking straight up, f = (0, 1, 0), so the X axis stands in for up.
    if (glm::length(r) < 1e-6f)
        r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
    r = glm::normalize(r);
    t.SetRotation(glm::quat_cast(glm::mat3(r, glm::cross(f, r), f)));
    glm::vec3 turn = euleurAngles;
    if (_setMissing) turn.y -= 1;
    t.localRotation = glm::normalize(t.localRotation * glm::quat(glm::radians(turn)));
}

void LookAt::Declare(engine::ComponentType<LookAt>& t) {
    t.Field("trans", &LookAt::trans)
        .Field("target", &LookAt::target)
        .Field("euleurAngles", &LookAt::euleurAngles)
        .Field("autoUpdate", &LookAt::autoUpdate)
        .Field("vectorUp", &LookAt::vectorUp);
}

}  // namespace game
