// The shipped cutscenes on the real stickmen: what the duel asks of them,
// and that a duel never waits for ever on one.
#include "services/cutscene/cutscene.h"

#include <fstream>
#include <glm/gtc/quaternion.hpp>

#include "corelib/prefab_module.h"
#include "engine/content/templates.h"
#include "engine/render/camera.h"
#include "engine/timeline/director.h"
#include "game/battle/content_fixture.h"
#include "game/training/character_state_anim_controller.h"
#include "services/cutscene/cutscene_bindings.h"
#include "varasset/vasset.h"
#include "varasset/vref_kinds.h"

namespace {

using game::CharacterStateAnimController;
using services::Cutscene;

// The two fighters of one duel. The pointers do not own: the components belong to their objects in
// the world.
struct Duel {
    CharacterStateAnimController* hero;
    CharacterStateAnimController* enemy;
};

// Sets up the cutscene player with its shared assets, a camera and a counter on the finish event.
// Fighters are left to StartDuel, since one test needs two different pairs.
class CutsceneTest : public testing_support::ContentTest {
protected:
    CutsceneTest() {
        EXPECT_TRUE(loaded_);
        finish_ = &Asset<varasset::VEvent>("Game.OnCutSceneFinish");
        finish_->AddListener(varasset::Listener("count", [this] { ++finishes_; }));
        auto& camera = world().CreateObject("camera");
        camera_ = &camera.AddComponent<engine::Camera>();
        Publish(*camera_, "Game.RefDuelCamera");
        auto& player = world().CreateObject("cutscenes");
        // The object stays inactive while its component is added and its asset fields are filled,
        // so the component first becomes active with all of them set.
        player.SetActive(false);
        player_ = &player.AddComponent<Cutscene>();
        player_->cutsceneId = &Asset<varasset::StringAsset>("Game.CutSceneId");
        player_->eventCleanCutScene = &Asset<varasset::VEvent>("Game.EventCleanCutScene");
        player_->eventCutSceneFinish = finish_;
        player.SetActive(true);
    }

    // The fighters of one duel, standing where its arena puts them, published
    // for the cutscenes as the duel does before every fight.
    Duel StartDuel(glm::vec3 heroAt, glm::vec3 enemyAt) {
        // Each fighter gets its own position first and its opponent's second, which makes the two
        // face each other. A second call publishes the new animators to the same references, while
        // the earlier fighters stay in the world.
        Duel d{&Fighter("hero", "stickman", heroAt, enemyAt),
               &Fighter("enemy", "stickman_enemy", enemyAt, heroAt)};
        Publish(*d.hero->animator(), "Game.RefPlayerAnimator");
        Publish(*d.enemy->animator(), "Game.RefEnemyAnimator");
        return d;
    }

    CharacterStateAnimController& Fighter(const char* name, const char* model, glm::vec3 at,
                                          glm::vec3 facing) {
        auto& root = world().CreateObject(name);
        root.transform().localPosition = at;
        glm::vec3 d = facing - at;
        // Yaw that turns the model's +Z axis towards the opponent. For a hero at x=-1.7 and an
        // enemy at x=1.7, d is (3.4, 0, 0) and atan2(3.4, 0) gives 90 degrees; with the opponent
        // straight ahead along +Z it gives 0.
        root.transform().localRotation = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
        auto& c = root.AddComponent<CharacterStateAnimController>();
        c.modelId = model;
        c.state = c.stateDefault = "stickman_idle";
        // Started by hand, after the model and states are set, because StartDuel uses the animator
        // as soon as this returns.
        c.StartComponent();
        EXPECT_TRUE(c.animator());
        return c;
    }

    // Points a shared reference asset at a component, which is how the cutscenes find the camera
    // and the fighters. An object's existing UpdateReference is reused, so publishing again
    // relinks it instead of adding another.
    void Publish(engine::Component& component, const std::string& asset) {
        auto* u = component.gameObject().GetComponent<services::UpdateReference>();
        if (!u) u = &component.gameObject().AddComponent<services::UpdateReference>();
        u->asset = dynamic_cast<varasset::IVRef*>(engine::Assets::Current().Find(asset));
        u->component = &component;
        u->LinkRef();
    }

    // As the duel asks: the id asset written with its change check off.
    void Ask(const char* id) {
        Asset<varasset::StringAsset>("Game.CutSceneId").SetValue(std::string(id), false, true);
    }

    // Gives null for an id the player has not loaded, so an id has to be asked for before its
    // director can be examined.
    engine::PlayableDirector* DirectorOf(const char* id) {
        services::FilmScript* film = player_->Find(id);
        return film ? film->playableDirector.get() : nullptr;
    }

    varasset::VEvent* finish_;
    // Counts every trigger of the finish event, whichever cutscene raised it, so a test that plays
    // several resets it in between.
    int finishes_ = 0;
    engine::Camera* camera_;
    Cutscene* player_;
};

TEST_F(CutsceneTest, EachCutsceneEndsWithTheSignalTheDuelWaitsFor) {
    StartDuel({-1.7f, 0, 0}, {1.7f, 0, 0});
    // CS_RotationCamera expects no signal because it loops: one round takes about 16 s, and the 20
    // s below pass its end without a finish.
    const struct {
        const char* id;
        int finishes;
    } cases[] = {{"CS_IntroEnemy1", 1},
                 {"CS_RotationCamera", 0},
                 {"CS_EndWin", 1},
                 {"CS_Rescue", 1},
                 {"CS_Garrik", 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.id);
        finishes_ = 0;
        Ask(c.id);
        // Must stop the test on failure, as the lines below dereference the director.
        ASSERT_TRUE(DirectorOf(c.id));
        EXPECT_TRUE(DirectorOf(c.id)->playing());
        tick(20);
        EXPECT_EQ(finishes_, c.finishes);
        Asset<varasset::VEvent>("Game.EventCleanCutScene").Trigger();
        EXPECT_FALSE(DirectorOf(c.id)->gameObject().activeInHierarchy())
            << "the result screen hides them all";
    }
    // The streamed text is evaluated only when the check fails, so there is at least one warning
    // whenever element 0 is read.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0) << log_.Texts(engine::LogLevel::Warning)[0];
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

TEST_F(CutsceneTest, TheSameIdTwiceReplaysTheOneCutscene) {
    StartDuel({-1.7f, 0, 0}, {1.7f, 0, 0});
    Ask("CS_EndWin");
    tick(2);
    engine::PlayableDirector* first = DirectorOf("CS_EndWin");
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->time(), 2, 1e-3);
    Ask("CS_EndWin");
    EXPECT_EQ(DirectorOf("CS_EndWin"), first) << "no second copy is loaded";
    EXPECT_EQ(player_->gameObject().children().size(), 1u);
    EXPECT_DOUBLE_EQ(first->time(), 0) << "the second ask starts it over";
    // Tells a restart from a resume: continuing from 2 s would reach 5.5 s and pass the 3.6 s end,
    // while a restarted scene is only at 3.5 s.
    tick(3.5);
    EXPECT_EQ(finishes_, 0) << "3.5 s into a 3.6 s scene";
    tick(0.2);
    EXPECT_EQ(finishes_, 1);
}

TEST_F(CutsceneTest, TheBindingsFollowTheFightersOfTheCurrentDuel) {
    Duel first = StartDuel({-1.7f, 0, 0}, {1.7f, 0, 0});
    Ask("CS_IntroEnemy1");
    tick(4.2);
    EXPECT_TRUE(first.hero->animator()->IsInState("stickman_aim"));
    EXPECT_TRUE(first.enemy->animator()->IsInState("stickman_aim"));
    // Puts the first pair back to idle, so that a cutscene still bound to them would show up as a
    // change to stickman_aim later.
    first.hero->animator()->Play("stickman_idle");
    first.enemy->animator()->Play("stickman_idle");

    // The next duel, in another arena, against another enemy.
    Duel second = StartDuel({20, 0, 30}, {20, 0, 36});
    Ask("CS_IntroEnemy1");
    tick(0.1);
    glm::vec3 cam = camera_->transform().position();
    // The new enemy stands at z=36 and the camera is expected 2.3 in front of it, near 33.7. The
    // first duel took place at z=0, so a stale binding would be far outside the tolerance.
    EXPECT_NEAR(cam.z, 36 - 2.3f, 0.2f) << "the camera opens on the new enemy";
    // Together with the 0.1 s above this makes 4.2 s, the same moment at which the first duel's
    // fighters were found aiming.
    tick(4.1);
    EXPECT_TRUE(second.hero->animator()->IsInState("stickman_aim"));
    EXPECT_TRUE(second.enemy->animator()->IsInState("stickman_aim"));
    EXPECT_TRUE(first.hero->animator()->IsInState("stickman_idle"))
        << "the last duel's fighters are left alone";
    EXPECT_TRUE(first.enemy->animator()->IsInState("stickman_idle"));
}

// The waits of a duel: whatever the content does, the caller is called back once.
class CutsceneWaitTest : public CutsceneTest {
protected:
    CutsceneWaitTest() { StartDuel({-1.7f, 0, 0}, {1.7f, 0, 0}); }
    // Unlike Ask, which only writes the id asset, this goes through the player and registers a
    // callback that must come exactly once, whether by signal, by timeout or at once.
    void Request(const char* id) {
        player_->Request(id, varasset::Listener("wait", [this] { ++calls_; }));
    }
    int calls_ = 0;
};

TEST_F(CutsceneWaitTest, AFinishedCutsceneCallsBackOnceOnItsSignal) {
    Request("CS_EndWin");
    // The scene lasts 3.6 s, so the two ticks stop at 3.55 s and 3.65 s, just before and just
    // after its signal. The later 5 s check that the fallback for a missing signal does not call
    // back a second time.
    tick(3.55);
    EXPECT_EQ(calls_, 0);
    tick(0.1);
    EXPECT_EQ(calls_, 1);
    tick(5);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
}

TEST_F(CutsceneWaitTest, AnIdWithNoCutsceneGoesOnAtOnce) {
    Request("CS_Nowhere");
    // Checked before time advances: the callback comes from inside Request itself.
    EXPECT_EQ(calls_, 1);
    EXPECT_TRUE(
        log_.Has(engine::LogLevel::Warning, "Cutscene 'CS_Nowhere' does not exist; going on at once"));
    tick(1);
    EXPECT_EQ(calls_, 1);
    EXPECT_EQ(player_->gameObject().children().size(), 0u);
}

TEST_F(CutsceneWaitTest, ACutsceneWhoseSignalNeverComesGoesOnAfterItsLength) {
    // The intro with its signal track missing.
    Ask("CS_IntroEnemy1");
    std::string error;
    auto silent = engine::Timeline::Parse(R"({"duration": 4, "exposed": ["hero", "enemy"], "tracks": [
        {"name": "Hero", "kind": "animation", "clips": [{"start": 0, "duration": 4, "state": "stickman_aim"}]}]})",
                                          "silent.json", &error);
    ASSERT_TRUE(silent) << error;
    DirectorOf("CS_IntroEnemy1")->SetTimeline(silent);
    // Requesting the same id replays the loaded copy, which now holds the silent timeline. Its 4 s
    // duration sets the limit: no callback at 3.9 s, one at 4.1 s.
    Request("CS_IntroEnemy1");
    tick(3.9);
    EXPECT_EQ(calls_, 0) << "the scene still plays";
    tick(0.2);
    EXPECT_EQ(calls_, 1);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning,
                         "Cutscene 'CS_IntroEnemy1' played its 4.0 s without its finish signal; going on"));
    tick(5);
    EXPECT_EQ(calls_, 1);
}

TEST_F(CutsceneWaitTest, ALoopWaitedForGoesOnAfterOneRoundAndAHiddenOneAtOnce) {
    Request("CS_RotationCamera");
    // The round is 16 s long, so the checks fall at 15.9 s and 16.1 s. A loop has no finish
    // signal, and one full round counts as its length.
    tick(15.9);
    EXPECT_EQ(calls_, 0);
    tick(0.2);
    EXPECT_EQ(calls_, 1);
    Request("CS_EndWin");
    tick(1);
    Asset<varasset::VEvent>("Game.EventCleanCutScene").Trigger();
    // The hidden scene was only 1 s into its 3.6 s. One frame is enough for the wait to notice and
    // let go, without sitting out the rest.
    frame();
    EXPECT_EQ(calls_, 2) << "a hidden cutscene will never finish";
}

TEST_F(CutsceneTest, ABindingThatNamesNothingFailsItsTemplateAtLoad) {
    // The pointer is the JSON path to the faulty field. A binding error is reported at the
    // binding's object, even when the track name is what does not match. An empty reason means
    // that only the location is checked.
    const struct {
        const char* what;
        const char* director;
        const char* pointer;
        const char* reason;
    } cases[] = {
        {"a track the timeline lacks",
         R"({"timeline": "CS_EndWin", "bindings": [{"track": "Nope", "object": "T/director"}]})",
         "/root/children/0/components/0/fields/bindings/0/object", "the timeline has no track 'Nope'"},
        {"an object that is not there",
         R"({"timeline": "CS_EndWin", "bindings": [{"track": "Finish", "object": "T/gone"}]})",
         "/root/children/0/components/0/fields/bindings/0/object", ""},
        {"a camera track bound to no camera",
         R"({"timeline": "CS_EndWin", "bindings": [{"track": "Camera", "object": "T/director"}]})",
         "/root/children/0/components/0/fields/bindings/0/object",
         "'director' has no camera for a camera track"},
        {"a timeline that does not load", R"({"timeline": "CS_Nowhere"})",
         "/root/children/0/components/0/fields/timeline", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto folder = TempFolder() / c.what;
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadFolder reads it.
        std::ofstream(folder / "T.json")
            << R"({"id": "T", "root": {"name": "T", "children": [{"name": "director",
            "components": [{"type": "PlayableDirector", "fields": )"
            << c.director << "}]}]}}";
        auto errors = engine::Templates::Current().LoadFolder(folder);
        // Stops the test unless there is exactly one error, since the lines below index the list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file(), (folder / "T.json").string());
        EXPECT_EQ(errors[0].pointer(), c.pointer);
        if (*c.reason) {
            EXPECT_EQ(errors[0].reason(), c.reason);
        }
        // A template that fails is not registered at all, which also leaves the id T free for the
        // next case.
        EXPECT_FALSE(engine::Templates::Current().Has("T"));
    }
}

}  // namespace
