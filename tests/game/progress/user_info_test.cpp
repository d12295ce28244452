/*
 * Checks the player's saved record from loading to writing. Load reads or creates the record and
 * leaves the save to the scheduler's pass, so a test calls frame() before it looks at the file.
 * Most steps reach the record either directly through info() or through named ApiSystem commands,
 * and both act on the same user_ object. The remaining tests cover money limits, stage progress,
 * day counting, analytics properties and the repair of training levels against the requirement
 * table, which must be filled before the record is asked for trainings.
 */
#include <sys/stat.h>

#include "engine/core/files.h"
#include "progress_fixture.h"

namespace {

using engine::LogLevel;
using game::EnumMissionStatus;
using testing_support::ProgressTest;
namespace fs = std::filesystem;

class UserInfoTest : public ProgressTest {};

// Compared byte for byte with the file, so adding, renaming or reordering a saved member breaks
// the first test. The session is already 1 because Load counts the run it belongs to.
constexpr const char* kNewPlayer =
    R"({"lstUserTrainingStat":[],"session":1,"enableSound":true,"enableVibration":true,"statusTutorial":0,)"
    R"("isShowedRatting":false,"rattingLaterMission":0,"rattingLaterTime":0,"nFullAdsShow":0,"nVideoAdsShow":0,)"
    R"("ticksFirstOpenTimeStamp":0,"signOutTime":0,)"
    R"("totalWin":0,"totalLose":0,"scenaristTutorial":255,"money":1000,)"
    R"("missionInfo":{"mission":1,"stage":1,"maxStage":4,"confirm":false,"statusMission":1}})";

TEST_F(UserInfoTest, FirstStartWritesANewPlayerOnTheNextPassAndTheNextStartCountsTwoSessions) {
    user_.Load();
    EXPECT_FALSE(fs::exists(SavePath())) << "the save waits for the scheduler's pass";
    EXPECT_FALSE(corelib::ApiSystem::Execute<bool>("hasComfirmMission"));
    frame();
    ASSERT_TRUE(fs::exists(SavePath()));
    // Members in declaration order, no white space, no byte-order mark.
    EXPECT_EQ(engine::ReadFile(SavePath()).value(), kNewPlayer);
    // The pass clears the flag, otherwise each later frame would write the file again.
    EXPECT_FALSE(user_._needSave);

    // The next run: a fresh context on the same folder.
    fs::path folder = ctx_.paths().persistentData;
    engine::Context next;
    // The folder is set before Load, which looks for the save there; this is how the second run
    // finds the first one's file.
    next.paths().persistentData = folder;
    game::UserInfoAsset again("UserInfoAsset");
    again.Load();
    // The file holds session 1 and Load adds one; the money shows that the stored record was read
    // and not merely recreated with a new count.
    EXPECT_EQ(again.info().session, 2);
    EXPECT_EQ(again.info().money, 1000);
}

TEST_F(UserInfoTest, LoadRepairsTutorialStatusAndFillsAMissingMissionRecord) {
    fs::create_directories(SavePath().parent_path());
    // Session 4 becomes 5 as on any load, the tutorial status 7 falls back to 0, and the absent
    // missionInfo gets the new player's values, while the valid money of 55 is kept.
    engine::WriteFileAtomic(SavePath(), R"({"session":4,"statusTutorial":7,"money":55,"future":[1,2]})");
    user_.Load();
    EXPECT_EQ(info().session, 5);
    EXPECT_EQ(info().statusTutorial, 0);
    EXPECT_EQ(info().money, 55);
    const auto& m = info().missionInfo;
    EXPECT_EQ(std::tie(m.mission, m.stage, m.maxStage, m.confirm), std::make_tuple(1, 1, 4, false));
    EXPECT_EQ(m.statusMission, EnumMissionStatus::Notification);
    // Members the record does not declare are not kept, missing ones are.
    frame();
    auto saved = engine::ReadFile(SavePath()).value();
    EXPECT_EQ(saved.find("future"), std::string::npos);
    EXPECT_NE(
        saved.find(R"("missionInfo":{"mission":1,"stage":1,"maxStage":4,"confirm":false,"statusMission":1})"),
        std::string::npos);
}

// The outcome depends on the sum: 1000 - 1500 is below zero and refused, 1000 - 1000 is exactly
// zero and allowed. INT_MAX + INT_MAX does not fit an int, so the total stops at INT_MAX, while
// INT_MAX + INT_MIN is -1 and is refused by one coin.
TEST_F(UserInfoTest, ChangeMoneyRefusesZeroAndOverdraftsAndSaturatesAtTheTop) {
    user_.Load();
    struct Case {
        int start, amount;
        bool applied;
        int money;
        const char* warning;
    } cases[] = {
        {1000, -1500, false, 1000, "Not enough money: current = 1000, trying to subtract -1500!"},
        {1000, -1000, true, 0, nullptr},
        {1000, 0, false, 1000, "Change == 0 ???"},
        {0, -1, false, 0, "Not enough money: current = 0, trying to subtract -1!"},
        {5, INT_MIN, false, 5, "Not enough money: current = 5, trying to subtract -2147483648!"},
        {INT_MAX - 10, 100, true, INT_MAX, nullptr},
        {INT_MAX, INT_MAX, true, INT_MAX, nullptr},
        {INT_MAX, INT_MIN, false, INT_MAX,
         "Not enough money: current = 2147483647, trying to subtract -2147483648!"},
    };
    for (const auto& c : cases) {
        info().money = c.start;
        // Cleared for each case, since a null warning means that no line of any level may be
        // logged.
        log_.Clear();
        EXPECT_EQ(Change(c.amount), c.applied) << c.start << " + " << c.amount;
        EXPECT_EQ(info().money, c.money) << c.start << " + " << c.amount;
        if (c.warning)
            EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        else
            EXPECT_TRUE(log_.Lines().empty());
    }
}

TEST_F(UserInfoTest, ManyChangesBeforeThePassWriteOnceAndALaterChangeWritesAgain) {
    user_.Load();
    // Writes the first-start save now, so that a file exists to compare with and no earlier
    // request is pending.
    frame();
    // Pairs the file's inode with its text. A save is expected to replace the file, so a rewrite
    // shows in the inode even when the text stays the same.
    auto writes = [&] {
        struct stat st {};
        ::stat(SavePath().c_str(), &st);
        return std::make_pair(st.st_ino, engine::ReadFile(SavePath()).value());
    };
    auto before = writes();
    int heard = 0;
    varasset::VEvent changed;
    user_.onChange = &changed;
    changed.AddListener(varasset::Listener("count", [&] { ++heard; }));
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(Change(1));
    // Listeners are told inside each call, ten times here, although the ten changes share one
    // write.
    EXPECT_EQ(heard, 10);
    EXPECT_EQ(writes(), before) << "nothing is written inside the calls";
    frame();
    auto once = writes();
    EXPECT_NE(once.first, before.first);
    // 1000 at the start plus ten times 1.
    EXPECT_NE(once.second.find(R"("money":1010)"), std::string::npos);
    frame();
    EXPECT_EQ(writes(), once) << "no change, no write";
    // A toggle returns the new value: sound starts on, so the first toggle gives false. It also
    // asks for a save, which the next frame writes.
    EXPECT_TRUE(corelib::ApiSystem::Execute<bool>("toggleSoundSetting") == false);
    frame();
    EXPECT_NE(writes().second.find(R"("enableSound":false)"), std::string::npos);
}

TEST_F(UserInfoTest, SettingsAndMissionConfirmCommands) {
    user_.Load();
    frame();
    using corelib::ApiSystem;
    EXPECT_TRUE(ApiSystem::Execute<bool>("getSoundSetting"));
    EXPECT_FALSE(ApiSystem::Execute<bool>("toggleVibrationSetting"));
    EXPECT_FALSE(ApiSystem::Execute<bool>("getVibrationSetting"));
    EXPECT_TRUE(ApiSystem::Execute<bool>("toggleVibrationSetting"));
    // Flushes the save the toggles asked for; without it the _needSave check below could not tell
    // whether confirming had set the flag.
    frame();
    // Confirming announces nothing and schedules no save: the story line asks.
    EXPECT_TRUE(ApiSystem::Execute<bool>("confirmMission"));
    EXPECT_TRUE(ApiSystem::Execute<bool>("hasComfirmMission"));
    EXPECT_FALSE(user_._needSave);
    EXPECT_EQ(ApiSystem::Execute<int>("getUserMoney"), 1000);
}

TEST_F(UserInfoTest, NextMissionAdvancesStagesAndMissions) {
    struct Case {
        int mission, stage;
        bool confirm;
        EnumMissionStatus status;
        int toMission, toStage;
        bool toConfirm;
        EnumMissionStatus toStatus;
    } cases[] = {
        {2, 4, true, EnumMissionStatus::Normal, 3, 1, false, EnumMissionStatus::Normal},
        {2, 2, true, EnumMissionStatus::Hide, 2, 3, true, EnumMissionStatus::Notification},
        {1, 3, true, EnumMissionStatus::Notification, 1, 4, true, EnumMissionStatus::Notification},
    };
    for (const auto& c : cases) {
        game::UserMissionInfo m;
        m.mission = c.mission, m.stage = c.stage, m.confirm = c.confirm, m.statusMission = c.status;
        // maxStage is left at its default of 4, so stage 4 is the last one and the next step opens
        // a new mission.
        EXPECT_EQ(m.CheckNextMission(), c.stage == 4);
        EXPECT_TRUE(m.NextMission());
        // From 2-4 the step leads to 3-1 and clears the confirmation; from 2-2 it leads to 2-3 and
        // keeps it, and a hidden status turns into a notification.
        EXPECT_EQ(std::tie(m.mission, m.stage, m.confirm), std::tie(c.toMission, c.toStage, c.toConfirm))
            << c.mission << "-" << c.stage;
        EXPECT_EQ(m.statusMission, c.toStatus);
    }
    game::UserMissionInfo m;
    m.statusMission = EnumMissionStatus::Hide;
    // Watching turns a notification into Normal but leaves a hidden mission hidden. Unlocking is
    // what brings it out of Hide, and a second unlock changes nothing.
    m.WatchMission();
    EXPECT_EQ(m.statusMission, EnumMissionStatus::Hide);
    m.UnlockMission();
    m.UnlockMission();
    EXPECT_EQ(m.statusMission, EnumMissionStatus::Notification);
    m.WatchMission();
    EXPECT_EQ(m.statusMission, EnumMissionStatus::Normal);
}

TEST_F(UserInfoTest, UserDayStampsOnFirstReadAndRoundsHalfToEven) {
    // Fixes the time zone so that the machine's local offset cannot affect the day count.
    setenv("TZ", "UTC", 1);
    tzset();
    user_.Load();
    // The first read sets the stamp from the clock, so it must come before the stamp is copied
    // below.
    EXPECT_EQ(info().userDay(), 0);
    EXPECT_GT(info().ticksFirstOpenTimeStamp, 0);
    EXPECT_EQ(properties_.Last("user_day"), "0");
    // Hours divided by 24, with halves going to the even day: 12 h is 0.5 and gives 0, 36 h is 1.5
    // and gives 2, 60 h is 2.5 and gives 2, 84 h is 3.5 and gives 4.
    struct Case {
        int hoursLater, day;
    } cases[] = {{11, 0}, {12, 0}, {36, 2}, {60, 2}, {84, 4}};
    int64_t stamp = info().ticksFirstOpenTimeStamp;
    int passed = 0;
    for (const auto& c : cases) {
        // The clock moves by a difference while the table counts from the stamp, so the hours
        // already passed are taken off: from 12 to 36 it advances 24.
        clock().AdvanceWall(std::chrono::hours(c.hoursLater - passed));
        passed = c.hoursLater;
        EXPECT_EQ(info().userDay(), c.day) << c.hoursLater << " h";
        EXPECT_EQ(properties_.Last("user_day"), std::to_string(c.day));
    }
    EXPECT_EQ(info().ticksFirstOpenTimeStamp, stamp);
    // A first-open stamp from the future (the device clock moved back) is day 0.
    clock().AdvanceWall(std::chrono::hours(-200));
    // 84 h less 200 h is 116 h before the stamp, which would round to day -5 without the floor at
    // 0.
    EXPECT_EQ(info().userDay(), 0);
}

TEST_F(UserInfoTest, UserPropertiesAreAllPushedInOrder) {
    Requirements("1\t1\tshoot\t2\t2\t2\n");
    StatData(3);
    user_.Load();
    info().money = 77, info().nFullAdsShow = 2, info().nVideoAdsShow = 3, info().totalWin = 4,
    info().totalLose = 1;
    // A new entry starts at the row's levels: 1 level done of 3 steps in each stat.
    info().GetUserTraining("shoot").lstUserStat[0].times = 2;
    user_.NimbusPushListUserProperties();
    // level_power is 11 because three stats with one finished level of 3 steps make 9, plus the 2
    // steps set above. user_day comes twice since reading userDay() pushes the property too.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"level_hp", "0"}, {"level_power", "11"}, {"session", "1"},      {"mission", "1"},
        {"stage", "1"},    {"money", "77"},       {"fullads_show", "2"}, {"videoads_show", "3"},
        {"user_day", "0"}, {"user_day", "0"},     {"total_win", "4"},    {"total_lose", "1"}};
    EXPECT_EQ(properties_.set, expected);

    // Without stat data the training counts cannot be made: both are left out.
    properties_.set.clear();
    ASSERT_TRUE(statData_.FromJson("[]"));
    user_.NimbusPushListUserProperties();
    // The twelve pushes above less level_hp and level_power.
    ASSERT_EQ(properties_.set.size(), 10u);
    EXPECT_EQ(properties_.set.front().first, "session");
}

TEST_F(UserInfoTest, VerificationBringsStoredStatsBackWithinTheTable) {
    // Previous row level 3, current row level 5, 3 steps per level.
    Requirements("1\t1\trun\t3\t3\t3\n1\t2\trun\t5\t5\t5\n");
    StatData(3);
    user_.Load();
    // Makes the second row current, with the first as the previous one. Stored levels may then run
    // from 3 + 1 = 4 to 5 + 1 = 6.
    info().missionInfo.stage = 2;
    auto& stats = info().GetUserTraining("run").lstUserStat;
    stats[0].level = 7, stats[0].times = 2;   // too high: level 6, then its steps too many
    stats[1].level = 1, stats[1].times = 0;   // too low: level 4
    stats[2].level = 5, stats[2].times = -3;  // negative steps
    log_.Clear();
    user_.VerifyDataUser();
    EXPECT_EQ(std::tie(stats[0].level, stats[0].times), std::make_tuple(6, 0));
    EXPECT_EQ(std::tie(stats[1].level, stats[1].times), std::make_tuple(4, 0));
    EXPECT_EQ(std::tie(stats[2].level, stats[2].times), std::make_tuple(5, 0));
    // Four lines for three stats: each shows the values before that correction, and "exercise" is
    // corrected twice, first from level 7 to 6, then its 2 steps to 0.
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "What what run __ exercise __ 7 __ 2", "What what run __ exercise __ 6 __ 2",
                  "What what run __ speed __ 1 __ 0", "What what run __ ability __ 5 __ -3"}));
}

TEST_F(UserInfoTest, AskingForAMissingTrainingMakesItAtTheStageLevelsOnce) {
    Requirements("1\t1\tshoot\t2\t3\t4\n1\t1\trun\t9\t9\t9\n");
    user_.Load();
    auto* shoot = corelib::ApiSystem::Execute<game::UserTrainingStat*>("getUserTrainingStat", "shoot");
    ASSERT_NE(shoot, nullptr);
    // "run" is made from the first row of the stage, whichever training it is for.
    auto* run =
        corelib::ApiSystem::Execute<game::UserTrainingStat*>("getUserTrainingStat", std::string("run"));
    // Asked again after "run" was added: the entry must keep its address, because callers hold
    // plain pointers into the list.
    EXPECT_EQ(corelib::ApiSystem::Execute<game::UserTrainingStat*>("getUserTrainingStat", "shoot"), shoot);
    ASSERT_EQ(run->lstUserStat.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Levels 2, 3 and 4 come from the "shoot" row; the 9s in run's own row are not used.
        EXPECT_EQ(run->lstUserStat[i].level, static_cast<int>(i) + 2);
        EXPECT_EQ(run->lstUserStat[i].times, 0);
        EXPECT_EQ(run->lstUserStat[i].trainingId, "run");
    }
    EXPECT_EQ(run->lstUserStat[2].type, "ability");
    EXPECT_FALSE(run->unlock);
    auto* list = corelib::ApiSystem::Execute<std::vector<game::UserTrainingStat>*>("getListUserTrainingStat");
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].trainingId, "shoot");
    // The type comes first and the training second. An unknown type yields null and an error line,
    // unlike a missing training, which is created.
    EXPECT_EQ(info().GetTrainingStat("accuracy", "run"), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Error, "GetTrainingStat is null accuracy run"));
}

}  // namespace
