/*
 * Mounts a fighter's gun and plays its muzzle flash. InitGun loads the module and remembers its
 * barrel; ShowEffect only notes a target, and LateUpdate later plays the flash from that barrel,
 * so several requests before one LateUpdate give a single flash.
 */
#include "game/battle/weapon_controller.h"

#include "corelib/prefab_module.h"
#include "engine/core/world.h"
#include "game/training/effects.h"

namespace game {

void WeaponController::InitGun(engine::SceneObject* transGun) {
    if (!transGun) return;
    if (corelib::PrefabModule* old = _weapon.get()) {
        // A fighter is set up again before every duel: the gun it holds stays.
        if (old->gameObject().parent() == transGun && old->gameObject().name() == weaponId) return;
        old->gameObject().world().Destroy(old->gameObject());
    }
    _weapon = corelib::PrefabModule::Load(weaponId, &transGun->transform());
    // Cleared first, so a load that gives no module leaves no barrel of the old gun behind.
    _barrelTrans = nullptr;
    if (corelib::PrefabModule* gun = _weapon.get()) {
        // This name is what the check above compares with weaponId to recognise a gun already
        // mounted.
        gun->gameObject().SetName(weaponId);
        _barrelTrans = gun->GetElementT<engine::SceneObject>("barreling");
    }
}

void WeaponController::ShowEffect(engine::SceneObject* target) {
    lookAt = target;
    _willShowEffect = true;
}

void WeaponController::LateUpdate() {
    if (!_willShowEffect) return;
    // Cleared even when effectShoot is gone: that request is dropped, not kept for a later frame.
    _willShowEffect = false;
    if (EffectControl* effect = effectShoot.get()) {
        engine::SceneObject* barrel = barrelTrans();
        engine::SceneObject* target = lookAt.get();
        effect->ShowEffect(barrel ? &barrel->transform() : nullptr, target ? &target->transform() : nullptr);
    }
}

void WeaponController::Declare(engine::ComponentType<WeaponController>& t) {
    t.Field("effectShoot", &WeaponController::effectShoot)
        .TemplateField("weaponId", &WeaponController::weaponId);
}

}  // namespace game
