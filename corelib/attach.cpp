/*
 * Recomputes the object's pose from the target on each late update, so no state carries over
 * between frames, and lists the authored fields by name.
 */
#include "corelib/attach.h"

#include "engine/content/registry.h"

namespace corelib {

void Attach::LateUpdate() {
    engine::SceneObject* t = target.get();
    if (!isAttached || !t) return;
    // The offset turns with the target, so an offset along its local x axis stays at its side.
    if (position) transform().SetPosition(t->transform().TransformPoint(offset));
    if (rotation) transform().SetRotation(t->transform().rotation());
}

void Attach::Declare(engine::ComponentType<Attach>& t) {
    t.Field("isAttached", &Attach::isAttached)
        .Field("target", &Attach::target)
        .Field("offset", &Attach::offset)
        .Field("position", &Attach::position)
        .Field("rotation", &Attach::rotation);
}

}  // namespace corelib
