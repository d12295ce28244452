// The loading scene's start-up, driven frame by frame on the hand clock with
// scripted services: the wait for the settings service, the loading bar, the
// first game event and the sign-out stamp.
#include <chrono>
#include <memory>

#include "corelib/api_system.h"
#include "corelib/loader.h"
#include "engine/core/assets.h"
#include "engine/core/files.h"
#include "engine/services/recording.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/data/startup/app_control.h"
#include "game/data/startup/config_system.h"
#include "game/data/startup/external_config.h"
#include "game/data/startup/initialization_control.h"
#include "game/progress/user_info_asset.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"
#include "support/game_test.h"
#include "varasset/config_asset.h"
#include "varasset/vasset.h"

namespace {

using engine::LogLevel;

class StartupTest : public testing_support::GameTest {
protected:
    StartupTest() {
        ctx_.paths().persistentData = TempFolder();
        auto remote = std::make_unique<engine::services::ScriptedRemoteConfig>();
        remote_ = remote.get();
        engine::services::Current().SetRemoteConfig(std::move(remote));
        engine::services::Current().SetAnalytics(std::make_unique<engine::services::RecordingAnalytics>());

        auto& assets = ctx_.Get<engine::Assets>();
        percent_ = Add<varasset::FloatAsset>("Loading.Percent");
        timeOut_ = Add<varasset::IntAsset>("Config.TimeOutDownNimbus");
        timeOut_->Value(3);
        timeOff_ = Add<varasset::IntAsset>("Config.TimeOffReward");
        timeOff_->Value(4);
        settings_ = Add<varasset::ConfigAsset>("Config.Global");
        training_ = Add<game::ListTrainingRequireAsset>("Table.TrainingRequire");
        user_ = Add<game::UserInfoAsset>("UserInfo");
        user_->listTrainingInfo = training_;
        registry_ = Add<game::GlobalVA>("GlobalVA");
        registry_->_userInfo = user_;
        registry_->_lstTraining = training_;
        tables_ = Add<game::ListExternalConfigAsset>("Config.Tables");
        (void)assets;

        corelib::Loader::Initialize();
        services::AnalyticSystem::Initialize();
        services::NimbusSystem::Initialize();
        world().SetSceneBuilder([](engine::World&, int) {});
        auto& loading = world().CreateObject("Loading");
        loading.SetActive(false);
        configSystem_ = &loading.AddComponent<game::ConfigSystem>();
        configSystem_->lstConfig = tables_;
        control_ = &loading.AddComponent<game::InitializationControl>();
        control_->percentLoading = percent_;
        control_->globalVa = registry_;
        control_->globalConfig = settings_;
        control_->timeOutDownNimbus = timeOut_;
        control_->config = configSystem_;
        control_->timeOffReward = timeOff_;
    }

    template <class T>
    T* Add(const char* name) {
        auto asset = std::make_unique<T>();
        asset->SetName(name);
        T* raw = asset.get();
        ctx_.Get<engine::Assets>().Add(std::move(asset));
        return raw;
    }

    void Begin() { world().Find("Loading")->SetActive(true); }
    // Frames until the game scene is asked for (at most `limit`).
    int RunToSceneLoad(int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (world().sceneIndex() == 1) return i;
        }
        ADD_FAILURE() << "the game scene was never asked for; the bar is at " << percent_->Value();
        for (auto& line : log_.Lines())
            ADD_FAILURE() << engine::LogLevelName(line.level) << ": " << line.text;
        return -1;
    }
    bool Sent(const char* event) const {
        return log_.Has(LogLevel::Info, std::string("Game event: ") + event);
    }

    engine::services::ScriptedRemoteConfig* remote_;
    varasset::FloatAsset* percent_;
    varasset::IntAsset* timeOut_;
    varasset::IntAsset* timeOff_;
    varasset::ConfigAsset* settings_;
    game::ListTrainingRequireAsset* training_;
    game::UserInfoAsset* user_;
    game::GlobalVA* registry_;
    game::ListExternalConfigAsset* tables_;
    game::ConfigSystem* configSystem_;
    game::InitializationControl* control_;
};

TEST_F(StartupTest, FirstStartWritesTheRecordAndOpensTheStoryLine) {
    Begin();
    ASSERT_GT(RunToSceneLoad(), 0);
    EXPECT_TRUE(Sent("GE_Storyline"));
    EXPECT_FALSE(Sent("GE_Mainbase"));
    EXPECT_FLOAT_EQ(percent_->Value(), 1.0f);
    EXPECT_TRUE(game::GlobalVA::isInited());
    frames(2);  // the deferred save runs on the scheduler's next pass
    EXPECT_TRUE(std::filesystem::exists(TempFolder() / "Kiv" / "UserInfo.dat"));
}

TEST_F(StartupTest, ServiceThatNeverAnswersHoldsTheBarUntilTheTimeOut) {
    remote_->answerAtOnce = false;
    Begin();
    tick(2.9);
    EXPECT_FLOAT_EQ(percent_->Value(), 0.1f);
    tick(0.2);
    EXPECT_GE(percent_->Value(), 0.3f);
    EXPECT_GT(RunToSceneLoad(), 0);
}

TEST_F(StartupTest, RemoteSettingsReachTheGlobalSettingsWhenTheServiceIsReady) {
    auto* setting = Add<varasset::IntAsset>("RoundDuration");
    settings_->Value(
        std::make_shared<std::vector<varasset::VAsset*>>(std::vector<varasset::VAsset*>{setting}));
    remote_->remote = {{"roundduration", "7"}};
    Begin();
    ASSERT_GT(RunToSceneLoad(), 0);
    EXPECT_EQ(setting->Value(), 7);
}

TEST_F(StartupTest, BarFillsFromSixTenthsInTwentyTwoFramesThenTheSceneLoads) {
    Begin();
    int frameAtSixTenths = 0;
    for (int i = 1; i < 500 && !frameAtSixTenths; ++i) {
        frame();
        if (percent_->Value() > 0.6f) frameAtSixTenths = i;  // 0.6 and the first addition
    }
    ASSERT_GT(frameAtSixTenths, 0);
    frames(20);
    EXPECT_GT(percent_->Value(), 1.0f) << "21 additions land just past 1";
    frame();
    EXPECT_EQ(percent_->Value(), 1.0f);
    EXPECT_NE(world().sceneIndex(), 1);
    frame();
    EXPECT_EQ(world().sceneIndex(), 1);
}

struct ReturnCase {
    int hoursAgo;  // 0: never signed out
    int timeOffReward;
    const char* event;
};

class FirstEventTest : public StartupTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(FirstEventTest, ConfirmedMissionPicksIdleRewardOrMainBaseByHoursAway) {
    const ReturnCase& c = GetParam();
    timeOff_->Value(c.timeOffReward);
    Begin();
    while (percent_->Value() < 0.6f) frame();
    corelib::ApiSystem::Execute<bool>("confirmMission");
    user_->info().signOutTime = c.hoursAgo ? game::AppControl::GetTimeStampHour() - c.hoursAgo : 0;
    ASSERT_GT(RunToSceneLoad(), 0);
    EXPECT_TRUE(Sent(c.event));
    EXPECT_FALSE(Sent("GE_Storyline"));
}

INSTANTIATE_TEST_SUITE_P(Table, FirstEventTest,
                         ::testing::Values(ReturnCase{0, 4, "GE_Mainbase"}, ReturnCase{5, 4, "GE_IdleReward"},
                                           ReturnCase{5, 6, "GE_Mainbase"},
                                           ReturnCase{4, 4, "GE_IdleReward"}));

TEST_F(StartupTest, HourStampsCountWholeUtcHours) {
    using namespace std::chrono;
    auto at = [&](int h, int m) {
        clock().SetWall(sys_days{year{2024} / 1 / 1} + hours{h} + minutes{m});
        return game::AppControl::GetTimeStampHour();
    };
    EXPECT_EQ(at(0, 59), 473352);
    EXPECT_EQ(at(1, 0), 473353);
}

TEST_F(StartupTest, TableFormatIsTrimmedAndCaseFreeAndOthersAreRefused) {
    auto* fights = Add<game::ListFightInfoAsset>("Table.FightInfo");
    configSystem_->SetDataConfig("  TSV ", "h\n1\t2\tw1\t3\t100", fights);
    EXPECT_EQ(fights->Count(), 1);
    configSystem_->SetDataConfig("csv", "h\n2\t2\tw1\t3\t100\n3\t1\tw1\t3\t100", fights);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Unsupported format csv"));
    EXPECT_EQ(fights->Count(), 1);
}

TEST(FetchedTableCheck, RefusesTextsThatCannotBeATableOfTheirFormat) {
    // An array, but nested past any table.
    const std::string deep = "[" + std::string(200, '[') + std::string(200, ']') + "]";
    struct Case {
        const char* format;
        const char* text;
        bool table;
    };
    for (const Case& c :
         {Case{"tsv", "level\thp\n1\t10", true}, Case{" TSV ", "h\tx\n", true},
          Case{"tsv", "<html><body>Sign in to the network</body></html>", false},
          Case{"tsv", "a header\tbut no rows", true}, Case{"tsv", "", false},
          Case{"json", "[{\"a\":1}]", true}, Case{"json", "{\"a\":1}", false}, Case{"json", "<html>", false},
          Case{"csv", "x", true}, Case{"json", deep.c_str(), false}}) {
        SCOPED_TRACE(std::string(c.format) + " / " + c.text);
        EXPECT_EQ(game::LooksLikeTable(c.format, c.text), c.table);
    }
}

TEST_F(StartupTest, QuitStampsTheSignOutHourAndSavesAtOnce) {
    auto& keeper = world().CreateObject("~AppControl");
    keeper.AddComponent<game::AppControl>();
    Begin();
    ASSERT_GT(RunToSceneLoad(), 0);
    world().Quit();
    auto saved = engine::ReadFile(TempFolder() / "Kiv" / "UserInfo.dat");
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("\"signOutTime\":" + std::to_string(game::AppControl::GetTimeStampHour())),
              std::string::npos);
}

TEST_F(StartupTest, SecondAppControlRemovesItself) {
    auto& first = world().CreateObject("a");
    first.AddComponent<game::AppControl>();
    auto& second = world().CreateObject("b");
    second.AddComponent<game::AppControl>();
    frame();
    EXPECT_EQ(world().Find("b"), nullptr);
    EXPECT_NE(world().Find("a"), nullptr);
}

}  // namespace
