// Every command id of the game in one place, so a misspelt id is a compile
// error instead of a "can not be found!" warning in the middle of a duel.
// Who registers each one, its arguments and its result:
//
//   player record (after it has loaded at startup)
//     getUserMoney            ()                -> int
//     changeUserMoney         (int amount)      -> bool: applied
//     hasComfirmMission       ()                -> bool
//     confirmMission          ()                -> bool: always true
//     getIdleMoney            ()                -> int
//     getListUserTrainingStat ()                -> the record's training stat list
//     getUserTrainingStat     (training id)     -> the stat entry of that training
//     getSoundSetting / getVibrationSetting       () -> bool
//     toggleSoundSetting / toggleVibrationSetting () -> bool: the new setting
//   sound mixer controller (when it is created); each -> bool: always true
//     EnableBattleMusic, DisableBattleMusic, EnableTrainingMusic,
//     DisableTrainingMusic, EnableSound, DisableSound
//   shoot training controller (on its first frame)
//     cameraTrainingShoot     ()                -> the shoot training's camera
#pragma once
#include <string_view>

namespace corelib::commands {

inline constexpr std::string_view getUserMoney = "getUserMoney";
inline constexpr std::string_view changeUserMoney = "changeUserMoney";
inline constexpr std::string_view hasComfirmMission = "hasComfirmMission";
inline constexpr std::string_view confirmMission = "confirmMission";
inline constexpr std::string_view getIdleMoney = "getIdleMoney";
inline constexpr std::string_view getListUserTrainingStat = "getListUserTrainingStat";
inline constexpr std::string_view getUserTrainingStat = "getUserTrainingStat";
inline constexpr std::string_view getSoundSetting = "getSoundSetting";
inline constexpr std::string_view getVibrationSetting = "getVibrationSetting";
inline constexpr std::string_view toggleSoundSetting = "toggleSoundSetting";
inline constexpr std::string_view toggleVibrationSetting = "toggleVibrationSetting";
inline constexpr std::string_view EnableBattleMusic = "EnableBattleMusic";
inline constexpr std::string_view DisableBattleMusic = "DisableBattleMusic";
inline constexpr std::string_view EnableTrainingMusic = "EnableTrainingMusic";
inline constexpr std::string_view DisableTrainingMusic = "DisableTrainingMusic";
inline constexpr std::string_view EnableSound = "EnableSound";
inline constexpr std::string_view DisableSound = "DisableSound";
inline constexpr std::string_view cameraTrainingShoot = "cameraTrainingShoot";

}  // namespace corelib::commands
