// The shipped content as the game loads it: every asset, table and scene
// builds without a single error line.
#include <cstdlib>
#include <fstream>

#include "corelib/api_system.h"
#include "engine/audio/audio.h"
#include "engine/content/scenes.h"
#include "engine/core/assets.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/farm_money.h"
#include "game/progress/user_info.h"
#include "services/sound/audio_mixer_controller.h"
#include "services/sound/easy_sound.h"
#include "support/game_test.h"

namespace {

class ShippedContentTest : public testing_support::GameTest {
protected:
    // Loads `content` as the game does, saving into `data`.
    bool Load(const std::filesystem::path& content, const std::filesystem::path& data) {
        ctx_.paths().content = content;
        ctx_.paths().persistentData = data;
        game::RegisterGameContent();
        return game::LoadGameContent(content);
    }

    // Loads the content of the source tree into content_.
    void LoadShipped() {
        const char* source = std::getenv("STICKDUEL_SOURCE");
        ASSERT_NE(source, nullptr);
        content_ = std::filesystem::path(source) / "content";
        ASSERT_TRUE(Load(content_, TempFolder()));
    }

    std::filesystem::path content_;
};

TEST_F(ShippedContentTest, AssetsTablesAndBothScenesLoadWithoutErrors) {
    ASSERT_NO_FATAL_FAILURE(LoadShipped());
    engine::InstallSceneBuilder(world(), content_ / "scenes");
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        world().LoadScene(index);
        frame();
        EXPECT_FALSE(world().roots().empty());
    }
    for (auto& line : log_.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// The graph may route only the game's twelve events between the game's
// screens: anything else is one error naming the file and the path, and the
// game does not start on it.
class GraphContentTest : public ShippedContentTest {
protected:
    // Loads the shipped content with `graphText` as its navigation graph.
    void ExpectRefused(const char* graphText, const std::string& error) {
        const char* source = std::getenv("STICKDUEL_SOURCE");
        ASSERT_NE(source, nullptr);
        auto content = TempFolder() / "content";
        std::filesystem::copy(std::filesystem::path(source) / "content", content,
                              std::filesystem::copy_options::recursive);
        auto graph = content / "ui" / "navigation.json";
        std::ofstream(graph, std::ios::trunc) << graphText;
        EXPECT_FALSE(Load(content, TempFolder() / "data"));
        EXPECT_EQ(log_.Texts(engine::LogLevel::Error), std::vector<std::string>{graph.string() + error});
    }
};

TEST_F(GraphContentTest, AGraphRoutingAnUnknownEventStopsTheLoadWithOneError) {
    ExpectRefused(R"({"events": {"GE_Mainbase": {"show": ["Mainbase"]}, "GE_Shop": {"show": ["Shop"]}}})",
                  ": events/GE_Shop: not a game event");
}

TEST_F(GraphContentTest, AGraphShowingAnUnknownScreenStopsTheLoadWithOneError) {
    ExpectRefused(R"({"events": {"GE_Mainbase": {"hide": ["Loading"], "show": ["Shop"]}}})",
                  R"(: events/GE_Mainbase/show/0: "Shop" is not a screen of the game)");
}

// The game scene brings the sound library (kept across scene loads), the
// mixer switches with the player's sound setting applied, and the idle
// income writing the registry's fill asset.
TEST_F(ShippedContentTest, TheGameSceneHasSoundAndIdleIncome) {
    ASSERT_NO_FATAL_FAILURE(LoadShipped());
    // The player record's setting, as the start-up registers it: sound off.
    corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetSoundSetting, [] { return false; });
    engine::InstallSceneBuilder(world(), content_ / "scenes");
    world().LoadScene(1);
    frame();  // builds the scene at the frame's end
    frame();  // its first frame

    services::EasySound* sound = services::EasySound::Current();
    ASSERT_NE(sound, nullptr);
    for (const char* clip : {"Jump", "JumpFail", "IMPACT_Bullet_Metal_08_mono", "Gun_Shot_1", "Footstep_1"})
        EXPECT_NE(services::EasySound::GetSoundClip(clip), nullptr) << clip;
    for (const char* track :
         {"Music_Run", "Music_Run_SpeedUp", "Music_Shoot", "Music_Shoot_SpeedUp", "Music_Battle"})
        EXPECT_NE(sound->GetMusic(track), nullptr) << track;
    ASSERT_NE(sound->masterGroup, nullptr);
    EXPECT_EQ(sound->masterGroup->name, "Master");

    float master = 0;
    auto* mixer = engine::AudioSystem::Current().mixer();
    ASSERT_TRUE(mixer->GetFloat("VolumeMaster", master));
    EXPECT_EQ(master, -80) << "the stored setting reached the mixer on the first frame";
    corelib::ApiSystem::Execute(services::AudioMixerController::CMD_EnableBattleMusic);
    corelib::ApiSystem::Execute(services::AudioMixerController::CMD_EnableTrainingMusic);
    float battle = 0, training = -1;
    mixer->GetFloat("VolumeBattle", battle);
    mixer->GetFloat("VolumeTraining", training);
    EXPECT_EQ(battle, -80);
    EXPECT_EQ(training, 0);

    engine::SceneObject* farm = world().Find("FarmMoney");
    ASSERT_NE(farm, nullptr);
    auto* income = farm->GetComponent<game::FarmMoney>();
    ASSERT_NE(income, nullptr);
    auto* registry = engine::Assets::Current().FindAs<game::GlobalVA>("GlobalVA");
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(income->farmMoneyPercentFill, registry->_farmMoneyPercentFill);
    ASSERT_NE(income->speedTapTap, nullptr);
    EXPECT_NE(income->isPauseFarmMoney, nullptr);

    world().LoadScene(1);
    frame();
    frame();
    EXPECT_EQ(services::EasySound::Current(), sound) << "the one sound library survives the reload";
    for (auto& line : log_.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
