// Screens as views driven by game events through a navigation graph: the
// main base, a mission brief popup over it, and a search screen. Buttons
// send game events; the graph decides what shows and hides.
//   example_screen_flow                          a window: MISSIONS, FIGHT, X
//   example_screen_flow --screenshot shot.png    headless: MISSIONS is tapped
#include <string>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/view.h"
#include "examples/support/example_app.h"

using namespace engine;

namespace {

const Color kTeal = Color::Hex(0x1f8a8a);
const Color kDeep = Color::Hex(0x145c5c);
const Color kGold = Color::Hex(0xffd23f);
const Color kInk = Color::Hex(0x0f1530);
const Color kPaper = Color::Hex(0xfdf6e3);
const Color kRed = Color::Hex(0xe04848);
const Color kWhite = Color::Hex(0xffffff);

const char* kGraph = R"({"events": {
  "GE_Mainbase": {"hide": ["MissionBrief", "Search"], "show": ["Mainbase"]},
  "GE_MissionBrief": {"show": ["MissionBrief"]},
  "GE_Search": {"hide": ["Mainbase", "MissionBrief"], "show": ["Search"]}
}})";

SceneObject& Element(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                     glm::vec2 size) {
    auto& o = CurrentWorld().CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Place(anchor, position, size);
    return o;
}

Image& Box(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
           Color c, float radius = 0) {
    auto& image = Element(parent, name, anchor, position, size).AddComponent<Image>();
    image.color = c;
    image.shape = radius > 0 ? ImageShape::RoundedRectangle : ImageShape::Rectangle;
    image.cornerRadius = radius;
    return image;
}

Text& Label(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
            const std::string& text, int fontSize, Color c, bool bold = true) {
    auto& t = Element(parent, name, anchor, position, size).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.color = c;
    return t;
}

// A rounded button that sends a game event when clicked.
Button& EventButton(SceneObject& parent, const char* name, glm::vec2 anchor, glm::vec2 position,
                    glm::vec2 size, const std::string& label, Color face, const std::string& event) {
    auto& o = Element(parent, name, anchor, position, size);
    auto& image = o.AddComponent<Image>();
    image.color = face;
    image.shape = ImageShape::RoundedRectangle;
    image.cornerRadius = size.y / 2;
    Label(o, "label", {0.5f, 0.5f}, {0, 0}, size, label, static_cast<int>(size.y * 0.4f), kInk);
    auto& b = o.AddComponent<Button>();
    b.onClick.AddListener([event] { Context::Current().Get<GameEvents>().Send(event); });
    return b;
}

// A screen root: its own canvas, raycaster and view, filling the screen.
SceneObject& Screen(const char* name, int order, bool shown, ViewAnimation animation) {
    auto& o = CurrentWorld().CreateObject(name);
    o.SetActive(false);  // fields first, then Awake
    o.AddComponent<RectTransform>().Stretch();
    o.AddComponent<Canvas>().sortingOrder = order;
    o.AddComponent<GraphicRaycaster>();
    auto& view = o.AddComponent<View>();
    view.startShown = shown;
    view.animation = animation;
    o.SetActive(true);
    return o;
}

void BuildMainbase() {
    auto& s = Screen("Mainbase", 0, true, ViewAnimation::Fade);
    auto& bg = Element(s, "bg", {0, 0}, {0, 0}, {0, 0});
    bg.GetComponent<RectTransform>()->Stretch();
    bg.AddComponent<Image>().color = kTeal;
    Box(bg, "topBar", {0.5f, 1}, {0, -50}, {540, 100}, kDeep);
    Label(bg, "money", {0.5f, 1}, {0, -50}, {500, 100}, "$ 1,250", 40, kGold);
    Label(bg, "title", {0.5f, 0.5f}, {0, 230}, {500, 80}, "MAIN BASE", 56, kWhite);
    Label(bg, "hint", {0.5f, 0.5f}, {0, 170}, {480, 60}, "Train, upgrade, then fight the stage's enemy", 22,
          kPaper, false);
    EventButton(bg, "btnMission", {0.5f, 0}, {0, 330}, {320, 90}, "MISSIONS", kPaper, "GE_MissionBrief");
    EventButton(bg, "btnFight", {0.5f, 0}, {0, 200}, {320, 100}, "FIGHT", kGold, "GE_Search");
}

void BuildMissionBrief() {
    auto& s = Screen("MissionBrief", 10, false, ViewAnimation::Pop);
    auto& dim = Element(s, "dim", {0, 0}, {0, 0}, {0, 0});
    dim.GetComponent<RectTransform>()->Stretch();
    dim.AddComponent<Image>().color = Color::Black().WithAlpha(0.55f);  // catches taps under the popup
    auto& panel = Element(s, "panel", {0.5f, 0.5f}, {0, 20}, {440, 520});
    auto& face = panel.AddComponent<Image>();
    face.color = kPaper;
    face.shape = ImageShape::RoundedRectangle;
    face.cornerRadius = 28;
    Label(panel, "txt_mission", {0.5f, 1}, {0, -60}, {400, 70}, "MISSION 1", 44, kInk);
    Label(panel, "txt_stage", {0.5f, 1}, {0, -115}, {400, 40}, "Stage 2 of 4", 24, kDeep, false);
    for (int i = 0; i < 4; ++i) {
        auto& dot =
            Box(panel, "stage", {0.5f, 0.5f}, {-120.0f + 80 * i, 40}, {56, 56}, i < 1 ? kGold : kWhite);
        dot.shape = ImageShape::Ellipse;
        Label(dot.gameObject(), "n", {0.5f, 0.5f}, {0, 0}, {56, 56}, std::to_string(i + 1), 24, kInk);
    }
    Box(panel, "track", {0.5f, 0.5f}, {0, 40}, {240, 8}, kDeep).raycastTarget = false;
    panel.FindChild("track")->SetSiblingIndex(2);  // under the stage dots
    Label(panel, "txt_hp", {0.5f, 0.5f}, {0, -50}, {400, 36}, "You  HP 120  \xC2\xB7  DMG 12", 24, kInk,
          false);
    Label(panel, "txt_enemy", {0.5f, 0.5f}, {0, -90}, {400, 36}, "Enemy  HP 100  \xC2\xB7  DMG 10", 24, kRed,
          false);
    EventButton(panel, "btn_fight", {0.5f, 0}, {0, 90}, {300, 90}, "FIGHT", kGold, "GE_Search");
    EventButton(panel, "btn_close", {1, 1}, {-40, -40}, {64, 64}, "X", kRed, "GE_Mainbase");
}

// Pretends to look for an opponent, then comes back to the main base.
class Searching : public Component {
public:
    Image* spinner = nullptr;
    View* view = nullptr;
    void Update() override {
        if (!view->visible()) {
            waited_ = 0;
            return;
        }
        waited_ += GameTime().unscaledDeltaTime;
        spinner->fillAmount = waited_ / 2.5f;
        if (waited_ >= 2.5f && view->state() == ViewState::Shown)
            Context::Current().Get<GameEvents>().Send("GE_Mainbase");
    }

private:
    float waited_ = 0;
};

void BuildSearch() {
    auto& s = Screen("Search", 10, false, ViewAnimation::Fade);
    auto& bg = Element(s, "bg", {0, 0}, {0, 0}, {0, 0});
    bg.GetComponent<RectTransform>()->Stretch();
    bg.AddComponent<Image>().color = kInk;
    auto& ring = Box(bg, "ring", {0.5f, 0.5f}, {0, 60}, {180, 180}, kGold);
    ring.shape = ImageShape::Ellipse;
    ring.fillMethod = FillMethod::Radial;
    ring.fillOrigin = FillOrigin::Top;
    auto& hole = Box(bg, "hole", {0.5f, 0.5f}, {0, 60}, {140, 140}, kInk);
    hole.shape = ImageShape::Ellipse;
    Label(bg, "txt", {0.5f, 0.5f}, {0, -100}, {480, 60}, "Searching for an opponent...", 28, kWhite);
    auto& searching = s.AddComponent<Searching>();
    searching.spinner = &ring;
    searching.view = s.GetComponent<View>();
}

class ScriptedTap : public Component {
public:
    glm::vec2 at{0};
    long downFrame = 0;
    void Update() override {
        long f = GameTime().frameCount;
        if (f == downFrame) Context::Current().Get<Input>().InjectClick(at);
    }
};

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(
        argc, argv, "stickduel - screen flow", [](Context& ctx, const examples::ExampleRun& run) {
            BuildMainbase();
            BuildMissionBrief();
            BuildSearch();
            ctx.Get<Navigation>().LoadText(kGraph, "screen_flow");
            ctx.Get<Navigation>().CheckViews();
            if (run.headless) {
                auto& tap = ctx.world().CreateObject("script").AddComponent<ScriptedTap>();
                tap.at = {270, 375};  // MISSIONS
                tap.downFrame = 20;
            }
        });
}
