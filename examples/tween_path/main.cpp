// A tween path: a dot runs a smooth Catmull-Rom curve through six marked
// points and back (yoyo loops), leaving a fading trail of where it has been.
//   example_tween_path                          a window
//   example_tween_path --screenshot shot.png    headless, one PNG
#include <array>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"

using namespace engine;
using namespace examples::ui;

namespace {

// Pinned by its centre at a point of the screen (bottom-left origin).
Image& Dot(SceneObject& parent, const char* name, glm::vec2 at, float size, Color color) {
    return Shape(parent, name, {0, 0}, at, {size, size}, color, ImageShape::Ellipse);
}

// Every few frames the oldest trail dot jumps to where the runner is; older
// dots are smaller and fainter.
class Trail : public Component {
public:
    Transform* runner = nullptr;
    std::vector<Image*> dots;

    void LateUpdate() override {
        if (++frame_ % 2 != 0 || dots.empty()) return;
        next_ = (next_ + 1) % dots.size();
        dots[next_]->transform().localPosition = runner->localPosition;
        for (size_t age = 0; age < dots.size(); ++age) {
            Image* d = dots[(next_ + dots.size() - age) % dots.size()];
            float fresh = 1.0f - static_cast<float>(age) / dots.size();
            d->color = kGold.WithAlpha(0.75f * fresh);
            d->transform().localScale = glm::vec3(0.35f + 0.65f * fresh, 0.35f + 0.65f * fresh, 1);
        }
    }

private:
    size_t next_ = 0;
    long frame_ = 0;
};

void Build() {
    auto& world = CurrentWorld();
    auto& canvas = CanvasRoot("Canvas", false);
    auto& bg = Backdrop(canvas, "background", kNight);

    Label(bg, "title", {0, 0}, {270, 880}, {520, 70}, "TWEEN PATH", 46, kGold);
    Label(bg, "subtitle", {0, 0}, {270, 830}, {520, 40}, "Catmull-Rom through six points, there and back", 20,
          kMist, false);

    const std::array<glm::vec3, 6> points{
        {{90, 170, 0}, {430, 260, 0}, {120, 420, 0}, {400, 520, 0}, {150, 650, 0}, {440, 740, 0}}};
    Dot(bg, "halo", {270, 455}, 500, kHalo);
    for (size_t i = 0; i < points.size(); ++i) {
        glm::vec2 at(points[i]);
        Dot(bg, "marker", at, 30, kEdge);
        Dot(bg, "pin", at, 10, kMist);
        Label(bg, "index", {0, 0}, at + glm::vec2(0, 34), {40, 30}, std::to_string(i + 1), 20, kMist);
    }

    // The trail sits under the runner: both are offsets from the bottom-left corner.
    auto& trail = world.CreateObject("trail", &bg);
    trail.AddComponent<RectTransform>().Stretch();
    std::vector<Image*> dots;
    for (int i = 0; i < 36; ++i) {
        auto& d = Dot(trail, "trailDot", {0, 0}, 18, kGold.WithAlpha(0));
        d.transform().localPosition = points[0];
        dots.push_back(&d);
    }
    auto& runner = Dot(bg, "runner", {0, 0}, 30, kChalk);
    runner.transform().localPosition = points[0];

    auto& t = trail.AddComponent<Trail>();
    t.runner = &runner.transform();
    t.dots = std::move(dots);

    Tween::LocalPath(runner.transform(), {points.begin(), points.end()}, 3.0f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - tween path",
                                [](Context&, const examples::ExampleRun&) { Build(); });
}
