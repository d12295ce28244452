// A camera over a small 3D duel ground: two stickmen made of capsules,
// lines and circles, a particle burst at the hero's muzzle, and the UI on
// top: both fighters' health bars and a FIRE button that shoots.
//   example_duel_scene                          a window: click FIRE
//   example_duel_scene --screenshot shot.png    headless: FIRE is tapped once
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/world_shape.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "examples/support/example_app.h"
#include "examples/support/ui_kit.h"

using namespace engine;
using namespace examples::ui;

namespace {

// Makes a child object with one WorldShape on it and returns the shape, so the caller sets the
// geometry in the same statement. Points given to it are relative to the parent, so moving the
// parent moves the whole figure.
WorldShape& Part(SceneObject& parent, const char* name) {
    return CurrentWorld().CreateObject(name, &parent).AddComponent<WorldShape>();
}

// A stickman standing at `x`, facing +x (facing 1) or -x (-1), gun arm raised.
SceneObject& Stickman(const char* name, float x, float facing, Color color) {
    auto& root = CurrentWorld().CreateObject(name);
    root.transform().localPosition = {x, 0, 0};
    // Multiplying the x offsets by this sign mirrors the limbs. The gun's far end, 0.85, lands at
    // -1.5 + 0.85 = -0.65 for the hero and at 1.5 - 0.85 = 0.65 for the enemy. Any value but 1 or
    // -1 would also stretch the figure sideways.
    const float f = facing;
    Part(root, "legLeft").SetCapsule({0, 0.95f, 0}, {-0.28f * f, 0.05f, 0}, 0.07f, color);
    Part(root, "legRight").SetCapsule({0, 0.95f, 0}, {0.25f * f, 0.05f, 0.05f}, 0.07f, color);
    Part(root, "body").SetCapsule({0, 0.95f, 0}, {0, 1.6f, 0}, 0.08f, color);
    Part(root, "armBack").SetCapsule({0, 1.5f, 0}, {-0.3f * f, 1.1f, 0}, 0.06f, color);
    Part(root, "armGun").SetCapsule({0, 1.5f, 0}, {0.6f * f, 1.52f, 0}, 0.06f, color);
    auto& gun = Part(root, "gun");
    gun.SetLine({0.55f * f, 1.56f, 0}, {0.85f * f, 1.56f, 0}, 0.1f, kGun);
    // The gun and the arm overlap between 0.55 and 0.6 at the same depth, so a small bias settles
    // which is in front.
    gun.sortBias = -0.01f;
    auto& head = CurrentWorld().CreateObject("head", &root);
    head.transform().localPosition = {0, 1.85f, 0};
    head.AddComponent<WorldShape>().SetCircle(0.22f, color);
    return root;
}

// Returns the fill image, not the bar, because its fillAmount is what shows the health. The fill
// is 8 units smaller than the track each way, which leaves a rim of 4.
Image& HealthBar(SceneObject& hud, const char* name, float x, const std::string& who, Color color) {
    auto& bar = Element(hud, name, {0.5f, 1}, {x, -70}, {230, 30});
    Shape(bar, "track", {0, 0}, {230, 30}, kInk.WithAlpha(0.7f), ImageShape::RoundedRectangle);
    auto& fill = Shape(bar, "fill", {0, 0}, {222, 22}, color, ImageShape::RoundedRectangle);
    fill.fillMethod = FillMethod::Horizontal;
    // The bar left of centre keeps its left end and the other its right end, so both empty from
    // the middle of the screen outwards.
    fill.fillOrigin = x < 0 ? FillOrigin::Left : FillOrigin::Right;
    Label(bar, "who", {0.5f, 1}, {0, 22}, {230, 30}, who, 22, kInk);
    return fill;
}

void Build(const examples::ExampleRun& run) {
    auto& world = CurrentWorld();
    auto& camObject = world.CreateObject("camera");
    camObject.transform().localPosition = {0, 2.6f, -11.0f};
    // Six degrees down over the 11 units to the fighters lowers the centre of the view by about
    // 1.16, from 2.6 to 1.44, near chest height.
    camObject.transform().localRotation = glm::angleAxis(glm::radians(6.0f), glm::vec3(1, 0, 0));
    auto& cam = camObject.AddComponent<Camera>();
    cam.backgroundColor = kSky;
    cam.fieldOfView = 50;

    auto& sun = world.CreateObject("sun");
    sun.transform().localPosition = {6.0f, 9.5f, 30};
    sun.AddComponent<WorldShape>().SetCircle(1.6f, kSun);
    auto& hills = world.CreateObject("hills");
    hills.AddComponent<WorldShape>().SetPolygon(
        {{-30, 0, 25}, {-12, 5, 25}, {0, 3, 25}, {14, 6, 25}, {30, 0, 25}}, kHill);
    auto& ground = world.CreateObject("ground");
    ground.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
    // Laid flat, the quad's 50.5 of height becomes depth: centred here it runs from z = -10.5,
    // just ahead of the camera, to 40, beyond the hills and the sun.
    ground.transform().localPosition = {0, 0, 14.75f};
    ground.AddComponent<WorldShape>().SetQuad({80, 50.5f}, kGround);
    ground.GetComponent<WorldShape>()->sortBias = 100;  // always the floor

    Stickman("hero", -1.5f, 1, kHero);
    Stickman("enemy", 1.5f, -1, kEnemy);

    auto& muzzle = world.CreateObject("muzzle");
    // Just past the end of the hero's gun (x = -0.65) and at its height; change it together with
    // the gun line in Stickman.
    muzzle.transform().localPosition = {-1.5f + 0.9f, 1.56f, 0};
    auto& burst = muzzle.AddComponent<ParticleBurst>();
    burst.count = 40;
    burst.speed = 2.5f;
    burst.lifetime = 0.7f;
    burst.size = 0.07f;
    burst.gravity = {0, -2, 0};

    auto& canvas = CanvasRoot("HudCanvas", true);
    HealthBar(canvas, "heroHealth", -135, "YOU", Color::Hex(0x27ae60));
    auto& enemyHealth = HealthBar(canvas, "enemyHealth", 135, "ENEMY", kEnemy);
    auto& shots = Label(canvas, "shots", {0.5f, 1}, {0, -150}, {400, 50}, "Tap FIRE to shoot", 26, kInk);

    auto& fire = Element(canvas, "btnFire", {0.5f, 0}, {0, 140}, {300, 96});
    Shape(fire, "shadow", {0, -8}, {300, 96}, kGoldDeep, ImageShape::RoundedRectangle).raycastTarget = false;
    auto& face = Shape(fire, "face", {0, 0}, {300, 96}, kGold, ImageShape::RoundedRectangle);
    Label(fire, "label", {0, 0}, {300, 96}, "FIRE!", 44, kInk);
    auto& button = fire.AddComponent<Button>();
    button.targetGraphic = &face;
    // The captured references name objects the world holds, not locals of Build, so they still
    // work after it returns. The count lives in the closure, hence mutable.
    button.onClick.AddListener([&burst, &enemyHealth, &shots, count = 0]() mutable {
        burst.Play();
        // An eighth per hit empties a full bar in exactly eight; further taps stay at 0 and keep
        // the winning text.
        enemyHealth.fillAmount = std::max(0.0f, enemyHealth.fillAmount - 0.125f);
        ++count;
        shots.text = enemyHealth.fillAmount <= 0 ? "YOU WIN!" : "Shots: " + std::to_string(count);
    });

    if (run.headless) {
        // FIRE is tapped a little before the screenshot.
        auto& tap = canvas.AddComponent<ScriptedTaps>();
        // Must match the FIRE button's place, 140 above the bottom centre, or the tap misses.
        tap.at = {270, 140};
        // Counted back from the last frame: in a 60-frame run the press comes at 46 and, held for
        // 6, leaves about 8 frames for the burst to spread.
        tap.downFrames = {run.frames - 14};
        tap.holdFrames = 6;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample(argc, argv, "stickduel - duel scene",
                                [](Context&, const examples::ExampleRun& run) { Build(run); });
}
