// The start-up on the shipped content reports the launch with the
// player's progress: "game_launch" with the done counts of the run and the
// shoot training toward the current stage, the stage and the mission, each
// under its own key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "corelib/async.h"
#include "corelib/loader.h"
#include "engine/content/scenes.h"
#include "engine/core/world.h"
#include "engine/services/recording.h"
#include "game/data/startup/game_content.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"
#include "support/game_test.h"

namespace {

std::filesystem::path ContentFolder() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content";
}

// Mission 1 stage 3; three steps a level. The run's row there is level 2
// after level 1: exercise at level 3 is one level (3 steps) and speed one
// step past the row before, 4 in all. The shoot's row is 3 after 2: two
// single steps, 2 in all.
constexpr const char* kRecord = R"({
  "missionInfo": {"mission": 1, "stage": 3, "maxStage": 4, "confirm": true},
  "lstUserTrainingStat": [
    {"trainingId": "run", "unlock": true, "lstUserStat": [
      {"trainingId": "run", "type": "exercise", "level": 3, "times": 0},
      {"trainingId": "run", "type": "speed", "level": 2, "times": 1},
      {"trainingId": "run", "type": "ability", "level": 2, "times": 0}]},
    {"trainingId": "shoot", "unlock": true, "lstUserStat": [
      {"trainingId": "shoot", "type": "exercise", "level": 3, "times": 1},
      {"trainingId": "shoot", "type": "speed", "level": 3, "times": 1},
      {"trainingId": "shoot", "type": "ability", "level": 3, "times": 0}]}]})";

class LaunchEventTest : public testing_support::GameTest {
protected:
    LaunchEventTest() {
        ctx_.paths().content = ContentFolder();
        ctx_.paths().persistentData = TempFolder();
        auto analytics = std::make_unique<engine::services::RecordingAnalytics>();
        analytics_ = analytics.get();
        engine::services::Current().SetAnalytics(std::move(analytics));
        game::RegisterGameContent();
        loaded_ = game::LoadGameContent(ContentFolder());
        corelib::Async::Initialize();
        corelib::Loader::Initialize();
        ::services::AnalyticSystem::Initialize();
        ::services::NimbusSystem::Initialize();
        // Only the loading scene: the launch is reported before the game scene opens.
        world().SetSceneBuilder([](engine::World&, int index) {
            if (index == 0) engine::LoadSceneFile(engine::SceneFile(ContentFolder() / "scenes", 0).string());
        });
    }
    engine::services::RecordingAnalytics* analytics_;
    bool loaded_ = false;
};

TEST_F(LaunchEventTest, TheLaunchCarriesBothTrainingsProgressTheStageAndTheMission) {
    ASSERT_TRUE(loaded_);
    std::filesystem::create_directories(TempFolder() / "Kiv");
    std::ofstream(TempFolder() / "Kiv" / "UserInfo.dat") << kRecord;
    world().LoadScene(0);
    for (int i = 0; i < 2000 && world().sceneIndex() != 1; ++i) frame();
    ASSERT_EQ(world().sceneIndex(), 1);
    std::vector<engine::services::RecordedEvent> launches;
    for (auto& e : analytics_->events)
        if (e.name == "game_launch") launches.push_back(e);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].params,
              (engine::services::Params{
                  {"level_run", "4"}, {"level_shoot", "2"}, {"stage_id", "3"}, {"mission_id", "1"}}));
}

}  // namespace
