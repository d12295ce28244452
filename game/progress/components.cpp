/*
 * Ties the two progress component classes to their content names, in whichever component registry
 * is current at the call.
 */
#include "game/progress/components.h"

#include "engine/content/registry.h"
#include "game/progress/farm_money.h"
#include "game/progress/sound_setting.h"

namespace game {

void RegisterProgressComponents() {
    auto& registry = engine::ComponentRegistry::Current();
    registry.Add<FarmMoney>("FarmMoney");
    registry.Add<SoundSetting>("SoundSetting");
}

}  // namespace game
