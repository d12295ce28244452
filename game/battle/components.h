// Registers the fighters' components (GunMan, WeaponController, GunBullet,
// BulletTrail, LaserControl, the gun duel's GD_Controller, and the engine's rigid bodies their
// templates carry) and the duel record asset type
// ("DuelPlayerAsset", with an "isPlayer" flag) for content.
#pragma once

namespace engine {
class ComponentRegistry;
}
namespace varasset {
class AssetTypes;
}

namespace game {

// Safe to call more than once. Without an argument: the current context's.
void RegisterBattleComponents(engine::ComponentRegistry& registry);
void RegisterBattleComponents();
void RegisterBattleAssetTypes(varasset::AssetTypes& types);
void RegisterBattleAssetTypes();

}  // namespace game
