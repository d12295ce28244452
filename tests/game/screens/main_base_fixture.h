// The shipped game scene with a player record of the test's own, on the
// hand-driven clock: the record is written as a save and loaded as the
// start-up loads it, the scene is built and started by its main controller,
// and "GE_Mainbase" brings the main base up over the training. Taps go
// through the input queue and the UI like a player's; analytics events and
// game events are recorded.
#pragma once
#include <fmt/format.h>

#include <fstream>
#include <string>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "corelib/prefab_module.h"
#include "engine/content/scenes.h"
#include "engine/render/input.h"
#include "engine/services/recording.h"
#include "engine/services/services.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/battle/content_fixture.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/upgrade_controller.h"
#include "game/screens/view_main_base.h"
#include "services/analytics/analytic_system.h"

namespace testing_support {

// A returning player: the mission's story line confirmed, the tutorial done.
struct Record {
    int mission = 1, stage = 2;
    int money = 100000;
    int runLevel = 1, runTimes = 0;  // every stat of the training at that level and step
    int shootLevel = 2, shootTimes = 0;
    bool shootUnlocked = true;
    bool rated = false;
};

class MainBaseTest : public ContentTest {
protected:
    void SetUp() override { ASSERT_TRUE(loaded_); }

    void Start(const Record& r, std::string mode = "run") {
        corelib::Async::Initialize();
        auto tracker = std::make_unique<engine::services::RecordingTracker>();
        analytics_ = tracker.get();
        engine::services::Current().SetEngineAnalytics(std::move(tracker));
        services::AnalyticSystem::Initialize();
        events_ = engine::GameEvents::Current().Listen([this](const engine::GameEvent* e) {
            if (e) sent.push_back(e->name);
        });

        auto training = [](const char* id, int level, int times, bool unlock) {
            std::string stats;
            for (const char* type : {"exercise", "speed", "ability"})
                stats += fmt::format(R"({}{{"trainingId":"{}","type":"{}","level":{},"times":{}}})",
                                     stats.empty() ? "" : ",", id, type, level, times);
            return fmt::format(R"({{"trainingId":"{}","unlock":{},"lstUserStat":[{}]}})", id,
                               unlock ? "true" : "false", stats);
        };
        std::string save = fmt::format(
            R"({{"lstUserTrainingStat":[{},{}],"statusTutorial":1,"isShowedRatting":{},"money":{},)"
            R"("missionInfo":{{"mission":{},"stage":{},"maxStage":4,"confirm":true,"statusMission":2}}}})",
            training("run", r.runLevel, r.runTimes, true),
            training("shoot", r.shootLevel, r.shootTimes, r.shootUnlocked), r.rated ? "true" : "false",
            r.money, r.mission, r.stage);
        std::filesystem::create_directories(ctx_.paths().persistentData / "Kiv");
        std::ofstream(ctx_.paths().persistentData / "Kiv" / "UserInfo.dat") << save;
        // Prices and idle money reach the stat data as the start-up hands them on.
        Asset<game::UpgradeBindingAsset>("UpgradeBinding").SyncConfigToData();
        Asset<game::UserInfoAsset>("UserInfo").Load();
        Asset<varasset::StringAsset>("Game.Mode").Value(mode);

        engine::InstallSceneBuilder(world(), ctx_.paths().content / "scenes");
        world().LoadScene(1);
        frame();  // builds the scene
        frame();  // the main controller starts it
        engine::SceneObject* canvas = world().Find("MainbaseCanvas");
        ASSERT_NE(canvas, nullptr);
        mainBase = canvas->FindChild("Mainbase")->GetComponent<game::ViewMainBase>();
        ASSERT_NE(mainBase, nullptr);
        ASSERT_TRUE(mainBase->m_mainbase) << "started by the main controller";
        panels[0] = world().Find("UpgradeRun")->GetComponent<game::UpgradeController>();
        panels[1] = world().Find("UpgradeShoot")->GetComponent<game::UpgradeController>();
        engine::GameEvents::Current().Send("GE_Mainbase");
        tick(1.5);  // the view's show, the training's fade and "Main Show"
        // No idle payouts: the tests count every coin.
        world().Find("FarmMoney")->SetActive(false);
        ASSERT_TRUE(ChangeMoney(r.money - player().money));
    }

    void TearDown() override {
        if (events_) engine::GameEvents::Current().Unlisten(events_);
    }

    game::UserInfo& player() { return *game::GlobalVA::userInfo(); }
    game::UserStat& stat(const char* training, const char* type) {
        return *player().GetTrainingStat(type, training);
    }
    bool ChangeMoney(int amount) {
        return amount == 0 || corelib::ApiSystem::Execute<bool>("changeUserMoney", amount);
    }

    game::ButtonUpgrade& upgrade(int training, int index) {
        return *panels[training]->arrButtonUpgrades.at(static_cast<size_t>(index)).get();
    }
    game::TrainingGUIController& selector(int i) {
        return *mainBase->m_lstTrainingGUIControl.at(static_cast<size_t>(i)).get();
    }

    // The centre of a UI element on the screen (y up).
    static glm::vec2 Centre(const engine::Component& c) {
        engine::UiSystem::Current().Layout();  // headless frames do not lay the UI out
        auto* rect = c.gameObject().GetComponent<engine::RectTransform>();
        auto corners = rect->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // A player's tap on the element, answered in the next frame.
    void Tap(const engine::Component& c, int times = 1) {
        for (int i = 0; i < times; ++i) engine::Input::Current().InjectClick(Centre(c));
        frame();
    }

    // The analytics events of that name, with their parameters.
    std::vector<engine::services::Params> Logged(const std::string& name) const {
        std::vector<engine::services::Params> out;
        for (const auto& e : analytics_->events)
            if (e.name == name) out.push_back(e.params);
        return out;
    }
    int SentCount(const std::string& name) const {
        return static_cast<int>(std::count(sent.begin(), sent.end(), name));
    }

    game::ViewMainBase* mainBase = nullptr;
    game::UpgradeController* panels[2] = {nullptr, nullptr};
    std::vector<std::string> sent;
    engine::services::RecordingTracker* analytics_ = nullptr;
    int events_ = 0;
};

// Counts the triggers of an event asset.
struct Triggers {
    explicit Triggers(varasset::VEvent& e) : event(e) {
        e.AddListener(&watch, "count", [this] { ++n; });
    }
    ~Triggers() { event.RemoveListener(&watch, "count"); }
    varasset::VEvent& event;
    engine::Object watch{"watch"};
    int n = 0;
};

}  // namespace testing_support
