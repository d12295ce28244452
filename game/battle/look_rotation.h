// The rotation that turns an object's forward (+z) along a direction, world
// up kept as up (any up when the direction is vertical): how bullets and
// beams face where they fly.
#pragma once
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace game {

inline glm::quat LookRotation(glm::vec3 forward) {
    if (glm::length(forward) < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = glm::normalize(forward);
    glm::vec3 up = std::abs(f.y) < 0.999f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    glm::vec3 r = glm::normalize(glm::cross(up, f));
    return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

}  // namespace game
