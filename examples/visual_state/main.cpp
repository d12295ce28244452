// Visual states blending: three lock badges from the "Badge - Lock" template
// swing between "locked" and "unlocked" (ping-pong), each on its own easing
// curve and a little after the one above it. Beside each, its curve's name
// and a bar with the current weight of "unlocked". Colour, scale and label
// position blend; the padlock and the star switch when the weight reaches
// half; the label text follows the heavier state.
//   example_visual_state                          a window
//   example_visual_state --screenshot shot.png    headless, one PNG
#include <algorithm>
#include <cstdlib>
#include <string>

#include "corelib/components.h"
#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"

using namespace engine;

namespace {

const Color kNight = Color::Hex(0x1b2340);
const Color kChalk = Color::Hex(0xf5f7ff);
const Color kMist = Color::Hex(0x9fb3d9);
const Color kGold = Color::Hex(0xffd23f);
const Color kEdge = Color::Hex(0x3a4a80);

SceneObject& Element(SceneObject& parent, const char* name, glm::vec2 position, glm::vec2 size) {
    auto& o = CurrentWorld().CreateObject(name, &parent);
    o.AddComponent<RectTransform>().Place({0.5f, 0.5f}, position, size);
    return o;
}

Text& Label(SceneObject& parent, glm::vec2 position, glm::vec2 size, const std::string& text, int fontSize,
            Color color) {
    auto& t = Element(parent, "label", position, size).AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = TextAnchor::MiddleLeft;
    return t;
}

// Starts its badge's ping-pong after a delay and shows the blend weight.
class BadgeDriver : public Component {
public:
    corelib::VisualState* state = nullptr;
    Image* bar = nullptr;
    Text* percent = nullptr;
    float delay = 0;

    void Update() override {
        elapsed_ += GameTime().deltaTime;
        if (!started_ && elapsed_ >= delay) {
            started_ = true;
            state->SetState("unlocked");
        }
        auto w = state->Weights();
        // Back and spring curves overshoot a little; the bar shows 0..100%.
        float open = std::clamp(w.size() > 1 ? w[1] : 0.0f, 0.0f, 1.0f);
        bar->fillAmount = open;
        percent->text = std::to_string(static_cast<int>(open * 100 + 0.5f)) + "% unlocked";
    }

private:
    float elapsed_ = 0;
    bool started_ = false;
};

void Build(Context& ctx) {
    corelib::RegisterComponents();
    for (auto& e : Templates::Current().LoadFolder(ctx.paths().content / "templates")) (void)e;  // logged

    auto& canvas = CurrentWorld().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    auto& bg = CurrentWorld().CreateObject("background", &canvas);
    bg.AddComponent<RectTransform>().Stretch();
    bg.AddComponent<Image>().color = kNight;

    auto& title = Element(canvas, "title", {0, 400}, {500, 60}).AddComponent<Text>();
    title.text = "VISUAL STATES";
    title.fontSize = 40;
    title.bold = true;
    title.color = kGold;

    struct Row {
        corelib::EaseType ease;
        const char* name;
    };
    const Row rows[] = {{corelib::EaseType::linear, "linear"},
                        {corelib::EaseType::easeOutBack, "easeOutBack"},
                        {corelib::EaseType::spring, "spring"}};
    for (int i = 0; i < 3; ++i) {
        float y = 210 - i * 260.0f;
        auto* badge = corelib::PrefabModule::Load("Badge - Lock", &canvas.transform());
        if (!badge) continue;
        badge->gameObject().GetComponent<RectTransform>()->anchoredPosition = {-120, y};
        auto* vs = badge->GetElementT<corelib::VisualState>("vs_lock");
        vs->easeType = rows[i].ease;
        vs->loopType = corelib::LoopType::Pingpong;
        vs->animTime = 1.2f;

        Label(canvas, {140, y + 40}, {230, 40}, rows[i].name, 28, kChalk);
        auto& track = Element(canvas, "track", {140, y - 10}, {220, 24});
        auto& trackImage = track.AddComponent<Image>();
        trackImage.color = kEdge;
        trackImage.shape = ImageShape::RoundedRectangle;
        trackImage.cornerRadius = 12;
        auto& fill = Element(track, "fill", {0, 0}, {220, 24});
        auto& bar = fill.AddComponent<Image>();
        bar.color = kGold;
        bar.shape = ImageShape::RoundedRectangle;
        bar.cornerRadius = 12;
        bar.fillMethod = FillMethod::Horizontal;
        bar.fillAmount = 0;

        auto& driver = badge->gameObject().AddComponent<BadgeDriver>();
        driver.state = vs;
        driver.bar = &bar;
        driver.percent = &Label(canvas, {140, y - 50}, {230, 36}, "", 22, kMist);
        driver.delay = 0.3f * i;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel: visual states",
                                [](Context& ctx, const examples::ExampleRun&) {
                                    const char* env = std::getenv("STICKDUEL_CONTENT");
                                    ctx.paths().content = env && *env ? env : STICKDUEL_CONTENT_DIR;
                                    Build(ctx);
                                });
}
