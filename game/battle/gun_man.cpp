/*
 * Equips a fighter and turns its animation's "shoot" event into a shot. SetUp loads the model
 * through the animation driver, mounts the guns on it, prepares the bullet spawner and subscribes
 * HandleAnimEvents. From then on the clip decides when a shot happens, while _status decides which
 * gun fires it. Most other methods pass their call on to the driver and do nothing without one.
 */
#include "game/battle/gun_man.h"

#include "corelib/collections.h"
#include "corelib/prefab_module.h"
#include "game/battle/gun_bullet.h"
#include "game/battle/weapon_controller.h"
#include "game/training/character_state_anim_controller.h"
#include "services/sound/easy_sound.h"
#include "varasset/vasset.h"

namespace game {

engine::Animator* GunMan::heroAnimator() const {
    CharacterStateAnimController* c = hero.get();
    return c ? c->animator() : nullptr;
}

void GunMan::SetUp(std::string_view templateId) {
    if (!templateId.empty()) heroID = templateId;
    CharacterStateAnimController* c = hero.get();
    if (!c) return;
    // Compared before modelId is overwritten: a different id drops the loaded model, while the
    // same id leaves it in place.
    if (c->modelId != heroID) c->ResetLoad();
    c->modelId = heroID;
    if (WeaponController* left = leftWeapon.get()) left->weaponId = leftGunID;
    if (WeaponController* right = rightWeapon.get()) right->weaponId = rightGunID;
    c->StartComponent();
    // The mount points belong to the loaded view, so the guns can be attached only after
    // StartComponent. Without a view they are skipped, but the spawner and the event are still set
    // up.
    if (corelib::PrefabModule* view = c->View.get()) {
        if (WeaponController* left = leftWeapon.get())
            left->InitGun(view->GetElementT<engine::SceneObject>("leftGun"));
        if (WeaponController* right = rightWeapon.get())
            right->InitGun(view->GetElementT<engine::SceneObject>("rightGun"));
    }
    AddRightHandGunSpawn();
    c->AddEvent("shoot", varasset::Listener::Of<&GunMan::HandleAnimEvents>(this));
}

void GunMan::AddRightHandGunSpawn() {
    // A repeated SetUp reuses the spawner it finds. The values below replace GunBullet's own
    // defaults, so a bullet here lives 1 second instead of 0.05.
    GunBullet* spawn = gameObject().GetComponent<GunBullet>();
    if (!spawn) spawn = &gameObject().AddComponent<GunBullet>();
    spawn->powerForce = 350;
    spawn->timeReturn = 1;
    spawn->bullet = "FX_Bullet_01";
    gunSpawn = spawn;
}

WeaponController* GunMan::ActiveGun() const {
    return _status == ShootStatus::Right ? rightWeapon.get() : leftWeapon.get();
}

void GunMan::HandleAnimEvents() {
    // The miss sound needs both a miss sound id and a false result. With no id set, a shot uses
    // shootSound whatever the result.
    if (_soundGunFireMissing.empty() || varasset::ValueOf(trainingStepResult)) {
        if (shootSound) services::EasySound::PlayRandomSound(*shootSound, _clipIndex);
    } else {
        services::EasySound::PlaySound(_soundGunFireMissing, true);
    }
    CharacterStateAnimController* c = hero.get();
    engine::SceneObject* aim = c ? c->targetAim.get() : nullptr;
    WeaponController* gun = ActiveGun();
    if (gun) gun->ShowEffect(aim);
    if (GunBullet* spawn = gunSpawn.get()) {
        // Both ends are refreshed for each shot, since the active hand and the aim can change. A
        // null begin makes the bullet start at this object's position, and a null end makes it
        // keep its last direction.
        spawn->begin = gun ? gun->barrelTrans() : nullptr;
        spawn->end = aim;
        spawn->SpawnBullet();
    }
}

void GunMan::SetEvent(std::string_view eventName, const varasset::Listener& callback) {
    if (CharacterStateAnimController* c = hero.get()) c->AddEvent(eventName, callback);
}

void GunMan::RemoveEvent(std::string_view eventName, const varasset::Listener& callback) {
    if (CharacterStateAnimController* c = hero.get()) c->RemoveEvent(eventName, callback);
}

void GunMan::HandleHeroAnimation(std::string_view animName, bool check4Change) {
    if (CharacterStateAnimController* c = hero.get()) c->SetAnimState(animName, check4Change);
}

bool GunMan::IsLoaded() const {
    CharacterStateAnimController* c = hero.get();
    return c && c->IsLoaded();
}

void GunMan::Reset() {
    // The true asks the driver to check for a change, so a model already in its default state is
    // left alone.
    if (CharacterStateAnimController* c = hero.get()) c->SetAnimState(c->stateDefault, true);
}

void GunMan::Declare(engine::ComponentType<GunMan>& t) {
    t.Field("hero", &GunMan::hero)
        .TemplateField("heroID", &GunMan::heroID)
        .TemplateField("leftGunID", &GunMan::leftGunID)
        .TemplateField("rightGunID", &GunMan::rightGunID)
        .Field("leftWeapon", &GunMan::leftWeapon)
        .Field("rightWeapon", &GunMan::rightWeapon)
        .Field("trainingStepResult", &GunMan::trainingStepResult)
        .Field("shootSound", &GunMan::shootSound);
}

}  // namespace game
