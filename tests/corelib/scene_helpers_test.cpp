/*
 * Checks the small scene helpers: the jump curve, an object attached to another, the easing camera
 * and the component that carries fog, light and sky settings. The curve is plain arithmetic and is
 * tested without a world. The others are components: a test fills their fields, runs frames or
 * activates their object, then reads the resulting transforms or the shared render settings. The
 * frame calls matter, since following happens during a frame and destroyed objects go at its end.
 */
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "corelib/attach.h"
#include "corelib/camera_follow.h"
#include "corelib/components.h"
#include "corelib/env_system.h"
#include "corelib/parabol.h"
#include "engine/content/scenes.h"
#include "engine/core/render_settings.h"
#include "engine/core/world.h"
#include "support/game_test.h"

namespace {

using corelib::Parabol;
using testing_support::GameTest;

// The curve runs over t from 0 to 1, and its top lies hJump above the higher of the two ends. From
// 1 to 3 with a jump of 1 the top is at 4.
TEST(ParabolTest, StartsAndEndsOnItsHeightsWithTheTopAtTheJump) {
    struct Case {
        float hA, hB, hJump;
    };
    for (auto c : {Case{0, 0, 2}, Case{1, 3, 1}, Case{3, 1, 1}, Case{-2, 5, 0.5f}, Case{2, 2, 0.001f}}) {
        SCOPED_TRACE(testing::Message() << c.hA << " -> " << c.hB << " jump " << c.hJump);
        Parabol p = Parabol::Calculate(c.hA, c.hB, c.hJump);
        EXPECT_NEAR(p.GetY(0), c.hA, 1e-4);
        EXPECT_NEAR(p.GetY(1), c.hB, 1e-4);
        // The slope v0 + g * t is zero at the top. For heights 0 and 0 with a jump of 2, v0 is 8
        // and g is -16, which puts the top at t = 0.5.
        float tTop = -p.v0 / p.g;
        EXPECT_GE(tTop, 0.0f);
        EXPECT_LE(tTop, 1.0f);
        EXPECT_NEAR(p.GetY(tTop), std::max(c.hA, c.hB) + c.hJump, 1e-4);
    }
    EXPECT_NEAR(Parabol::Calculate(0, 0, 2).GetY(0.5f), 2.0f, 1e-5);
}

class SceneHelperTest : public GameTest {};

TEST_F(SceneHelperTest, AttachFollowsTheTargetInItsLocalSpace) {
    auto& target = world().CreateObject("target");
    auto& rider = world().CreateObject("rider");
    auto& a = rider.AddComponent<corelib::Attach>();
    a.target = &target;
    a.offset = {0, 0, 2};
    target.transform().localPosition = {1, 0, 0};
    // A quarter turn about y carries the target's +z onto the world's +x, so the offset of 2 along
    // z puts the rider at x = 1 + 2 = 3 and z = 0.
    target.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    frame();
    glm::vec3 p = rider.transform().position();
    EXPECT_NEAR(p.x, 3, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    EXPECT_NEAR(glm::dot(rider.transform().rotation(), target.transform().rotation()), 1.0f, 1e-5);

    a.rotation = false;
    // With the target unturned the offset points along the world's z again, so the position
    // changes while the rider keeps its old quarter turn.
    target.transform().localRotation = glm::quat(1, 0, 0, 0);
    frame();
    EXPECT_NEAR(rider.transform().position().z, 2, 1e-5);
    EXPECT_NEAR(glm::angle(rider.transform().rotation()), glm::radians(90.0f), 1e-4) << "rotation left alone";

    a.isAttached = false;
    // The target moves far away, yet the rider stays at x = 1, where the last attached frame left
    // it.
    target.transform().localPosition = {9, 9, 9};
    frame();
    EXPECT_NEAR(rider.transform().position().x, 1, 1e-5);

    a.isAttached = true;
    world().Destroy(target);
    frame();  // still there until the end of this frame
    glm::vec3 last = rider.transform().position();
    EXPECT_NEAR(last.x, 9, 1e-5);
    frame();
    EXPECT_EQ(rider.transform().position(), last) << "a destroyed target leaves the object where it was";
}

TEST_F(SceneHelperTest, CameraFollowEasesEachAxisByItsSpeed) {
    auto& cam = world().CreateObject("cam");
    auto& hero = world().CreateObject("hero");
    auto& f = cam.AddComponent<corelib::CameraFollow>();
    f.cameraTransform = &cam;
    f.followTarget = &hero;
    cam.transform().localPosition = {0, 5, -10};
    // Stores the camera's position relative to its target. With the hero at the origin that is the
    // camera's own position.
    f.ReadOffset();
    EXPECT_EQ(f.offset, glm::vec3(0, 5, -10));

    f.speed = {1, 0, 100};
    // The goal is now the hero plus the offset, (10, 15, 0). Each axis covers speed times frame
    // time of its remaining distance: x goes from 0 to 10 * 0.25 = 2.5.
    hero.transform().localPosition = {10, 10, 10};
    frame(0.25);
    glm::vec3 p = cam.transform().position();
    EXPECT_NEAR(p.x, 2.5f, 1e-4) << "a quarter of the way at speed 1 over 0.25 s";
    EXPECT_NEAR(p.y, 5.0f, 1e-4) << "speed 0 never moves";
    EXPECT_NEAR(p.z, 0.0f, 1e-4) << "the factor is clamped to 1: straight to the goal";

    f.follow = false;
    // Were it still following, x would go on to 2.5 + 7.5 * 0.25 = 4.375.
    frame(0.25);
    EXPECT_NEAR(cam.transform().position().x, 2.5f, 1e-4);
}

TEST_F(SceneHelperTest, EnvSystemWritesOnEnableAndReadsBack) {
    auto& settings = ctx_.Get<engine::RenderSettings>();
    auto& holder = world().CreateObject("env");
    // The object is inactive while the fields are filled, because enabling the component is what
    // writes them to the render settings.
    holder.SetActive(false);
    auto& env = holder.AddComponent<corelib::EnvSystem>();
    // The values are, in order: enabled, colour, density, end distance, mode, start distance.
    env.fogInfo = {true, {1, 0, 0, 1}, 0.2f, 50, engine::FogExponential, 5};
    env.lightInfo.ambientIntensity = 0.3f;
    env.lightInfo.ambientMode = engine::AmbientGradient;
    env.lightInfo.ambientSkyColor = {0, 0, 1, 1};
    env.skyboxInfo.matSkybox = "sky_desert";
    holder.SetActive(true);
    EXPECT_TRUE(settings.fog);
    EXPECT_EQ(settings.fogColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(settings.fogEndDistance, 50);
    EXPECT_EQ(settings.fogStartDistance, 5);
    EXPECT_EQ(settings.fogMode, engine::FogExponential);
    EXPECT_EQ(settings.ambientIntensity, 0.3f);
    EXPECT_EQ(settings.ambientMode, engine::AmbientGradient);
    EXPECT_EQ(settings.ambientSkyColor, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(settings.skybox, "sky_desert");

    auto& other = world().CreateObject("other");
    other.SetActive(false);
    auto& snap = other.AddComponent<corelib::EnvSystem>();
    // Without this, enabling the second component would overwrite the settings with its own
    // defaults, and Read would have nothing of the first to bring back.
    snap.applyWhenEnabled = false;
    other.SetActive(true);
    EXPECT_TRUE(settings.fog) << "not applied when enabled";
    snap.Read();
    EXPECT_EQ(snap.fogInfo.fogDensity, 0.2f);
    EXPECT_EQ(snap.lightInfo.ambientSkyColor, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(snap.skyboxInfo.matSkybox, "sky_desert");
}

TEST_F(SceneHelperTest, EnvSystemFieldsBindFromNestedContent) {
    corelib::RegisterComponents();
    corelib::RegisterComponents();  // twice is harmless
    auto built =
        engine::BuildTree(nlohmann::json::parse(R"({"name": "env", "components": [{"type": "EnvSystem",
        "fields": {"fogInfo": {"enable": true, "fogColor": "#336699", "fogMode": 2},
                   "lightInfo": {"ambientIntensity": 0.5}, "skyboxInfo": {"matSkybox": "sky_night"}}}]})"),
                          nullptr, {"env.json", ""});
    auto& s = ctx_.Get<engine::RenderSettings>();
    EXPECT_TRUE(s.fog);
    // The colour text is read as hex pairs: 0x99 is 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(s.fogColor.b, 0x99 / 255.0f, 1e-6);
    EXPECT_EQ(s.fogMode, 2);
    EXPECT_EQ(s.ambientIntensity, 0.5f);
    EXPECT_EQ(s.skybox, "sky_night");
}

}  // namespace
