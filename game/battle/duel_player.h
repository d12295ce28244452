// A fighter's duel record (model, health, damage, level) and the record asset
// that fills it from the level tables for the player's current mission and
// stage. The enemy takes the fight's enemy level from the enemy table; the
// player takes the figures the screens show him (game/progress/
// player_figures.h): one level above the enemy once he has trained for the
// stage, climbing toward it with the stat levels gained since the last duel.
// The record's fields are mirrored by member assets (hp and damage among
// them), which the duel reads and lowers.
#pragma once
#include <memory>
#include <string>
#include <tuple>

#include "varasset/vrecord.h"

namespace engine {
class Texture;
}
namespace varasset {
class IntAsset;
}

namespace game {

struct DuelPlayer {
    std::string resourceId;  // template id of the model; also the avatar picture's name
    int hp = 0;
    int damage = 0;
    int level = 0;
    int maxHp = 0;

    static constexpr auto Fields() {
        using M = DuelPlayer;
        return std::tuple{varasset::Field("resourceId", &M::resourceId), varasset::Field("hp", &M::hp),
                          varasset::Field("damage", &M::damage), varasset::Field("level", &M::level),
                          varasset::Field("maxHp", &M::maxHp)};
    }
};

class DuelPlayerAsset : public varasset::VClassAssetT<DuelPlayer> {
public:
    using VClassAssetT::VClassAssetT;

    bool isPlayer = false;
    // The player's stat levels gained since the last duel in the run and the
    // shoot training (the player's record only; none counts as 0).
    varasset::IntAsset* nUpgradeHP = nullptr;
    varasset::IntAsset* nUpgradePower = nullptr;

    // Refills the record for the current mission and stage and announces it;
    // no registry yet, no fight entry (or no row for the level) leaves it as it was.
    void ResetInfo();
    // The avatar picture named resourceId (content/sprites/<id>.png), else
    // the fighter's portrait (game/training/photo_avatar.h), or none.
    std::shared_ptr<engine::Texture> GetSprite() const;
};

}  // namespace game
