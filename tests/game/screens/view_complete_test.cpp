// The result screen on the shipped template and tables: the reward of the
// stage just won is paid exactly once whatever is tapped and however fast,
// tripled only by a rewarded advert watched to the end; the player then moves
// on exactly one stage (or to the next mission) and on to the main base, or
// to the story line of a mission not confirmed yet.
#include "game/screens/view_complete.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/core/assets.h"
#include "engine/services/recording.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/user_info.h"
#include "game/progress/user_info_asset.h"
#include "services/ads/ad_mediation_controller.h"
#include "services/ads/ad_system.h"
#include "services/analytics/analytic_system.h"
#include "support/game_content.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using Phase = game::ViewComplete::Phase;

// Holds one result screen and stands in for what surrounds it: adverts, interstitials and the
// training event end in counters or a stored callback, and event names go to sent_. A test sets
// the mission record through Won, taps through the real input path, then lets Finish run the
// animations before it compares money and position. The counters start at zero per test but are
// not reset between the cases of a loop.
class ViewCompleteTest : public testing_support::WithGameContent<testing_support::UiTest> {
protected:
    ViewCompleteTest() {
        corelib::Async::Initialize();
        record_ = LoadPlayerRecord();
        ::services::AnalyticSystem::Initialize();
        // Keeps the event names in order of sending, so a test can compare the whole list and
        // catch a second or unexpected screen change. A null event has no name to read and is
        // skipped.
        engine::GameEvents::Current().Listen([this](const engine::GameEvent* e) {
            if (e) sent_.push_back(e->name);
        });
        showTraining_.AddListener(this, "count", [this] { ++trainings_; });

        auto& canvas = MakeCanvas("CompleteCanvas", 40);
        auto& holder = world().CreateObject("Complete", &canvas);
        // The holder stays inactive until its components and fields are set, so the screen has its
        // events, assets and advert callbacks before it is switched on and StartController runs.
        holder.SetActive(false);
        holder.AddComponent<engine::RectTransform>().Stretch();
        view_ = &holder.AddComponent<engine::View>();
        screen_ = &holder.AddComponent<game::ViewComplete>();
        screen_->eventShowTraining = &showTraining_;
        screen_->isShowRatting = &rating_;
        screen_->nUpgradeHP = &nHp_;
        screen_->nUpgradePower = &nPower_;
        // Nothing answers the request here. The callback waits in pending_ until AdvertCloses runs
        // it, so a test chooses when the advert ends and with which result, or leaves it
        // unanswered.
        screen_->rewardAdShow = [this](std::function<void(bool)> done) {
            ++adverts_;
            pending_ = std::move(done);  // a later request replaces one still pending, as the SDK does
        };
        screen_->interShow = [this] { ++interstitials_; };
        holder.SetActive(true);
        screen_->StartController();
        frame();
    }
    // A derived destructor's body runs before its members are destroyed, so the screen goes while
    // the event and asset members it points to still exist.
    ~ViewCompleteTest() override { world().Clear(); }

    int money() { return corelib::ApiSystem::Execute(game::UserInfo::CMD_GetUserMoney); }

    // The duel of (mission, stage) was just won and the screen has shown.
    void Won(int mission, int stage, bool confirmed = true) {
        // The record has to be set before Show, because the show reads the mission and stage to
        // pick the reward and texts.
        user().missionInfo.mission = mission;
        user().missionInfo.stage = stage;
        user().missionInfo.confirm = confirmed;
        sent_.clear();
        view_->Show();
        tick(0.5);
        // A failed ASSERT leaves this helper but not the calling test, which would then go on with
        // an old moneyBefore_.
        ASSERT_EQ(screen_->phase(), Phase::Waiting);
        // Read after the show, so later differences count what the choice paid and nothing from
        // earlier cases.
        moneyBefore_ = money();
    }
    engine::Button* ButtonOf(const char* id) { return screen_->view()->GetElementT<engine::Button>(id); }
    engine::Text* TextOf(const char* id) { return screen_->view()->GetElementT<engine::Text>(id); }
    // Where a player taps the button.
    glm::vec2 At(const char* id) {
        // Corners 0 and 2 lie diagonally opposite, so their average is the button's centre.
        auto corners = ButtonOf(id)->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    void Tap(const char* id, int times = 1) {
        glm::vec2 p = At(id);
        // The clicks are queued at one position and handled in a single frame, which makes times =
        // 2 a double tap with no frame between for the screen to react in.
        for (int i = 0; i < times; ++i) input().InjectClick(p);
        frame();
    }
    // The advert closes: watched to the end or not.
    void AdvertCloses(bool watched) {
        ASSERT_TRUE(pending_);
        // pending_ is emptied before the callback runs, so a new request made inside it would be
        // kept, and a second close without a new request fails the check above.
        auto done = std::exchange(pending_, nullptr);
        done(watched);
    }
    // Runs the cash and the hide animation out.
    void Finish() { tick(1.0); }

    game::UserInfoAsset* record_ = nullptr;
    engine::View* view_ = nullptr;
    game::ViewComplete* screen_ = nullptr;
    varasset::VEvent showTraining_;
    varasset::BoolAsset rating_;
    varasset::IntAsset nHp_, nPower_;
    std::vector<std::string> sent_;
    std::function<void(bool)> pending_;
    int adverts_ = 0, interstitials_ = 0, trainings_ = 0, moneyBefore_ = 0;
};

TEST_F(ViewCompleteTest, ShowsTheStageJustWonItsShareOfTheMissionAndItsReward) {
    ASSERT_TRUE(loaded_ && record_);
    // A mission has four stages, so stage 3 fills from 2/4 to 3/4 and reads 75%. At stage 4 the
    // take button's text changes, because the next step is a new mission.
    struct Case {
        int stage;
        const char* percent;
        float from, to;
        const char* take;
    } cases[] = {{1, "25%", 0, 0.25f, "No thanks"},
                 {3, "75%", 0.5f, 0.75f, "No thanks"},
                 {4, "100%", 0.75f, 1, "Next Mission"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        user().missionInfo.mission = 2;
        user().missionInfo.stage = c.stage;
        view_->Show();
        tick(0.3);
        auto* fill = screen_->view()->GetElementT<engine::Image>("img_reward_percent");
        EXPECT_EQ(TextOf("txt_mission")->text, "STAGE - " + std::to_string(c.stage));
        EXPECT_EQ(TextOf("txt_percent")->text, c.percent);
        EXPECT_EQ(TextOf("txt_continue")->text, c.take);
        // At 0.3 seconds the fill may still sit at its start, hence the small tolerance below, but
        // it must not have jumped to its end.
        EXPECT_GT(fill->fillAmount, c.from - 1e-4f);
        EXPECT_LT(fill->fillAmount, c.to);
        tick(2.0);
        EXPECT_NEAR(fill->fillAmount, c.to, 1e-4f) << "filled over 2 seconds";
        int reward = game::GlobalVA::lstFightInfoAsset()->GetFightInfo(2, c.stage)->moneyReward;
        EXPECT_EQ(screen_->moneyReward, reward);
        EXPECT_EQ(TextOf("txt_money_reward")->text, "+" + game::GameUtilities::Currencies::Convert(reward));
        auto* bar = screen_->view()
                        ->GetElementT<corelib::PrefabModule>("progression_bar")
                        ->GetElementT<engine::Animator>("animatorProgressBar");
        EXPECT_TRUE(bar->IsInState("PlayLevel" + std::to_string(c.stage))) << "the show filled the stage";
        // The screen must be hidden again before the next case, so that the following Show starts
        // its animations afresh.
        view_->Hide();
        tick(0.5);
    }
}

// Whatever the player taps and however fast, one payout.
TEST_F(ViewCompleteTest, TheRewardIsPaidExactlyOnce) {
    ASSERT_TRUE(loaded_ && record_);
    struct Case {
        const char* what;
        std::function<void()> taps;
        int times;  // the reward paid, in multiples of the plain one
    } cases[] = {
        {"a double tap on the take button", [this] { Tap("btn_no_thanks", 2); }, 1},
        {"take, then the advert button in the same frame",
         [this] {
             // Both positions are found and both clicks queued before the frame, so the second
             // click aims at a button that was still on screen. The adverts_ check relies on no
             // earlier case having asked for an advert, so this case must stay ahead of those that
             // do.
             input().InjectClick(At("btn_no_thanks"));
             input().InjectClick(At("btn_reward_ads"));
             frame();
             EXPECT_EQ(adverts_, 0) << "the screen no longer takes taps";
         },
         1},
        {"an advert watched to the end, taps during the count",
         [this] {
             Tap("btn_reward_ads");
             AdvertCloses(true);
             EXPECT_EQ(screen_->phase(), Phase::Counting);
             // Direct calls get past the hidden buttons, so the screen's own phase has to refuse
             // them; input clicks would test the hiding instead.
             screen_->OnNoThanksButton();  // a tap that reached the button before it hid
             screen_->RewardAd(true);      // and a second close of the advert
             tick(0.25);
             screen_->OnRewardButton();
         },
         3},
        {"an advert closed early, then take",
         [this] {
             Tap("btn_reward_ads");
             AdvertCloses(false);
             EXPECT_EQ(screen_->phase(), Phase::Waiting) << "the plain reward still waits";
             Tap("btn_no_thanks");
         },
         1},
        {"an advert that never answers, take, then the advert answers late",
         [this] {
             // The request stays open while the plain reward is taken, so the late answer arrives
             // after the choice and must neither triple nor repeat the payment.
             Tap("btn_reward_ads");
             Tap("btn_no_thanks");
             AdvertCloses(true);
         },
         1},
        {"two advert requests, the second one watched",
         [this] {
             // The second request overwrites the first callback in pending_. The direct RewardAd
             // call then acts as one more answer, which must not turn 3 times the reward into 6 or
             // 9.
             Tap("btn_reward_ads");
             Tap("btn_reward_ads");
             AdvertCloses(true);
             screen_->RewardAd(true);
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Won(1, 2);
        // Copied before the taps, because a watched advert changes the screen's own moneyReward to
        // the tripled sum.
        int reward = screen_->moneyReward;
        // With a reward of zero the payment checks below would pass for every multiple.
        ASSERT_GT(reward, 0);
        c.taps();
        Finish();
        EXPECT_EQ(money() - moneyBefore_, reward * c.times);
        EXPECT_EQ(user().missionInfo.stage, 3) << "moved on once";
        EXPECT_EQ(sent_, std::vector<std::string>{"GE_Mainbase"});
        Finish();
        EXPECT_EQ(money() - moneyBefore_, reward * c.times) << "nothing more later";
        pending_ = nullptr;
        view_->Hide();
        tick(0.5);
    }
}

TEST_F(ViewCompleteTest, ATrippledRewardCountsUpInHalfASecondAndPaysOnce) {
    ASSERT_TRUE(loaded_ && record_);
    Won(1, 4);  // 1,000 in the shipped table
    ASSERT_EQ(screen_->moneyReward, 1000);
    Tap("btn_reward_ads");
    AdvertCloses(true);
    EXPECT_FALSE(ButtonOf("btn_no_thanks")->gameObject().activeSelf());
    EXPECT_FALSE(ButtonOf("btn_reward_ads")->gameObject().activeSelf());
    // Halfway through the count the text must show neither end value. The next tick brings the
    // total to 0.55 seconds, just past the half second.
    tick(0.25);
    EXPECT_EQ(money(), moneyBefore_) << "nothing paid while counting";
    std::string mid = TextOf("txt_money_reward")->text;
    EXPECT_NE(mid, "1K");
    EXPECT_NE(mid, "3K");
    tick(0.3);
    // The counted sum is shown without the plus sign that the plain reward carries.
    EXPECT_EQ(TextOf("txt_money_reward")->text, "3K");
    EXPECT_EQ(money() - moneyBefore_, 3000);
    EXPECT_EQ(screen_->moneyReward, 3000);
}

TEST_F(ViewCompleteTest, ARewardPastTheIntMaximumSaturates) {
    ASSERT_TRUE(loaded_ && record_);
    Won(1, 2);
    // Starting from nothing, the final balance equals the payment itself, so it can be compared
    // with INT_MAX directly.
    user().money = 0;
    moneyBefore_ = 0;
    // Set after Won, since the show loads the table's reward into this field. INT_MAX / 2 is
    // 1,073,741,823; three times that is 3,221,225,469, well past the limit of 2,147,483,647.
    screen_->moneyReward = INT_MAX / 2;
    Tap("btn_reward_ads");
    AdvertCloses(true);
    Finish();
    EXPECT_EQ(screen_->moneyReward, INT_MAX);
    EXPECT_EQ(money(), INT_MAX);
}

// Continue moves on exactly as the record's NextMission does; a mission not
// confirmed yet begins with its story line.
TEST_F(ViewCompleteTest, ContinueMovesOnAsTheMissionRecordSays) {
    ASSERT_TRUE(loaded_ && record_);
    struct Case {
        int mission, stage;
        int nextMission, nextStage;
        bool confirmedAfter, rating;
        std::vector<std::string> sent;
        int trainings;
    } cases[] = {
        {1, 1, 1, 2, true, false, {"GE_Mainbase"}, 1},  {1, 4, 2, 1, false, true, {"GE_Storyline"}, 0},
        {2, 4, 3, 1, false, true, {"GE_Storyline"}, 0}, {3, 4, 4, 1, false, false, {"GE_Storyline"}, 0},
        {3, 3, 3, 4, true, false, {"GE_Mainbase"}, 1},  {10, 4, 11, 1, false, false, {"GE_Storyline"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mission << "/" << c.stage);
        // A separate record advanced by NextMission gives the expected position. The literal
        // numbers in the table are checked as well, so a change in NextMission itself also shows
        // up.
        game::UserMissionInfo expected;
        expected.mission = c.mission;
        expected.stage = c.stage;
        expected.confirm = true;
        expected.NextMission();
        Won(c.mission, c.stage);
        // These start at values other than the expected results, so the checks after Finish prove
        // that the screen wrote them. The rating flag and trainings_ are cleared because they
        // would carry over from the case before.
        user().missionInfo.statusMission = game::EnumMissionStatus::Hide;
        nHp_.Value(2);
        nPower_.Value(1);
        rating_.Value(false);
        trainings_ = 0;
        Tap("btn_no_thanks");
        EXPECT_EQ(user().missionInfo.mission, c.mission) << "the position moves at the end of the hide";
        Finish();
        EXPECT_EQ(user().missionInfo.mission, expected.mission);
        EXPECT_EQ(user().missionInfo.stage, expected.stage);
        EXPECT_EQ(user().missionInfo.mission, c.nextMission);
        EXPECT_EQ(user().missionInfo.stage, c.nextStage);
        EXPECT_EQ(user().missionInfo.confirm, c.confirmedAfter);
        EXPECT_EQ(user().missionInfo.statusMission, game::EnumMissionStatus::Notification);
        EXPECT_EQ(rating_.Value(), c.rating);
        EXPECT_EQ(nHp_.Value(), 0);
        EXPECT_EQ(nPower_.Value(), 0);
        EXPECT_EQ(sent_, c.sent);
        EXPECT_EQ(trainings_, c.trainings);
        view_->Hide();
        tick(0.5);
    }
}

TEST_F(ViewCompleteTest, TakingTheRewardShowsAnInterstitialExceptAtTheFirstStageOrJustAfterAnAdvert) {
    ASSERT_TRUE(loaded_ && record_);
    Won(1, 1);
    Tap("btn_no_thanks");
    Finish();
    EXPECT_EQ(interstitials_, 0) << "never on the very first win";
    view_->Hide();
    tick(0.5);

    Won(1, 2);
    Tap("btn_reward_ads");
    // The advert is closed early, yet the interstitial is still held back: the 15 seconds run from
    // the press of the button, not from a finished advert.
    AdvertCloses(false);
    Tap("btn_no_thanks");
    Finish();
    EXPECT_EQ(interstitials_, 0) << "not within 15 seconds of the advert button";
    view_->Hide();
    tick(0.5);

    // Sixteen seconds take the test past that wait. The counter was not reset, so the 1 below is
    // the first interstitial of the whole test.
    tick(16);
    Won(1, 3);
    Tap("btn_no_thanks");
    Finish();
    EXPECT_EQ(interstitials_, 1) << "15 seconds on";
}

// "No thanks" may show an interstitial: the reward waits under it and its
// cash flies into the counter once the advert has gone, where the player sees
// it land.
TEST_F(ViewCompleteTest, AfterNoThanksTheRewardIsPaidOnceTheInterstitialHasClosed) {
    ASSERT_TRUE(loaded_ && record_);
    auto sdk = std::make_unique<engine::services::ScriptedAds>();
    // Moving the unique_ptr hands over ownership but does not move the object, so this reference
    // still reaches the same adverts afterwards.
    engine::services::ScriptedAds& ads = *sdk;
    ctx_.Get<engine::services::Services>().SetAds(std::move(sdk));
    ::services::AdSystem::Initialize();
    ::services::AdMediationController::Initialize();
    // Replaces the fixture's plain counter with one that also reports the interstitial as open, so
    // the screen has something to wait for.
    screen_->interShow = [&] {
        ++interstitials_;
        ads.InterstitialShown();
    };
    frame();
    tick(16);
    Won(1, 3);
    Tap("btn_no_thanks");
    // Twice the time Finish allows, so missing money means the reward is waiting and not that an
    // animation is still running.
    tick(2);
    ASSERT_EQ(interstitials_, 1);
    EXPECT_EQ(money(), moneyBefore_) << "nothing is paid under the advert";
    EXPECT_NE(screen_->phase(), Phase::Paid);
    EXPECT_FALSE(ButtonOf("btn_reward_ads")->gameObject().activeInHierarchy())
        << "the offer left with the choice";

    ads.InterstitialClosed();
    frame();
    EXPECT_EQ(screen_->phase(), Phase::Paid);
    EXPECT_GT(money(), moneyBefore_) << "paid as the advert closed";
    Finish();
}

TEST_F(ViewCompleteTest, TheNextShowTakesTapsAgain) {
    ASSERT_TRUE(loaded_ && record_);
    Won(1, 1);
    Tap("btn_no_thanks");
    Finish();
    // Leaving the screen switches its raycaster off. The second half taps through the input, so
    // its payment shows that the next Show switched it on again.
    EXPECT_FALSE(screen_->gameObject().GetComponent<engine::GraphicRaycaster>()->enabled());
    view_->Hide();
    tick(0.5);
    Won(1, 2);
    Tap("btn_no_thanks");
    Finish();
    EXPECT_EQ(money() - moneyBefore_, game::GlobalVA::lstFightInfoAsset()->GetFightInfo(1, 2)->moneyReward);
}

TEST_F(ViewCompleteTest, AStageWithoutAFightPaysNothingAndStillMovesOn) {
    ASSERT_TRUE(loaded_ && record_);
    // Missions have four stages, so stage 5 has no fight in the table. The reward falls to 0, and
    // continuing still leads to mission 2.
    Won(1, 5);
    EXPECT_EQ(screen_->moneyReward, 0);
    EXPECT_EQ(TextOf("txt_money_reward")->text, "+0");
    Tap("btn_no_thanks");
    Finish();
    EXPECT_EQ(money(), moneyBefore_);
    EXPECT_EQ(user().missionInfo.mission, 2);
}

}  // namespace
