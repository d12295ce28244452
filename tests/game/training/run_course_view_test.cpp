// What the player sees of the run course: the training as the game scene
// holds it, seen through its world camera under the main base screen. The
// runner's whole figure must stay in the world view (below the top buttons,
// above the bottom panel) and the camera must never enter a prop of the
// course (a gate's posts and banner, an obstacle), whatever the pace: left
// alone (with the failed jumps that stop him), tapping, and tapping in bursts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "corelib/prefab_module.h"
#include "engine/content/tree.h"
#include "engine/render/camera.h"
#include "engine/render/world_shape.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/battle/content_fixture.h"
#include "game/training/run_controller.h"
#include "game/training/run_map_loop.h"
#include "game/training/run_obstacle_loop.h"
#include "game/training/tap_control.h"

namespace {

constexpr float kScreenHeight = 960;

// A box in screen pixels, y down (as a screenshot).
struct Box {
    float left = std::numeric_limits<float>::max(), top = left;
    float right = std::numeric_limits<float>::lowest(), bottom = right;
    void Add(glm::vec2 p) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    bool Inside(const Box& outer) const {
        return left <= right && left >= outer.left && right <= outer.right && top >= outer.top &&
               bottom <= outer.bottom;
    }
    std::string Text() const {
        return "x " + std::to_string(int(left)) + ".." + std::to_string(int(right)) + ", y " +
               std::to_string(int(top)) + ".." + std::to_string(int(bottom));
    }
};

// A box in the world.
struct WorldBox {
    glm::vec3 low{std::numeric_limits<float>::max()}, high{std::numeric_limits<float>::lowest()};
    void Add(glm::vec3 p, float pad = 0) {
        low = glm::min(low, p - glm::vec3(pad));
        high = glm::max(high, p + glm::vec3(pad));
    }
    bool Contains(glm::vec3 p) const {
        return glm::all(glm::greaterThanEqual(p, low)) && glm::all(glm::lessThanEqual(p, high));
    }
};

// Where a shape of the course stands, grown by `pad` on every side.
WorldBox ShapeBox(const engine::WorldShape& s, float pad) {
    const engine::Transform& t = s.transform();
    glm::vec3 scale = t.lossyScale();
    float unit = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    WorldBox box;
    switch (s.kind) {
        case engine::ShapeKind::Line:
        case engine::ShapeKind::Capsule: {
            float r = (s.kind == engine::ShapeKind::Line ? s.width / 2 : s.radius) * unit;
            for (const glm::vec3& p : s.points) box.Add(t.TransformPoint(p), r + pad);
            break;
        }
        case engine::ShapeKind::Circle:  // drawn facing the camera: a ball
            box.Add(t.position(), s.radius * unit + pad);
            break;
        case engine::ShapeKind::Quad:
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f}) box.Add(t.TransformPoint({s.size.x * x, s.size.y * y, 0}), pad);
            break;
        case engine::ShapeKind::Polygon:
            for (const glm::vec3& p : s.points) box.Add(t.TransformPoint(p), pad);
            break;
    }
    return box;
}

class RunCourseViewTest : public testing_support::ContentTest {
protected:
    void SetUp() override { ASSERT_TRUE(loaded_); }

    // The training exactly as the game scene carries it, for a runner of
    // that "ability" level, under the main base screen.
    void Start(int ability) {
        user().GetTrainingStat("ability", "run")->level = ability;
        auto scene = engine::ReadContentJson((ctx_.paths().content / "scenes" / "1.json").string());
        nlohmann::json objects = nlohmann::json::array();
        for (const auto& o : scene["objects"])
            if (o["name"] == "TrainingRun") objects.push_back(o);
        ASSERT_EQ(objects.size(), 1u);
        engine::BuildTree(objects, nullptr, {"scenes/1.json", "/objects"});
        training = world().Find("TrainingRun")->GetComponent<game::TJ_Controller>();
        frame();
        training->StandardAlone();
        camera = training->m_camera.get();
        ASSERT_NE(camera, nullptr);
        tap = training->_controlTapTap.get();
        ASSERT_NE(tap, nullptr);

        // The world shows between the main base's top buttons and its panel.
        auto& canvas = world().CreateObject("MainbaseCanvas");
        canvas.AddComponent<engine::RectTransform>().Stretch();
        canvas.AddComponent<engine::Canvas>();
        corelib::PrefabModule* screen = corelib::PrefabModule::Load("Screen - MainBase", &canvas.transform());
        ASSERT_NE(screen, nullptr);
        engine::UiSystem::Current().Layout();
        view = {0, 0, 540, kScreenHeight};
        for (const auto& button : screen->gameObject().FindChild("Top")->children())
            if (button->activeSelf()) view.top = std::max(view.top, ScreenBox(*button).bottom);
        view.bottom = ScreenBox(*screen->gameObject().FindChild("Bottom/Panel")).top;
        ASSERT_GT(view.bottom - view.top, 300) << view.Text();
    }

    static Box ScreenBox(const engine::SceneObject& element) {
        Box box;
        for (glm::vec2 c : element.GetComponent<engine::RectTransform>()->GetWorldCorners())
            box.Add({c.x, kScreenHeight - c.y});
        return box;
    }

    // The runner as the world camera draws him.
    Box Runner() const {
        engine::CameraView seen(*camera);
        std::vector<engine::DrawItem> items;
        for (auto* shape : training->hero->GetComponentsInChildren<engine::WorldShape>())
            shape->Collect(seen, items);
        Box box;
        for (const auto& item : items)
            for (const auto& v : item.mesh.vertices) box.Add(v.position);
        return box;
    }

    // The course's prop the camera stands in ("" when none): any shape of
    // the track and its obstacles, grown by the camera's near clip, so that
    // nothing of the course is ever cut open across the screen.
    std::string PropAroundCamera() {
        FindProps();
        glm::vec3 eye = camera->transform().position();
        for (const Prop& p : props_)
            if (p.box.Contains(eye)) return p.name;
        return "";
    }

    struct Prop {
        std::string name;
        WorldBox box;
    };

    // The props' boxes, found again whenever a chunk or an obstacle has
    // come or moved (they come from pools and go back to them).
    void FindProps() {
        std::vector<std::pair<const engine::SceneObject*, glm::vec3>> placed;
        const engine::SceneObject* loops[] = {&training->mapLoop->gameObject(),
                                              &training->obstacleLoop->gameObject()};
        for (const engine::SceneObject* loop : loops)
            for (const auto& piece : loop->children())
                if (piece->activeSelf()) placed.emplace_back(piece.get(), piece->transform().position());
        if (placed == placed_) return;
        placed_ = placed;
        props_.clear();
        for (const engine::SceneObject* loop : loops)
            for (auto* shape : loop->GetComponentsInChildren<engine::WorldShape>()) {
                std::string path;
                for (const engine::SceneObject* o = &shape->gameObject(); o != loop; o = o->parent())
                    path = "/" + o->name() + path;
                props_.push_back({path, ShapeBox(*shape, camera->nearClip)});
            }
    }

    // Runs the course with taps at `taps`(t) per second until the runner
    // has gone `length` units, checking every frame.
    void RunCourse(float length, const std::function<float(double)>& taps) {
        double t = 0, nextTap = 0;
        float start = training->runLength;
        int framesOut = 0, framesInProp = 0;
        while (training->runLength - start < length && t < 120) {
            float rate = taps(t);
            if (rate > 0 && t >= nextTap) {
                tap->HandleUseTap();
                nextTap = t + 1.0 / rate;
            }
            frame();
            t += 1.0 / 60;
            Box runner = Runner();
            if (!runner.Inside(view) && framesOut++ < 3)
                ADD_FAILURE() << "at " << training->runLength << " the runner is at " << runner.Text()
                              << ", the world view " << view.Text();
            std::string prop = PropAroundCamera();
            if (!prop.empty() && framesInProp++ < 3)
                ADD_FAILURE() << "at " << training->runLength << " the camera is inside " << prop;
        }
        EXPECT_GE(training->runLength - start, length) << "the run stalled";
    }

    game::TJ_Controller* training = nullptr;
    engine::Camera* camera = nullptr;
    game::ControlTapTap* tap = nullptr;
    Box view;
    std::vector<std::pair<const engine::SceneObject*, glm::vec3>> placed_;
    std::vector<Prop> props_;
};

// Each pace once along the course (its three chunks, the gate on the third),
// one after the other as a player changes pace; an "ability" level of 1
// fails every third jump left alone, and stops the runner.
TEST_F(RunCourseViewTest, AtEveryPaceTheRunnerStaysInViewAndTheCameraOutOfTheProps) {
    struct Pace {
        const char* name;
        std::function<float(double)> tapsPerSecond;
    };
    const Pace paces[] = {
        {"left alone", [](double) { return 0.0f; }},
        {"sprinting", [](double) { return 6.0f; }},
        // Speeding up and slowing down by turns: the camera falls back and catches up.
        {"tapping in bursts", [](double t) { return std::fmod(t, 3.0) < 1.5 ? 6.0f : 0.0f; }},
    };
    Start(1);
    for (const Pace& pace : paces) {
        SCOPED_TRACE(pace.name);
        RunCourse(120, pace.tapsPerSecond);
    }
}

}  // namespace
