/*
 * Moves and animates a crosshair that belongs to a loaded view. StartComponent must come first, as
 * it finds the object, its animator and its LookAt; without them Play and Hide skip the parts that
 * need them. Play starts the flight towards the centre and turns on the facing, and Hide ends
 * both.
 */
#include "game/training/vfx_aim.h"

#include <cmath>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/training/look_at.h"
#include "game/training/ts_controller.h"

namespace game {

void VfxAim::Awake() {
    _hideHash = engine::Animator::StringToHash("hide");
    _showHash = engine::Animator::StringToHash("show");
}

void VfxAim::OnDisable() {
    if (engine::Animator* a = m_crossHair.get()) {
        // Clears triggers not yet consumed, so an old show or hide does not fire when the
        // crosshair is enabled again.
        a->ResetTrigger("show");
        a->ResetTrigger("hide");
    }
}

void VfxAim::StartComponent(corelib::PrefabModule* view) {
    m_view = view;
    m_aimObject = view ? view->GetElementT<engine::SceneObject>("crosshair") : nullptr;
    engine::SceneObject* cross = m_aimObject.get();
    if (!cross) return;
    m_crossHair = cross->GetComponent<engine::Animator>();
    LookAt* look = cross->GetComponent<LookAt>();
    if (!look) look = &cross->AddComponent<LookAt>();
    // Facing stays off until Play, which also supplies the target.
    look->autoUpdate = false;
    m_lookAt = look;
}

void VfxAim::Play() {
    engine::SceneObject* cross = m_aimObject.get();
    if (LookAt* look = m_lookAt.get()) {
        look->autoUpdate = true;
        // The camera is looked up only while no target is set; if there is none yet, the next Play
        // asks again.
        if (!look->lookingTarget())
            if (engine::Camera* camera =
                    corelib::ApiSystem::Execute(TS_Controller::CMD_CameraTrainingShoot)) {
                look->lookingTarget(&camera->gameObject());
                look->trans = cross;
            }
    }
    if (!cross) return;
    // A flight still running would fight the new one over the position.
    engine::Tween::Kill(cross);
    int d = engine::Random::Current().Range(0, 359);
    float angle = static_cast<float>(d) * engine::kPi / 180.0f;
    glm::vec3 centre =
        centerTransform ? centerTransform->transform().position() : cross->transform().position();
    // The offset lies in the XY plane: with radius 0.75, an angle of 90 degrees starts the
    // crosshair 0.75 above the centre.
    cross->transform().SetPosition(centre + glm::vec3(radius * std::cos(angle), radius * std::sin(angle), 0));
    engine::Tween::Move(cross->transform(), centre, timeAim);
    if (engine::Animator* a = m_crossHair.get()) a->SetTrigger("show");
}

void VfxAim::Hide() {
    engine::SceneObject* cross = m_aimObject.get();
    if (cross) {
        if (engine::SceneObject* c = centerTransform.get())
            cross->transform().SetPosition(c->transform().position());
        // Ends a flight cut short by hiding, which would otherwise go on moving the crosshair.
        engine::Tween::Kill(cross);
    }
    if (engine::Animator* a = m_crossHair.get()) a->SetTrigger("hide");
    if (LookAt* look = m_lookAt.get()) look->autoUpdate = false;
}

void VfxAim::Declare(engine::ComponentType<VfxAim>& t) {
    t.Field("radius", &VfxAim::radius).Field("timeAim", &VfxAim::timeAim);
}

}  // namespace game
