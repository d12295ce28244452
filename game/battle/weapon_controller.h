// One gun of a fighter: the gun module `weaponId` mounted on a hand, its
// barrel (the module's element "barreling") and its muzzle flash. Flash
// requests are gathered during the frame and shown once, late in the frame,
// from the barrel's final position toward the last target asked for.
#pragma once
#include <string>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace corelib {
class PrefabModule;
}

namespace game {

class EffectControl;

class WeaponController : public engine::Component {
public:
    engine::WeakRef<engine::SceneObject> _barrelTrans;
    engine::WeakRef<engine::SceneObject> lookAt;  // target of the next flash
    engine::WeakRef<corelib::PrefabModule> _weapon;
    bool _willShowEffect = false;
    engine::WeakRef<EffectControl> effectShoot;
    std::string weaponId = "Pistol_01";

    engine::SceneObject* barrelTrans() const { return _barrelTrans.get(); }

    // Mounts the gun under `transGun` (none: nothing). The same gun already
    // on that mount is kept; another one there is replaced.
    void InitGun(engine::SceneObject* transGun);
    void ShowEffect(engine::SceneObject* target);

    void LateUpdate() override;

    static void Declare(engine::ComponentType<WeaponController>& t);
};

}  // namespace game
