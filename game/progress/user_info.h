// The player record: everything the game keeps between runs (money, the
// position in the missions, every stat of every training, the settings, the
// tutorial progress and a few counters). It is saved whole, as one JSON
// object whose members follow the declaration order of the fields below, so
// a save written by another build of the game loads here and back.
//
// The nested mission record and the training list are held by value: a save
// without them, or a new record, gets the construction values below (mission
// 1, stage 1, four stages, a new mission waiting; no trainings yet).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "corelib/command.h"
#include "varasset/vrecord.h"

namespace game {

// Tutorial steps still to be shown, one bit each.
enum class ScenaristTutorial : int {
    None = 0,
    TapTapToRunFaster = 1,
    TutorialUpgradeExercise = 2,
    TutorialUpgradeSpeed = 4,
    TutorialUpgradeAccuracy = 8,
    TutorialMissionBrief = 16,
    TutorialTapToFight = 32,
    TutorialTapToTrainingRun = 64,
    TapTapToShootFaster = 128,
    DoneTutorial = 256,
};
constexpr ScenaristTutorial operator|(ScenaristTutorial a, ScenaristTutorial b) {
    return static_cast<ScenaristTutorial>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr ScenaristTutorial operator&(ScenaristTutorial a, ScenaristTutorial b) {
    return static_cast<ScenaristTutorial>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr ScenaristTutorial operator~(ScenaristTutorial a) {
    return static_cast<ScenaristTutorial>(~static_cast<int>(a));
}

// What the mission button shows.
enum class EnumMissionStatus : int { Hide = 0, Notification = 1, Normal = 2 };

struct UserMissionInfo {
    int mission = 1;
    int stage = 1;
    int maxStage = 4;
    bool confirm = false;  // this mission's story line has been shown and confirmed
    EnumMissionStatus statusMission = EnumMissionStatus::Notification;

    // The next stage, or stage 1 of the next mission (story line pending
    // again). Always true.
    bool NextMission();
    // The current stage is the mission's last.
    bool CheckNextMission() const { return stage >= maxStage; }
    void UnlockMission();  // Hide -> Notification
    void WatchMission();   // Notification -> Normal

    static constexpr auto Fields() {
        using M = UserMissionInfo;
        return std::tuple{varasset::Field("mission", &M::mission), varasset::Field("stage", &M::stage),
                          varasset::Field("maxStage", &M::maxStage), varasset::Field("confirm", &M::confirm),
                          varasset::Field("statusMission", &M::statusMission)};
    }
};

struct UserStat {
    std::string trainingId;
    std::string type;  // "exercise", "speed" or "ability"
    int level = 0;     // from 1
    int times = 0;     // steps bought within the current level

    static constexpr auto Fields() {
        using M = UserStat;
        return std::tuple{varasset::Field("trainingId", &M::trainingId), varasset::Field("type", &M::type),
                          varasset::Field("level", &M::level), varasset::Field("times", &M::times)};
    }
};

struct UserTrainingStat {
    std::string trainingId;             // "run" or "shoot"
    std::vector<UserStat> lstUserStat;  // "exercise", "speed", "ability"
    bool unlock = false;

    void UnlockTraining() { unlock = true; }

    static constexpr auto Fields() {
        using M = UserTrainingStat;
        return std::tuple{varasset::Field("trainingId", &M::trainingId),
                          varasset::Field("lstUserStat", &M::lstUserStat),
                          varasset::Field("unlock", &M::unlock)};
    }
};

struct UserInfo {
    // The record's commands, registered once it has loaded (UserInfoAsset).
    // The list and the entries are pointers into the record: callers read
    // and change them in place.
    static constexpr corelib::Command<int()> CMD_GetUserMoney{"getUserMoney"};
    static constexpr corelib::Command<bool(int)> CMD_ChangeUserMoney{"changeUserMoney"};  // true: applied
    static constexpr corelib::Command<bool()> CMD_HasComfirmMission{"hasComfirmMission"};
    static constexpr corelib::Command<bool()> CMD_ConfirmMission{"confirmMission"};  // always true
    static constexpr corelib::Command<int()> CMD_GetIdleMoney{"getIdleMoney"};
    static constexpr corelib::Command<std::vector<UserTrainingStat>*()> CMD_GetListUserTrainingStat{
        "getListUserTrainingStat"};
    static constexpr corelib::Command<UserTrainingStat*(std::string)> CMD_GetUserTrainingStat{
        "getUserTrainingStat"};
    static constexpr corelib::Command<bool()> CMD_GetSoundSetting{"getSoundSetting"};
    static constexpr corelib::Command<bool()> CMD_GetVibrationSetting{"getVibrationSetting"};
    static constexpr corelib::Command<bool()> CMD_ToggleSoundSetting{
        "toggleSoundSetting"};  // the new setting
    static constexpr corelib::Command<bool()> CMD_ToggleVibrationSetting{"toggleVibrationSetting"};

    std::vector<UserTrainingStat> lstUserTrainingStat;  // in the order the trainings were first asked for
    int session = 0;                                    // starts of the game
    bool enableSound = false;
    bool enableVibration = false;
    int statusTutorial = 0;  // 1 once the tutorial is done; outside 0..3 is put back to 0 on load
    bool isShowedRatting = false;
    // When the rating prompt was last put off ("later" or close): the mission
    // then (0: never put off) and the clock's local seconds from 1970.
    int rattingLaterMission = 0;
    int64_t rattingLaterTime = 0;
    int nFullAdsShow = 0;
    int nVideoAdsShow = 0;
    // Local date and time of the first open, in 0.1 microsecond ticks from
    // 0001-01-01 00:00; 0 or below: not taken yet.
    int64_t ticksFirstOpenTimeStamp = 0;
    int signOutTime = 0;  // whole UTC hours from 1970 to the last quit; 0: never
    int totalWin = 0;
    int totalLose = 0;
    ScenaristTutorial scenaristTutorial = ScenaristTutorial::None;
    int money = 0;
    UserMissionInfo missionInfo;

    // The entry for a training, made and appended (at the levels of the
    // current stage's first requirement row) when missing.
    UserTrainingStat& GetUserTraining(std::string_view trainingId);
    // The stat of that type in that training's entry; none with an error line.
    UserStat* GetTrainingStat(std::string_view upgradeType, std::string_view trainingId);
    // The money one idle payout adds: every stat of every training open at
    // the current stage, at its level.
    int GetIdleMoney();
    // Whole days since the first open (stamped on the first read); also sets
    // the "user_day" user property.
    int userDay();

    static constexpr auto Fields() {
        using M = UserInfo;
        return std::tuple{varasset::Field("lstUserTrainingStat", &M::lstUserTrainingStat),
                          varasset::Field("session", &M::session),
                          varasset::Field("enableSound", &M::enableSound),
                          varasset::Field("enableVibration", &M::enableVibration),
                          varasset::Field("statusTutorial", &M::statusTutorial),
                          varasset::Field("isShowedRatting", &M::isShowedRatting),
                          varasset::Field("rattingLaterMission", &M::rattingLaterMission),
                          varasset::Field("rattingLaterTime", &M::rattingLaterTime),
                          varasset::Field("nFullAdsShow", &M::nFullAdsShow),
                          varasset::Field("nVideoAdsShow", &M::nVideoAdsShow),
                          varasset::Field("ticksFirstOpenTimeStamp", &M::ticksFirstOpenTimeStamp),
                          varasset::Field("signOutTime", &M::signOutTime),
                          varasset::Field("totalWin", &M::totalWin),
                          varasset::Field("totalLose", &M::totalLose),
                          varasset::Field("scenaristTutorial", &M::scenaristTutorial),
                          varasset::Field("money", &M::money),
                          varasset::Field("missionInfo", &M::missionInfo)};
    }
};

// Ticks (0.1 microsecond from 0001-01-01 00:00) of the clock's local now.
int64_t LocalNowTicks();

}  // namespace game

// Compiled once, in game/data/global_va.cpp, the registry that holds it (see varasset/vrecord_json.h).
extern template class varasset::VClassAssetT<game::UserInfo>;
