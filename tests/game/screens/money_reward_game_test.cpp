// The bonus bag on the shipped template, on a hand-driven clock: every set
// of three flights shows the three bonuses once each in shuffled order; a
// money bag tapped and paid starts a new wait at once; a boost lasts its
// time in game time (a paused game holds it), hides its indicator half a
// second before the end and resumes the flights; the tutorial's fight step
// and an absent main base hold the bag back; a fight ends everything and the
// main base's return starts the flights again.
#include "game/screens/money_reward_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/core/assets.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/view.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/user_info_asset.h"
#include "support/game_content.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using game::MoneyRewardGame;
using State = MoneyRewardGame::StateGame;

constexpr double kDelay = 2, kShow = 4, kExist = 10;

class MoneyRewardGameTest : public testing_support::WithGameContent<testing_support::UiTest> {
protected:
    MoneyRewardGameTest() {
        corelib::Async::Initialize();
        LoadPlayerRecord();
        game::GlobalVA::userInfo()->statusTutorial = 1;  // done: the bag is not held back
        explode.AddListener(&explode, "count", [this] { ++explosions; });
    }
    ~MoneyRewardGameTest() override { world().Clear(); }

    void Build() {
        auto& canvas = MakeCanvas("MoneyRewardGameCanvas", 25);
        auto& holder = world().CreateObject("MoneyRewardGame", &canvas);
        holder.SetActive(false);
        holder.AddComponent<engine::RectTransform>().Stretch();
        game = &holder.AddComponent<MoneyRewardGame>();
        game->showTime = &show;
        game->delayTime = &delay;
        game->rewardExistTime = &exist;
        game->isX2Money = &x2;
        game->isAutoTap = &autoTap;
        game->action_ExplodeMoney = &explode;
        game->rewardAdShow = [this](std::function<void(bool)> done) {
            ++asked;
            pending = std::move(done);
        };
        holder.SetActive(true);
        frame();
        game->StartController();
        game->StartMove();
    }
    void Answer(bool watched) {
        if (auto done = std::exchange(pending, nullptr)) done(watched);
    }
    // Frames until the bag flies (at most `limit` seconds); the seconds it took.
    double UntilFlying(double limit = 60) {
        double waited = 0;
        while (!game->flying() && waited < limit) {
            frame();
            waited += 1.0 / 60;
        }
        return waited;
    }
    // The kinds of the next `n` flights, each flown to its end.
    std::vector<State> Flights(int n) {
        std::vector<State> kinds;
        for (int i = 0; i < n; ++i) {
            UntilFlying();
            kinds.push_back(game->state());
            while (game->flying()) frame();
        }
        return kinds;
    }
    // Flights flown to their end until one of `kind` is in the air.
    void FlyUntil(State kind) {
        for (int i = 0; i < 6; ++i) {
            UntilFlying();
            if (game->state() == kind) return;
            while (game->flying()) frame();
        }
        FAIL() << "no such bag in two sets";
    }
    // A tap on the flying bag through the input path.
    void TapBag() {
        engine::Canvas::ForceUpdateCanvases();
        auto* button = game->view()->GetElementT<engine::Button>("btnBag");
        auto corners = button->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
        input().InjectClick((corners[0] + corners[2]) * 0.5f);
        frame();
    }
    engine::Animator& Indicator(const char* id) { return *game->view()->GetElementT<engine::Animator>(id); }
    bool IndicatorOn(const char* id) {
        return Indicator(id).gameObject().GetComponent<engine::Canvas>()->enabled();
    }
    float Fill(const char* id) { return game->view()->GetElementT<engine::Image>(id)->fillAmount; }

    varasset::FloatAsset show{"ShowTime"}, delay{"DelayTime"}, exist{"RewardExistTime"};
    varasset::BoolAsset x2{"IsX2Money"}, autoTap{"IsAutoTap"};
    varasset::VEvent explode{"Explode"};
    int explosions = 0, asked = 0;
    std::function<void(bool)> pending;
    MoneyRewardGame* game = nullptr;

    void SetUp() override {
        ASSERT_TRUE(loaded_);
        show.Value(static_cast<float>(kShow));
        delay.Value(static_cast<float>(kDelay));
        exist.Value(static_cast<float>(kExist));
    }
};

TEST_F(MoneyRewardGameTest, EverySetOfThreeFlightsShowsEachBonusOnceInShuffledOrder) {
    show.Value(0.2f);  // short flights: only their order counts here
    delay.Value(0.1f);
    std::set<std::vector<State>> orders;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::Current().Seed(seed);
        world().Clear();
        Build();
        std::vector<State> kinds = Flights(6);
        for (int set = 0; set < 2; ++set) {
            std::vector<State> three(kinds.begin() + 3 * set, kinds.begin() + 3 * set + 3);
            orders.insert(three);
            std::sort(three.begin(), three.end());
            EXPECT_EQ(three, (std::vector<State>{State::X2, State::AutoTap, State::Money})) << "set " << set;
        }
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(x2.Value() || autoTap.Value()) << "untapped bags give nothing";
    }
    EXPECT_GE(orders.size(), 3u) << "the order is shuffled, not fixed";
}

// A tap on any bag starts a rewarded video: each of the three says so, with
// the "AD" the result screen's advert button wears, before it is tapped.
TEST_F(MoneyRewardGameTest, EveryBagSaysItsBonusIsPaidByAnAdvert) {
    show.Value(0.2f);
    delay.Value(0.1f);
    Build();
    std::set<State> labelled;
    for (int flight = 0; flight < 3; ++flight) {
        UntilFlying();
        frame();
        for (engine::Text* t : game->bag()->gameObject().GetComponentsInChildren<engine::Text>())
            if (t->text == "AD") labelled.insert(game->state());
        while (game->flying()) frame();
    }
    EXPECT_EQ(labelled, (std::set<State>{State::X2, State::AutoTap, State::Money}));
}

TEST_F(MoneyRewardGameTest, EachFlightWaitsItsDelayAndLastsItsShowTime) {
    Build();
    EXPECT_FALSE(game->bag()->gameObject().activeSelf()) << "no bag while waiting";
    double waited = UntilFlying();
    EXPECT_NEAR(waited, kDelay, 1.5 / 60);
    EXPECT_TRUE(game->bag()->gameObject().activeSelf());
    double flown = 0;
    while (game->flying()) {
        frame();
        flown += 1.0 / 60;
    }
    EXPECT_NEAR(flown, kShow, 1.5 / 60);
    EXPECT_FALSE(game->bag()->gameObject().activeSelf());
    EXPECT_TRUE(game->waiting()) << "the next wait has begun";
}

TEST_F(MoneyRewardGameTest, AMoneyBagTappedAndWatchedPaysOnceAndStartsANewWaitAtOnce) {
    Build();
    FlyUntil(State::Money);
    int gift = game::GlobalVA::lstGiftConfig()->GetRewardMoney(1, 1);
    ASSERT_GT(gift, 0);
    EXPECT_EQ(game->view()->GetElementT<engine::Text>("txtMoney")->text,
              "+$" + game::GameUtilities::Currencies::Convert(gift));
    int before = game::GlobalVA::userInfo()->money;

    TapBag();
    TapBag();  // a second tap while the advert is asked for
    ASSERT_TRUE(pending);
    EXPECT_TRUE(game->flying()) << "the bag flies on while the advert is asked for";
    Answer(true);
    EXPECT_EQ(game::GlobalVA::userInfo()->money, before + gift);
    EXPECT_EQ(explosions, 1);
    EXPECT_FALSE(game->flying());
    EXPECT_TRUE(game->waiting());
    EXPECT_NEAR(UntilFlying(), kDelay, 1.5 / 60) << "a whole new wait";
    EXPECT_EQ(game::GlobalVA::userInfo()->money, before + gift) << "paid once";
}

TEST_F(MoneyRewardGameTest, AnAdvertClosedEarlyGivesNothingAndTheBagFliesOn) {
    Build();
    for (State kind : {State::Money, State::X2, State::AutoTap}) {
        FlyUntil(kind);
        int before = game::GlobalVA::userInfo()->money;
        TapBag();
        Answer(false);
        EXPECT_TRUE(game->flying());
        EXPECT_EQ(game::GlobalVA::userInfo()->money, before);
        EXPECT_FALSE(x2.Value() || autoTap.Value());
        EXPECT_EQ(explosions, 0);
    }
}

TEST_F(MoneyRewardGameTest, ABoostLastsItsTimeOnGameTimeAndHidesHalfASecondBeforeTheEnd) {
    struct Case {
        State kind;
        varasset::BoolAsset* flag;
        const char *animator, *fill, *countdown;
    } cases[] = {{State::X2, &x2, "anim_X2Money", "img_x2_money", "txt_x2_money"},
                 {State::AutoTap, &autoTap, "anim_auto_tap", "img_auto_tap", "txt_auto_tap"}};
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animator);
        FlyUntil(c.kind);
        TapBag();
        Answer(true);
        EXPECT_TRUE(c.flag->Value());
        EXPECT_FALSE(game->flying()) << "the bag is gone while the boost runs";
        EXPECT_FALSE(game->waiting());
        EXPECT_TRUE(IndicatorOn(c.animator));
        EXPECT_FLOAT_EQ(Fill(c.fill), 1);
        EXPECT_EQ(game->view()->GetElementT<engine::Text>(c.countdown)->text, "10s");

        // 3 seconds, then the game paused for 5 seconds: nothing runs out.
        tick(3);
        float fill = Fill(c.fill);
        EXPECT_NEAR(fill, 0.7f, 0.01f);
        engine::GameTime().timeScale = 0;
        tick(5);
        EXPECT_FLOAT_EQ(Fill(c.fill), fill);
        EXPECT_TRUE(c.flag->Value());
        engine::GameTime().timeScale = 1;

        tick(9.5 - 3 - 1.0 / 60);
        EXPECT_FALSE(Indicator(c.animator).IsInState("Hide"));
        EXPECT_EQ(game->view()->GetElementT<engine::Text>(c.countdown)->text, "1s");
        frame();
        EXPECT_TRUE(Indicator(c.animator).IsInState("Hide")) << "hiding at 9.5 s";
        tick(0.5 - 1.0 / 60);
        EXPECT_TRUE(c.flag->Value()) << "still on just before 10 s";
        EXPECT_GT(Fill(c.fill), 0);
        frame();
        EXPECT_FALSE(c.flag->Value()) << "over at 10 s";
        EXPECT_LE(Fill(c.fill), 0.0f);
        EXPECT_FALSE(IndicatorOn(c.animator));
        EXPECT_TRUE(game->waiting()) << "the flights resume";
    }
}

TEST_F(MoneyRewardGameTest, ABoostWhoseAdvertOutlastsItsFlightStillRunsItsWholeTime) {
    Build();
    FlyUntil(State::AutoTap);
    TapBag();
    while (game->flying()) frame();  // the advert is still on when the flight ends
    ASSERT_TRUE(game->waiting());
    Answer(true);
    EXPECT_FALSE(game->waiting()) << "no bag while the boost runs";
    tick(kExist - 0.5);
    EXPECT_FALSE(game->flying());
    EXPECT_TRUE(autoTap.Value()) << "no flight's end cut the boost short";
    tick(0.5);
    EXPECT_FALSE(autoTap.Value());
    EXPECT_TRUE(game->waiting());
}

TEST_F(MoneyRewardGameTest, NoBagFliesWhileTheTutorialsFightStepWaits) {
    game::UserInfo& user = *game::GlobalVA::userInfo();
    user.statusTutorial = 0;
    user.scenaristTutorial =
        game::ScenaristTutorial::TutorialTapToFight | game::ScenaristTutorial::TutorialMissionBrief;
    Build();
    tick(kDelay + 20);
    EXPECT_FALSE(game->flying());
    user.scenaristTutorial = game::ScenaristTutorial::TutorialMissionBrief;
    frames(2);
    EXPECT_TRUE(game->flying()) << "the waiting cycle proceeds";
}

TEST_F(MoneyRewardGameTest, AFightEndsTheFlightAndTheBoostsAndTheMainBasesReturnStartsThemAgain) {
    // The main base as the game scene has it: shown, then away for the fight.
    auto& canvas = MakeCanvas("MainbaseCanvas", 20);
    auto& holder = world().CreateObject("Mainbase", &canvas);
    holder.AddComponent<engine::RectTransform>().Stretch();
    auto& mainbase = holder.AddComponent<engine::View>();
    mainbase.viewName = "Mainbase";
    mainbase.Show();
    Build();
    tick(0.5);

    UntilFlying();
    game->Reset();  // the fight button
    mainbase.Hide();
    EXPECT_FALSE(game->flying());
    EXPECT_FALSE(game->bag()->gameObject().activeSelf());
    tick(30);
    EXPECT_FALSE(game->flying()) << "nothing flies during the fight";

    mainbase.Show();
    engine::GameEvents::Current().Send("GE_Mainbase");
    EXPECT_TRUE(game->waiting());
    EXPECT_NEAR(UntilFlying(), kDelay, 0.5) << "a new wait, then the bag";

    // A boost running when the fight starts ends with it.
    FlyUntil(State::X2);
    TapBag();
    Answer(true);
    ASSERT_TRUE(x2.Value());
    tick(2);
    game->Reset();
    mainbase.Hide();
    frames(2);
    EXPECT_FALSE(x2.Value());
    EXPECT_FALSE(IndicatorOn("anim_X2Money")) << "no countdown left over the fight";
    tick(30);
    EXPECT_FALSE(game->flying()) << "the wait that followed holds while the main base is away";
    mainbase.Show();
    engine::GameEvents::Current().Send("GE_Mainbase");
    EXPECT_LT(UntilFlying(1), 1) << "its wait is over: the bag flies as soon as the main base is back";
}

TEST_F(MoneyRewardGameTest, AWaitEndingWhileTheBaseHidesForAFightHoldsItsBagUntilTheBaseIsBack) {
    // The fight button hides the main base with an animation: the view is
    // still shown while it plays, and the wait may end just then.
    auto& canvas = MakeCanvas("MainbaseCanvas", 20);
    auto& holder = world().CreateObject("Mainbase", &canvas);
    holder.AddComponent<engine::RectTransform>().Stretch();
    auto& mainbase = holder.AddComponent<engine::View>();
    mainbase.viewName = "Mainbase";
    mainbase.Show();
    Build();
    tick(kDelay - 0.1);
    ASSERT_FALSE(game->flying());
    game->Reset();  // the fight button
    tick(0.2);      // the base's hide; the wait is over
    EXPECT_FALSE(game->flying()) << "a bag over the search and the duel";
    mainbase.Hide();
    tick(10);
    EXPECT_FALSE(game->flying());
    mainbase.Show();
    engine::GameEvents::Current().Send("GE_Mainbase");
    EXPECT_LT(UntilFlying(1), 1) << "the bag flies as soon as the main base is back";
}

}  // namespace
