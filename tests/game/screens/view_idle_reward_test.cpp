// The welcome-back screen on the shipped template, with the game's record
// and its money command: the sum is the average next-step price of the
// trainings open at the stage, three times that after a watched advert;
// whatever the player taps and however fast, and whatever the advert does,
// the reward is paid exactly once, and the screen hands over to the main
// base. Sums at the int maximum saturate instead of wrapping.
#include "game/screens/view_idle_reward.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "corelib/prefab_module.h"
#include "engine/audio/audio.h"
#include "engine/content/scenes.h"
#include "engine/core/assets.h"
#include "engine/services/recording.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"
#include "services/ads/ad_mediation_controller.h"
#include "services/ads/ad_system.h"
#include "services/analytics/analytic_system.h"
#include "support/game_content.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using game::ViewIdleReward;

// The rewarded advert as the ads facade gives it: a request replaces the
// one still waiting, and only the last one is answered.
struct ScriptedAdvert {
    std::function<void(bool)> pending;
    int asked = 0;
    void Ask(std::function<void(bool)> done) {
        ++asked;
        pending = std::move(done);
    }
    void Answer(bool watched) {
        if (auto done = std::exchange(pending, nullptr)) done(watched);
    }
};

class IdleRewardTest : public testing_support::WithGameContent<testing_support::UiTest> {
protected:
    IdleRewardTest() {
        corelib::Async::Initialize();
        LoadPlayerRecord();
        engine::GameEvents::Current().Listen([this](const engine::GameEvent* e) {
            if (e) events.push_back(e->name);
        });
        showTraining.AddListener(&showTraining, "count", [this] { ++trainings; });
        explode.AddListener(&explode, "count", [this] { ++explosions; });
    }
    ~IdleRewardTest() override { world().Clear(); }

    // Both trainings open at mission 1 stage 1 (only "run" at stage 2), each
    // stat at level 1 whose next step costs the given price (exercise,
    // speed, ability).
    using Three = std::array<int, 3>;
    void Prices(Three run, Three shoot) {
        ASSERT_TRUE(game::GlobalVA::lstTraining()->FromTSV(
            "mission\tstage\ttrainingId\texercise\tspeed\tability\n"
            "1\t1\trun\t1\t1\t1\n1\t1\tshoot\t1\t1\t1\n1\t2\trun\t2\t2\t2"));
        auto stat = [](const char* training, const char* type, int cost) {
            return std::string(R"({"type":")") + type + R"(","trainingId":")" + training +
                   R"(","upgradeTimes":3,"lstStat":[{"level":1,"cost":)" + std::to_string(cost) +
                   R"(,"idleMoney":1}]})";
        };
        auto training = [&](const char* id, Three cost) {
            return std::string(R"({"trainingId":")") + id + R"(","exercise":)" +
                   stat(id, "exercise", cost[0]) + R"(,"speed":)" + stat(id, "speed", cost[1]) +
                   R"(,"ability":)" + stat(id, "ability", cost[2]) + "}";
        };
        ASSERT_TRUE(game::GlobalVA::ListTrainingStatData()->FromJson("[" + training("run", run) + "," +
                                                                     training("shoot", shoot) + "]"));
        for (const char* id : {"run", "shoot"})
            for (game::UserStat& s : user().GetUserTraining(id).lstUserStat) s.level = 1;
    }

    // The screen as the game scene holds it, built by its start call.
    void Build(bool scriptedAdvert = true) {
        auto& canvas = MakeCanvas("IdleRewardCanvas", 50);
        auto& holder = world().CreateObject("IdleReward", &canvas);
        holder.SetActive(false);
        holder.AddComponent<engine::RectTransform>().Stretch();
        holder.AddComponent<engine::GraphicRaycaster>();  // the view's own canvas takes the taps
        view = &holder.AddComponent<engine::View>();
        view->viewName = "IdleReward";
        screen = &holder.AddComponent<ViewIdleReward>();
        screen->isUpdateMoney = &updateMoney;
        screen->eventShowTraining = &showTraining;
        screen->eventExplodeMoney = &explode;
        if (scriptedAdvert)
            screen->rewardAdShow = [this](std::function<void(bool)> done) { advert.Ask(std::move(done)); };
        holder.SetActive(true);
        screen->StartController();
        frame();
    }
    void Show() {
        view->Show();
        tick(0.3);
    }
    void Hide() {
        view->Hide();
        tick(0.3);
    }
    engine::Text& TextOf(const char* id) { return *screen->view()->GetElementT<engine::Text>(id); }
    glm::vec2 CentreOf(const char* id) {
        auto corners = screen->view()
                           ->GetElementT<engine::Button>(id)
                           ->gameObject()
                           .GetComponent<engine::RectTransform>()
                           ->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // A tap on the button, through the input path; several taps may share a frame.
    void Tap(const char* id) { input().InjectClick(CentreOf(id)); }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    ScriptedAdvert advert;
    varasset::BoolAsset updateMoney{"UpdateMoney"};
    varasset::VEvent showTraining{"ShowTraining"}, explode{"Explode"};
    int trainings = 0, explosions = 0;
    std::vector<std::string> events;
    engine::View* view = nullptr;
    ViewIdleReward* screen = nullptr;
};

TEST_F(IdleRewardTest, TheSumIsTheAverageNextStepPriceOfTheOpenTrainingsAndTheAdvertTriplesIt) {
    ASSERT_TRUE(loaded_);
    struct Case {
        const char* name;
        Three run, shoot;
        int stage;
        int reward, adsReward;
        const char *rewardText, *adsText;
    } cases[] = {
        {"both open: 300 and 500", {100, 100, 100}, {200, 150, 150}, 1, 400, 1200, "+400", "+1.2K"},
        {"both open: 300 and 501, truncated",
         {100, 100, 100},
         {201, 150, 150},
         1,
         400,
         1200,
         "+400",
         "+1.2K"},
        {"only run open at stage 2", {100, 100, 100}, {200, 150, 150}, 2, 300, 900, "+300", "+900"},
        {"nothing open at stage 3", {100, 100, 100}, {200, 150, 150}, 3, 0, 0, "+0", "+0"},
        {"large sums in the money text",
         {400000, 400000, 400000},
         {0, 0, 0},
         1,
         600000,
         1800000,
         "+600K",
         "+1.8M"},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prices(c.run, c.shoot);
        user().missionInfo.stage = c.stage;
        Show();
        EXPECT_EQ(screen->rewardMoney(), c.reward);
        EXPECT_EQ(screen->adsRewardMoney(), c.adsReward);
        EXPECT_EQ(TextOf("txt_reward").text, c.rewardText);
        EXPECT_EQ(TextOf("txt_ads_reward").text, c.adsText);
        EXPECT_EQ(TextOf("txt_multiply_by_times").text, "x3");
        Hide();
    }
}

TEST_F(IdleRewardTest, TheSumNeverDependsOnTheHoursAwayOnlyOnTheStage) {
    ASSERT_TRUE(loaded_);
    Prices({100, 100, 100}, {200, 150, 150});
    Build();
    for (int hoursAway : {4, 5, 100}) {
        user().signOutTime = 473352 - hoursAway;
        Show();
        EXPECT_EQ(screen->rewardMoney(), 400) << hoursAway;
        Hide();
    }
}

TEST_F(IdleRewardTest, PaidExactlyOnceWhateverIsTappedAndWhateverTheAdvertDoes) {
    ASSERT_TRUE(loaded_);
    enum Step { Collect, Ads, Watched, ClosedEarly, Frame };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int paid;
        int asked;
    } cases[] = {
        {"collect", {Collect, Frame}, 400, 0},
        {"collect tapped twice in one frame", {Collect, Collect, Frame}, 400, 0},
        {"collect, then the advert button", {Collect, Frame, Ads, Frame, Watched}, 400, 0},
        {"advert watched to the end", {Ads, Frame, Watched}, 1200, 1},
        {"advert button tapped twice in one frame", {Ads, Ads, Frame, Watched}, 1200, 1},
        {"advert watched, then every button again", {Ads, Frame, Watched, Collect, Ads, Frame}, 1200, 1},
        {"advert closed early", {Ads, Frame, ClosedEarly}, 400, 1},
        {"advert closed early, then collect", {Ads, Frame, ClosedEarly, Collect, Frame}, 400, 1},
        {"advert never answers: collect, then a late answer", {Ads, Frame, Collect, Frame, Watched}, 400, 1},
        {"collect and advert in one frame", {Collect, Ads, Frame, Watched}, 400, 0},
    };
    Prices({100, 100, 100}, {200, 150, 150});
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user().money = 1000;
        advert = {};
        events.clear();
        trainings = explosions = 0;
        updateMoney.Value(false);
        Show();
        for (Step s : c.steps) {
            switch (s) {
                case Collect:
                    Tap("btn_close");
                    break;
                case Ads:
                    Tap("btn_watch_ads");
                    break;
                case Watched:
                    advert.Answer(true);
                    break;
                case ClosedEarly:
                    advert.Answer(false);
                    break;
                case Frame:
                    frame();
                    break;
            }
        }
        frame();
        EXPECT_EQ(user().money, 1000 + c.paid);
        EXPECT_EQ(advert.asked, c.asked);
        EXPECT_EQ(Count("GE_Mainbase"), 1) << "the main base shows once";
        EXPECT_EQ(trainings, 1) << "the training restarts once";
        EXPECT_EQ(explosions, 1) << "the cash flies once";
        EXPECT_TRUE(updateMoney.Value()) << "the counters recount";
        EXPECT_TRUE(screen->collected());
        Hide();
    }
}

TEST_F(IdleRewardTest, AnAdvertThatIsNotLoadedPaysThePlainSumAtOnce) {
    ASSERT_TRUE(loaded_);
    Prices({100, 100, 100}, {200, 150, 150});
    Build(/*scriptedAdvert=*/false);  // the game's ads facade, with no advert loaded
    user().money = 0;
    Show();
    Tap("btn_watch_ads");
    frame();
    EXPECT_EQ(user().money, 400);
    EXPECT_EQ(Count("GE_Mainbase"), 1);
}

// The startup's greeting can come while an advert still covers the game:
// the sum is counted and offered once the advert has closed.
TEST_F(IdleRewardTest, UnderAnAdvertTheRewardIsOfferedOnlyOnceTheAdvertHasClosed) {
    ASSERT_TRUE(loaded_);
    auto sdk = std::make_unique<engine::services::ScriptedAds>();
    engine::services::ScriptedAds& ads = *sdk;
    engine::services::Current().SetAds(std::move(sdk));
    services::AdSystem::Initialize();
    services::AdMediationController::Initialize();
    frame();
    Prices({100, 100, 100}, {200, 150, 150});
    Build();
    ads.RewardedShown();
    Show();
    tick(2);
    EXPECT_NE(TextOf("txt_reward").text, "+400") << "nothing counted under the advert";
    EXPECT_EQ(screen->rewardMoney(), 0);
    ads.RewardedClosed(true);
    frame();
    EXPECT_EQ(TextOf("txt_reward").text, "+400");
    EXPECT_EQ(screen->adsRewardMoney(), 1200);
}

TEST_F(IdleRewardTest, AnAnswerToAnEarlierShowingNeverPaysTheNextOne) {
    ASSERT_TRUE(loaded_);
    Prices({100, 100, 100}, {200, 150, 150});
    Build();
    user().money = 0;
    Show();
    Tap("btn_watch_ads");
    frame();
    auto stale = advert.pending;  // kept by someone: the facade calls only the last
    Tap("btn_close");
    frame();
    view->Hide();
    tick(0.5);
    Show();
    stale(true);
    frame();
    EXPECT_EQ(user().money, 400);
    EXPECT_FALSE(screen->collected()) << "the new showing still waits for its collect";
}

TEST_F(IdleRewardTest, SumsAtTheIntMaximumSaturate) {
    ASSERT_TRUE(loaded_);
    Prices({INT_MAX, INT_MAX, INT_MAX},
           {INT_MAX, INT_MAX, INT_MAX});  // six stats at the maximum: the total passes it five times over
    Build();
    user().money = INT_MAX - 10;
    Show();
    EXPECT_EQ(screen->rewardMoney(), INT_MAX);
    EXPECT_EQ(screen->adsRewardMoney(), INT_MAX);
    EXPECT_EQ(TextOf("txt_reward").text, "+2.1B");
    EXPECT_EQ(TextOf("txt_ads_reward").text, "+2.1B");
    EXPECT_EQ(TextOf("txt_multiply_by_times").text, "x3");
    Tap("btn_watch_ads");
    frame();
    advert.Answer(true);
    EXPECT_EQ(user().money, INT_MAX);
}

// The shipped game scene: the main controller builds the screen, the
// start-up's event shows it over the dimmed training, and collect hands
// over to the main base with the money paid.
TEST_F(IdleRewardTest, InTheGameSceneTheStartUpsEventOpensTheRewardAndCollectLeavesForTheMainBase) {
    ASSERT_TRUE(loaded_);
    engine::AudioSystem::Current().SetBackend(engine::MakeSilentAudioBackend());
    services::AnalyticSystem::Initialize();
    engine::InstallSceneBuilder(world(), ctx_.paths().content / "scenes");
    world().LoadScene(1);
    frames(3);  // built, started, ready
    engine::View* reward = engine::Views::Current().Find("IdleReward");
    ASSERT_NE(reward, nullptr);
    screen = reward->gameObject().GetComponent<ViewIdleReward>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->view(), nullptr) << "the main controller built the screen";
    EXPECT_FALSE(reward->visible());

    // As the start-up leaves them: prices copied into the stat data, the
    // record's trainings made.
    engine::Assets::Current().FindAs<game::UpgradeBindingAsset>("UpgradeBinding")->SyncConfigToData();
    dynamic_cast<game::UserInfoAsset&>(*game::GlobalVA::userInfoAsset()).VerifyDataUser();
    int sum = ViewIdleReward::GetMoneyEarning();
    ASSERT_GT(sum, 0) << "the authored tables open a training at mission 1 stage 1";
    engine::GameEvents::Current().Send("GE_IdleReward");
    tick(0.5);
    EXPECT_EQ(reward->state(), engine::ViewState::Shown);
    EXPECT_EQ(TextOf("txt_reward").text, "+" + game::GameUtilities::Currencies::Convert(sum));

    int before = user().money;  // idle income pays on its own cycle
    Tap("btn_close");
    frame();
    EXPECT_EQ(user().money, before + sum);
    // The screen's own, then the main controller's on the way back to the trainings.
    EXPECT_EQ(Count("GE_Mainbase"), 2);
    tick(0.5);
    EXPECT_FALSE(reward->visible()) << "the main base's event hid the reward";
}

}  // namespace
