/*
 * Plays small timelines through a PlayableDirector and reads the outcome off the objects they are
 * bound to: animator states, the camera's place and field of view, a flag's visibility and the
 * signals received. The fixture builds those objects once and Load ties them to tracks by name, so
 * a timeline must be set before its bindings. Play applies the starting time at once; after that
 * tick moves the director along with the game's clock. The later tests change bindings, restart or
 * hide the director in mid-run, or let two directors compete for one camera.
 */
#include "engine/timeline/director.h"

#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "support/game_test.h"

namespace {

using engine::Animator;
using engine::PlayableDirector;
using engine::Timeline;
using Names = std::vector<std::string>;

// No track below uses "die": a fighter enters it only by a direct Play, so one still in it has
// been left alone by the director since.
constexpr const char* kController = R"({"default": "idle", "states": [
  {"name": "idle", "length": 1, "loop": true}, {"name": "aim", "length": 1, "loop": true},
  {"name": "die", "length": 1}]})";

// Two fighters on either side of a duel line, a camera, and a scene:
// the enemy draws at 0.5 s, the hero at 1 s, the camera swings from behind
// the hero to the enemy's side over 2 s, a flag shows from 1 s to 2 s, and
// the scene signals its end at 3 s.
constexpr const char* kScene = R"({"duration": 3, "exposed": ["hero", "enemy"], "tracks": [
  {"name": "Hero", "kind": "animation", "clips": [{"start": 1, "duration": 2, "state": "aim"}]},
  {"name": "Enemy", "kind": "animation", "clips": [{"start": 0.5, "duration": 2.5, "state": "aim"}]},
  {"name": "Camera", "kind": "camera", "frame": {"from": "hero", "to": "enemy"}, "clips": [
    {"start": 0, "duration": 2, "ease": "Linear", "keys": [
      {"time": 0, "at": 0, "offset": [0, 2, -3], "look": 1, "lookOffset": [0, 1, 0], "fov": 30},
      {"time": 2, "at": 1, "offset": [2, 2, 0], "span": [1, 0, 0], "look": 0.5, "fov": 50}]}]},
  {"name": "Flag", "kind": "activation", "clips": [{"start": 1, "duration": 1}]},
  {"name": "End", "kind": "signal", "markers": [{"time": 3, "name": "finished"}]}]})";

// Put on the object bound to a signal track; it keeps repeats and their order, so a marker fired
// twice shows up.
struct SignalLog : engine::Component, engine::TimelineSignalReceiver {
    Names got;
    void OnTimelineSignal(const std::string& name) override { got.push_back(name); }
};

// The raw pointers refer to objects and components that live in the test's world, so they hold
// only as long as those are not destroyed.
class DirectorTest : public testing_support::GameTest {
protected:
    DirectorTest() {
        std::string error;
        controller_ = engine::AnimatorController::Parse(kController, "fighter.json", &error);
        EXPECT_TRUE(controller_) << error;
        // The duel line is 4 units long along +x; the camera positions expected below are worked
        // out from these two places.
        hero_ = &Fighter("hero", {0, 0, 0});
        enemy_ = &Fighter("enemy", {4, 0, 0});
        camera_ = &world().CreateObject("camera").AddComponent<engine::Camera>();
        flag_ = &world().CreateObject("flag");
        signals_ = &world().CreateObject("signals").AddComponent<SignalLog>();
        director_ = &world().CreateObject("director").AddComponent<PlayableDirector>();
        Load(kScene);
    }

    // Each fighter shares the one parsed controller and starts in its default state, "idle".
    Animator& Fighter(const char* name, glm::vec3 at) {
        auto& o = world().CreateObject(name);
        o.transform().localPosition = at;
        auto& a = o.AddComponent<Animator>();
        a.SetController(controller_);
        return a;
    }

    // Replaces the timeline and binds the whole set of names again. A short timeline may lack some
    // of these tracks: binding an unknown name returns false and logs a warning, and the rest
    // still take effect.
    void Load(const char* text) {
        std::string error;
        auto t = Timeline::Parse(text, "scene.json", &error);
        ASSERT_TRUE(t) << error;
        director_->SetTimeline(t);
        director_->SetGenericBinding("Hero", hero_);
        director_->SetGenericBinding("Enemy", enemy_);
        director_->SetGenericBinding("Camera", camera_);
        director_->SetGenericBinding("Flag", flag_);
        // A signal track is bound to the object, and the signal reaches the receiver component
        // found on it.
        director_->SetGenericBinding("End", &signals_->gameObject());
        director_->SetReferenceValue("hero", hero_);
        director_->SetReferenceValue("enemy", enemy_);
    }

    glm::vec3 cameraAt() const { return camera_->transform().position(); }

    std::shared_ptr<const engine::AnimatorController> controller_;
    Animator* hero_;
    Animator* enemy_;
    engine::Camera* camera_;
    engine::SceneObject* flag_;
    SignalLog* signals_;
    PlayableDirector* director_;
};

// Compares each axis with a small slack, since the positions come out of float interpolation and a
// rotated frame.
void ExpectNear(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST_F(DirectorTest, TracksDriveTheirBindingsOnGameTime) {
    frame();
    // No frame passes before the checks below: Play itself has already placed the camera for 0 s.
    director_->Play();
    // The duel line runs along +x: the frame's right is -z, 3 back is -x.
    ExpectNear(cameraAt(), {-3, 2, 0});
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 30);
    EXPECT_TRUE(hero_->IsInState("idle"));

    tick(0.5);
    EXPECT_TRUE(enemy_->IsInState("aim")) << "the enemy draws at 0.5 s";
    EXPECT_TRUE(hero_->IsInState("idle"));
    tick(0.5);
    EXPECT_TRUE(hero_->IsInState("aim")) << "the hero draws at 1 s";
    EXPECT_TRUE(flag_->activeSelf());
    // At 1 s of 2 s the camera's base is halfway along the 4 unit line, x = 2. The offset is
    // midway between (0, 2, -3) and (2, 2, 0), so (1, 2, -1.5), and the span of 0.5 times the
    // line's 4 units adds 2 to the side. With right being -z that gives (0.5, 2, -3).
    ExpectNear(cameraAt(), {2 - 1.5f, 2, -1 - 2});  // halfway, linear: offset 1 and 0.5 span to the side
    EXPECT_FLOAT_EQ(camera_->fieldOfView, 40);

    tick(1.0);
    EXPECT_FALSE(flag_->activeSelf()) << "the flag's clip ended at 2 s";
    ExpectNear(cameraAt(), {4, 2, -2 - 4});  // on the enemy, 2 + 1 span to the side
    // The last key looks at 0.5 of the line with no look offset, which is the midpoint (2, 0, 0).
    ExpectNear(camera_->transform().forward(), glm::normalize(glm::vec3(2, 0, 0) - cameraAt()));
    EXPECT_TRUE(signals_->got.empty());
    tick(1.0);
    EXPECT_EQ(signals_->got, Names{"finished"}) << "the marker at the very end fires";
    // The scene names no wrap, so it holds at its end: time stays at 3 and the director still
    // counts as playing, yet the marker is not fired again.
    tick(2.0);
    EXPECT_EQ(signals_->got, Names{"finished"}) << "a held timeline fires its end once";
    EXPECT_TRUE(director_->playing());
    EXPECT_DOUBLE_EQ(director_->time(), 3);
}

TEST_F(DirectorTest, BindingsSwappedAtRunTimeTakeEffectOnTheNextPlay) {
    // A second duel in another arena: other fighters, further apart.
    Animator& hero2 = Fighter("hero2", {10, 0, 10});
    Animator& enemy2 = Fighter("enemy2", {10, 0, 16});
    frame();
    director_->Play();
    tick(3.1);
    ASSERT_TRUE(hero_->IsInState("aim"));
    // Set past the director's back: if the second run still drove the old pair, they would leave
    // "die" for "aim".
    hero_->Play("die");
    enemy_->Play("die");

    // The first run is held at its end, so the clock is put back before the second one starts.
    director_->SetTime(0);
    director_->Stop();
    director_->SetGenericBinding("Hero", &hero2);
    director_->SetGenericBinding("Enemy", &enemy2);
    director_->SetReferenceValue("hero", &hero2);
    director_->SetReferenceValue("enemy", &enemy2);
    director_->Play();
    // The line now runs along +z, so the frame's right is +x.
    ExpectNear(cameraAt(), {10, 2, 10 - 3});
    // Past both draws, the enemy's at 0.5 s and the hero's at 1 s.
    tick(1.1);
    EXPECT_TRUE(hero2.IsInState("aim"));
    EXPECT_TRUE(enemy2.IsInState("aim"));
    EXPECT_TRUE(hero_->IsInState("die")) << "the first duel's fighters are left alone";
    EXPECT_TRUE(enemy_->IsInState("die"));
}

TEST_F(DirectorTest, ABindingGoneOrToNoneDoesNothing) {
    director_->SetGenericBinding("Hero", nullptr);
    // The object goes at the end of the next frame while the director still has it bound; enemy_
    // must not be read after that.
    world().Destroy(enemy_->gameObject());
    frame();
    director_->Play();
    tick(3.1);
    EXPECT_TRUE(hero_->IsInState("idle"));
    // The end marker still fires, so a track with nothing to drive does not hold up the others.
    EXPECT_EQ(signals_->got, Names{"finished"});
    EXPECT_FALSE(director_->SetGenericBinding("Nope", hero_));
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Director 'director': the timeline has no track 'Nope'"));
    EXPECT_FALSE(director_->SetGenericBinding("Camera", hero_)) << "a camera track takes a camera";
}

TEST_F(DirectorTest, ALoopingTimelineFiresItsMarkersEveryCycleAndNeverStops) {
    Load(R"({"duration": 1, "wrap": "loop", "tracks": [
      {"name": "End", "kind": "signal", "markers": [{"time": 0, "name": "start"}, {"time": 0.5, "name": "half"}]}]})");
    director_->Play();
    tick(2.25);
    // In 2.25 s of a 1 s loop "start" falls at 0, 1 and 2 s and "half" at 0.5 and 1.5 s. Elapsed
    // time runs on through the cycles to 2.25.
    EXPECT_EQ(signals_->got, (Names{"start", "half", "start", "half", "start"}));
    EXPECT_TRUE(director_->playing());
    EXPECT_NEAR(director_->elapsed(), 2.25, 1e-4);
}

TEST_F(DirectorTest, AListenerThatRestartsTheDirectorEndsTheStepThatCalledIt) {
    // Both markers share one time, so "b" is still waiting in the same step when the listener for
    // "a" restarts the director.
    Load(R"({"duration": 1, "wrap": "none", "tracks": [
      {"name": "End", "kind": "signal", "markers": [{"time": 0.5, "name": "a"}, {"time": 0.5, "name": "b"}]}]})");
    int restarts = 0;
    director_->onSignal.AddListener([&](const std::string& name, const std::string&) {
        // The counter lets just the first "a" restart the run; otherwise each new run would
        // restart at 0.5 s and never reach "b".
        if (name == "a" && restarts++ == 0) {
            director_->Stop();
            director_->SetTime(0);
            director_->Play();
        }
    });
    director_->Play();
    tick(0.5);
    EXPECT_EQ(signals_->got, Names{"a"}) << "\"b\" belongs to the run that was restarted";
    // The new run began at 0 inside the listener, so its markers come due 0.5 s later, and its end
    // another 0.5 s after that.
    tick(0.5);
    EXPECT_EQ(signals_->got, (Names{"a", "a", "b"}));
    tick(0.5);
    EXPECT_FALSE(director_->playing()) << "a \"none\" timeline stops at its end";
}

TEST_F(DirectorTest, TheDirectorStartedLastHasTheLastWordOnACamera) {
    // This camera track has no frame and a single key, so it holds the world position (0, 9, 0).
    // The scene's own camera keys keep y at 2, which tells the two directors apart.
    auto& other = world().CreateObject("other").AddComponent<PlayableDirector>();
    std::string error;
    other.SetTimeline(
        Timeline::Parse(R"({"duration": 5, "tracks": [{"name": "Camera", "kind": "camera", "clips": [
      {"start": 0, "duration": 5, "keys": [{"time": 0, "position": [0, 9, 0]}]}]}]})",
                        "other.json", &error));
    other.SetGenericBinding("Camera", camera_);
    director_->Play();
    other.Play();
    tick(0.5);
    ExpectNear(cameraAt(), {0, 9, 0});
    // Stopping and playing again makes this director the one started last, so it takes the camera
    // back.
    director_->Stop();
    director_->Play();
    tick(0.1);
    EXPECT_NE(cameraAt().y, 9.0f);
}

TEST_F(DirectorTest, HidingTheDirectorStopsIt) {
    int stops = 0;
    director_->stopped.AddListener([&] { ++stops; });
    director_->Play();
    tick(0.5);
    director_->gameObject().SetActive(false);
    EXPECT_FALSE(director_->playing());
    EXPECT_EQ(stops, 1);
    // Enough to pass the marker at 3 s had the director kept running.
    tick(3);
    EXPECT_TRUE(signals_->got.empty());
}

}  // namespace
