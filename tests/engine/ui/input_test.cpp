// Taps go to the topmost graphic that takes them, by canvas order and then
// hierarchy order; switched-off raycasters, non-interactable buttons and
// pass-through groups behave as a player expects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;

namespace {

// Each button made here adds its name to one shared list when clicked, so a test can check which
// button took a tap, how often and in what order. An empty list means no button's click ran.
class Taps : public testing_support::UiTest {
protected:
    Button& MakeButton(SceneObject& parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        auto& o = MakeImage(parent, name, at, size, Color::White());
        auto& b = o.AddComponent<Button>();
        // The name is captured by value because the listener runs long after this call, when the
        // parameter is gone.
        b.onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    std::vector<std::string> clicks;
};

TEST_F(Taps, ATapReachesTheTopmostTargetOnly) {
    auto& low = MakeCanvas("low", 0);
    auto& high = MakeCanvas("high", 3);
    MakeButton(low, "under", {100, 100}, {200, 200});
    MakeButton(low, "later sibling", {150, 150}, {50, 50});
    // The popup spans 250 to 350 both ways and "under" spans 100 to 300, so (270, 270) lies in
    // both and only the canvas order can decide.
    MakeButton(high, "popup", {250, 250}, {100, 100});

    Click({120, 120});  // only the first button is here
    Click({170, 170});  // both low buttons: the later sibling is on top
    Click({270, 270});  // under a higher canvas
    Click({10, 10});    // nothing at all
    EXPECT_EQ(clicks, (std::vector<std::string>{"under", "later sibling", "popup"}));
}

TEST_F(Taps, WhatBlocksAndWhatLetsTapsThrough) {
    auto& low = MakeCanvas("low", 0);
    MakeButton(low, "target", {100, 100}, {200, 200});
    auto& high = MakeCanvas("high", 1);
    // The cover has exactly the target's rectangle, so the tap at (200, 200) reaches the target
    // only if the cover lets it through.
    auto& cover = MakeImage(high, "cover", {100, 100}, {200, 200}, Color::Clear());

    struct Case {
        const char* what;
        // set makes one change to the scene and undo takes it back, so the cases share one scene
        // without affecting each other.
        std::function<void()> set, undo;
        bool reachesTarget;
    } cases[] = {
        {"a transparent image still blocks", [] {}, [] {}, false},
        {"a graphic that is no raycast target", [&] { cover.GetComponent<Image>()->raycastTarget = false; },
         [&] { cover.GetComponent<Image>()->raycastTarget = true; }, true},
        {"a switched-off raycaster", [&] { high.GetComponent<GraphicRaycaster>()->SetEnabled(false); },
         [&] { high.GetComponent<GraphicRaycaster>()->SetEnabled(true); }, true},
        {"a group that does not block", [&] { cover.AddComponent<CanvasGroup>().blocksRaycasts = false; },
         [&] { world().Destroy(*cover.GetComponent<CanvasGroup>()); }, true},
        {"a disabled canvas", [&] { high.GetComponent<Canvas>()->SetEnabled(false); },
         [&] { high.GetComponent<Canvas>()->SetEnabled(true); }, true},
        {"an inactive object", [&] { cover.SetActive(false); }, [&] { cover.SetActive(true); }, true},
    };
    for (auto& c : cases) {
        clicks.clear();
        c.set();
        Click({200, 200});
        EXPECT_EQ(clicks.size(), c.reachesTarget ? 1u : 0u) << c.what;
        c.undo();
        // A frame runs between undo and the next case, so that a group destroyed by undo is not
        // still at work when the next tap comes.
        frame();
    }
}

TEST_F(Taps, ASwitchedOffRaycasterTakesNothingEvenWhenAlone) {
    auto& canvas = MakeCanvas("canvas");
    MakeButton(canvas, "button", {0, 0}, {540, 960});
    canvas.GetComponent<GraphicRaycaster>()->SetEnabled(false);
    Click({270, 480});
    EXPECT_TRUE(clicks.empty());
    // Asking for the raycast directly shows that no target was found at all, which the empty click
    // list alone would not prove: a button can also take a tap and ignore it.
    EXPECT_EQ(ctx_.Get<UiSystem>().Raycast({270, 480}), nullptr);
    // A canvas without a raycaster takes no taps either.
    auto& bare = MakeCanvas("bare", 1, false);
    // This button covers the same area as the first. If its canvas took taps, "bare button" would
    // show up in the list.
    MakeButton(bare, "bare button", {0, 0}, {540, 960});
    canvas.GetComponent<GraphicRaycaster>()->SetEnabled(true);
    Click({270, 480});
    EXPECT_EQ(clicks, std::vector<std::string>{"button"});
}

TEST_F(Taps, ANonInteractableButtonSwallowsTheTapAndDoesNothing) {
    auto& canvas = MakeCanvas("canvas");
    // Both buttons have the same rectangle. An empty list therefore says two things: the front
    // button did not click, and the tap did not fall through to the one behind.
    MakeButton(canvas, "behind", {100, 100}, {200, 200});
    auto& front = MakeButton(canvas, "front", {100, 100}, {200, 200});
    front.interactable = false;
    Click({200, 200});
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(front.pressed());
    // Through a canvas group, too.
    front.interactable = true;
    auto& group = front.gameObject().AddComponent<CanvasGroup>();
    // The button's own flag is on again here, so the group alone holds the click back. Both must
    // allow it before a click goes out.
    group.interactable = false;
    Click({200, 200});
    EXPECT_TRUE(clicks.empty());
    group.interactable = true;
    Click({200, 200});
    EXPECT_EQ(clicks, std::vector<std::string>{"front"});
}

TEST_F(Taps, AClickNeedsTheUpOnTheButtonThatTookTheDown) {
    auto& canvas = MakeCanvas("canvas");
    auto& a = MakeButton(canvas, "a", {0, 0}, {100, 100});
    MakeButton(canvas, "b", {200, 0}, {100, 100});
    input().Inject({TapPhase::Down, {50, 50}});
    frame();
    EXPECT_TRUE(a.pressed());
    // The down was inside a (x 0 to 100) and the up is inside b (x 200 to 300). Neither button has
    // both halves, so neither clicks, yet a must still drop its pressed look.
    input().Inject({TapPhase::Up, {250, 50}});
    frame();
    EXPECT_FALSE(a.pressed());
    EXPECT_TRUE(clicks.empty());
    // A finger of its own makes its own click.
    input().Inject({TapPhase::Down, {50, 50}, 1});
    // The two fingers overlap in time and the second lifts first, so b is expected before a:
    // clicks follow the order of the ups, not of the downs.
    input().Inject({TapPhase::Down, {250, 50}, 2});
    input().Inject({TapPhase::Up, {250, 50}, 2});
    input().Inject({TapPhase::Up, {50, 50}, 1});
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"b", "a"}));
}

TEST_F(Taps, ThePressedLookTintsAndShrinksThenComesBack) {
    auto& canvas = MakeCanvas("canvas");
    auto& b = MakeButton(canvas, "b", {0, 0}, {100, 100});
    auto* image = b.gameObject().GetComponent<Image>();
    input().Inject({TapPhase::Down, {50, 50}});
    // The look eases in over time, so the test lets 0.2 seconds pass before it compares the tint
    // and scale with their end values.
    tick(0.2);
    EXPECT_EQ(image->stateTint, b.pressedColor);
    EXPECT_NEAR(b.transform().localScale.x, b.pressedScale, 1e-4);
    input().Inject({TapPhase::Up, {50, 50}});
    tick(0.2);
    EXPECT_EQ(image->stateTint, b.normalColor);
    EXPECT_NEAR(b.transform().localScale.x, 1.0f, 1e-4);
    // No tap is involved here: switching the flag off is enough for the disabled tint to show
    // after the next frame.
    b.interactable = false;
    frame();
    EXPECT_EQ(image->stateTint, b.disabledColor);
}

TEST_F(Taps, ListenersWithAnOwnerAreNeverDoubledAndAFailingOneDoesNotStopTheRest) {
    UiEvent event;
    Object owner;
    int calls = 0;
    // The sum tells the outcomes apart. One owned call plus 10 gives 11; a doubled owner would
    // give 12, and a throw that ended the round would leave 1.
    event.AddListener(&owner, [&] { ++calls; });
    event.AddListener(&owner, [&] { ++calls; });  // replaces
    event.AddListener([] { throw std::runtime_error("boom"); });
    event.AddListener([&] { calls += 10; });
    event.Invoke();
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(log_.HasPrefix(LogLevel::Error, "A click listener failed: boom"));
    event.RemoveListener(&owner);
    // Three listeners were held: the owner's, the failing one and the one adding 10. Removing the
    // owner's leaves two, so failing does not cost a listener its place.
    EXPECT_EQ(event.listenerCount(), 2);
}

TEST_F(Taps, AClickNeverReachesAListenerWhoseReceiverWasDestroyed) {
    auto& ui = MakeCanvas("ui");
    Button& play = MakeButton(ui, "play", {100, 100}, {100, 100});
    auto& screen = world().CreateObject("Screen");
    int heard = 0;
    // The screen is passed as the receiver, which ties this listener's life to it. The listener
    // added by MakeButton has no receiver and so outlives the screen.
    play.onClick.AddListener(&screen, [&heard] { ++heard; });
    Click({150, 150});
    world().Destroy(screen);
    frame();
    Click({150, 150});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(clicks, (std::vector<std::string>{"play", "play"}));  // the button's own listener stays
}

TEST_F(Taps, AListenerKeepsItsOwnStateFromClickToClick) {
    UiEvent event;
    int seen = 0;
    // The counter lives inside the lambda itself. If Invoke ran a fresh copy each time, every call
    // would see 0 and the result would be 1 instead of 3.
    event.AddListener([&seen, shots = 0]() mutable { seen = ++shots; });
    for (int i = 0; i < 3; ++i) event.Invoke();
    EXPECT_EQ(seen, 3);
}

TEST_F(Taps, TapsArriveInOrderAndStayReadableForTheFrame) {
    input().Inject({TapPhase::Down, {1, 2}});
    input().Inject({TapPhase::Move, {3, 4}});
    EXPECT_TRUE(input().taps().empty());  // not before the input phase
    frame();
    ASSERT_EQ(input().taps().size(), 2u);
    EXPECT_EQ(input().taps()[1].phase, TapPhase::Move);
    // No up was injected, so the pointer still counts as down and its position is that of the last
    // move.
    EXPECT_TRUE(input().pointerDown());
    EXPECT_EQ(input().pointerPosition(), glm::vec2(3, 4));
    frame();
    // A frame without new input empties the list, so code that reads taps must do so in the frame
    // they arrive.
    EXPECT_TRUE(input().taps().empty());
}

}  // namespace
