// The game scene in the running binary: a returning player's game played
// headless for a few hundred frames shows the run training (the training
// manager records the switch as "transition_screen"), pays idle income and
// logs no error on the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_binary.h"

namespace {

using namespace app_test;
using nlohmann::json;

class GameSceneRunTest : public GameBinaryTest {
protected:
    GameSceneRunTest() : GameBinaryTest("scene") {}
};

TEST_F(GameSceneRunTest, TheRunTrainingPlaysIdleIncomePaysAndNothingFails) {
    const int startMoney = 5000;
    json record = {{"session", 4},
                   {"enableSound", true},
                   {"signOutTime", HourNow()},  // back within the hour: straight to the trainings
                   {"money", startMoney},
                   {"missionInfo", {{"mission", 1}, {"stage", 1}, {"maxStage", 4}, {"confirm", true}}}};
    Plant(Record(), record.dump());

    Outcome played = Play(400);
    ASSERT_TRUE(Exited(played.status, 0)) << DescribeStatus(played.status) << "\n" << played.err;
    std::istringstream lines(played.log);
    std::string line;
    while (std::getline(lines, line)) EXPECT_FALSE(Contains(line, " error ")) << line;
    EXPECT_EQ(Count(played.log, "Game event: GE_SceneGarrikLoaded"), 1) << played.log;

    // The analytics events as the engine's analytics writes them, one JSON object a line.
    int runShown = 0;
    std::istringstream events(ReadText(data_ / "engine_analytics.jsonl"));
    while (std::getline(events, line)) {
        json e = json::parse(line, nullptr, false);
        if (e.is_object() && e.value("name", "") == "transition_screen" &&
            e["parameters"].value("training_id", "") == "run")
            ++runShown;
    }
    EXPECT_GE(runShown, 1) << ReadText(data_ / "engine_analytics.jsonl");

    json saved = json::parse(ReadText(Record()), nullptr, false);
    ASSERT_TRUE(saved.is_object()) << ReadText(Record());
    EXPECT_GT(saved["money"].get<int>(), startMoney) << played.log;
}

}  // namespace
