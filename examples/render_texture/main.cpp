// Render textures: a portrait camera off to the side of the world looks at a
// turning stickman and draws him into a 160x160 picture; the UI shows that
// picture three times, as a square, a rounded card and a round badge, each
// frame's view the same frame. The world's own camera shows a plain sky.
//   example_render_texture                          a window
//   example_render_texture --screenshot shot.png    headless, one PNG
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/world_shape.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"

using namespace engine;
using namespace examples::ui;

namespace {

// Turns its object about y, a quarter turn a second.
class Turntable : public Component {
public:
    void Update() override {
        angle_ += 90.0f * GameTime().deltaTime;
        transform().localRotation = glm::angleAxis(glm::radians(angle_), glm::vec3(0, 1, 0));
    }

private:
    float angle_ = 20;
};

WorldShape& Part(SceneObject& parent, const char* name) {
    return CurrentWorld().CreateObject(name, &parent).AddComponent<WorldShape>();
}

void Build() {
    World& world = CurrentWorld();
    // The studio, far from where the world's camera looks.
    auto& studio = world.CreateObject("studio");
    studio.transform().localPosition = {1000, 0, 0};
    auto& hero = world.CreateObject("hero", &studio);
    hero.AddComponent<Turntable>();
    Part(hero, "legLeft").SetCapsule({0, 0.95f, 0}, {-0.25f, 0.05f, 0}, 0.07f, kHero);
    Part(hero, "legRight").SetCapsule({0, 0.95f, 0}, {0.25f, 0.05f, 0}, 0.07f, kHero);
    Part(hero, "body").SetCapsule({0, 0.95f, 0}, {0, 1.55f, 0}, 0.08f, kHero);
    Part(hero, "armLeft").SetCapsule({0, 1.45f, 0}, {-0.35f, 1.05f, 0}, 0.06f, kHero);
    Part(hero, "armRight").SetCapsule({0, 1.45f, 0}, {0.45f, 1.5f, 0.1f}, 0.06f, kHero);
    auto& head = world.CreateObject("head", &hero);
    head.transform().localPosition = {0, 1.8f, 0};
    head.AddComponent<WorldShape>().SetCircle(0.2f, kHero);
    auto& band = world.CreateObject("headband", &head);
    band.transform().localPosition = {0, 0.06f, -0.01f};
    band.AddComponent<WorldShape>().SetQuad({0.42f, 0.08f}, kBulletRed);

    auto picture = std::make_shared<RenderTexture>(160, 160);
    auto& camObject = world.CreateObject("portrait camera", &studio);
    camObject.transform().localPosition = {0, 1.1f, -5};
    auto& portrait = camObject.AddComponent<Camera>();
    portrait.projection = Projection::Orthographic;
    portrait.orthographicSize = 1.1f;
    portrait.backgroundColor = kMist;
    portrait.targetTexture = picture;

    auto& skyObject = world.CreateObject("world camera");
    skyObject.transform().localPosition = {0, 0, -10};
    skyObject.AddComponent<Camera>().backgroundColor = kNight;

    auto& canvas = CanvasRoot("Canvas", false);
    Label(canvas, "title", {0, 380}, {492, 60}, "RENDER TEXTURE", 48, kGold);
    Label(canvas, "hint", {0, 320}, {492, 40}, "one camera, one picture, three images", 18, kMist, false);
    struct Frame {
        const char* name;
        ImageShape shape;
        glm::vec2 at;
        float size;
    };
    const Frame frames[] = {{"SQUARE", ImageShape::Rectangle, {0, 100}, 280},
                            {"CARD", ImageShape::RoundedRectangle, {-128, -240}, 200},
                            {"BADGE", ImageShape::Ellipse, {128, -240}, 200}};
    for (const auto& f : frames) {
        Shape(canvas, "edge", f.at, glm::vec2(f.size + 8), kEdge, f.shape, 28);
        auto& image = Shape(canvas, f.name, f.at, glm::vec2(f.size), kWhite, f.shape, 24);
        image.renderTexture = picture;
        Label(canvas, "label", f.at - glm::vec2(0, f.size / 2 + 28), {200, 32}, f.name, 24, kChalk);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel: render texture",
                                [](Context&, const examples::ExampleRun&) { Build(); });
}
