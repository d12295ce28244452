// The settings popup on the shipped template: the sound switch shows the
// stored setting, really switches the mixer's master channel and keeps the
// new setting in the saved record; the vibration switch is only kept; the
// close button hides the popup and only then returns to the main base.
#include "game/screens/view_setting.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "game/data/startup/game_content.h"
#include "game/screens/toggle_button.h"
#include "tests/game/screens/popup_fixture.h"
#include "varasset/vevent.h"

namespace {

using engine::LogLevel;

// StartController is called by hand in Build, and the switches take their first look from the
// player record there. A test therefore writes the record before Build, then taps and compares the
// record, the switch's state and the mixer. The show event is a member, so the world goes first at
// the end.
class ViewSettingTest : public testing_support::PopupTest {
protected:
    ~ViewSettingTest() override { world().Clear(); }  // before the events below go
    game::ViewSetting& Build() {
        auto& s = Screen<game::ViewSetting>("Setting",
                                            [this](game::ViewSetting& v) { v.showViewSettings = &show; });
        s.StartController();
        return s;
    }
    // A switch shows state 0 for on and 1 for off. The -1 for a missing visual state turns a
    // broken template into a failed comparison instead of a null access.
    static int State(game::ToggleButton& t) { return t.vs.get() ? t.vs.get()->state() : -1; }
    varasset::VEvent show;
};

TEST_F(ViewSettingTest, TheSoundSwitchShowsTheStoredSettingAndSwitchesTheMixer) {
    ASSERT_TRUE(loaded_);
    struct Case {
        bool stored;
        int state;
        float db;
    } cases[] = {{true, 0, 0}, {false, 1, -80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? "stored on" : "stored off");
        info().enableSound = c.stored;
        auto& s = Build();
        EXPECT_EQ(State(*s.toggleSound), c.state);
        EXPECT_FLOAT_EQ(MasterDb(), c.db) << "the mixer follows the record from the start";

        Tap(s.toggleSound->button.get());
        EXPECT_EQ(info().enableSound, !c.stored) << "the click flips the record";
        EXPECT_EQ(State(*s.toggleSound), 1 - c.state);
        EXPECT_FLOAT_EQ(MasterDb(), c.stored ? -80.0f : 0.0f);
        EXPECT_EQ(Logged(LogLevel::Info, "Click button Sound"), 1);
        frame();  // the deferred save
        EXPECT_NE(Saved().find(c.stored ? R"("enableSound":false)" : R"("enableSound":true)"),
                  std::string::npos);

        // The screen is removed so that the next round builds a new one from the other stored
        // value, and the log is emptied because the click line is expected exactly once per round.
        world().Destroy(s.gameObject());
        frame();
        log_.Clear();
    }
}

TEST_F(ViewSettingTest, TheVibrationSwitchIsKeptInTheRecordOnlyAndSaysWhy) {
    ASSERT_TRUE(loaded_);
    info().enableVibration = true;
    auto& s = Build();
    EXPECT_EQ(State(*s.vibration), 0);
    // The level is remembered rather than assumed, since the stored sound setting decides what it
    // is.
    float before = MasterDb();
    Tap(s.vibration->button.get());
    EXPECT_FALSE(info().enableVibration);
    EXPECT_EQ(State(*s.vibration), 1);
    EXPECT_FLOAT_EQ(MasterDb(), before) << "vibration leaves the sound alone";
    EXPECT_EQ(Logged(LogLevel::Info, "Click button Vibration"), 1);
    frame();
    EXPECT_NE(Saved().find(R"("enableVibration":false)"), std::string::npos);
    auto* hint = s.view()->GetElementT<engine::Text>("txt_hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->text.find("nothing to vibrate"), std::string::npos);
}

TEST_F(ViewSettingTest, BuildingTwiceNeverDoublesAClick) {
    ASSERT_TRUE(loaded_);
    auto& s = Build();
    // Build has already started the controller once. Were the button wired a second time, one tap
    // would flip the record twice and leave it unchanged, and one close would send "GE_Mainbase"
    // twice.
    s.StartController();
    EXPECT_EQ(s.gameObject().children().size(), 1u) << "one copy of the template";
    bool was = info().enableSound;
    Tap(s.toggleSound->button.get());
    EXPECT_EQ(info().enableSound, !was) << "flipped once, not back again";
    Tap(s.closeBtn());
    tick(0.3);
    EXPECT_EQ(Sent("GE_Mainbase"), 1);
}

TEST_F(ViewSettingTest, ShowPlaysTheShowAndCloseReturnsToTheMainBaseAfterTheHide) {
    ASSERT_TRUE(loaded_);
    auto& s = Build();
    Open("GE_Setting", show);
    EXPECT_TRUE(s.animator()->IsInState("Setting Show"));
    tick(0.3);
    Tap(s.closeBtn());
    EXPECT_TRUE(s.animator()->IsInState("Setting Hide"));
    EXPECT_EQ(Sent("GE_Mainbase"), 0) << "not before the hide is over";
    tick(0.25);
    EXPECT_EQ(Sent("GE_Mainbase"), 1);
    // Counted before the popup is opened again, so the single line belongs to the one tap above.
    EXPECT_EQ(Logged(LogLevel::Info, "Click button Close"), 1);

    Open("GE_Setting", show);
    tick(0.3);
    Escape();
    EXPECT_TRUE(s.animator()->IsInState("Setting Hide")) << "Escape closes it as the button does";
    tick(0.25);
    EXPECT_EQ(Sent("GE_Mainbase"), 2);
    EXPECT_EQ(Warnings(), 0);
}

// A toggle module without its button: the warning, and nothing wired.
TEST_F(ViewSettingTest, AToggleWithoutItsButtonStaysInert) {
    // The module is added bare, with no elements for Setup to find.
    auto& o = world().CreateObject("broken");
    auto& module = o.AddComponent<corelib::PrefabModule>();
    game::ToggleButton toggle;
    toggle.Setup(module);
    EXPECT_EQ(toggle.button.get(), nullptr);
    EXPECT_EQ(Logged(LogLevel::Warning, "Toggle button is null"), 1);
    toggle.SetState(false);  // no visual state: nothing happens
}

// The game scene built before any player record (as in scene tests): the
// switches keep their authored look and the mixer is left as it is.
class ViewSettingWithoutRecordTest : public testing_support::UiTest {};

TEST_F(ViewSettingWithoutRecordTest, SwitchesStayAsAuthoredAndTheMixerIsLeftAlone) {
    // STICKDUEL_SOURCE names the folder that holds content; without it the working directory is
    // used.
    const char* source = std::getenv("STICKDUEL_SOURCE");
    ctx_.paths().content = std::filesystem::path(source ? source : ".") / "content";
    game::RegisterGameContent();
    ASSERT_TRUE(game::LoadGameContent(ctx_.paths().content));
    // Both mixer commands are answered by one counter, so switching in either direction would
    // show. The comparison is true after the increment, which reports success to the caller.
    int switched = 0;
    corelib::ApiSystem::AddCommand(services::AudioMixerController::CMD_DisableSound,
                                   [&] { return ++switched > 0; });
    corelib::ApiSystem::AddCommand(services::AudioMixerController::CMD_EnableSound,
                                   [&] { return ++switched > 0; });
    auto& o = world().CreateObject("Setting");
    auto& s = o.AddComponent<game::ViewSetting>();
    s.StartController();
    // The handler is called directly, so a click's whole path runs with no record to flip.
    s.toggleSound->HandleClickButton();
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(s.toggleSound->vs.get()->state(), 0);
    // A streamed message is evaluated only when the check fails, and then there is at least one
    // warning for front() to return.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Texts(LogLevel::Warning).front();
    // The commands capture a local by reference, so the world is cleared while that local still
    // exists.
    world().Clear();
}

}  // namespace
