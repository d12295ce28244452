// The 3D world offscreen: cameras project where they should, the painter
// draws the nearer shape over the farther whatever their scene order,
// particle bursts live and fade, and screenshots are real PNG files.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/particles.h"
#include "engine/render/shapes.h"
#include "engine/render/world_shape.h"
#include "support/game_test.h"

using namespace engine;

namespace {

const Color kRed = Color::Hex(0xe03030);
const Color kBlue = Color::Hex(0x2040c0);
const Color kSky = Color::Hex(0x101820);

// Allows about 5 steps of 255 on each channel for rounding, and ignores alpha.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
}

// Opens the graphics for each test on a 540 x 960 picture, so the centre is pixel (270, 480).
// Cameras stand at z = -10 by default and look along +z, so a larger z is farther away.
class World3D : public testing_support::GameTest {
protected:
    World3D() { EXPECT_TRUE(graphics().Open()); }
    Graphics& graphics() { return ctx_.Get<Graphics>(); }

    Camera& MakeCamera(Projection p, glm::vec3 at = {0, 0, -10}) {
        auto& o = world().CreateObject("camera");
        o.transform().localPosition = at;
        auto& cam = o.AddComponent<Camera>();
        cam.projection = p;
        cam.backgroundColor = kSky;
        return cam;
    }
    WorldShape& MakeQuad(glm::vec3 at, glm::vec2 size, Color c) {
        auto& o = world().CreateObject("quad");
        o.transform().localPosition = at;
        auto& s = o.AddComponent<WorldShape>();
        s.SetQuad(size, c);
        return s;
    }
    // Captures after running a frame, so scene changes made just before the call are in the
    // picture.
    engine::Pixels Shot() {
        frame();
        return graphics().renderer()->Capture();
    }
};

TEST_F(World3D, AnOrthographicCameraMapsWorldUnitsToTheExpectedPixels) {
    auto& cam = MakeCamera(Projection::Orthographic);
    cam.orthographicSize = 4.8f;  // 960 px tall: 100 px per unit
    MakeQuad({1, 1, 0}, {1, 1}, kRed);
    auto img = Shot();
    // The quad spans x 0.5..1.5, y 0.5..1.5: pixels 320..420 across, 330..430 down.
    EXPECT_PRED2(Near, img.At(370, 380), kRed);
    // 5 px inside the lower left corner at (320, 430); the next two points lie 5 px outside the
    // left and lower edges.
    EXPECT_PRED2(Near, img.At(325, 425), kRed);
    EXPECT_PRED2(Near, img.At(315, 380), kSky);
    EXPECT_PRED2(Near, img.At(370, 435), kSky);
    glm::vec3 screen = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(screen.x, 370, 0.01);
    // Screen points count y upwards while At counts rows downwards: one unit above the centre is
    // 480 + 100 = 580, which is row 380. z is the distance in front of the camera.
    EXPECT_NEAR(screen.y, 960 - 380, 0.01);
    EXPECT_NEAR(screen.z, 10, 1e-4);
}

TEST_F(World3D, ThePainterDrawsTheNearerShapeOnTopWhateverTheSceneOrder) {
    auto& cam = MakeCamera(Projection::Perspective);
    // Made first on purpose: drawn in scene order, the blue quad would cover it. The distances
    // from the camera are 8 and 15.
    MakeQuad({0, 0, -2}, {1, 1}, kRed);    // nearer, made first
    MakeQuad({0, 0, 5}, {20, 20}, kBlue);  // farther and large
    auto img = Shot();
    EXPECT_PRED2(Near, img.At(270, 480), kRed);
    EXPECT_PRED2(Near, img.At(270, 100), kBlue);
    // Turned away, the camera sees neither.
    cam.transform().localRotation = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    img = Shot();
    EXPECT_PRED2(Near, img.At(270, 480), kSky);
}

TEST_F(World3D, PerspectiveMakesFartherThingsSmallerAndRaysGoBackThroughThem) {
    auto& cam = MakeCamera(Projection::Perspective);
    float nearWidth = cam.WorldToScreenPoint({1, 0, 0}).x - cam.WorldToScreenPoint({0, 0, 0}).x;
    float farWidth = cam.WorldToScreenPoint({1, 0, 10}).x - cam.WorldToScreenPoint({0, 0, 10}).x;
    // The planes z = 0 and z = 10 are 10 and 20 from the camera, and twice the distance halves the
    // width.
    EXPECT_NEAR(nearWidth / farWidth, 2.0f, 1e-3);
    glm::vec3 point{1.5f, -2, 4};
    glm::vec3 screen = cam.WorldToScreenPoint(point);
    Ray ray = cam.ScreenPointToRay(glm::vec2(screen));
    // Going the point's own distance along the ray lands on the point only if direction has unit
    // length and the ray really passes through it.
    glm::vec3 back = ray.origin + ray.direction * glm::length(point - ray.origin);
    EXPECT_NEAR(glm::length(back - point), 0.0f, 1e-3);
    // Unlike the ray, this gets the depth in screen.z as well, which picks the one point along the
    // line of sight.
    glm::vec3 world = cam.ScreenToWorldPoint(screen);
    EXPECT_NEAR(glm::length(world - point), 0.0f, 1e-3);
}

TEST_F(World3D, CamerasDrawInDepthOrderInsideTheirViewportsAndCullByLayer) {
    auto& full = MakeCamera(Projection::Orthographic);
    full.depth = 0;
    auto& inset = MakeCamera(Projection::Orthographic, {100, 0, -10});
    inset.depth = 1;
    // Fractions of the screen with y up, so this covers columns from 270 and rows 0 to 479. The
    // inset camera stands at x = 100, away from the quad, and its greater depth draws it over the
    // full one.
    inset.viewport = {0.5f, 0.5f, 0.5f, 0.5f};  // top-right quarter
    inset.backgroundColor = kBlue;
    auto& hidden = MakeQuad({0, 0, 0}, {1, 1}, kRed);
    hidden.gameObject().layer = 3;
    // Clears bit 3 alone, so the full camera skips layer 3 and the centre, just below the inset,
    // shows plain sky.
    full.cullingMask = ~(1u << 3);
    auto img = Shot();
    EXPECT_PRED2(Near, img.At(400, 100), kBlue);
    EXPECT_PRED2(Near, img.At(100, 100), kSky);
    EXPECT_PRED2(Near, img.At(270, 480), kSky);
}

TEST_F(World3D, LinesCapsulesCirclesAndPolygonsAllReachThePixels) {
    auto& cam = MakeCamera(Projection::Orthographic);
    cam.orthographicSize = 4.8f;
    // At 100 px per unit the line's 0.2 is 20 px: 5 px off its axis is inside, 20 px is outside.
    // The capsule's left end is at 270 - 100 - 50 = 120, between 110 and 130. The circle's outside
    // point is 75 px off both ways, about 106 from the centre, so a square would fail. At row 420
    // the triangle spans only columns 250 to 290, so 200 misses it.
    struct Case {
        const char* what;
        std::function<void(WorldShape&)> set;
        glm::ivec2 inside, outside;
    } cases[] = {
        {"line",
         [](WorldShape& s) {
             s.SetLine({-1, 0, 0}, {1, 0, 0}, 0.2f, kRed);
         },
         {200, 485},
         {200, 500}},
        {"capsule",
         [](WorldShape& s) {
             s.SetCapsule({-1, 0, 0}, {1, 0, 0}, 0.5f, kRed);
         },
         {130, 480},
         {110, 480}},
        {"circle", [](WorldShape& s) { s.SetCircle(1, kRed); }, {270, 390}, {345, 405}},
        {"polygon",
         [](WorldShape& s) {
             s.SetPolygon({{0, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, kRed);
         },
         {270, 500},
         {200, 420}},
    };
    auto& o = world().CreateObject("shape");
    auto& shape = o.AddComponent<WorldShape>();
    for (auto& c : cases) {
        // Each case reuses the one WorldShape, so a setter must replace the shape before it; a
        // leftover could colour a later outside point.
        c.set(shape);
        auto img = Shot();
        EXPECT_PRED2(Near, img.At(c.inside.x, c.inside.y), kRed) << c.what;
        EXPECT_PRED2(Near, img.At(c.outside.x, c.outside.y), kSky) << c.what;
    }
}

TEST_F(World3D, AParticleBurstFliesFadesAndEnds) {
    auto& cam = MakeCamera(Projection::Orthographic);
    cam.orthographicSize = 4.8f;
    auto& o = world().CreateObject("burst");
    auto& burst = o.AddComponent<ParticleBurst>();
    burst.count = 30;
    burst.lifetime = 0.5f;
    burst.size = 0.3f;
    burst.gravity = {0, 0, 0};
    burst.color = kRed;
    // The same as the start colour, so a change of colour over the lifetime can't take particles
    // out of the red count.
    burst.endColor = kRed;
    EXPECT_FALSE(burst.isPlaying());
    burst.Play();
    EXPECT_EQ(burst.aliveCount(), 30);
    auto img = Shot();
    int red = 0;
    // Counts red pixels within one unit of the centre, as no single pixel is sure to be covered by
    // a flying particle.
    for (int y = 380; y < 580; ++y)
        for (int x = 170; x < 370; ++x) red += Near(img.At(x, y), kRed);
    EXPECT_GT(red, 100);
    // 0.6 is past the lifetime of 0.5, so the whole burst must be over.
    tick(0.6);
    EXPECT_FALSE(burst.isPlaying());
    img = Shot();
    EXPECT_PRED2(Near, img.At(270, 480), kSky);
}

TEST_F(World3D, AScreenshotIsAPngOfTheFrame) {
    MakeCamera(Projection::Orthographic);
    MakeQuad({0, 0, 0}, {100, 100}, kRed);
    auto file = TempFolder() / "shot.png";
    // This only asks; the file is there after the next frame.
    graphics().RequestScreenshot(file);
    frame();
    ASSERT_TRUE(std::filesystem::exists(file));
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 540);
    EXPECT_EQ(s->h, 960);
    SDL_FreeSurface(s);
    EXPECT_TRUE(log_.Has(LogLevel::Info, "Screenshot saved: " + file.string()));
}

TEST_F(World3D, WithNobodyWatchingOnlyTheScreenshotFrameIsDrawn) {
    MakeCamera(Projection::Orthographic);
    MakeQuad({0, 0, 0}, {100, 100}, kRed);
    graphics().drawOnlyForScreenshots = true;
    frames(3);
    EXPECT_EQ(graphics().framesRendered(), 0);
    auto file = TempFolder() / "shot.png";
    graphics().RequestScreenshot(file);
    frame();
    EXPECT_EQ(graphics().framesRendered(), 1);
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(Near(graphics().renderer()->Capture().At(270, 480), kRed));
    // The request was used up by the frame before, so this one is not drawn and the count stays at
    // 1.
    frame();
    EXPECT_EQ(graphics().framesRendered(), 1);
}

TEST(Shapes, ClippingKeepsTheRightShareOfTheArea) {
    // Sums the triangles as half the absolute cross product of two sides, so winding doesn't
    // matter. Each index triple is one triangle, and the total is the true area only if none
    // overlap.
    auto area = [](const Mesh2D& m) {
        float a = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            glm::vec2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                      r = m.vertices[m.indices[i + 2]].position;
            a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
        }
        return a;
    };
    Mesh2D rect;
    shapes::AppendRect(rect, {0, 0, 100, 50}, 0, Color::White());
    // The normal points to the side that is kept: x below 25 leaves 25 x 50 = 1250, and y above 10
    // leaves 100 x 40 = 4000.
    EXPECT_NEAR(area(shapes::ClipHalfPlane(rect, {25, 0}, {-1, 0})), 1250, 1e-2);
    EXPECT_NEAR(area(shapes::ClipHalfPlane(rect, {0, 10}, {0, 1})), 4000, 1e-2);
    EXPECT_TRUE(shapes::ClipHalfPlane(rect, {200, 0}, {1, 0}).empty());
    Mesh2D circle;
    shapes::AppendCircle(circle, {0, 0}, 10, Color::White());
    // Compared with the mesh's own area, not pi r squared, because the circle is a polygon and
    // slightly smaller.
    EXPECT_NEAR(area(shapes::ClipHalfPlane(circle, {0, 0}, {0, 1})), area(circle) / 2, 1e-2);
    Mesh2D capsule;
    shapes::AppendCapsule(capsule, {0, 0}, {10, 0}, 1, 1, Color::White());
    // A 10 x 2 middle plus two half circles of radius 1.
    EXPECT_NEAR(area(capsule), 20 + 3.14159f, 0.2);  // round ends are polygons
}

}  // namespace
