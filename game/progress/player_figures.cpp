#include "game/progress/player_figures.h"

#include <algorithm>

#include "engine/core/text.h"
#include "game/data/campaign.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"

namespace game {
namespace {

// `from` toward `to` by a third of the way per gain, all of it from three on.
int Climb(int from, int to, int gains) {
    if (gains >= 3) return to;
    const long long step = (static_cast<long long>(to) - from) / 3;
    return static_cast<int>(from + std::max(gains, 0) * step);
}

}  // namespace

bool PlayerFiguresFor(const FightInfo& fight, int healthGains, int damageGains, PlayerFigures& out) {
    ListPlayerLevelAsset* levels = GlobalVA::lstPlayerLevelAsset();
    if (!levels) return false;
    // One level above the stage's enemy, whatever the stage's own number:
    // the tables are balanced for that level, and what the screens show
    // climbs up to it, so the figures shown are the figures fought with.
    const int level = campaign::SaturatingAdd(fight.enemyLevel, 1);
    PlayerLevel* to = levels->GetPlayerLevel(level);
    if (!to) return false;
    PlayerLevel* from = level > 1 ? levels->GetPlayerLevel(level - 1) : to;
    if (!from) from = to;
    out.hp = Climb(from->hp, to->hp, healthGains);
    out.damage = Climb(from->power, to->power, damageGains);
    out.level = level;
    out.resourceId = std::string(engine::Trim(to->id));
    return true;
}

bool CurrentPlayerFigures(int healthGains, int damageGains, PlayerFigures& out) {
    if (!GlobalVA::isInited()) return false;
    UserInfo* user = GlobalVA::userInfo();
    ListFightInfoAsset* fights = GlobalVA::lstFightInfoAsset();
    if (!user || !fights) return false;
    FightInfo* fight = fights->GetFightInfo(user->missionInfo.mission, user->missionInfo.stage);
    return fight && PlayerFiguresFor(*fight, healthGains, damageGains, out);
}

int CurrentFigureGain(bool health, int gains) {
    if (gains <= 0) return 0;
    PlayerFigures before, after;
    if (!CurrentPlayerFigures(gains - 1, gains - 1, before) || !CurrentPlayerFigures(gains, gains, after))
        return 0;
    return health ? after.hp - before.hp : after.damage - before.damage;
}

}  // namespace game
