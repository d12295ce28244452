// Idle income in the running game: a returning player's save, the game
// binary run headless on fixed 0.1 s frames, and the saved money read back.
// The game scene's idle income pays the idle money of every open training's
// stats once per cycle (1 s of game time without taps); a cycle of 1 s on
// 0.1 s frames pays on every 11th frame (ten frames gather the second, the
// next one pays).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;
using nlohmann::json;

class IdleIncomeTest : public GameBinaryTest {
protected:
    IdleIncomeTest() : GameBinaryTest("idle") {}
};

TEST_F(IdleIncomeTest, MoneyGrowsByTheOpenTrainingsIdleMoneyEveryCycle) {
    // Mission 1 stage 1 opens the shoot training only; its three stats stand
    // at level 2 (the most this stage allows). The run training earns
    // nothing here whatever its levels.
    json shoot = {{"trainingId", "shoot"}, {"unlock", true}, {"lstUserStat", json::array()}};
    json run = {{"trainingId", "run"}, {"unlock", false}, {"lstUserStat", json::array()}};
    for (const char* type : {"exercise", "speed", "ability"}) {
        shoot["lstUserStat"].push_back({{"trainingId", "shoot"}, {"type", type}, {"level", 2}, {"times", 0}});
        run["lstUserStat"].push_back({{"trainingId", "run"}, {"type", type}, {"level", 1}, {"times", 0}});
    }
    const int startMoney = 5000;
    json record = {{"lstUserTrainingStat", {shoot, run}},
                   {"session", 4},
                   {"enableSound", true},
                   {"signOutTime", HourNow()},  // back within the hour: no idle reward screen
                   {"money", startMoney},
                   {"missionInfo", {{"mission", 1}, {"stage", 1}, {"maxStage", 4}, {"confirm", true}}}};
    Plant(Record(), record.dump());

    // The idle money each stat of each type adds at level 2.
    const auto row = AuthoredStatRow("idle_money_config.tsv", 2);
    ASSERT_TRUE(row) << "the idle-income table has no level 2";
    const int perCycle = row->exercise + row->speed + row->ability;
    ASSERT_GT(perCycle, 0);
    const long frames = 400;  // 40 s of game time
    Outcome played = Play(frames, {"--fixed-dt", "0.1"});
    ASSERT_TRUE(Exited(played.status, 0)) << DescribeStatus(played.status) << "\n" << played.err;

    json saved = json::parse(ReadText(Record()), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << ReadText(Record());
    int gained = saved["money"].get<int>() - startMoney;
    EXPECT_EQ(gained % perCycle, 0) << "gained " << gained << ", not whole cycles of " << perCycle;
    // The start-up takes some frames before the game scene runs (its waits
    // count real time, so how many varies); every frame after it counts.
    const long startUpAtMost = 80;
    EXPECT_LE(gained / perCycle, frames / 11) << played.log;
    EXPECT_GE(gained / perCycle, (frames - startUpAtMost) / 11) << played.log;
}

}  // namespace
