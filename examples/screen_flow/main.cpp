// Screens as views driven by game events through a navigation graph: the
// main base, a mission brief popup over it, and a search screen. Buttons
// send game events; the graph decides what shows and hides.
//   example_screen_flow                          a window: MISSIONS, FIGHT, X
//   example_screen_flow --screenshot shot.png    headless: MISSIONS is tapped
#include <string>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"

using namespace engine;
using namespace examples::ui;

namespace {

// Each event lists the views to hide and to show. GE_MissionBrief hides nothing, which is what
// leaves the main base visible beneath the popup. The view names are those given to Screen(), and
// the event names those sent by the buttons and by Searching, so a rename has to be made in both
// places.
const char* kGraph = R"({"events": {
  "GE_Mainbase": {"hide": ["MissionBrief", "Search"], "show": ["Mainbase"]},
  "GE_MissionBrief": {"show": ["MissionBrief"]},
  "GE_Search": {"hide": ["Mainbase", "MissionBrief"], "show": ["Search"]}
}})";

// A rounded button that sends a game event when clicked.
Button& EventButton(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size, const std::string& label, Color face, const std::string& event) {
    auto& o = Shape(parent, name, anchor, position, size, face, ImageShape::RoundedRectangle).gameObject();
    // The text is 40% of the button's height, cut to a whole number: 90 gives 36, and the 64-high
    // close button gives 25.
    Label(o, "label", {0, 0}, size, label, static_cast<int>(size.y * 0.4f), kInk);
    auto& b = o.AddComponent<Button>();
    // Captured by value: `event` refers to a temporary string built from the caller's literal,
    // which is gone long before the first click.
    b.onClick.AddListener([event] { GameEvents::Current().Send(event); });
    return b;
}

// A screen root: its own canvas, raycaster and view, filling the screen.
SceneObject& Screen(const char* name, int order, bool shown, ViewAnimation animation) {
    auto& o = CurrentWorld().CreateObject(name);
    o.SetActive(false);  // fields first, then Awake
    o.AddComponent<RectTransform>().Stretch();
    // The main base uses 0 and the other two screens 10, so the popup and the search cover it.
    o.AddComponent<Canvas>().sortingOrder = order;
    o.AddComponent<GraphicRaycaster>();
    auto& view = o.AddComponent<View>();
    view.startShown = shown;
    view.animation = animation;
    o.SetActive(true);
    return o;
}

// The only screen that starts shown. Its buttons know nothing of other screens; they send an event
// and leave the outcome to the graph.
void BuildMainbase() {
    auto& s = Screen("Mainbase", 0, true, ViewAnimation::Fade);
    auto& bg = Backdrop(s, "bg", kTeal);
    Shape(bg, "topBar", {0.5f, 1}, {0, -50}, {540, 100}, kDeep);
    Label(bg, "money", {0.5f, 1}, {0, -50}, {500, 100}, "$ 1,250", 40, kGold);
    Label(bg, "title", {0, 230}, {500, 80}, "MAIN BASE", 56, kWhite);
    Label(bg, "hint", {0, 170}, {480, 60}, "Train, upgrade, then fight the stage's enemy", 22, kPaper, false);
    EventButton(bg, "btnMission", {0.5f, 0}, {0, 330}, {320, 90}, "MISSIONS", kPaper, "GE_MissionBrief");
    EventButton(bg, "btnFight", {0.5f, 0}, {0, 200}, {320, 100}, "FIGHT", kGold, "GE_Search");
}

void BuildMissionBrief() {
    auto& s = Screen("MissionBrief", 10, false, ViewAnimation::Pop);
    Backdrop(s, "dim", Color::Black().WithAlpha(0.55f));  // catches taps under the popup
    auto& panel =
        Shape(s, "panel", {0, 20}, {440, 520}, kPaper, ImageShape::RoundedRectangle, 28).gameObject();
    Label(panel, "txt_mission", {0.5f, 1}, {0, -60}, {400, 70}, "MISSION 1", 44, kInk);
    Label(panel, "txt_stage", {0.5f, 1}, {0, -115}, {400, 40}, "Stage 2 of 4", 24, kDeep, false);
    // Centres fall at x = -120, -40, 40 and 120. Only the first dot is gold, the one before the
    // "Stage 2" named in the label above.
    for (int i = 0; i < 4; ++i) {
        auto& dot = Shape(panel, "stage", {-120.0f + 80 * i, 40}, {56, 56}, i < 1 ? kGold : kWhite,
                          ImageShape::Ellipse);
        Label(dot.gameObject(), "n", {0, 0}, {56, 56}, std::to_string(i + 1), 24, kInk);
    }
    // The 240-wide bar runs from the first dot's centre to the last one's. It is no raycast
    // target, so it takes no taps.
    Shape(panel, "track", {0, 40}, {240, 8}, kDeep).raycastTarget = false;
    // Siblings draw in order, and the two labels created first hold indices 0 and 1. Index 2 puts
    // the bar just before the dots; adding another child to the panel ahead of them means changing
    // this number.
    panel.FindChild("track")->SetSiblingIndex(2);  // under the stage dots
    Label(panel, "txt_hp", {0, -50}, {400, 36}, "You  HP 120  \xC2\xB7  DMG 12", 24, kInk, false);
    Label(panel, "txt_enemy", {0, -90}, {400, 36}, "Enemy  HP 100  \xC2\xB7  DMG 10", 24, kRed, false);
    EventButton(panel, "btn_fight", {0.5f, 0}, {0, 90}, {300, 90}, "FIGHT", kGold, "GE_Search");
    EventButton(panel, "btn_close", {1, 1}, {-40, -40}, {64, 64}, "X", kRed, "GE_Mainbase");
}

// Pretends to look for an opponent, then comes back to the main base.
class Searching : public Component {
public:
    Image* spinner = nullptr;
    View* view = nullptr;
    void Update() override {
        // Resetting while hidden makes every search start from zero, however the previous one
        // ended.
        if (!view->visible()) {
            waited_ = 0;
            return;
        }
        // Unscaled time, so the search keeps its pace even if the game's time scale is changed.
        waited_ += GameTime().unscaledDeltaTime;
        // The ring fills in step with the wait: after 1.25 seconds the amount is 0.5, and at 2.5
        // it is full.
        spinner->fillAmount = waited_ / 2.5f;
        // The state test matters as well as the time. Once the event has started the view hiding,
        // it can still be visible during the fade, and without the test the event would be sent
        // again on each of those frames.
        if (waited_ >= 2.5f && view->state() == ViewState::Shown) GameEvents::Current().Send("GE_Mainbase");
    }

private:
    float waited_ = 0;
};

// The progress ring is two discs: a gold one of 180 with a radial fill, and a 140 disc in the
// background colour over it, which leaves a band 20 wide. The hole must be created after the ring
// to draw on top.
void BuildSearch() {
    auto& s = Screen("Search", 10, false, ViewAnimation::Fade);
    auto& bg = Backdrop(s, "bg", kInk);
    auto& ring = Shape(bg, "ring", {0, 60}, {180, 180}, kGold, ImageShape::Ellipse);
    ring.fillMethod = FillMethod::Radial;
    ring.fillOrigin = FillOrigin::Top;
    Shape(bg, "hole", {0, 60}, {140, 140}, kInk, ImageShape::Ellipse);
    Label(bg, "txt", {0, -100}, {480, 60}, "Searching for an opponent...", 28, kWhite);
    // Screen() has already activated the object, so the component is live as soon as it is added.
    // Both pointers are set here at once because Update uses them unchecked.
    auto& searching = s.AddComponent<Searching>();
    searching.spinner = &ring;
    searching.view = s.GetComponent<View>();
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(
        argc, argv, "stickduel - screen flow", [](Context& ctx, const examples::ExampleRun& run) {
            BuildMainbase();
            BuildMissionBrief();
            BuildSearch();
            // Loaded once all three screens are built, so that CheckViews has both the graph and
            // the views to compare.
            Navigation::Current().LoadText(kGraph, "screen_flow");
            Navigation::Current().CheckViews();
            // Without a window nobody can click, so a scripted tap goes down at frame 20 to open
            // the mission brief.
            if (run.headless) {
                auto& tap = ctx.world().CreateObject("script").AddComponent<ScriptedTaps>();
                tap.at = {270, 375};  // MISSIONS
                tap.downFrames = {20};
            }
        });
}
