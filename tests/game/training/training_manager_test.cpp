// The training manager switches the playing training when the selected one
// changes: the fade first, the old one paused at a quarter second, the new
// one playing at three quarters; a switch to the current one only warns.
#include "game/training/training_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "corelib/api_system.h"
#include "engine/render/input.h"
#include "engine/services/recording.h"
#include "engine/services/services.h"
#include "game/training/training_controller.h"
#include "game/training/training_keys.h"
#include "services/analytics/analytic_system.h"
#include "services/sound/audio_mixer_controller.h"
#include "support/game_test.h"
#include "varasset/vasset.h"

namespace {

using game::MiniTrainingManager;
using Calls = std::vector<std::string>;

// A training that writes down what the manager asks of it.
class FakeTraining : public engine::Component, public game::ITrainingController {
public:
    std::string name;
    Calls* calls = nullptr;
    // Stays true once set, so a training is set up at most once by Play or ShowStill. Expected
    // call lists therefore show SetUp only at a training's first use.
    bool loaded = false;
    const std::string& id() const override { return name; }
    void SetUp() override {
        loaded = true;
        calls->push_back(name + ".SetUp");
    }
    void Play() override {
        if (!loaded) SetUp();
        calls->push_back(name + ".Play");
    }
    void Pause() override { calls->push_back(name + ".Pause"); }
    void SetStatus(bool show) override { calls->push_back(name + (show ? ".Show" : ".Hide")); }
    void ShowStill() override {
        if (!loaded) SetUp();
        calls->push_back(name + ".Still");
    }
};

class TrainingManagerTest : public testing_support::GameTest {
protected:
    TrainingManagerTest() {
        auto& s = ctx_.Get<engine::services::Services>();
        auto tracker = std::make_unique<engine::services::RecordingTracker>();
        // The raw pointer is taken before the tracker is moved into the services, which own it
        // from then on; the tests read the recorded events through it.
        events_ = tracker.get();
        s.SetEngineAnalytics(std::move(tracker));
        s.SetAttribution(std::make_unique<engine::services::RecordingTracker>());
        services::AnalyticSystem::Initialize();
        corelib::ApiSystem::AddCommand(services::AudioMixerController::CMD_EnableTrainingMusic, [this] {
            ++musicOn;
            return true;
        });

        mode.onChange = &modeChanged;
        // The manager does not exist yet, so nothing of it hears this change. It makes "run" the
        // selection that a test gets when it calls SetUp(true) straight away.
        mode.Value(std::string("run"));
        auto& center = world().CreateObject("TrainingCenter");
        center.SetActive(false);  // bound first and then enabled, as content builds it
        manager = &center.AddComponent<MiniTrainingManager>();
        manager->mode = &mode;
        manager->isPauseFarmMoney = &pauseFarm;
        run = &Training("run");
        shoot = &Training("shoot");
        manager->lstTraining = {run, shoot};
        center.SetActive(true);
        // The fade is written into the same list as the trainings' own calls, so one comparison
        // checks the order of both.
        manager->AddShowViewFadeCallback([this] { calls.push_back("fade"); });
        log_.Clear();
    }
    // The components hold raw pointers to mode, pauseFarm and calls. These members are destroyed
    // before the base class with its world, so the objects have to go first.
    ~TrainingManagerTest() override { world().Clear(); }

    // Adds a training on an object of its own, reporting to the shared list. The world owns it;
    // the reference is good until the world is cleared or the object destroyed.
    FakeTraining& Training(const std::string& id) {
        auto& t = world().CreateObject("Training " + id).AddComponent<FakeTraining>();
        t.name = id;
        t.calls = &calls;
        return t;
    }
    // Frames of 1/64 s (exact sums of game time).
    void Seconds(double s) {
        // The added half rounds to the nearest frame count: 0.734375 s gives 47 frames and 0.75 s
        // gives 48. As 1/64 is a power of two, the sum lands exactly on 0.75 and not just beside
        // it.
        for (int i = 0, n = static_cast<int>(s * 64 + 0.5); i < n; ++i) frame(1.0 / 64);
    }
    std::string currentId() const { return manager->current() ? manager->current()->id() : "none"; }
    // Counts by name, since the tracker may hold other events as well.
    int Transitions() const {
        int n = 0;
        for (auto& e : events_->events)
            if (e.name == "transition_screen") ++n;
        return n;
    }

    varasset::VEvent modeChanged;
    varasset::StringAsset mode;
    varasset::BoolAsset pauseFarm;
    MiniTrainingManager* manager = nullptr;
    FakeTraining* run = nullptr;
    FakeTraining* shoot = nullptr;
    engine::services::RecordingTracker* events_ = nullptr;
    Calls calls;
    int musicOn = 0;
};

TEST_F(TrainingManagerTest, SetUpShowingPlaysTheSelectedTrainingThreeQuartersOfASecondLater) {
    mode.Value(std::string("shoot"));
    // Drops whatever the change of selection has already set off, so that the first entry checked
    // below comes from SetUp.
    calls.clear();
    pauseFarm.Value(true);
    manager->SetUp(true);
    EXPECT_FALSE(pauseFarm.Value()) << "a switch lets idle income run again";
    EXPECT_GE(musicOn, 1);
    EXPECT_EQ(calls.front(), "fade");
    Seconds(0.734375);  // one frame short
    EXPECT_EQ(currentId(), "none");
    // The 48th frame brings the time to exactly 0.75 s, the moment the new training starts.
    Seconds(1.0 / 64);
    EXPECT_EQ(currentId(), "shoot");
    EXPECT_EQ(calls.back(), "shoot.Play");
    // Has to be fatal: with no event recorded, back() below would read from an empty list.
    ASSERT_GE(Transitions(), 1);
    using Params = engine::services::Params;
    EXPECT_EQ(events_->events.back().params, (Params{{"training_id", "shoot"}}));
}

TEST_F(TrainingManagerTest, SwitchingPausesTheOldTrainingBeforeTheNewOnePlays) {
    manager->SetUp(true);
    // Longer than the 0.75 s a switch takes, so "run" is current and playing before the part under
    // test begins.
    Seconds(1);
    calls.clear();
    mode.Value(std::string("shoot"));
    // No frame has run yet: the fade is called within the change of selection itself.
    EXPECT_EQ(calls, Calls{"fade"});
    Seconds(0.25);
    EXPECT_EQ(calls, (Calls{"fade", "run.Pause"}));
    EXPECT_EQ(currentId(), "none") << "none is current during a switch";
    // Together with the quarter second above this makes 0.75 s. "shoot" is used for the first time
    // here, so its SetUp comes before its Play.
    Seconds(0.5);
    EXPECT_EQ(calls, (Calls{"fade", "run.Pause", "shoot.SetUp", "shoot.Play"}));
    EXPECT_EQ(currentId(), "shoot");
}

TEST_F(TrainingManagerTest, SelectingTheCurrentTrainingOnlyWarns) {
    manager->SetUp(true);
    Seconds(1);
    calls.clear();
    int transitions = Transitions();

    manager->SetTraining("run");
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Already set to run"));
    mode.TriggerChange();  // the selection announced again, unchanged
    Seconds(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Transitions(), transitions) << "no analytics for a switch that does not happen";
    EXPECT_EQ(currentId(), "run");
}

TEST_F(TrainingManagerTest, BadEntriesAreSkippedWithTheirWarnings) {
    auto& notTraining = world().CreateObject("Camera").AddComponent<engine::Component>();
    auto& gone = world().CreateObject("Gone").AddComponent<FakeTraining>();
    // Taken while the component is still alive; after the destruction below it is a reference that
    // leads nowhere, as in content whose object was deleted.
    engine::WeakRef<engine::Object> goneRef(&gone);
    world().Destroy(gone.gameObject());
    frame(1.0 / 64);
    // The warnings name positions in this list, counted from 0: the destroyed training is at 1 and
    // the plain component at 2.
    manager->lstTraining = {run, goneRef, &notTraining, shoot};
    manager->SetUp(false);
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Missing reference at 1",
                                        "Invalid item (not ITrainingController) found at 2"}));
    // Four entries less the two bad ones. The good entry behind them, "shoot", must still be
    // found, which the switch below checks.
    EXPECT_EQ(manager->_cache.size(), 2u);
    EXPECT_EQ(currentId(), "none") << "SetUp without showing starts nothing";
    manager->SetTraining("shoot");
    Seconds(0.75);
    EXPECT_EQ(currentId(), "shoot");
}

TEST_F(TrainingManagerTest, AnUnknownTrainingEndsTheSwitchWithNoneCurrent) {
    manager->SetUp(true);
    Seconds(1);
    calls.clear();
    // The name is looked up too late to spare the old training: by the time the warning is checked
    // the fade has run and "run" is paused.
    manager->SetTraining("swim");
    Seconds(0.75);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Training not found swim"));
    EXPECT_EQ(currentId(), "none");
    EXPECT_EQ(calls, (Calls{"fade", "run.Pause"})) << "the previous training stays paused";
}

TEST_F(TrainingManagerTest, ANewSwitchDuringOneStartsOver) {
    manager->SetUp(true);
    Seconds(1);
    calls.clear();
    mode.Value(std::string("shoot"));
    Seconds(0.5);  // run paused, shoot not yet playing
    mode.Value(std::string("run"));
    Seconds(0.75);
    // The wait starts again at the second change, so "shoot" never appears. "run" is not paused
    // twice because nothing was current, and it needs no second SetUp.
    EXPECT_EQ(calls, (Calls{"fade", "run.Pause", "fade", "run.Play"}));
    EXPECT_EQ(currentId(), "run");
}

TEST_F(TrainingManagerTest, CleanTrainingCenterPausesAndHoldsIdleIncome) {
    manager->SetUp(true);
    Seconds(1);
    calls.clear();
    manager->CleanTrainingCenter();
    EXPECT_TRUE(pauseFarm.Value());
    // The pause comes at once, with no fade and no frame in between, unlike the pause in a switch.
    EXPECT_EQ(calls, Calls{"run.Pause"});
    EXPECT_EQ(currentId(), "none");
    manager->RunLastTraining();
    Seconds(0.75);
    EXPECT_EQ(currentId(), "run");
    EXPECT_FALSE(pauseFarm.Value());
}

TEST_F(TrainingManagerTest, ABattleSetUpDuringASwitchStopsItAndTheReturnFades) {
    manager->SetUp(true);
    Seconds(1);
    mode.Value(std::string("shoot"));
    Seconds(0.5);  // run paused, shoot not yet playing
    calls.clear();
    manager->CleanTrainingCenter();
    // Only 0.25 s of the switch was left, so a switch still pending would have started "shoot"
    // within this second.
    Seconds(1);
    EXPECT_TRUE(calls.empty()) << "no training starts under the battle";
    EXPECT_EQ(currentId(), "none");
    manager->RunLastTraining();
    // The stopped switch had already chosen "shoot". If that choice still counted as the current
    // training, the return would only warn and nothing would play.
    EXPECT_FALSE(log_.Has(engine::LogLevel::Warning, "Already set to shoot"));
    Seconds(0.75);
    EXPECT_EQ(calls, (Calls{"fade", "shoot.SetUp", "shoot.Play"})) << "the way back fades";
    EXPECT_EQ(currentId(), "shoot");
}

TEST_F(TrainingManagerTest, AWorldShownStillIsHiddenOrPlayedByTheNextSwitch) {
    manager->SetUp(false);
    manager->ShowStill("shoot");
    Seconds(1);
    // Showing still needs the training set up but does not play it, and no fade is called.
    EXPECT_EQ(calls, (Calls{"shoot.SetUp", "shoot.Still"}));
    EXPECT_EQ(currentId(), "none") << "standing still is not playing";
    calls.clear();
    manager->SetTraining("run");
    Seconds(0.75);
    // "shoot" is paused although it was never current, so the manager has to remember which
    // training stands still. "run" is set up only now, because SetUp(false) started nothing.
    EXPECT_EQ(calls, (Calls{"fade", "shoot.Pause", "run.SetUp", "run.Play"})) << "one world at a time";
    calls.clear();
    manager->ShowStill("swim");
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Training not found swim"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(TrainingManagerTest, TheFadeHoldsOneCallbackAndIsDroppedWhenDisabled) {
    int second = 0;
    // Takes the place of the fixture's callback, so "fade" must no longer turn up in calls.
    manager->AddShowViewFadeCallback([&] { ++second; });
    manager->SetUp(true);
    EXPECT_GE(second, 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "fade"), 0) << "the first callback was replaced";
    Seconds(1);
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    int before = second;
    // The manager listens to the selection again once enabled, so the switch goes through, only
    // without its fade callback.
    mode.Value(std::string("shoot"));
    Seconds(1);
    EXPECT_EQ(second, before) << "callbacks are removed when the manager is disabled";
    EXPECT_EQ(currentId(), "shoot");
}

TEST_F(TrainingManagerTest, KeysOneAndTwoSelectTheTrainings) {
    auto& keys = world().CreateObject("Keys").AddComponent<game::TrainingKeys>();
    keys.mode = &mode;
    manager->SetUp(true);
    Seconds(1);
    auto& input = engine::Input::Current();
    struct Case {
        const char* key;
        std::string selected;
    } cases[] = {{"2", "shoot"}, {"f1", "shoot"}, {"1", "run"}, {"1", "run"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        input.InjectKey(c.key);
        // Enough for the key to be read in a frame and for the whole 0.75 s switch to end.
        Seconds(1);
        EXPECT_EQ(*mode.Value(), c.selected);
        EXPECT_EQ(currentId(), c.selected);
    }
    keys.SetEnabled(false);
    input.InjectKey("2");
    Seconds(1);
    EXPECT_EQ(*mode.Value(), "run") << "a disabled key handler hears nothing";
}

}  // namespace
