/*
 * Tells the content system which fighter components exist and how a duel record asset is built, so
 * content can name them by string. Each registration comes in two forms: one takes the registry to
 * fill, the other hands it the current context's registry. The asset type is a pair of callbacks,
 * one that makes the empty object and one that fills it from its content entry.
 */
#include "game/battle/components.h"

#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "game/battle/battle_sound.h"
#include "game/battle/duel_player.h"
#include "game/battle/gd_controller.h"
#include "game/battle/gun_bullet.h"
#include "game/battle/gun_man.h"
#include "game/battle/laser_control.h"
#include "game/battle/weapon_controller.h"
#include "varasset/asset_loader.h"

namespace game {

void RegisterBattleComponents(engine::ComponentRegistry& registry) {
    using namespace engine;
    registry.Add<GunMan>("GunMan");
    registry.Add<WeaponController>("WeaponController");
    registry.Add<GunBullet>("GunBullet");
    registry.Add<BulletTrail>("BulletTrail");
    registry.Add<LaserControl>("LaserControl");
    registry.Add<BattleSound>("BattleSound");
    registry.Add<GD_Controller>("GD_Controller");
    // Rigidbody gets its field list here in a lambda, unlike GD_Controller and BattleSound, which
    // have a Declare of their own.
    registry.AddDeclared<Rigidbody>("Rigidbody", [](ComponentType<Rigidbody>& t) {
        t.Field("mass", &Rigidbody::mass)
            .Field("drag", &Rigidbody::drag)
            .Field("angularDrag", &Rigidbody::angularDrag)
            .Field("useGravity", &Rigidbody::useGravity)
            .Field("isKinematic", &Rigidbody::isKinematic)
            .Field("velocity", &Rigidbody::velocity)
            .Field("angularVelocity", &Rigidbody::angularVelocity);
    });
}

void RegisterBattleComponents() {
    RegisterBattleComponents(engine::ComponentRegistry::Current());
}

void RegisterBattleAssetTypes(varasset::AssetTypes& types) {
    varasset::AssetTypes::Type type;
    type.create = [](std::string name) -> std::unique_ptr<engine::Object> {
        return std::make_unique<DuelPlayerAsset>(std::move(name));
    };
    type.configure = [](engine::Object& o, varasset::AssetEntry& e) {
        // The cast is unchecked and relies on create above making exactly this type, so the two
        // callbacks must change together.
        auto& asset = static_cast<DuelPlayerAsset&>(o);
        varasset::asset_loading::Configure(asset, e);
        // Without the entry isPlayer stays false, and ResetInfo then fills the record from the
        // enemy level table.
        if (const auto* v = e.Take("isPlayer")) asset.isPlayer = e.Bool(*v, "isPlayer");
        asset.nUpgradeHP = varasset::LinkAsset<varasset::IntAsset>(e, "nUpgradeHP", "IntAsset");
        asset.nUpgradePower = varasset::LinkAsset<varasset::IntAsset>(e, "nUpgradePower", "IntAsset");
    };
    types.Register("DuelPlayerAsset", std::move(type));
}

void RegisterBattleAssetTypes() {
    RegisterBattleAssetTypes(varasset::CurrentAssetTypes());
}

}  // namespace game
