/*
 * Looks up the player's level in one stat of the run training, giving 0 when the player record or
 * the stat is missing.
 */
#include "game/training/run_stats.h"

#include "engine/core/log.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"

namespace game {

int RunStatLevel(std::string_view type) {
    if (!GlobalVA::isInited() || !GlobalVA::userInfo()) {
        engine::LogWarning("The run training reads its stats before the player record is there");
        return 0;
    }
    UserStat* stat = GlobalVA::userInfo()->GetTrainingStat(type, "run");
    return stat ? stat->level : 0;
}

}  // namespace game
