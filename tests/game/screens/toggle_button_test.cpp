// The toggle button: its click reaches the subclass once however often it
// is set up, its look follows SetState, and a module without its button
// leaves it inert with one warning.
#include "game/screens/toggle_button.h"

#include <gtest/gtest.h>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/ui/button.h"
#include "support/game_test.h"

namespace {

using engine::LogLevel;

class CountingToggle : public game::ToggleButton {
public:
    // Counts calls instead of acting on them, so a listener added twice would show as 2 after one
    // click.
    void HandleClickButton() override { ++clicks; }
    int clicks = 0;
};

class ToggleButtonTest : public testing_support::GameTest {
protected:
    // Builds the module with its look always listed under "vs" and its button under "button" only
    // when asked for. Without it the fixture's button pointer stays null, so such a test must not
    // click.
    corelib::PrefabModule& MakeModule(bool withButton) {
        auto& o = world().CreateObject("toggle");
        auto& module = o.AddComponent<corelib::PrefabModule>();
        auto& look = world().CreateObject("look", &o);
        vs = &look.AddComponent<corelib::VisualState>();
        // SetState(true) is expected to give state 0, "on", and SetState(false) state 1, "off".
        vs->stateNames = {"on", "off"};
        module.lstElement.push_back({"vs", {vs}});
        if (withButton) {
            button = &world().CreateObject("button", &o).AddComponent<engine::Button>();
            module.lstElement.push_back({"button", {button}});
        }
        return module;
    }
    engine::Button* button = nullptr;
    corelib::VisualState* vs = nullptr;
};

TEST_F(ToggleButtonTest, AClickReachesTheSubclassOnceAndTheLookFollowsTheState) {
    auto& module = MakeModule(true);
    CountingToggle toggle;
    toggle.Setup(module);
    // The repeated Setup is the point here: the single click below must still count 1.
    toggle.Setup(module);
    button->onClick.Invoke();
    EXPECT_EQ(toggle.clicks, 1);
    toggle.SetState(false);
    EXPECT_EQ(vs->state(), 1);
    toggle.SetState(true);
    EXPECT_EQ(vs->state(), 0);
}

TEST_F(ToggleButtonTest, WithoutItsButtonItWarnsAndStaysInert) {
    auto& module = MakeModule(false);
    CountingToggle toggle;
    // Emptied first so that the warning found below can only come from Setup.
    log_.Clear();
    toggle.Setup(module);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Toggle button is null"));
    EXPECT_FALSE(toggle.button);
    // The look is found apart from the button, so it still has to follow the state when the button
    // is missing.
    toggle.SetState(false);
    EXPECT_EQ(vs->state(), 1) << "the look is still there";
    EXPECT_EQ(toggle.clicks, 0);
}

TEST_F(ToggleButtonTest, AToggleGoneBeforeItsButtonIsNoLongerCalled) {
    auto& module = MakeModule(true);
    {
        // The inner scope destroys the toggle while its button lives on in the world, so the
        // toggle's end has to take its listener off the button.
        CountingToggle toggle;
        toggle.Setup(module);
    }
    EXPECT_EQ(button->onClick.listenerCount(), 0);
    // With a listener left behind, this click would call into the destroyed toggle.
    button->onClick.Invoke();
}

}  // namespace
