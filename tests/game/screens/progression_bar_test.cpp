// The mission progression bar plays the rest state of the stage before, or
// the fill state of the stage itself; a stage outside 1..4 is the full bar
// with a warning, and without an animator nothing plays.
#include "game/screens/progression_bar.h"

#include <gtest/gtest.h>

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "support/game_test.h"

namespace {

using engine::LogLevel;

// The state names are the contract here: the tests compare currentState() with these strings, so
// renaming one means changing the expected values too. Rest states run from 0 to 4 and have no
// length; fill states run from 1 to 4 and last 1.
constexpr const char* kBarStates = R"({"name": "bar", "default": "IdleLevel0", "states": [
    {"name": "IdleLevel0", "length": 0}, {"name": "IdleLevel1", "length": 0}, {"name": "IdleLevel2", "length": 0},
    {"name": "IdleLevel3", "length": 0}, {"name": "IdleLevel4", "length": 0}, {"name": "PlayLevel1", "length": 1},
    {"name": "PlayLevel2", "length": 1}, {"name": "PlayLevel3", "length": 1}, {"name": "PlayLevel4", "length": 1}]})";

class ProgressionBarTest : public testing_support::GameTest {
protected:
    // A bar on an element module whose "animatorProgressBar" is the animator, as screens add it.
    game::ProgressionBar& MakeBar(bool withAnimator = true) {
        // The module gets its element before the bar is added and Init() is called, so the
        // animator is already there to be found by its id.
        auto& o = world().CreateObject("progressBar");
        auto& module = o.AddComponent<corelib::PrefabModule>();
        if (withAnimator) {
            auto& fill = world().CreateObject("fill", &o);
            animator = &fill.AddComponent<engine::Animator>();
            // A mistake in the JSON above fails the test here with the parser's message, rather
            // than later as a wrong state.
            std::string error;
            animator->SetController(engine::AnimatorController::Parse(kBarStates, "bar", &error));
            EXPECT_TRUE(error.empty()) << error;
            module.lstElement.push_back({"animatorProgressBar", {animator}});
        }
        auto& bar = o.AddComponent<game::ProgressionBar>();
        bar.Init();
        return bar;
    }
    // Stays null after MakeBar(false); otherwise the tests use it to set and read the state
    // directly.
    engine::Animator* animator = nullptr;
};

struct Stage {
    int level;
    // True selects the rest state one below the level, so level 2 gives IdleLevel1; false selects
    // the level's own fill state, so level 3 gives PlayLevel3. Outside 1..4 it makes no
    // difference.
    bool ilde;
    const char* state;
    const char* warning;  // none: no warning
};

TEST_F(ProgressionBarTest, EachStagePlaysItsStateAndOthersTheFullBar) {
    game::ProgressionBar& bar = MakeBar();
    ASSERT_TRUE(bar.m_animatorProgressBar);
    const Stage stages[] = {
        {1, true, "IdleLevel0", nullptr},
        {1, false, "PlayLevel1", nullptr},
        {2, true, "IdleLevel1", nullptr},
        {3, false, "PlayLevel3", nullptr},
        {4, true, "IdleLevel3", nullptr},
        {4, false, "PlayLevel4", nullptr},
        {0, false, "IdleLevel4", "Level 0 is invalid : "},
        {5, true, "IdleLevel4", "Level 5 is invalid : "},
        {-1, true, "IdleLevel4", "Level -1 is invalid : "},
    };
    for (const Stage& s : stages) {
        SCOPED_TRACE(testing::Message() << s.level << (s.ilde ? " resting" : " filling"));
        // Each row starts from a known state and an empty log, so neither the state nor a warning
        // of the row before can satisfy its checks.
        animator->Play("PlayLevel1");
        log_.Clear();
        bar.PlayAnimation(s.level, s.ilde);
        EXPECT_EQ(animator->currentState(), s.state);
        if (s.warning)
            EXPECT_TRUE(log_.Has(LogLevel::Warning, s.warning));
        else
            EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
    }
    // The last row left the bar in IdleLevel4, so without this step a SetFull() that did nothing
    // would pass.
    animator->Play("IdleLevel0");
    bar.SetFull();
    EXPECT_EQ(animator->currentState(), "IdleLevel4");
    bar.TestRun();
    EXPECT_EQ(animator->currentState(), "IdleLevel2");
}

TEST_F(ProgressionBarTest, WithoutAnAnimatorNothingPlaysAndEachCallWarns) {
    game::ProgressionBar& bar = MakeBar(false);
    // Cleared after MakeBar() so that the count below covers only the two calls; level 2 is valid
    // and adds no level warning.
    log_.Clear();
    bar.PlayAnimation(2, true);
    bar.SetFull();
    EXPECT_EQ(log_.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Animator progress bar is null!!!"));
}

}  // namespace
