/*
 * Plays the tutorial through the fixture's small main base and checks which step shows, what
 * completes it and what the record holds afterwards. Each test plants a record with Start, lets
 * the half-second pause run out with tick or asks through ShowTutorialUpgrade, then taps as a
 * player would. A tap reaches either a highlighted button or the training area, whose event
 * completes a hint step. The shared state is the user's flag word, in which a set bit is a step
 * still to do, together with the status, the phase asset and the fixture's click counts. Two
 * tables cover normal restarts and odd records, and the single tests cover order, gating and
 * clean-up.
 */
#include "game/screens/tutorial_control.h"

#include <gtest/gtest.h>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/ui/graphic.h"
#include "tests/game/screens/tutorial_fixture.h"

namespace {

using testing_support::ScreenRect;
using testing_support::TutorialTest;

// One step as a player meets it after a restart: the record holds the flags
// of that step and every later one; what shows, how it is done, what is left.
struct StepCase {
    const char* name;
    int flags;
    const char* mode;
    int stage;
    int phase;
    const char* target;  // the highlighted button; none: a hint over the training
    // Null skips the text check for a highlighted step. A hint row must give its text, because the
    // test compares it unconditionally.
    const char* text;    // the dialogue, or the hint
    int layerState;      // the tutorial layer's state while it shows (-1: a hint)
    // Null means the row checks no analytics event.
    const char* doneEvent;
    int flagsAfter;
};

// The rows follow the order of play, and each starts from the flags the row above ends with. The
// bits clear in the order 128, 2, 4, 8, 16, 32, 64, 1, which is not numeric: 255 - 128 = 127, then
// 127 - 2 = 125, down to 1 - 1 = 0.
const StepCase kSteps[] = {
    {"TapToShootFaster", 255, "shoot", 1, 1, nullptr, "Tap to shoot faster", -1, "tutorial_minigame2", 127},
    {"UpgradeExercise", 127, "shoot", 1, 2, "BtnExercise", "Tap to upgrade Exercise.", 0,
     "tutorial_upgrade_exercise", 125},
    {"UpgradeSpeed", 125, "shoot", 1, 3, "BtnSpeed", "Tap to upgrade Speed.", 0, "tutorial_upgrade_speed",
     121},
    {"UpgradeAccuracy", 121, "shoot", 1, 4, "BtnAccuracy", "Tap to upgrade Ability.", 0,
     "tutorial_upgrade_accuracy", 113},
    {"MissionBrief", 113, "shoot", 1, 5, "BtnMission", "Tap to view your opponent's stats", 3,
     "tutorial_mission", 97},
    {"TapToFight", 97, "shoot", 1, 6, "BtnFight", nullptr, 1, nullptr, 65},
    {"TapToTrainingRun", 65, "shoot", 2, 7, "BtnRun", "Tap to train your physique", 3, nullptr, 1},
    {"TapToRunFaster", 1, "run", 2, 8, nullptr, "Tap to run faster", -1, "tutorial_minigame1", 0},
};

class TutorialStepTest : public TutorialTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TutorialStepTest, ARestartAtTheStepShowsItAndItsButtonOrTapDoesIt) {
    const StepCase& c = GetParam();
    Start({.flags = c.flags, .stage = c.stage, .mode = c.mode});
    // The main base has shown (it asks on the shoot training), then the late step's pause.
    if (std::string(c.mode) == "shoot") tutorial->ShowTutorialUpgrade();
    // Longer than the half second a late step waits, so the step is up by now whether it was asked
    // for or came by itself.
    tick(0.6);

    EXPECT_EQ(phase()->Value(), c.phase);
    if (c.target) {
        EXPECT_EQ(highlighted(), c.target);
        EXPECT_TRUE(dimmed());
        if (c.text) EXPECT_EQ(highlighter().txtDialogue()->text, c.text);
        EXPECT_EQ(tutorial->vsTutorial()->state(), c.layerState);
        // Lifted over the layer (80) and the hand over the button.
        auto* canvas = buttons.at(c.target)->GetComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_TRUE(canvas->overrideSorting);
        // The layer's 80, plus the button's own order, plus 5. These buttons bring no order of
        // their own, so 80 + 0 + 5 = 85, and the hand goes one above.
        EXPECT_EQ(canvas->sortingOrder, 85);
        EXPECT_EQ(highlighter().hand()->GetComponent<engine::Canvas>()->sortingOrder, 86);
        tick(0.5);  // the hand glides onto the button
        // Its fingertip touches the button all through its bob; from below at the top of the screen.
        EXPECT_EQ(highlighter().HandFromBelow(),
                  std::string(c.target) == "BtnMission" || std::string(c.target) == "BtnRun");
        engine::RectF button = ScreenRect(*buttons.at(c.target));
        // Eight samples from 0 to 0.7 s. The tick runs after each check, so the first sample is
        // the position reached once the glide is over.
        for (int i = 0; i < 8; ++i, tick(0.1))
            EXPECT_TRUE(button.Contains(highlighter().Fingertip()))
                << "at " << i * 0.1 << " s the fingertip is at " << highlighter().Fingertip().x << ","
                << highlighter().Fingertip().y;
        TapOn(c.target);
        EXPECT_EQ(clicks[c.target], 1) << "the button still does its own work";
    } else {
        EXPECT_FALSE(dimmed()) << "a hint leaves the training open to taps";
        EXPECT_TRUE(highlighter().isShowHint());
        EXPECT_EQ(highlighter().txtHint()->text, c.text);
        // Lands on TapArea, which raises the training tap event the control is bound to. A hint
        // step has no button, so this event is what completes it.
        TapTraining();
    }

    // Read straight after the tap with no further tick: the step's bit must already be gone, not
    // cleared when the next step shows.
    EXPECT_EQ(flags(), c.flagsAfter);
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(highlighter().isShowHint());
    if (c.doneEvent) EXPECT_EQ(Logged(c.doneEvent), 1);
    // The status turns to 1 with the last bit. In this table that is the TapToRunFaster row, 1 to
    // 0; the earlier rows must leave it at 0.
    EXPECT_EQ(user().statusTutorial, c.flagsAfter == 0 ? 1 : 0);
    if (c.flagsAfter == 0) EXPECT_EQ(phase()->Value(), game::TutorialControl::kPhaseFinished);
    if (c.target)
        EXPECT_EQ(buttons.at(c.target)->GetComponent<engine::Canvas>(), nullptr)
            << "the lent canvas goes with the highlight";
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(EveryStep, TutorialStepTest, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, WhileAButtonIsHighlightedOnlyItTakesATap) {
    Start({.flags = 127});
    tick(0.6);
    ASSERT_EQ(highlighted(), "BtnExercise");
    // Counts the event itself beside the clicks on TapArea, so a tap that got past the layer would
    // show up by either route.
    int trainingTaps = 0;
    Asset<varasset::VEvent>("Game.EventUserTapTap")->AddListener(buttons["BtnSetting"], "count", [&] {
        ++trainingTaps;
    });

    // BtnSpeed belongs to the very next step, so this also shows that a player cannot skip ahead.
    for (const char* other : {"BtnSpeed", "BtnFight", "BtnMission", "BtnSetting", "BtnRun"}) {
        TapOn(other);
        EXPECT_EQ(clicks[other], 0) << other;
    }
    TapTraining();
    EXPECT_EQ(trainingTaps, 0);
    EXPECT_EQ(clicks["TapArea"], 0);
    EXPECT_EQ(flags(), 127);
    EXPECT_EQ(highlighted(), "BtnExercise");

    // No tick follows this tap, so the later tap on BtnSetting falls inside the half second before
    // the speed step. With a tick(0.6) between them the layer would be up again and would block
    // it.
    TapOn("BtnExercise");
    EXPECT_EQ(clicks["BtnExercise"], 1);
    EXPECT_EQ(flags(), 125);
    // Between steps nothing blocks: the rest of the screen answers again.
    TapOn("BtnSetting");
    EXPECT_EQ(clicks["BtnSetting"], 1);
}

TEST_F(TutorialTest, ANewPlayerIsWalkedFromTheHintToTheFight) {
    Start({.flags = 255});
    tick(1);
    EXPECT_FALSE(highlighter().isShowHint()) << "the late step never shows the first hint";
    tutorial->ShowTutorialUpgrade();
    EXPECT_EQ(Logged("tutorial_begin"), 1);
    ASSERT_TRUE(highlighter().isShowHint());

    TapTraining();
    EXPECT_EQ(Logged("tutorial_minigame2"), 1);
    // 0.4 s and then 0.2 s more put one check on each side of the half-second pause.
    tick(0.4);
    EXPECT_FALSE(dimmed()) << "half a second between the hint and the first upgrade";
    tick(0.2);
    EXPECT_EQ(highlighted(), "BtnExercise");
    TapOn("BtnExercise");
    tick(0.6);
    TapOn("BtnSpeed");
    tick(0.6);
    TapOn("BtnAccuracy");
    frame();
    EXPECT_EQ(highlighted(), "BtnMission") << "no pause after the last upgrade";
    TapOn("BtnMission");
    tick(1);
    EXPECT_FALSE(dimmed()) << "the fight waits for the main base to ask";
    // The fight step shows within this call, so no tick is needed before the check. Time alone did
    // not bring it up during the second before.
    tutorial->ShowTutorialUpgrade();
    EXPECT_EQ(highlighted(), "BtnFight");
    TapOn("BtnFight");
    EXPECT_EQ(flags(), 65);
    tutorial->ShowTutorialUpgrade();
    EXPECT_FALSE(dimmed()) << "the run training waits for the second stage";
}

TEST_F(TutorialTest, TheFightStepWaitsForTheFightToOpen) {
    Start({.flags = 97}, /*fightOpen=*/false);
    tutorial->ShowTutorialUpgrade();
    tick(1);
    EXPECT_FALSE(dimmed());
    // Opening the fight is followed by a second request, as the step shows when the main base asks
    // and finds the fight open.
    Asset<varasset::BoolAsset>("Game.ViewMainBaseBtnFightStatus")->Value(true);
    tutorial->ShowTutorialUpgrade();
    EXPECT_EQ(highlighted(), "BtnFight");
}

TEST_F(TutorialTest, AFightWonBeforeItsStepShowedLeavesTheRunTrainingNext) {
    Start({.flags = 97});
    // The player pressed fight while the main base came up, before the step
    // showed, and won: back on the base at stage 2 with the step still set.
    At(1, 2);
    tutorial->ShowTutorialUpgrade();
    // 97 is 64 + 32 + 1. The fight's 32 is dropped because its stage is past, which leaves 65, and
    // the same call goes on to the run step.
    EXPECT_EQ(flags(), 65);
    EXPECT_EQ(highlighted(), "BtnRun") << "not the fight, closed at the new stage";
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning,
                         "Tutorial: steps 32 are still to do at mission 1 stage 2; they are done"));
}

TEST_F(TutorialTest, AHighlightedButtonThatLeavesTheScreenTakesTheLayerWithIt) {
    Start({.flags = 113});
    tick(0.6);
    ASSERT_EQ(highlighted(), "BtnMission");
    auto* base = world().Find("MainbaseCanvas")->GetComponent<engine::Canvas>();
    // The button's object stays active and only the canvas above it is switched off, so the
    // highlighter has to notice that the button can no longer be seen.
    base->SetEnabled(false);  // the main base hidden under another screen
    frame();
    EXPECT_FALSE(dimmed());
    TapTraining();
    EXPECT_EQ(clicks["TapArea"], 1) << "nothing left blocking";
    tick(1);
    EXPECT_FALSE(dimmed()) << "not shown again while the button is away";
    base->SetEnabled(true);
    // Shorter than the half-second pause: a step interrupted this way returns without waiting
    // again. Its bit is still set, since being hidden does not count as done.
    tick(0.1);
    EXPECT_EQ(highlighted(), "BtnMission");
    EXPECT_EQ(flags(), 113);
}

TEST_F(TutorialTest, AButtonsOwnCanvasIsGivenBack) {
    Start({.flags = 125});
    // Added after Start but before the pause ends, so the highlighter finds a canvas already there
    // when it lifts the button. The order 7 differs from the default, so a lost value would be
    // noticed.
    auto* canvas = &buttons["BtnSpeed"]->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 7;
    canvas->overrideSorting = false;
    buttons["BtnSpeed"]->AddComponent<engine::GraphicRaycaster>();
    tick(0.6);
    ASSERT_EQ(highlighted(), "BtnSpeed");
    EXPECT_EQ(canvas->sortingOrder, 80 + 7 + 5);
    EXPECT_TRUE(canvas->overrideSorting);
    TapOn("BtnSpeed");
    frame();
    // The same canvas must survive with its old values, unlike a lent one, which is removed with
    // the highlight.
    EXPECT_EQ(buttons["BtnSpeed"]->GetComponent<engine::Canvas>(), canvas);
    EXPECT_EQ(canvas->sortingOrder, 7);
    EXPECT_FALSE(canvas->overrideSorting);
    EXPECT_TRUE(canvas->enabled());
}

// Records the game never writes itself: the steps' own flags decide, nothing
// breaks, and no blocking layer is ever up without a button to press.
struct BadRecord {
    const char* name;
    int flags;
    int status;
    int stage;
    const char* mode;
    const char* unpublished;  // a button the main base never handed over
    const char* shown;        // highlighted button, "hint", or none
    int flagsAfterShow;
    const char* warning;
};

// Unknown bits such as 256 are ignored and kept. Status 1 hides the tutorial even with flags left,
// while status 2 counts as unfinished. In the last row 127 loses 62 (2 + 4 + 8 + 16 + 32), giving
// 65, and then 64 as well because the run training is already on, leaving 1 and its hint.
const BadRecord kBad[] = {
    {"DoneBitBesideASteps", 256 | 127, 0, 1, "shoot", nullptr, "BtnExercise", 256 | 127, nullptr},
    {"BitsFarOutside", (1 << 20) | 125, 0, 1, "shoot", nullptr, "BtnSpeed", (1 << 20) | 125, nullptr},
    {"FinishedWithStepsLeft", 255, 1, 1, "shoot", nullptr, nullptr, 255, nullptr},
    {"StatusOutsideTheTwo", 127, 2, 1, "shoot", nullptr, "BtnExercise", 127, nullptr},
    {"NoFlagsButUnfinished", 0, 0, 1, "shoot", nullptr, nullptr, 0, nullptr},
    {"ButtonNeverPublished", 127, 0, 1, "shoot", "BtnExercise", "BtnSpeed", 125,
     "Tutorial: step 2 has no button to show; it is done"},
    {"FightButtonNeverPublished", 97, 0, 1, "shoot", "BtnFight", nullptr, 65,
     "Tutorial: step 32 has no button to show; it is done"},
    {"UpgradeStepsLeftPastTheFirstWin", 127, 0, 3, "run", nullptr, "hint", 1,
     "Tutorial: steps 62 are still to do at mission 1 stage 3; they are done"},
};

class TutorialBadRecordTest : public TutorialTest, public ::testing::WithParamInterface<BadRecord> {};

TEST_P(TutorialBadRecordTest, TheStepsFlagsDecideAndNothingIsLocked) {
    const BadRecord& c = GetParam();
    // Must come before Start, which reads this list while it publishes the buttons. A name other
    // than BtnFight gets the exercise reference, so a row for a third button needs a branch of its
    // own.
    if (c.unpublished)
        Unpublish(c.unpublished, std::string(c.unpublished) == "BtnFight"
                                     ? "Game.RefTutorialTargetBtnFight"
                                     : "Game.RefTutorialTargetBtnExercise");
    Start({.flags = c.flags, .status = c.status, .stage = c.stage, .mode = c.mode});
    // The main base asks on the shoot training only (the main controller's rule).
    const bool shoot = std::string(c.mode) == "shoot";
    if (shoot) tutorial->ShowTutorialUpgrade();
    tick(1.2);
    // Asked a second time after the pauses, so a step that shows on request gets its chance once
    // the late steps have settled.
    if (shoot) tutorial->ShowTutorialUpgrade();

    if (!c.shown) {
        EXPECT_FALSE(dimmed());
        EXPECT_FALSE(highlighter().isShowHint());
    } else if (std::string(c.shown) == "hint") {
        EXPECT_TRUE(highlighter().isShowHint());
    } else {
        EXPECT_EQ(highlighted(), c.shown);
    }
    EXPECT_EQ(flags(), c.flagsAfterShow);
    if (c.warning) EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, c.warning)) << c.warning;
    // Whatever shows, a blocking layer always has its button on top.
    if (dimmed()) {
        std::string target = highlighted();
        // Stops here on an empty name, because buttons.at would throw on the next line.
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(engine::UiSystem::Current().Raycast(Centre(*buttons.at(target)))->gameObject().name(),
                  target);
    }
    // A finished tutorial answers no completion.
    if (c.status == 1) {
        highlighter().HandleForceCallCompleteTutorial();
        TapOn("BtnExercise");
        EXPECT_EQ(clicks["BtnExercise"], 1);
        // The literal fits the one row with status 1, whose flags are 255. Neither the forced
        // completion nor the tap may clear a bit.
        EXPECT_EQ(flags(), 255);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, TutorialBadRecordTest, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialTest, TheOlderHighlighterPressesTheRealButtonThroughItsCopy) {
    // A finished tutorial, so the control shows nothing itself and what appears comes from the
    // older highlighter.
    Start({.flags = 0, .status = 1});
    auto& panel = *tutorial->view();
    auto& old = panel.gameObject().AddComponent<game::TutorialUpgrade>();
    old.MatchingParameter(&panel);
    int extra = 0;
    old.AddCallbackDummyClick(&panel, [&] { ++extra; });
    old.Show(buttons["BtnSpeed"]);
    ASSERT_NE(old.dummy(), nullptr);
    EXPECT_FALSE(buttons["BtnSpeed"]->GetComponent<engine::Canvas>()->enabled()) << "the real one hides";
    TapOn("BtnSpeed");  // the copy lies exactly over it
    // The real button's canvas is off, so this click can reach it only by way of the copy. The
    // added callback runs besides it, once.
    EXPECT_EQ(clicks["BtnSpeed"], 1);
    EXPECT_EQ(extra, 1);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Info, "OnClickDummy"));
    old.Hide();
    frame();
    EXPECT_EQ(old.dummy(), nullptr);
    EXPECT_EQ(buttons["BtnSpeed"]->GetComponent<engine::Canvas>(), nullptr);
}

}  // namespace
