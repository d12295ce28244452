// The bot plays the built game headless through whole stretches of it: a new
// player's first start through the story line and the tutorial to stage 1-3,
// and a saved player on a mission's last stage through its fight into the
// next mission's story line. Each run checks the record it leaves and the
// game events it went through.
//
// Steps of 0.1 s: the shortest timed things the bot meets are the fade and
// the screens' show and hide (0.2-0.3 s: two or three frames), the search's
// 2.5 s and the tutorial's half-second pauses; typing and the duel's rounds
// run on game time too and only take more frames at a finer step.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;
using nlohmann::json;

// The game events a run's log names, in order, each repeat in a row once.
std::vector<std::string> GameEvents(const std::string& log) {
    static const std::regex event("Game event: (GE_[A-Za-z]+)");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), event); it != std::sregex_iterator(); ++it)
        if (out.empty() || out.back() != (*it)[1].str()) out.push_back((*it)[1].str());
    return out;
}

std::string Tail(const std::string& log) {
    return log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
}

class PlayThroughTest : public GameBinaryTest {
protected:
    PlayThroughTest() : GameBinaryTest("play") {}

    Outcome Autoplay(const std::vector<std::string>& more) {
        std::vector<std::string> args{"--autoplay",         "--seed", "3", "--fixed-dt", "0.1", "--clock",
                                      "2027-03-01 09:00:00"};
        args.insert(args.end(), more.begin(), more.end());
        return Play(200000, args);
    }
    json Saved() { return json::parse(ReadText(Record()), nullptr, false); }
};

TEST_F(PlayThroughTest, ANewPlayerIsToldTheStoryTakenThroughTheTutorialAndWinsTwoFights) {
    Outcome run = Autoplay({"--until", "1-3"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err << Tail(run.log);
    EXPECT_TRUE(Contains(run.log, "The run reached 1-3")) << Tail(run.log);
    EXPECT_FALSE(Contains(run.log, " error ")) << Tail(run.log);
    EXPECT_EQ(GameEvents(run.log),
              (std::vector<std::string>{"GE_Storyline", "GE_SceneGarrikLoaded", "GE_Mainbase",
                                        // The tutorial's look at the opponent, then back.
                                        "GE_MissionBrief", "GE_Mainbase",
                                        // Stage 1, then stage 2.
                                        "GE_Search", "GE_Ingame", "GE_Complete", "GE_Mainbase", "GE_Search",
                                        "GE_Ingame", "GE_Complete", "GE_Mainbase"}));
    // The dialogue hurried or skipped, as the bot's roll (drawn from the game's own random numbers) says.
    EXPECT_TRUE(Contains(run.log, "autoplay: tap Bg") || Contains(run.log, "autoplay: tap Skip"));
    for (const char* step : {"autoplay: tap BtnMission", "autoplay: tap BtnFight",
                             "autoplay: tap ModeRun/Tab", "autoplay: tap training"})
        EXPECT_TRUE(Contains(run.log, step)) << step;
    for (const char* never : {"autoplay: tap BtnSetting", "autoplay: tap BtnCollection",
                              "autoplay: tap BtnPlayerInfo", "autoplay: tap AddButton"})
        EXPECT_FALSE(Contains(run.log, never)) << never;

    json saved = Saved();
    ASSERT_TRUE(saved.is_object()) << ReadText(Record());
    EXPECT_EQ(saved["missionInfo"]["mission"], 1);
    EXPECT_EQ(saved["missionInfo"]["stage"], 3);
    EXPECT_EQ(saved["missionInfo"]["confirm"], true);
    EXPECT_EQ(saved["totalWin"], 2);
    EXPECT_EQ(saved["statusTutorial"], 1) << "the tutorial is done";
    EXPECT_EQ(saved["scenaristTutorial"], 0);
    // Two stages' rewards less what the upgrades took.
    EXPECT_GE(saved["money"].get<int>(), 0);
    EXPECT_LE(saved["money"].get<int>(), 5000);
}

TEST_F(PlayThroughTest, AFightPressedAsTheBaseComesUpStillLeavesTheTutorialToFinish) {
    // Back at the fight step with the fight open: the bot presses it while
    // the start's training switch is still under way, before the step shows.
    json stats = json::array();
    json run = json::array();
    for (const char* type : {"exercise", "speed", "ability"}) {
        stats.push_back({{"trainingId", "shoot"}, {"type", type}, {"level", 2}, {"times", 0}});
        run.push_back({{"trainingId", "run"}, {"type", type}, {"level", 1}, {"times", 0}});
    }
    json record = {{"lstUserTrainingStat",
                    {{{"trainingId", "shoot"}, {"unlock", true}, {"lstUserStat", stats}},
                     {{"trainingId", "run"}, {"unlock", true}, {"lstUserStat", run}}}},
                   {"session", 1},
                   {"statusTutorial", 0},
                   {"scenaristTutorial", 97},
                   {"signOutTime", 0},
                   {"money", 500},
                   {"missionInfo", {{"mission", 1}, {"stage", 1}, {"maxStage", 4}, {"confirm", true}}}};
    Plant(Record(), record.dump());

    Outcome out = Play(6000, {"--autoplay", "--seed", "3", "--fixed-dt", "0.1", "--clock",
                              "2027-03-01 09:00:00", "--until", "1-3"});
    ASSERT_TRUE(Exited(out.status, 0)) << DescribeStatus(out.status) << "\n" << out.err << Tail(out.log);
    ASSERT_TRUE(Contains(out.log, "The run reached 1-3")) << Tail(out.log);
    EXPECT_FALSE(Contains(out.log, "Already set to")) << "no training started under the fight";
    json saved = Saved();
    EXPECT_EQ(saved["statusTutorial"], 1);
    EXPECT_EQ(saved["scenaristTutorial"], 0);
}

TEST_F(PlayThroughTest, AMissionsLastFightLeadsIntoTheNextMissionsStoryLine) {
    // Mission 1 stage 4, every stat one step short of what the stage asks,
    // and the money for the steps.
    auto training = [](const char* id, int level) {
        json stats = json::array();
        for (const char* type : {"exercise", "speed", "ability"})
            stats.push_back({{"trainingId", id}, {"type", type}, {"level", level}, {"times", 0}});
        return json{{"trainingId", id}, {"unlock", true}, {"lstUserStat", stats}};
    };
    json record = {{"lstUserTrainingStat", {training("shoot", 4), training("run", 3)}},
                   {"session", 6},
                   {"enableSound", true},
                   {"statusTutorial", 1},
                   {"scenaristTutorial", 0},
                   {"isShowedRatting", true},
                   {"signOutTime", 0},
                   {"totalWin", 3},
                   {"money", 3000},
                   {"missionInfo", {{"mission", 1}, {"stage", 4}, {"maxStage", 4}, {"confirm", true}}}};
    Plant(Record(), record.dump());

    Outcome run = Autoplay({"--until", "2-2"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err << Tail(run.log);
    EXPECT_FALSE(Contains(run.log, " error ")) << Tail(run.log);
    EXPECT_EQ(GameEvents(run.log),
              (std::vector<std::string>{"GE_Mainbase", "GE_SceneGarrikLoaded",
                                        // The last stage of mission 1.
                                        "GE_Search", "GE_Ingame", "GE_Complete",
                                        // Mission 2 opens with its dialogue, then its first stage.
                                        "GE_Storyline", "GE_Mainbase", "GE_Search", "GE_Ingame",
                                        "GE_Complete", "GE_Mainbase"}));
    EXPECT_TRUE(Contains(run.log, "autoplay: tap Bg") || Contains(run.log, "autoplay: tap Skip"))
        << Tail(run.log);

    json saved = Saved();
    ASSERT_TRUE(saved.is_object()) << ReadText(Record());
    EXPECT_EQ(saved["missionInfo"]["mission"], 2);
    EXPECT_EQ(saved["missionInfo"]["stage"], 2);
    EXPECT_EQ(saved["missionInfo"]["confirm"], true) << "the story line confirmed mission 2";
    EXPECT_EQ(saved["totalWin"], 5);
    EXPECT_GE(saved["money"].get<int>(), 0);
    EXPECT_LE(saved["money"].get<int>(), 100000);
}

}  // namespace
