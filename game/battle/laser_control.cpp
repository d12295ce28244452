/*
 * Fires a beam between two objects on request and reports when it is done. StartLaser accepts a
 * request and starts Fire, which places the beam one frame later and raises the end event the
 * frame after. _isReady guards the whole run.
 */
#include "game/battle/laser_control.h"

#include "game/battle/look_rotation.h"
namespace game {

void LaserControl::OnEnable() {
    if (action_StartLaser) action_StartLaser->AddListener<&LaserControl::StartLaser>(this);
}

void LaserControl::OnDisable() {
    if (action_StartLaser) action_StartLaser->RemoveListener<&LaserControl::StartLaser>(this);
    // Switching off stops a beam half-way; the next request must still be heard.
    _isReady = true;
}

void LaserControl::StartLaser() {
    // A request during a running shot is dropped, not queued. The flag falls before the routine
    // starts, so a second request in the same frame is refused too.
    if (!_isReady || !isActiveAndEnabled()) return;
    _isReady = false;
    StartRoutine(Fire());
}

engine::Routine LaserControl::Fire() {
    co_await engine::NextFrame();
    if (engine::SceneObject* beam = laser.get()) {
        beam->SetActive(true);
        engine::Transform& t = beam->transform();
        if (engine::SceneObject* from = start.get()) t.SetPosition(from->transform().position());
        // Measured from the beam's own position, so it must follow the move to `start`.
        if (engine::SceneObject* to = end.get())
            t.SetRotation(LookRotation(to->transform().position() - t.position()));
        // The beam is stretched along z to the gap between the ends: from (0,0,0) to (3,0,4) the
        // scale is (1,1,5). If either end is missing, Distance gives 0 and the beam has no length.
        t.localScale = glm::vec3(1, 1, Distance());
    }
    co_await engine::NextFrame();
    // Raised even without a beam object, so a waiting listener still gets its answer.
    if (event_OnLaserEnd) event_OnLaserEnd->Trigger();
    _isReady = true;
}

float LaserControl::Distance() const {
    engine::SceneObject* a = start.get();
    engine::SceneObject* b = end.get();
    if (!a || !b) return 0;
    return glm::distance(a->transform().position(), b->transform().position());
}

void LaserControl::Declare(engine::ComponentType<LaserControl>& t) {
    t.Field("action_StartLaser", &LaserControl::action_StartLaser)
        .Field("end", &LaserControl::end)
        .Field("event_OnLaserEnd", &LaserControl::event_OnLaserEnd)
        .Field("laser", &LaserControl::laser)
        .Field("start", &LaserControl::start);
}

}  // namespace game
