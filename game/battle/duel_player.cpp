#include "game/battle/duel_player.h"

#include <filesystem>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/render/graphics.h"
#include "game/data/global_va.h"
#include "game/progress/player_figures.h"
#include "game/training/photo_avatar.h"
#include "varasset/vasset.h"

namespace game {

void DuelPlayerAsset::ResetInfo() {
    // A scene built before the registry is set up (a bare content check) shows the record as it is.
    if (!GlobalVA::isInited()) return;
    UserInfo* user = GlobalVA::userInfo();
    ListFightInfoAsset* fights = GlobalVA::lstFightInfoAsset();
    if (!user || !fights || !_value) return;
    FightInfo* fight = fights->GetFightInfo(user->missionInfo.mission, user->missionInfo.stage);
    if (!fight) return;
    if (isPlayer) {
        PlayerFigures figures;
        // Without the row the table has already warned; the last good record stays.
        if (!PlayerFiguresFor(*fight, varasset::ValueOf(nUpgradeHP), varasset::ValueOf(nUpgradePower),
                              figures))
            return;
        _value->maxHp = _value->hp = figures.hp;
        _value->damage = figures.damage;
        _value->resourceId = figures.resourceId;
        _value->level = figures.level;
    } else {
        const int level = fight->enemyLevel;
        ListPlayerLevelAsset* table = GlobalVA::lstEnemyLevelAsset();
        PlayerLevel* row = table ? table->GetInfo(level) : nullptr;
        if (!row) {
            // The tables are checked against the fights when they ship; a fetched
            // table that lacks the row keeps the last good record.
            engine::LogWarning("No enemy level row " + std::to_string(level) + " for " + name());
            return;
        }
        _value->maxHp = _value->hp = row->hp;
        _value->damage = row->power;
        _value->resourceId = std::string(engine::Trim(row->id));
        _value->level = level;
    }
    FinishEditValueDirectly();
}

std::shared_ptr<engine::Texture> DuelPlayerAsset::GetSprite() const {
    if (!_value || _value->resourceId.empty()) return nullptr;
    // A drawn picture first, else the fighter's portrait; without either the
    // panel keeps its drawn figure.
    auto path = engine::Context::Current().paths().content / "sprites" / (_value->resourceId + ".png");
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return Portraits::Current().Get(_value->resourceId);
    return engine::Graphics::Current().LoadTexture(path);
}

}  // namespace game
