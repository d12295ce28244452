// The components of the player's progress the game scene names:
// "FarmMoney" (idle income) and "SoundSetting" (the sound setting kept on
// the mixer). Call once per context before any content loads.
#pragma once

namespace game {

void RegisterProgressComponents();

}  // namespace game
