// Turns an object toward a target late in every frame: its forward axis at
// the target, `vectorUp` as up, then the fixed turn `euleurAngles` (degrees)
// on top. SetWrong takes one degree off the turn's Y angle (a shot that is
// meant to miss by a hair), SetExactly puts it back.
#pragma once
#include <glm/vec3.hpp>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace game {

class LookAt : public engine::Component {
public:
    engine::WeakRef<engine::SceneObject> trans;  // the object turned; none: this one
    engine::WeakRef<engine::SceneObject> target;
    glm::vec3 euleurAngles{0};
    bool _setMissing = false;
    bool autoUpdate = true;
    glm::vec3 vectorUp{0, 1, 0};

    engine::SceneObject* lookingTarget() const { return target.get(); }
    void lookingTarget(engine::SceneObject* t) { target = t; }
    void SetWrong() { _setMissing = true; }
    void SetExactly() { _setMissing = false; }

    void Start() override { _setMissing = false; }
    void LateUpdate() override;

    static void Declare(engine::ComponentType<LookAt>& t);
};

}  // namespace game
