// The loading screen, built in code: a flat background, the title, a little
// stickman emblem made of UI images, and a loading bar whose fill amount
// follows a fake loading progress.
//   example_loading_screen                          a window
//   example_loading_screen --screenshot shot.png    headless, one PNG
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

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

// Turns a shape about its centre, in degrees.
Image& Tilted(Image& image, float degrees) {
    image.transform().localRotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    return image;
}

// Pretends to load: the bar fills over three seconds, then starts again.
class FakeLoading : public Component {
public:
    Image* fill = nullptr;
    Text* percent = nullptr;
    void Update() override {
        progress_ += GameTime().deltaTime / 3.0f;
        if (progress_ > 1.2f) progress_ = 0;
        float shown = std::clamp(progress_, 0.0f, 1.0f);
        fill->fillAmount = shown;
        percent->text = shown >= 1 ? "READY!" : "LOADING... " + std::to_string(int(shown * 100)) + "%";
    }

private:
    float progress_ = 0;
};

void Build() {
    auto& canvas = CanvasRoot("LoadingCanvas", true);
    auto& bg = Backdrop(canvas, "background", kNight);

    Shape(bg, "halo", {0, 300}, {520, 520}, kHalo, ImageShape::Ellipse);
    Shape(bg, "ground", {0, -440}, {540, 80}, kInk);

    // The emblem: a stickman with his gun drawn, standing on the halo.
    auto& man = Element(bg, "emblem", {0, 300}, {200, 260});
    Shape(man, "head", {0, 95}, {56, 56}, kChalk, ImageShape::Ellipse);
    Shape(man, "body", {0, 20}, {12, 100}, kChalk, ImageShape::RoundedRectangle);
    Tilted(Shape(man, "armBack", {-22, 45}, {12, 60}, kChalk, ImageShape::RoundedRectangle), -35);
    Tilted(Shape(man, "armGun", {34, 58}, {70, 12}, kChalk, ImageShape::RoundedRectangle), 8);
    Tilted(Shape(man, "gun", {76, 66}, {34, 14}, kGold, ImageShape::RoundedRectangle), 8);
    Tilted(Shape(man, "legLeft", {-18, -50}, {12, 76}, kChalk, ImageShape::RoundedRectangle), -20);
    Tilted(Shape(man, "legRight", {18, -50}, {12, 76}, kChalk, ImageShape::RoundedRectangle), 20);

    Label(bg, "title", {0, 90}, {520, 90}, "STICK DUEL", 68, kGold);
    Label(bg, "subtitle", {0, 30}, {520, 40}, "train  \xC2\xB7  upgrade  \xC2\xB7  duel", 26, kMist, false);

    // The bar: an edge, the track, and the fill image whose fill amount moves.
    auto& bar = Element(bg, "loadingBar", {0.5f, 0.0f}, {0, 250}, {420, 44});
    Shape(bar, "edge", {0, 0}, {428, 52}, kEdge, ImageShape::RoundedRectangle);
    Shape(bar, "track", {0, 0}, {420, 44}, kInk, ImageShape::RoundedRectangle);
    auto& fill = Shape(bar, "fillbar", {0, 0}, {412, 36}, kGold, ImageShape::RoundedRectangle);
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = FillOrigin::Left;
    fill.fillAmount = 0;
    auto& percent = Label(bar, "percent", {0.5f, 1.0f}, {0, 32}, {420, 36}, "", 24, kChalk);

    Label(bg, "tip", {0.5f, 0.0f}, {0, 110}, {460, 70}, "Tip: tap faster to train faster!", 21, kMist, false);

    auto& loader = canvas.AddComponent<FakeLoading>();
    loader.fill = &fill;
    loader.percent = &percent;
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - loading screen",
                                [](Context&, const examples::ExampleRun&) { Build(); });
}
