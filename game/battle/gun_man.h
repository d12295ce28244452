// A fighter: a stickman with a gun in each hand. GunMan loads the model
// through its animation driver, mounts a gun module on the model's
// "leftGun" and "rightGun" points, and fires whenever the shot clip raises
// "shoot": a shot sound, the active hand's muzzle flash and a bullet from
// that gun's barrel to the model's aim target. The shoot training's shooter
// and both fighters of the duel are GunMen.
#pragma once
#include <string>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "varasset/vevent.h"

namespace corelib {
class StringCollector;
}
namespace engine {
class Animator;
}
namespace varasset {
class BoolAsset;
}

namespace game {

class CharacterStateAnimController;
class GunBullet;
class WeaponController;

enum class ShootStatus : int { Left = 0, Right = 1 };

class GunMan : public engine::Component {
public:
    engine::WeakRef<CharacterStateAnimController> hero;
    std::string heroID = "stickman";
    std::string leftGunID = "Pistol_01";
    std::string rightGunID = "Pistol_01";
    engine::WeakRef<WeaponController> leftWeapon, rightWeapon;
    engine::WeakRef<GunBullet> gunSpawn;
    varasset::BoolAsset* trainingStepResult = nullptr;  // true: the shot hits
    std::string _soundGunFireMissing;
    ShootStatus _status = ShootStatus::Left;
    corelib::StringCollector* shootSound = nullptr;
    int _clipIndex = -1;

    engine::Animator* heroAnimator() const;

    // Loads the model `templateId` (empty: keep heroID) with its two guns.
    // A model whose id did not change stays loaded.
    void SetUp(std::string_view templateId);
    void AddRightHandGunSpawn();
    // The "shoot" event: sound, muzzle flash, bullet.
    void HandleAnimEvents();
    void SetEvent(std::string_view eventName, const varasset::Listener& callback);
    void RemoveEvent(std::string_view eventName, const varasset::Listener& callback);
    void HandleHeroAnimation(std::string_view animName, bool check4Change);
    bool IsLoaded() const;
    // Back to the model's default state unless it is already there.
    void Reset();
    void SetIdSoundGunFireMissing(std::string_view id) { _soundGunFireMissing = id; }
    void SetStatus(bool isRight) { _status = isRight ? ShootStatus::Right : ShootStatus::Left; }

    static void Declare(engine::ComponentType<GunMan>& t);

private:
    WeaponController* ActiveGun() const;
};

}  // namespace game
