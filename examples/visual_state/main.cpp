// Visual states blending: three lock badges from the "Badge - Lock" template
// swing between "locked" and "unlocked" (ping-pong), each on its own easing
// curve and a little after the one above it. Beside each, its curve's name
// and a bar with the current weight of "unlocked". Colour, scale and label
// position blend; the padlock and the star switch when the weight reaches
// half; the label text follows the heavier state.
//   example_visual_state                          a window
//   example_visual_state --screenshot shot.png    headless, one PNG
#include <algorithm>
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
#include "examples/support/ui_kit.h"

using namespace engine;
using namespace examples::ui;

namespace {

// A name or a figure beside a badge.
Text& SideLabel(SceneObject& parent, glm::vec2 position, glm::vec2 size, const std::string& text,
                int fontSize, Color color) {
    return Label(parent, "label", position, size, text, fontSize, color, false, TextAnchor::MiddleLeft);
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

    auto& canvas = CanvasRoot("Canvas", true);
    Backdrop(canvas, "background", kNight);
    Label(canvas, "title", {0, 400}, {500, 60}, "VISUAL STATES", 40, kGold);

    struct Row {
        engine::Ease ease;
        const char* name;
    };
    const Row rows[] = {{engine::Ease::Linear, "linear"},
                        {engine::Ease::OutBack, "easeOutBack"},
                        {engine::Ease::Spring, "spring"}};
    for (int i = 0; i < 3; ++i) {
        float y = 210 - i * 260.0f;
        auto* badge = corelib::PrefabModule::Load("Badge - Lock", &canvas.transform());
        if (!badge) continue;
        badge->gameObject().GetComponent<RectTransform>()->anchoredPosition = {-120, y};
        auto* vs = badge->GetElementT<corelib::VisualState>("vs_lock");
        vs->easeType = rows[i].ease;
        vs->loopType = corelib::LoopType::Pingpong;
        vs->animTime = 1.2f;

        SideLabel(canvas, {140, y + 40}, {230, 40}, rows[i].name, 28, kChalk);
        auto& track = Shape(canvas, "track", {140, y - 10}, {220, 24}, kEdge, ImageShape::RoundedRectangle);
        auto& bar = Shape(track.gameObject(), "fill", {0, 0}, {220, 24}, kGold, ImageShape::RoundedRectangle);
        bar.fillMethod = FillMethod::Horizontal;
        bar.fillAmount = 0;

        auto& driver = badge->gameObject().AddComponent<BadgeDriver>();
        driver.state = vs;
        driver.bar = &bar;
        driver.percent = &SideLabel(canvas, {140, y - 50}, {230, 36}, "", 22, kMist);
        driver.delay = 0.3f * i;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel: visual states",
                                [](Context& ctx, const examples::ExampleRun&) {
                                    examples::UseContentFolder(ctx, STICKDUEL_CONTENT_DIR);
                                    Build(ctx);
                                });
}
