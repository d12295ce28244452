// Keeps its object glued to a target: every frame (late, after the target
// has moved) the object's world position becomes the target's transform of
// `offset` (in the target's local space) and/or its world rotation the
// target's. A destroyed target reads as none and the object stays put.
#pragma once
#include <glm/vec3.hpp>

#include "engine/core/scene.h"

namespace engine {
template <class T>
class ComponentType;
}

namespace corelib {

class Attach : public engine::Component {
public:
    bool isAttached = true;
    engine::WeakRef<engine::SceneObject> target;
    glm::vec3 offset{0.0f};
    bool position = true;
    bool rotation = true;

    void LateUpdate() override;

    static void Declare(engine::ComponentType<Attach>& t);
};

}  // namespace corelib
