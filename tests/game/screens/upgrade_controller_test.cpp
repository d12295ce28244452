// The upgrade buttons of the shipped main base on the shipped tables (three
// steps a level; at mission 1 stage 3 the run stats may go from level 2 to
// 3): what a press buys and announces, how the step mark fills, how the
// buttons open and close as the money crosses the price, and the presses
// that must buy nothing.
#include "game/screens/upgrade_controller.h"

#include "corelib/visual_state.h"
#include "engine/ui/graphic.h"
#include "game/progress/game_utilities.h"
#include "game/progress/training_stat.h"
#include "game/screens/main_base_fixture.h"

namespace {

using testing_support::Record;
using testing_support::Triggers;

// kRun picks the panel, both in panels and as the first argument of upgrade(). kExercise picks the
// button in it; the other two are 1 for speed and 2 for ability.
constexpr int kRun = 0;
constexpr int kExercise = 0;

// The tests act through taps or the money command, then compare two sides: the record, which
// changes with the press, and the button's own widgets, which may follow later.
class UpgradeButtonTest : public testing_support::MainBaseTest {
protected:
    // A mark's fill is its right anchor, from 0 for empty to 1 for full. An index past the list
    // throws instead of reading a wrong mark.
    float Mark(game::ButtonUpgrade& b, int i) {
        return b.m_lstStep.at(static_cast<size_t>(i))
            ->gameObject()
            .GetComponent<engine::RectTransform>()
            ->anchorMax.x;
    }
    // Worked out from the stat at the moment of the call, so the tests take it before a tap
    // changes that stat.
    int Price(game::ButtonUpgrade& b) { return game::GetCurrentCost(*b.trainingStat); }
    // 0 is closed at the stage's maximum, 1 is open, 2 is short of money.
    int State(game::ButtonUpgrade& b) { return b.m_vsMaxLevel->state(); }
    bool Open(game::ButtonUpgrade& b) { return b.m_upgradeBtn->interactable; }
    // Level 2 leaves one level to buy, level 3 none. The shoot stats stay at 3, so only the run
    // side varies.
    Record StageThree(int level, int times, int money = 100000) {
        Record r;
        r.stage = 3;
        r.runLevel = level, r.runTimes = times, r.money = money;
        r.shootLevel = 3;
        return r;
    }
};

TEST_F(UpgradeButtonTest, AStepFillsItsMarkInHalfASecondThenAnnouncesTheUpgrade) {
    // One of the three steps is already bought: mark 0 starts full and the tap has to fill mark 1.
    Start(StageThree(2, 1));
    Triggers upgraded(Asset<varasset::VEvent>("Game.OnUpgrade"));
    Triggers levelUp(Asset<varasset::VEvent>("Game.OnLevelUp"));
    game::ButtonUpgrade& b = upgrade(kRun, kExercise);
    EXPECT_EQ(Mark(b, 0), 1.0f);
    EXPECT_EQ(Mark(b, 1), 0.0f);
    int money = player().money, price = Price(b);

    Tap(b);
    // Money and step count change in the tap's own frame; only the mark and the announcement wait
    // for the animation.
    EXPECT_EQ(player().money, money - price);
    EXPECT_EQ(stat("run", "exercise").times, 2);
    EXPECT_EQ(Logged("upgrade"), (std::vector<engine::services::Params>{{{"mini_game", "run"}}}));
    EXPECT_EQ(Logged("upgrade_exercise"),
              (std::vector<engine::services::Params>{{{"level_exercise", "2"}, {"mini_game", "run"}}}));
    // Half of the fill time. The bounds are wide, so the test asks for movement and not for a
    // certain curve.
    tick(0.25);
    EXPECT_GT(Mark(b, 1), 0.2f);
    EXPECT_LT(Mark(b, 1), 1.0f);
    EXPECT_EQ(upgraded.n, 0) << "announced when the mark is full";
    tick(0.3);
    EXPECT_EQ(Mark(b, 1), 1.0f);
    EXPECT_EQ(upgraded.n, 1);
    EXPECT_EQ(levelUp.n, 0);
}

TEST_F(UpgradeButtonTest, TheStepThatCompletesALevelAnnouncesItAtOnceAndHoldsTheButton) {
    // Two steps are bought, so the next one is the third: the record goes from level 2 with 2
    // steps to level 3 with 0.
    Start(StageThree(2, 2));
    Triggers upgraded(Asset<varasset::VEvent>("Game.OnUpgrade"));
    Triggers levelUp(Asset<varasset::VEvent>("Game.OnLevelUp"));
    game::ButtonUpgrade& b = upgrade(kRun, kExercise);

    Tap(b);
    EXPECT_EQ(levelUp.n, 1);
    // Closed although the money is ample: while the last mark fills, a tap must not buy again.
    EXPECT_FALSE(Open(b));
    EXPECT_TRUE(b._isRuningLastStep);
    EXPECT_EQ(b.m_lstLevelTxt.front()->text, "Lv2") << "the label waits for the mark";
    tick(0.25);
    EXPECT_GT(Mark(b, 2), 0.2f) << "the last mark fills";
    tick(0.3);
    EXPECT_EQ(upgraded.n, 1);
    // The step count went back to 0 with the new level, so the marks empty once the last one has
    // been seen full.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Mark(b, i), 0.0f) << i;
    EXPECT_EQ(b.m_lstLevelTxt.front()->text, "Lv3");
    EXPECT_EQ(State(b), 0) << "level 3 is what stage 3 allows";
    EXPECT_FALSE(Open(b));
}

TEST_F(UpgradeButtonTest, EachStatReportsItsOwnEventUnderOneLevelKey) {
    struct Case {
        int index;
        const char* type;
        const char* event;
    };
    Start(StageThree(2, 0));
    // The taps follow each other with no tick between them, so a mark still filling on one button
    // must not hold up the next.
    for (const Case& c : {Case{0, "exercise", "upgrade_exercise"}, Case{1, "speed", "upgrade_speed"},
                          Case{2, "ability", "upgrade_accuracy"}}) {
        Tap(upgrade(kRun, c.index));
        EXPECT_EQ(Logged(c.event),
                  (std::vector<engine::services::Params>{{{"level_exercise", "2"}, {"mini_game", "run"}}}))
            << c.type;
        // The expected title is the type with its first letter raised: "exercise" gives
        // "Exercise", c.type + 1 being the rest of the word.
        EXPECT_EQ(upgrade(kRun, c.index).m_titleTxt->text,
                  std::string(1, static_cast<char>(std::toupper(c.type[0]))) + (c.type + 1));
    }
    EXPECT_EQ(Logged("upgrade").size(), 3u);
}

TEST_F(UpgradeButtonTest, TheButtonOpensTheMomentTheMoneyCoversThePriceAndClosesBelowIt) {
    Start(StageThree(2, 0, 0));
    game::ButtonUpgrade& b = upgrade(kRun, kExercise);
    int price = Price(b);
    ASSERT_GT(price, 1);
    struct Step {
        int change;  // through the money command, as payouts and purchases do
        int state;
        bool open;
    };
    EXPECT_EQ(State(b), 2);
    EXPECT_FALSE(Open(b));
    int line = 0;
    // The balance runs price - 1, price, price - 1, price, then far above. Having exactly the
    // price is enough to open.
    for (const Step& s : {Step{price - 1, 2, false}, Step{1, 1, true}, Step{-1, 2, false}, Step{1, 1, true},
                          Step{1000000, 1, true}}) {
        // No refresh is called here, so the button has to follow the money by itself.
        ASSERT_TRUE(ChangeMoney(s.change));
        EXPECT_EQ(State(b), s.state) << "step " << line;
        EXPECT_EQ(Open(b), s.open) << "step " << line;
        ++line;
    }
    EXPECT_EQ(b.m_priceTxt->text, game::GameUtilities::Currencies::Convert(price));
    EXPECT_EQ(b.m_idleMoneyTxt->text,
              "+" + game::GameUtilities::Currencies::Convert(b.trainingStat->lstStat[1].idleMoney));
}

TEST_F(UpgradeButtonTest, AStatAtTheStagesMaximumIsClosedWhateverTheMoney) {
    Start(StageThree(3, 0));
    game::ButtonUpgrade& b = upgrade(kRun, kExercise);
    EXPECT_EQ(State(b), 0);
    EXPECT_FALSE(Open(b));
    int money = player().money;
    Tap(b);
    // A direct call skips the check of interactable, so the purchase itself has to refuse at the
    // maximum.
    b.OnClickUpgrade();  // even past the button's own look
    EXPECT_EQ(player().money, money);
    EXPECT_EQ(stat("run", "exercise").level, 3);
    EXPECT_EQ(stat("run", "exercise").times, 0);
}

// Past the cost table's last level (44 rows) the button shows the price
// the step costs, the table's growth, and the income the level adds, as it
// does within the table; a press pays exactly that price.
TEST_F(UpgradeButtonTest, PastTheTablesLastLevelTheButtonShowsTheGrownPriceItCharges) {
    Record r;
    r.mission = 13, r.stage = 2;  // mission 3 again, one lap (39 levels) up: run from 48 to 49
    r.runLevel = 48, r.shootLevel = 46;
    r.money = 2'000'000'000;
    Start(r);
    game::ButtonUpgrade& b = upgrade(kRun, kExercise);
    ASSERT_EQ(b.trainingStat->lstStat.size(), 44u) << "the shipped cost table";
    int price = Price(b);
    EXPECT_GT(price, b.trainingStat->lstStat.back().cost);
    EXPECT_EQ(b.m_priceTxt->text, game::GameUtilities::Currencies::Convert(price));
    EXPECT_EQ(b.m_idleMoneyTxt->text,
              "+" + game::GameUtilities::Currencies::Convert(game::GetIdleMoney(*b.trainingStat, 48)));
    ASSERT_EQ(State(b), 1) << "for sale at this stage";
    int money = player().money;
    Tap(b);
    EXPECT_EQ(player().money, money - price);
}

// Presses that could cost money for nothing or skip a level.
TEST_F(UpgradeButtonTest, PressesThatMustNotLoseMoneyOrSkipALevel) {
    struct Case {
        const char* name;
        int times;       // steps bought at level 2 before
        int moneySteps;  // money in prices of a step (-1: one short of one price)
        int presses;     // taps in one frame
        bool direct;     // a call past the button's look instead
        int wantLevel, wantTimes, wantPaidSteps;
    };
    // In the second case the first press reaches level 3 and the second is refused despite money
    // for ten steps. In the last, three presses run through 1 and 2 steps to level 3 with 0, each
    // paid at the same price.
    const Case cases[] = {
        {"twice in a frame, money for one step", 0, 1, 2, false, 2, 1, 1},
        {"twice in a frame on the level's last step", 2, 10, 2, false, 3, 0, 1},
        {"money one short of the price", 0, -1, 1, true, 2, 0, 0},
        {"three in a frame, money for three", 0, 3, 3, false, 3, 0, 3},
    };
    Start(StageThree(2, 0, 0));
    game::ButtonUpgrade& b = upgrade(kRun, kExercise);
    int price = Price(b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight into the record, which tells the button nothing; RefreshUI below brings
        // it in line.
        stat("run", "exercise").level = 2;
        stat("run", "exercise").times = c.times;
        // Emptying the purse first makes the balance exact whatever the case before left over.
        ASSERT_TRUE(ChangeMoney(-player().money));
        ASSERT_TRUE(ChangeMoney(c.moneySteps < 0 ? price - 1 : price * c.moneySteps));
        panels[kRun]->RefreshUI();
        int money = player().money;
        // With money one short the button is closed and a tap would not get through, so that case
        // calls the handler itself.
        if (c.direct)
            for (int i = 0; i < c.presses; ++i) b.OnClickUpgrade();
        else
            Tap(b, c.presses);
        EXPECT_EQ(stat("run", "exercise").level, c.wantLevel);
        EXPECT_EQ(stat("run", "exercise").times, c.wantTimes);
        EXPECT_EQ(player().money, money - price * c.wantPaidSteps);
        // Without this wait the hold of a finished level would still refuse the next case's
        // presses.
        tick(0.6);  // the mark's fill ends before the next case
    }
}

}  // namespace
