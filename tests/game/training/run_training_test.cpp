// The run training on the shipped stickman, world, chunks and obstacles, on
// the hand clock: the free-jump budget and the taps, the speed blend and the
// speed lines, the animation events that stop and restart the run, the
// track and the obstacle ring, and what bad content does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "corelib/collections.h"
#include "corelib/components.h"
#include "corelib/easy_pool.h"
#include "corelib/prefab_module.h"
#include "engine/content/templates.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "game/data/table_files.h"
#include "game/training/anim_events.h"
#include "game/training/character_jump_offset.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/components.h"
#include "game/training/effects.h"
#include "game/training/run_camera_follow.h"
#include "game/training/run_components.h"
#include "game/training/run_controller.h"
#include "game/training/run_map_loop.h"
#include "game/training/run_obstacle_loop.h"
#include "game/training/run_speed_lines.h"
#include "services/sound/easy_sound.h"
#include "tests/game/progress/progress_fixture.h"
#include "varasset/vasset.h"

namespace {

using namespace game;

// Without STICKDUEL_SOURCE the content is looked for below the working directory, so the tests
// then have to start in the source folder.
std::filesystem::path Content() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content";
}

// A file that cannot be opened gives an empty string. For a template the JSON parser then throws,
// so a wrong content folder stops the fixture at once.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The track lays these in turn and starts over after the last. The three together reach z = 120,
// which the map tests count on.
const std::vector<std::string> kChunks = {"Run - Chunk Fences", "Run - Chunk Trees", "Run - Chunk Markers"};

// Holds the shipped content together with the events and values that link the training's parts.
// Ability level 2 and exercise level 1 are the starting point of the numbers in the tests below.
class RunTest : public testing_support::ProgressTest {
protected:
    RunTest() {
        ctx_.paths().content = Content();
        // The component types are registered before templates that name them are turned into
        // objects.
        corelib::RegisterComponents();
        RegisterTrainingComponents();
        RegisterRunComponents();
        auto& templates = engine::Templates::Current();
        templates.Add(nlohmann::json::parse(ReadFile(Content() / "templates/characters/stickman.json")),
                      "stickman.json", "stickman");
        // The control module binds the game's shared assets, which this context does not hold.
        for (auto& e : templates.LoadFolder(Content() / "templates" / "run"))
            EXPECT_NE(e.file().find("Run - Control"), std::string::npos) << e.what();
        log_.Clear();
        corelib::EasyPool::Initialize();
        EXPECT_TRUE(exercise_.FromTSV(ReadFile(Content() / "tables/exercise_upgrade_run.tsv")));
        // The registry keeps a pointer to the fixture's own table, which therefore has to live as
        // long as the components that look obstacles up in it.
        registry_._exerciseUpgradeRun = &exercise_;
        Level("ability", 2);
        Level("exercise", 1);
    }
    // The scene's components point at the events and values declared below. Those members are
    // destroyed right after this body, before the base class, so the world has to be emptied here.
    ~RunTest() override { world().Clear(); }

    // Writes the level straight into the saved stat. A test that changes it while the training is
    // up triggers upgrade or levelUp itself to make the components read it again.
    void Level(const char* type, int level) { info().GetTrainingStat(type, "run")->level = level; }

    // The training as the game scene holds it, switched on once it is wired.
    TJ_Controller& Build(std::vector<std::string> chunks = kChunks) {
        auto& root = world().CreateObject("TrainingRun");
        // Kept inactive while the parts are wired, so no component is switched on with its
        // pointers still unset.
        root.SetActive(false);
        auto& c = root.AddComponent<TJ_Controller>();
        auto& heroObject = world().CreateObject("Hero", &root);
        auto& anim = heroObject.AddComponent<CharacterStateAnimController>();
        anim.state = anim.stateDefault = "stickman_run";
        auto& jump = heroObject.AddComponent<CharacterJumpOffset>();
        jump.lstAnimId = {"stickman_run_jump", "stickman_run_jump_fail"};
        jump.duration = 0.55f;
        jump.height = 1.1f;
        anim.animOffset = &jump;
        auto& map = world().CreateObject("MapLoop", &root).AddComponent<MapLoop>();
        map.lstMapId = std::move(chunks);
        auto& obstacles = world().CreateObject("ObstacleLoop", &root).AddComponent<ObstacleLoop>();
        // The controller gets the same event below: the obstacle loop raises it when an obstacle
        // is near, and the controller answers with the jump.
        obstacles.eventTriggerJump = &jumpEvent;
        obstacles.eventOnLevelUp = &levelUp;
        obstacles.timeAnimJump = 0.1f;
        auto& follow = world().CreateObject("CameraFollow", &root).AddComponent<CameraFollowCustom>();
        follow.offset = {2.4f, 3.1f, -6.2f};
        auto& dust = world().CreateObject("DustMark", &root).AddComponent<EffectControl>();
        dust.effectId = {"Run - Dust Step"};
        dust.nEffect = 4;
        auto& blow = world().CreateObject("DustBlowing", &root).AddComponent<EffectControl>();
        blow.effectId = {"Run - Dust Jump"};
        auto& wind = world().CreateObject("Wind", &root).AddComponent<SpeedLines>();
        c.animController = &anim;
        c.hero = &heroObject;
        c.heroJumpOffset = &jump;
        c.mapLoop = &map;
        c.obstacleLoop = &obstacles;
        c.worldId = {"Run - World"};
        c.cameraFollow = &follow;
        c.eventHeroJump = &jumpEvent;
        c.userSpeedTap = &tapRate;
        c.dustMark = &dust;
        c.dustBlowing = &blow;
        c.trainingStepResult = &stepResult;
        c.eventOnUpgrade = &upgrade;
        c.effectWind = &wind;
        // The distances expected in the tests follow from this base speed: 6 units in a second at
        // factor 1.
        c.heroSpeed = 6;
        root.SetActive(true);
        return c;
    }

    // One jump as the obstacle loop raises it, and the clip's end.
    void Jump(TJ_Controller& c) {
        // Raising the event by hand needs no obstacle in reach, and ChangeAnimRun ends the jump
        // without waiting for the clip, so jumps can follow one another at once.
        jumpEvent.Trigger();
        c.ChangeAnimRun();
    }

    varasset::VEvent jumpEvent{"Run.HeroJump"}, levelUp{"Run.LevelUp"}, upgrade{"Run.Upgrade"};
    varasset::FloatAsset tapRate{"Run.TapRate"};
    // Written by the controller when it decides a jump: true for a clean one, false for a failed
    // one.
    varasset::BoolAsset stepResult{"Run.StepResult"};
    game::ListExerciseUpgradeInfoAsset exercise_{"ExerciseUpgradeRun"};
};

// The budget starts at 3 and a clean jump takes one. A jump that finds it at 0 fails and sets it
// back to 3, so the cycle is four jumps long.
TEST_F(RunTest, WithoutTapsTheBudgetClearsThreeJumpsAndTheFourthFailsAndRefillsIt) {
    TJ_Controller& c = Build();
    c.StandardAlone();
    ASSERT_EQ(c.m_totalJumpSuccess, 3) << "ability 2 gives 2 + 1 free jumps";
    // A sound player without the jump clips names each sound asked of it.
    corelib::SoundCollector clips("Clips");
    world().CreateObject("EasySound").AddComponent<services::EasySound>().sounds.emplace_back(&clips);
    struct Step {
        bool clean;
        int left;
        const char* state;
        const char* sound;
    };
    const Step steps[] = {{true, 2, "stickman_run_jump", "Jump"},
                          {true, 1, "stickman_run_jump", "Jump"},
                          {true, 0, "stickman_run_jump", "Jump"},
                          {false, 3, "stickman_run_jump_fail", "JumpFail"},
                          {true, 2, "stickman_run_jump", "Jump"}};
    for (const Step& s : steps) {
        log_.Clear();
        Jump(c);
        EXPECT_EQ(stepResult.Value(), s.clean);
        EXPECT_EQ(c.m_nJumpSuccess, s.left);
        EXPECT_EQ(c.animController->state, s.state);
        // Both names are checked on each jump, so asking for the wrong sound as well as the right
        // one fails too.
        for (std::string sound : {"Jump", "JumpFail"})
            EXPECT_EQ(log_.Has(engine::LogLevel::Warning, "Missing Sound with name " + sound + "."),
                      sound == s.sound);
    }
}

// A clean jump owed to the taps still takes one from the budget: 3 - 10 = -7. Once the taps stop,
// a budget below zero fails like an empty one and is refilled to 3, not raised by 3.
TEST_F(RunTest, TappingMakesEveryJumpCleanAndOverdrawsTheBudget) {
    TJ_Controller& c = Build();
    c.StandardAlone();
    tapRate.Value(0.6f);
    for (int i = 0; i < 10; ++i) {
        Jump(c);
        EXPECT_TRUE(stepResult.Value()) << "jump " << i;
    }
    EXPECT_EQ(c.m_nJumpSuccess, -7);
    tapRate.Value(0);
    Jump(c);
    EXPECT_FALSE(stepResult.Value()) << "the first jump after the taps stop";
    EXPECT_EQ(c.m_nJumpSuccess, 3);
}

TEST_F(RunTest, BuyingAnAbilityLevelRefillsTheBudgetByTheDifference) {
    TJ_Controller& c = Build();
    c.StandardAlone();
    tapRate.Value(1);
    for (int i = 0; i < 5; ++i) Jump(c);
    // Five clean jumps from a budget of 3 leave 3 - 5 = -2, so the upgrade below has an overdrawn
    // budget to deal with.
    ASSERT_EQ(c.m_nJumpSuccess, -2);
    Level("ability", 3);
    upgrade.Trigger();
    EXPECT_EQ(c.m_totalJumpSuccess, 4);
    EXPECT_EQ(c.m_nJumpSuccess, 1) << "max(0, -2) + 4 - 3";
    // Pause takes the training off the upgrade event, so the next level leaves the total at 4
    // instead of 5.
    c.Pause();
    Level("ability", 4);
    upgrade.Trigger();
    EXPECT_EQ(c.m_totalJumpSuccess, 4) << "hidden, the training does not hear upgrades";
}

TEST_F(RunTest, DuringAJumpHeMovesAtHalfTheBaseSpeedWhateverTheFactor) {
    TJ_Controller& c = Build();
    // The first obstacle is put at least 500 units away, out of reach in this test, so no jump
    // starts by itself and disturbs the speed.
    c.obstacleLoop->distanceObstacle_Min = 500;
    c.obstacleLoop->distanceObstacle_Max = 600;
    c.StandardAlone();
    frame();
    c._animStatus = AnimStatus::Jump;  // no blending while he jumps
    for (float factor : {1.0f, 3.0f}) {
        c._factorSpeed = factor;
        c._reduceSpeed = true;
        float before = c.runLength;
        frame(0.25);
        // With the reduction on, 0.25 s gives 0.25 * 6 * 0.5 = 0.75 units for both factors. With
        // it off, factor 3 gives 4.5.
        EXPECT_NEAR(c.runLength - before, 0.25f * 6 * 0.5f, 1e-4f) << "factor " << factor;
        c._reduceSpeed = false;
        before = c.runLength;
        frame(0.25);
        EXPECT_NEAR(c.runLength - before, 0.25f * 6 * factor, 1e-4f) << "factor " << factor;
    }
}

TEST_F(RunTest, TappingBlendsTheFactorTowardFourEveryFrameAndStoppingTurnsItBackAndStopsTheWind) {
    TJ_Controller& c = Build();
    c.obstacleLoop->distanceObstacle_Min = 500;
    c.obstacleLoop->distanceObstacle_Max = 600;
    c.StandardAlone();
    frame();
    SpeedLines& wind = *c.effectWind;
    tapRate.Value(1);
    frame();  // the blend toward 4 starts at the end of this frame
    EXPECT_FLOAT_EQ(c._factorSpeed, 1);
    // Each frame the blend restarts from where the factor is: one step of a
    // tween of 0.4 s per unit still to go.
    int frames = 0;
    // The limit of 120 frames ends the loop if the factor stalls, and the assertion after it then
    // fails.
    while (c._factorSpeed < 3 && frames < 120) {
        float f = c._factorSpeed;
        frame();
        ++frames;
        // At factor 1 there are 3 units to go, so the tween lasts 1.2 s and one frame is x = 0.014
        // of it. The tween shortens as the factor nears 4, and with less than about 0.042 left a
        // single frame reaches the end.
        float x = (1.0f / 60) / (0.4f * (4 - f));
        float expected = x >= 1 ? 4.0f : f + (4 - f) * engine::EaseValue(engine::kDefaultEase, x);
        ASSERT_NEAR(c._factorSpeed, expected, 1e-4f) << "frame " << frames;
        // The wind starts once the factor has passed 2, not with the first tap.
        EXPECT_EQ(wind.isPlaying(), c._factorSpeed > 2) << "frame " << frames;
    }
    ASSERT_GE(c._factorSpeed, 3);
    EXPECT_TRUE(c.cameraFollow->increase);
    tapRate.Value(0);
    frame();  // the blend turns toward 1 at the end of this frame, the wind stops
    // The factor is still well above 2 here, so it is the end of the taps that stops the wind, not
    // the threshold.
    EXPECT_FALSE(wind.isPlaying());
    EXPECT_FALSE(c.cameraFollow->increase);
    float f = c._factorSpeed;
    frame();
    EXPECT_LT(c._factorSpeed, f);
    tick(2);
    EXPECT_FLOAT_EQ(c._factorSpeed, 1);
    tapRate.Value(1);
    tick(2);
    EXPECT_FLOAT_EQ(c._factorSpeed, 4) << "the blend ends exactly on its target";
    EXPECT_TRUE(wind.isPlaying());
}

// The speed blend outlives neither the training nor its speed lines, wherever
// the lines are kept.
TEST_F(RunTest, RemovingTheTrainingMidBlendLeavesNoBlendRunning) {
    // In the second round the speed lines are not below the training's root and outlive it, so the
    // blend has to end with the training and not with the lines.
    for (bool linesOutside : {false, true}) {
        SCOPED_TRACE(linesOutside ? "speed lines kept elsewhere" : "speed lines in the training");
        TJ_Controller& c = Build();
        engine::SceneObject& root = c.gameObject();
        if (linesOutside) c.effectWind = &world().CreateObject("Lines").AddComponent<SpeedLines>();
        c.obstacleLoop->distanceObstacle_Min = 500;
        c.obstacleLoop->distanceObstacle_Max = 600;
        c.StandardAlone();
        frame();
        tapRate.Value(1);
        frames(3);
        ASSERT_GT(c._factorSpeed, 1);
        // Starts the return to the base speed as well, so two tweens are under way when the root
        // is destroyed.
        c.animController->animationEvent->Trigger("resetSpeed");
        world().Destroy(root);
        frames(3);
        EXPECT_EQ(engine::Tween::ActiveCount(), 0);
        // The tap rate belongs to the fixture and outlives the training, so it is put back for the
        // next round.
        tapRate.Value(0);
    }
}

TEST_F(RunTest, StopRunHoldsHimUntilResetSpeedBringsTheBaseSpeedBackOverAFewTenths) {
    TJ_Controller& c = Build();
    c.obstacleLoop->distanceObstacle_Min = 500;
    c.obstacleLoop->distanceObstacle_Max = 600;
    c.StandardAlone();
    frame();
    AnimEvents& events = *c.animController->animationEvent;
    // In the jump state the factor does not blend, which leaves the animation events as the sole
    // influence on the speed.
    c._animStatus = AnimStatus::Jump;
    events.Trigger("stopRun");
    float at = c.runLength;
    tick(0.5);
    EXPECT_FLOAT_EQ(c.runLength, at) << "he stands still";
    events.Trigger("reduceSpeed");
    EXPECT_TRUE(c._reduceSpeed);
    events.Trigger("resetSpeed");
    EXPECT_FALSE(c._reduceSpeed);
    // After 0.2 s the speed is still between 0 and 6, and after 0.45 s it has arrived, so the
    // return takes some time between the two.
    tick(0.2);
    EXPECT_GT(c._currentSpeed, 0);
    EXPECT_LT(c._currentSpeed, 6);
    tick(0.25);
    EXPECT_FLOAT_EQ(c._currentSpeed, 6);
    events.Trigger("changeRun");
    EXPECT_EQ(c._animStatus, AnimStatus::Run);
}

TEST_F(RunTest, FootMarksRaiseDustFromTheFeetAndTheJumpMark) {
    TJ_Controller& c = Build();
    c.StandardAlone();
    frame();
    AnimEvents& events = *c.animController->animationEvent;
    corelib::PrefabModule& view = *c.animController->View;
    // Reads the element's place at the call. No frame passes between the triggers and the checks,
    // so the feet are still where the dust was raised.
    auto at = [&](const char* element) {
        return view.GetElementT<engine::SceneObject>(element)->transform().position();
    };
    EffectControl& mark = *c.dustMark;
    int before = mark._currenIndex;
    events.Trigger("footRightMark");
    events.Trigger("footLeftMark");
    // The marks are a ring of nEffect = 4 effects, and the index moves on by one before an effect
    // is placed. From index 3 the right foot would use effect 0 and the left foot effect 1.
    ASSERT_EQ(mark._currenIndex, (before + 2) % mark.nEffect);
    EXPECT_EQ(mark.arrEffect[(before + 1) % mark.nEffect]->transform().position(), at("footRight"));
    EXPECT_EQ(mark.arrEffect[mark._currenIndex]->transform().position(), at("footLeft"));
    events.Trigger("footJumpMark");
    ASSERT_TRUE(c.dustBlowing->arrEffect[0]);
    EXPECT_EQ(c.dustBlowing->arrEffect[0]->transform().position(), at("jumpMark"));
}

TEST_F(RunTest, PausingStopsTheRunAndPlayingResumesItWhereItStopped) {
    TJ_Controller& c = Build();
    c.obstacleLoop->distanceObstacle_Min = 500;
    c.obstacleLoop->distanceObstacle_Max = 600;
    c.StandardAlone();
    tick(1);
    float at = c.runLength;
    // One second at 6 units per second. The margin of 0.2 allows for about two frames of 0.1 units
    // at the start.
    EXPECT_NEAR(at, 6.0f, 0.2f);
    EXPECT_TRUE(c.m_camera->enabled());
    c.Pause();
    EXPECT_FALSE(c.m_camera->enabled());
    tick(1);
    EXPECT_FLOAT_EQ(c.runLength, at);
    // Pausing takes the controller's listener off the event, and nothing else in this test listens
    // to it.
    EXPECT_EQ(jumpEvent.listeners().size(), 0u) << "hidden, it does not hear the jump trigger";
    c.Play();
    tick(0.5);
    EXPECT_GT(c.runLength, at);
}

// Without taps, on the shipped track: he jumps each obstacle as it comes, one
// in every budget + 1 fails, and the track and the ring keep their sizes.
TEST_F(RunTest, LeftAloneHeRunsJumpsAndFailsOnSchedule) {
    TJ_Controller& c = Build();
    c.StandardAlone();
    std::vector<bool> results;
    // Added after the controller's own listener, so stepResult already holds the outcome of the
    // jump when it is read here.
    jumpEvent.AddListener(varasset::Listener("watch", [&] { results.push_back(stepResult.Value()); }));
    tick(30);
    ASSERT_GE(results.size(), 8u);
    // With a budget of 3, jumps 3, 7, 11 and so on, counted from 0, are the failed ones.
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], i % 4 != 3) << "jump " << i;
    EXPECT_EQ(c.mapLoop->_lstChunk.size(), 3u);
    EXPECT_GT(c.runLength, 100) << "past the first three chunks";
    EXPECT_NEAR(c.hero->transform().position().z, c.runLength, 1e-3f);
    for (auto& line : log_.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

// Drives the track by itself, without a controller, so a test picks the run length passed to
// LoadMap.
class MapLoopTest : public RunTest {
protected:
    MapLoop& Map(std::vector<std::string> ids = kChunks) {
        auto& map = world().CreateObject("MapLoop").AddComponent<MapLoop>();
        map.lstMapId = std::move(ids);
        // Called by hand to lay the first chunks, so the track is ready without a frame.
        map.StartComponent();
        return map;
    }
    // The end of a chunk is its posEnd element in world space, which is also where the next chunk
    // begins.
    static float EndZ(const MapLoop& m, size_t i) {
        return m._lstChunk[i]->GetElementT<engine::SceneObject>("posEnd")->transform().position().z;
    }
};

// The second chunk still holds z = 80. At 85 the hero is in the third, so a fourth is laid up to
// 160 and the oldest goes back, which keeps three on the track.
TEST_F(MapLoopTest, EnteringTheThirdChunkAddsOneAtTheEndAndReturnsTheOldest) {
    MapLoop& m = Map();
    ASSERT_EQ(m._lstChunk.size(), 3u);
    EXPECT_EQ(EndZ(m, 2), 120);
    corelib::PrefabModule* oldest = m._lstChunk[0].get();
    for (float z : {0.0f, 10.0f, 40.0f, 60.0f, 80.0f}) {
        m.LoadMap(z);
        EXPECT_EQ(m._lstChunk[0].get(), oldest) << "inside the first or second chunk at " << z;
    }
    m.LoadMap(85);
    ASSERT_EQ(m._lstChunk.size(), 3u);
    EXPECT_FALSE(oldest->gameObject().activeSelf()) << "back in its pool";
    EXPECT_EQ(EndZ(m, 2), 160);
    // The fourth chunk has index 3, and 3 % 3 = 0 picks the first template again.
    EXPECT_EQ(m._lstChunk[2]->gameObject().name(), "Run-ChunkFences") << "the templates in turn";
    EXPECT_EQ(m._nMapCurrent, 4);
}

TEST_F(MapLoopTest, APositionPastTheNewestEndStopsAtThatEnd) {
    MapLoop& m = Map();
    EXPECT_EQ(m.GetPositionByLength(30), glm::vec3(0, 0, 30));
    EXPECT_EQ(m.GetPositionByLength(1000), glm::vec3(0, 0, 120));
}

TEST_F(MapLoopTest, TenThousandChunksLaterTheTrackAndItsPoolsHaveNotGrown) {
    MapLoop& m = Map();
    size_t made = 0;
    for (int i = 0; i < 10000; ++i) {
        // One unit past the end of the second chunk is inside the third, so each round lays
        // exactly one chunk.
        m.LoadMap(EndZ(m, 1) + 1);
        // Counted after eleven rounds, when the pools hold what they need. A later rise would mean
        // that chunks are made instead of reused.
        if (i == 10) made = m.gameObject().children().size();
    }
    EXPECT_EQ(m._lstChunk.size(), 3u);
    EXPECT_EQ(m.gameObject().children().size(), made) << "every chunk reused, none made";
    // The new chunk has the same template as the oldest one and is taken before that one goes
    // back, so a template needs two objects: 3 * 2 = 6.
    EXPECT_EQ(made, 6u) << "per template: one on the track, one idle";
}

TEST_F(MapLoopTest, AMissingTemplateSkipsThatChunkAndAMissingEndLeavesTheNextWhereThePoolPutsIt) {
    engine::Templates::Current().Add(
        nlohmann::json::parse(R"({"root": {"name": "NoEnd", "components": [{"type": "PrefabModule"}]}})"),
        "no_end.json", "No End");
    MapLoop& m = Map({"Run - Chunk Trees", "Nowhere", "No End", "Run - Chunk Fences"});
    EXPECT_EQ(m._lstChunk.size(), 2u) << "the missing template gave no chunk";
    EXPECT_FALSE(log_.Texts(engine::LogLevel::Warning).empty());
    // Index 3 is the fences chunk. Passing false adds it without returning the oldest, so the
    // track grows from 2 chunks to 3.
    m.AddArea(3, false);
    ASSERT_EQ(m._lstChunk.size(), 3u);
    EXPECT_EQ(m._lstChunk[2]->transform().position(), glm::vec3(0)) << "after a chunk without posEnd";
    // Both calls have to cope with a chunk that has no end on the track.
    m.LoadMap(1000);
    m.GetPositionByLength(5);
    EXPECT_EQ(m._lstChunk.size(), 3u);
}

class ObstacleLoopTest : public RunTest {
protected:
    ObstacleLoop& Loop(int n = 4) {
        auto& object = world().CreateObject("ObstacleLoop");
        object.SetActive(false);
        auto& o = object.AddComponent<ObstacleLoop>();
        o.nObstacle = n;
        o.eventOnLevelUp = &levelUp;
        o.eventTriggerJump = &jumpEvent;
        // A passed obstacle stays for half a second before it goes back to its pool. The counts in
        // the pool test follow from this.
        o.timeHideObstacle = 0.5f;
        object.SetActive(true);
        o.StartComponent();
        return o;
    }
    // A set, so several obstacles of one kind count once. Empty slots are skipped.
    static std::set<std::string> Names(const ObstacleLoop& o) {
        std::set<std::string> out;
        for (auto& s : o.m_lstObstacle)
            if (s) out.insert(s->name());
        return out;
    }
};

TEST_F(ObstacleLoopTest, TheExerciseLevelPicksTheObstaclesAndALevelUpChangesOnlyTheNextOnes) {
    ObstacleLoop& o = Loop();
    EXPECT_EQ(o.lstObstacleId, std::vector<std::string>{"obstacle_box"});
    EXPECT_EQ(Names(o), std::set<std::string>{"obstacle_box"});
    // The first gap is measured from the start of the track, the others from the obstacle before.
    float z = 0;
    for (auto& s : o.m_lstObstacle) {
        EXPECT_GE(s->transform().position().z - z, o.distanceObstacle_Min);
        EXPECT_LE(s->transform().position().z - z, o.distanceObstacle_Max);
        z = s->transform().position().z;
    }
    Level("exercise", 6);
    levelUp.Trigger();
    EXPECT_EQ(o.lstObstacleId,
              (std::vector<std::string>{"obstacle_fence", "obstacle_barrel", "obstacle_box"}));
    EXPECT_EQ(Names(o), std::set<std::string>{"obstacle_box"}) << "the ones placed stay";
    std::set<std::string> seen;
    // With three kinds picked at random and equally often, the chance that one is missing after 40
    // picks is about 3 in ten million.
    for (int i = 0; i < 40; ++i) {
        o.AddObstacle(1);
        for (auto& name : Names(o)) seen.insert(name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"obstacle_fence", "obstacle_barrel", "obstacle_box"}));
}

TEST_F(ObstacleLoopTest, TheJumpTriggersOnceTheHeroReachesTheNearestWithinTimeAnimJump) {
    ObstacleLoop& o = Loop();
    int jumps = 0;
    jumpEvent.AddListener(varasset::Listener("count", [&] { ++jumps; }));
    auto& hero = world().CreateObject("hero");
    float nearest = o.m_lstObstacle[0]->transform().position().z;
    // At speed 10 the hero covers 3 units in the 0.3 s of lead time. 3.1 units away is too early,
    // 2.9 is within reach.
    hero.transform().localPosition = {0, 0, nearest - 3.1f};
    o.CheckStatusObstacle(hero.transform(), true, 10);  // 3 units in 0.3 s
    EXPECT_EQ(jumps, 0);
    hero.transform().localPosition.z = nearest - 2.9f;
    o.CheckStatusObstacle(hero.transform(), false, 10);
    EXPECT_EQ(jumps, 0) << "no check while he jumps";
    o.CheckStatusObstacle(hero.transform(), true, 10);
    EXPECT_EQ(jumps, 1);
}

TEST_F(ObstacleLoopTest, TenThousandJumpsLaterTheRingAndThePoolsHaveNotGrown) {
    // One obstacle kind: after the first jumps every obstacle is a reused one.
    ObstacleLoop& o = Loop(4);
    auto jumps = [&](int n) {
        for (int i = 0; i < n; ++i) {
            o.AddObstacle(1);
            // With 0.5 s to hide and frames of 0.3 s, an obstacle is gone in its second frame, so
            // those of the last two rounds overlap.
            frame(0.3);  // two obstacles hiding at a time
        }
        return o.gameObject().children().size();
    };
    // The first ten jumps fill the pool. The ten thousand after them must not add a single object.
    size_t made = jumps(10);
    EXPECT_EQ(jumps(10000), made);
    EXPECT_LE(made, 4u + 2 + 1) << "the ring, at most two hiding and one idle";
    EXPECT_EQ(o.m_lstObstacle.size(), 4u);
    // Eight kinds at random: no kind ever needs more than that.
    Level("exercise", 40);
    levelUp.Trigger();
    // The bound for one kind is 4 + 2 + 1 = 7 objects, so eight kinds may hold 56 at the most.
    EXPECT_LE(jumps(10000), 8u * (4 + 2 + 1));
    EXPECT_EQ(o.m_lstObstacle.size(), 4u);
}

// Without a kind to place, the slots stay empty. Adding obstacles and checking the hero against
// them still have to work.
TEST_F(ObstacleLoopTest, AnExerciseLevelWithoutObstaclesWarnsAndTheRunGoesOn) {
    Level("exercise", 0);
    ObstacleLoop& o = Loop();
    EXPECT_TRUE(o.lstObstacleId.empty());
    EXPECT_EQ(log_.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"No obstacle for exercise level 0 of the run training"});
    o.AddObstacle(3);
    auto& hero = world().CreateObject("hero");
    o.CheckStatusObstacle(hero.transform(), true, 10);
    EXPECT_TRUE(Names(o).empty());
}

TEST_F(ObstacleLoopTest, AMissingObstacleTemplateSkipsThatRound) {
    ObstacleLoop& o = Loop();
    engine::SceneObject* first = o.m_lstObstacle[0].get();
    o.lstObstacleId = {"obstacle_nowhere"};
    o.AddObstacle(1);
    EXPECT_EQ(o.m_lstObstacle[0].get(), first) << "the slot stays as it was";
    // The ring index does not move on either, so the next obstacle goes into this same slot.
    EXPECT_EQ(o._obstacleCurrent, 0);
    EXPECT_FALSE(log_.Texts(engine::LogLevel::Warning).empty());
}

// The shipped table: every exercise level from 1 on puts something on the track.
TEST(RunTables, EveryExerciseLevelHasAnObstacle) {
    engine::Context ctx;
    game::ListExerciseUpgradeInfoAsset table{"ExerciseUpgradeRun"};
    ASSERT_TRUE(table.FromTSV(ReadFile(Content() / "tables/exercise_upgrade_run.tsv")));
    int top = 1;
    for (int i = 0; i < table.Count(); ++i) top = std::max(top, table[i].levelExercise);
    // Goes one level past the highest in the table, so a player who outgrows the last row still
    // has to get obstacles.
    for (int level = 1; level <= top + 1; ++level) {
        auto ids = table.GetObstacleId(level);
        ASSERT_TRUE(ids && !ids->empty()) << "level " << level;
        for (auto& id : *ids)
            EXPECT_TRUE(std::filesystem::exists(Content() / "templates/run" / (id + ".json"))) << id;
    }
}

TEST_F(RunTest, TheFollowCameraEasesAfterTheHeroAndFasterWhileHeSprints) {
    auto& cam = world().CreateObject("cam");
    auto& target = world().CreateObject("target");
    auto& f = world().CreateObject("follow").AddComponent<CameraFollowCustom>();
    f.cameraTransform = &cam;
    f.followTarget = &target;
    f.offset = {0, 2, -5};
    f.minSpeed = glm::vec3(2);
    f.maxSpeed = glm::vec3(8);
    f.durationIncreaseSpeed = 1000;  // the follow speed jumps to its goal
    f.follow = true;
    f.Init();
    target.transform().localPosition = {0, 0, 10};
    frame(0.1);
    // The camera starts at z = 0 and its goal is 10 - 5 = 5. A frame of 0.1 s at speed 2 covers
    // 0.2 of the gap, which is 1 unit.
    EXPECT_NEAR(cam.transform().position().z, 0.1f * 2 * 5, 1e-4f) << "a fifth of the way to 10 - 5";
    f.SetIncreaseSpeed(true);
    glm::vec3 before = cam.transform().position();
    frame(0.1);
    // At speed 8 a frame covers 0.8 of the gap that is left: from 1 the camera moves to 1 + 0.8 *
    // 4 = 4.2.
    EXPECT_NEAR(cam.transform().position().z, before.z + 0.8f * (5 - before.z), 1e-4f);
    f.follow = false;
    before = cam.transform().position();
    frame(0.1);
    EXPECT_EQ(cam.transform().position(), before);
}

}  // namespace
