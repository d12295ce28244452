// Buying an upgrade in the running game: a returning player's save with
// money to spare, the game binary run headless on fixed frames, a tap on the
// run training's exercise button at its place on the screen (through the
// input queue and the UI, as a player's finger), and the save read back.
// Idle income keeps paying while the game runs, so the money is compared
// with the same run without the tap: the difference is the step's price.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;
using nlohmann::json;

class MainBaseUpgradeTest : public GameBinaryTest {
protected:
    MainBaseUpgradeTest() : GameBinaryTest("upgrade") {}

    // Mission 1 stage 2: both trainings open, run selected, every stat one
    // level below what the stage allows.
    void PlantReturningPlayer(int money) {
        auto training = [](const char* id, int level) {
            json t = {{"trainingId", id}, {"unlock", true}, {"lstUserStat", json::array()}};
            for (const char* type : {"exercise", "speed", "ability"})
                t["lstUserStat"].push_back(
                    {{"trainingId", id}, {"type", type}, {"level", level}, {"times", 0}});
            return t;
        };
        json record = {{"lstUserTrainingStat", {training("run", 1), training("shoot", 2)}},
                       {"session", 4},
                       {"statusTutorial", 1},
                       {"signOutTime", HourNow()},  // back within the hour: straight to the main base
                       {"money", money},
                       {"missionInfo", {{"mission", 1}, {"stage", 2}, {"maxStage", 4}, {"confirm", true}}}};
        Plant(Record(), record.dump());
    }
    json Saved() { return json::parse(ReadText(Record())); }
    static const json& Stat(const json& saved, const std::string& training, const std::string& type) {
        for (const json& t : saved["lstUserTrainingStat"])
            if (t["trainingId"] == training)
                for (const json& s : t["lstUserStat"])
                    if (s["type"] == type) return s;
        static const json none;
        return none;
    }
};

TEST_F(MainBaseUpgradeTest, ATapOnTheExerciseButtonBuysOneStepAndTheSaveShowsIt) {
    const auto row = AuthoredStatRow("cost_config.tsv", 1);
    ASSERT_TRUE(row) << "the cost table has no level 1";
    const int price = row->exercise;  // a step of the exercise stat at level 1
    ASSERT_GT(price, 0);
    // 0.05 s frames: the main base is up and has shown well before frame 80
    // (the training's fade and the show animation take under 1.5 s).
    const std::vector<std::string> run = {"--fixed-dt", "0.05"};
    // The exercise button of the run training, bottom left, in screenshot pixels.
    std::vector<std::string> tapped = run;
    tapped.insert(tapped.end(), {"--tap", "80:102,832"});

    PlantReturningPlayer(5000);
    Outcome without = Play(120, run);
    ASSERT_TRUE(Exited(without.status, 0)) << DescribeStatus(without.status) << without.err;
    json before = Saved();
    ASSERT_EQ(Stat(before, "run", "exercise")["times"], 0);

    PlantReturningPlayer(5000);
    Outcome with = Play(120, tapped);
    ASSERT_TRUE(Exited(with.status, 0)) << DescribeStatus(with.status) << with.err;
    json after = Saved();
    EXPECT_EQ(Stat(after, "run", "exercise")["level"], 1);
    EXPECT_EQ(Stat(after, "run", "exercise")["times"], 1) << "one step bought";
    EXPECT_EQ(Stat(after, "run", "speed")["times"], 0);
    EXPECT_EQ(after["money"].get<int>(), before["money"].get<int>() - price)
        << "the same run without the tap saved " << before["money"];
}

}  // namespace
