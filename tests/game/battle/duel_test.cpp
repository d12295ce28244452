// The gun duel on the game's own arenas, fighters, cutscenes and tables,
// driven frame by frame: the rounds and their clock, tapping, the killing shot of either
// side, the recorded win, the cutscenes before, during and after the duel,
// a duel that must not wait for a cutscene that never ends, and a stage
// whose arena does not exist.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "corelib/env_system.h"
#include "corelib/prefab_module.h"
#include "engine/content/templates.h"
#include "engine/content/tree.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/timeline/director.h"
#include "engine/ui/canvas.h"
#include "game/battle/content_fixture.h"
#include "game/battle/gd_controller.h"
#include "game/battle/gun_man.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/effects.h"
#include "game/training/tap_control.h"
#include "services/cutscene/cutscene.h"
#include "varasset/vevent.h"

namespace {

using engine::LogLevel;
using game::GD_Controller;
using Played = std::vector<std::string>;

struct Shot {
    bool hero;
    float time;
    int hpPlayer, hpEnemy;  // just after the shot
};

class DuelTest : public testing_support::ContentTest {
protected:
    // The duel's objects as the game scene carries them (the cutscene player
    // and the shipped cutscenes among them), at mission m stage s.
    void Build(int mission, int stage, bool withCutscenes = true) {
        user().missionInfo.mission = mission;
        user().missionInfo.stage = stage;
        auto scene = engine::ReadContentJson(std::string(std::getenv("STICKDUEL_SOURCE")) +
                                             "/examples/duel/duel.json");
        if (!withCutscenes) scene["objects"].erase(0);
        engine::BuildTree(scene["objects"], nullptr, {"duel.json", "/objects"});
        duel = world().Find("BattleGunDuel")->GetComponent<GD_Controller>();
        if (engine::SceneObject* player = world().Find("Cutscenes"))
            cutscenes = player->GetComponent<services::Cutscene>();
        duel->currentCutSceneId->onChange->AddListener(this, "request", [this] {
            played.push_back(duel->currentCutSceneId->Value().value_or(""));
            playedAt.push_back(engine::GameTime().time);
        });
        duel->eventBattleStop->AddListener(this, "stop",
                                           [this] { stoppedAt.push_back(engine::GameTime().time); });
        frame();
    }

    // SetUp, the fighters' numbers, Play.
    void Fight(int hpPlayer, int damagePlayer, int hpEnemy, int damageEnemy) {
        duel->SetUp();
        duel->hpPlayer->Value(hpPlayer);
        duel->damagePlayer->Value(damagePlayer);
        duel->hpEnemy->Value(hpEnemy);
        duel->damageEnemy->Value(damageEnemy);
        for (bool heroSide : {true, false}) {
            game::GunMan* man = (heroSide ? duel->hero : duel->enemy).get();
            man->hero->AddEvent(
                "shoot", varasset::Listener(this, heroSide ? "heroShot" : "enemyShot", [this, heroSide] {
                    shots.push_back(
                        {heroSide, engine::GameTime().time, duel->hpPlayer->Value(), duel->hpEnemy->Value()});
                }));
        }
        wins = user().totalWin;
        start = engine::GameTime().time;
        duel->Play();
    }

    // Runs frames until the battle-stop event (or `limit` seconds).
    void RunToStop(float limit = 120) {
        for (int i = 0; i < limit * 60 && stoppedAt.empty(); ++i) frame();
    }
    float PlayedAt(std::string_view cut) const {
        for (size_t i = 0; i < played.size(); ++i)
            if (played[i] == cut) return playedAt[i];
        ADD_FAILURE() << "never played " << cut;
        return -1;
    }
    int Warnings(const std::string& part) const {
        int n = 0;
        for (auto& l : log_.Lines())
            n += l.level == LogLevel::Warning && l.text.find(part) != std::string::npos;
        return n;
    }

    // How far into its round a shot lands: the shot clip's "shoot" event.
    static float ShotIntoRound() {
        auto anim = engine::ReadContentJson(std::string(std::getenv("STICKDUEL_SOURCE")) +
                                            "/content/anim/stickman.json");
        for (auto& state : anim["states"])
            if (state["name"] == "stickman_shoot_easy")
                for (auto& e : state["events"])
                    if (e["name"] == "shoot") return e["time"].get<float>();
        ADD_FAILURE() << "no shoot event in stickman_shoot_easy";
        return 0;
    }
    // Seconds the shipped cutscene runs.
    float Length(std::string_view cut) const {
        services::FilmScript* film = cutscenes->Find(cut);
        return film ? static_cast<float>(film->playableDirector->duration()) : -1;
    }

    GD_Controller* duel = nullptr;
    services::Cutscene* cutscenes = nullptr;
    Played played;
    std::vector<float> playedAt;
    std::vector<Shot> shots;
    std::vector<float> stoppedAt;
    int wins = 0;
    float start = 0;
};

constexpr float kFrame = 1.0f / 60;

// 30 a shot against 100: 70, 40, 10, then 0 on the fourth hero shot; the
// duel ends at the end of that hero round, with no further enemy shot.
TEST_F(DuelTest, TheFourthHeroShotKillsAndTheDuelEndsAfterThatRound) {
    Build(1, 1);
    Fight(1000, 30, 100, 10);
    RunToStop();
    ASSERT_EQ(shots.size(), 7u);
    std::vector<int> enemyHp;
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].hero, i % 2 == 0) << "shot " << i;
        if (shots[i].hero) enemyHp.push_back(shots[i].hpEnemy);
    }
    EXPECT_EQ(enemyHp, (std::vector<int>{70, 40, 10, 0}));
    EXPECT_EQ(duel->hpPlayer->Value(), 970);
    EXPECT_EQ(duel->hero->hero->state, "stickman_shoot_easy");
    EXPECT_EQ(duel->enemy->hero->state, "stickman_die");
    // The round runs on to its 1.2 s after its shot.
    EXPECT_NEAR(PlayedAt(GD_Controller::kCutEndWin) - shots.back().time, 1.2f - ShotIntoRound(), 2 * kFrame);
    EXPECT_EQ(user().totalWin, wins + 1);
    EXPECT_EQ(played, (Played{"CS_IntroEnemy1", "CS_RotationCamera", "CS_EndWin"}));
    ASSERT_EQ(stoppedAt.size(), 1u);
    // Blood on every hit: three hits, then the killing shot's.
    // Blood on every hit: six that only wound (three each way) on a ring of
    // four, then the killing shot's own.
    EXPECT_EQ(duel->effectBlood->_currenIndex, (6 - 1) % duel->effectBlood->nEffect);
    EXPECT_EQ(duel->effectBloodHeadShot->_currenIndex, 0);
}

// Round clock 2 s, tapping all along: every round lasts 1 s, until a fighter
// dies; the rest of that round runs at normal speed.
TEST_F(DuelTest, TappingHalvesEveryRoundButTheRestOfADeadFightersRound) {
    Build(1, 1);
    Asset<varasset::FloatAsset>("RoundDuration").Value(2);
    Fight(1000, 30, 100, 10);
    frames(2);  // the tap area has started
    auto& rate = Asset<varasset::FloatAsset>("Game.SpeedTaptap");
    for (int i = 0; i < 120 * 60 && stoppedAt.empty(); ++i) {
        rate.Value(1);
        frame();
    }
    ASSERT_EQ(shots.size(), 7u);
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_NEAR(shots[i].time - shots[i - 1].time, 1.0f, 2 * kFrame) << "round " << i;
    // Killed with the round clock at twice the shot's time into its round.
    EXPECT_NEAR(PlayedAt(GD_Controller::kCutEndWin) - shots.back().time, 2.0f - 2 * ShotIntoRound(),
                2 * kFrame);
}

// The enemy's shot kills: the duel ends the same way, a win among them, and
// the hero's health stops at 0.
TEST_F(DuelTest, AnEnemyKillAlsoCountsAWinAndPlaysTheEndCutscene) {
    Build(1, 1);
    Fight(25, 1, 1000, 30);
    RunToStop();
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FALSE(shots.back().hero);
    EXPECT_EQ(duel->hpPlayer->Value(), 0);
    EXPECT_EQ(duel->hero->hero->state, "stickman_die");
    EXPECT_EQ(user().totalWin, wins + 1);
    EXPECT_EQ(played.back(), "CS_EndWin");
    EXPECT_NEAR(PlayedAt(GD_Controller::kCutEndWin) - shots.back().time, 1.2f - ShotIntoRound(), 2 * kFrame);
    EXPECT_EQ(stoppedAt.size(), 1u);
}

// Fighters whose shots take nothing off (or next to nothing) never fall: at
// the round cap the duel is decided by health left, the fighter with less
// falls (the enemy on even health), and it ends like any other, one round on.
TEST_F(DuelTest, ADuelWithoutAFallIsDecidedByHealthLeftAtTheRoundCap) {
    struct Case {
        const char* what;
        int damagePlayer, damageEnemy;
        bool heroFalls;
    } cases[] = {
        {"neither shot takes anything off", 0, 0, false},
        {"the enemy a little ahead", 0, 1, true},
        {"the hero a little ahead", 1, 0, false},
    };
    Build(1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shots.clear(), played.clear(), playedAt.clear(), stoppedAt.clear();
        log_.Clear();
        Fight(1000, c.damagePlayer, 1000, c.damageEnemy);
        RunToStop();
        ASSERT_EQ(stoppedAt.size(), 1u);
        EXPECT_EQ(shots.size(), static_cast<size_t>(GD_Controller::kMostRounds));
        EXPECT_EQ(Warnings("No fighter fell in 40 rounds: the duel is decided by health left"), 1);
        EXPECT_EQ(duel->hero->hero->state == "stickman_die", c.heroFalls);
        EXPECT_EQ(duel->enemy->hero->state == "stickman_die", !c.heroFalls);
        EXPECT_EQ(user().totalWin, wins + 1);
        EXPECT_EQ(played.back(), "CS_EndWin");
        // The fall plays for a round, as after a killing shot.
        EXPECT_NEAR(PlayedAt(GD_Controller::kCutEndWin) - shots.back().time, 2 * 1.2f - ShotIntoRound(),
                    2 * kFrame);
    }
}

// A mission's last stage adds its mission-end cutscene and the stop waits
// for it; any other stage stops right when the end cutscene finishes.
struct StageCase {
    int mission, stage;
    Played played;
};

class DuelEndTest : public DuelTest, public testing::WithParamInterface<StageCase> {};

TEST_P(DuelEndTest, TheMissionEndCutsceneFollowsOnlyOnTheLastStage) {
    const StageCase& c = GetParam();
    Build(c.mission, c.stage);
    Fight(1000, 100, 100, 1);
    RunToStop();
    EXPECT_EQ(played, c.played);
    ASSERT_EQ(stoppedAt.size(), 1u);
    // The stop comes as the last cutscene finishes.
    EXPECT_NEAR(stoppedAt.front() - playedAt.back(), Length(played.back()), 2 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, DuelEndTest,
    testing::Values(StageCase{1, 4, {"CS_IntroEnemy1", "CS_RotationCamera", "CS_EndWin", "CS_Rescue"}},
                    StageCase{2, 4, {"CS_IntroEnemy1", "CS_RotationCamera", "CS_EndWin", "CS_Garrik"}},
                    StageCase{1, 2, {"CS_IntroEnemy1", "CS_RotationCamera", "CS_EndWin"}}));

// The tap area and its hint leave with the last round (the result screen
// comes over the arena) and come back with the next fight.
TEST_F(DuelTest, TheTapControlLeavesWithTheLastRoundAndReturnsForTheNextFight) {
    Build(1, 1);
    Fight(1000, 100, 100, 1);
    ASSERT_NE(duel->_controlTapTap.get(), nullptr);
    engine::Canvas* control = duel->_controlTapTap->canvasGetInteraction.get();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->enabled()) << "the rounds take taps";
    RunToStop();
    ASSERT_EQ(stoppedAt.size(), 1u);
    EXPECT_FALSE(control->enabled());
    Fight(1000, 100, 100, 1);
    EXPECT_TRUE(control->enabled());
}

// Stop() from outside ends the duel with its cutscenes but raises no stop.
TEST_F(DuelTest, StopFromOutsideRaisesNoBattleStop) {
    Build(1, 2);
    Fight(1000, 1, 1000, 1);
    tick(6);
    duel->Stop();
    tick(8);
    EXPECT_EQ(played.back(), "CS_EndWin");
    EXPECT_TRUE(stoppedAt.empty());
    EXPECT_EQ(user().totalWin, wins + 1);
    size_t fired = shots.size();
    tick(3);
    EXPECT_EQ(shots.size(), fired);
}

// No cutscene player in the scene: each cutscene is named in a warning, and
// the duel runs through to its stop without them.
TEST_F(DuelTest, MissingCutscenesAreNamedAndTheDuelGoesOnAtOnce) {
    Build(1, 4, false);
    Fight(1000, 100, 100, 1);
    RunToStop();
    ASSERT_EQ(stoppedAt.size(), 1u);
    for (auto cut : {"CS_IntroEnemy1", "CS_RotationCamera", "CS_EndWin", "CS_Rescue"})
        EXPECT_EQ(Warnings(std::string("No cutscene player for \"") + cut + "\""), 1) << cut;
    // The rounds begin after the routine's first second; the stop comes in
    // the frame of the end.
    EXPECT_NEAR(stoppedAt.front() - PlayedAt(GD_Controller::kCutEndWin), 0.0f, kFrame / 2);
}

// Cutscenes whose finish never reaches the player hold the duel only for
// their length: then a warning names each and the duel goes on.
TEST_F(DuelTest, ACutsceneThatNeverFinishesHoldsTheDuelOnlyForItsLength) {
    Build(1, 2);
    varasset::VEvent deaf("deaf");
    cutscenes->SetEnabled(false);
    cutscenes->eventCutSceneFinish = &deaf;
    cutscenes->SetEnabled(true);
    Fight(1000, 100, 100, 1);
    RunToStop(60);
    ASSERT_EQ(stoppedAt.size(), 1u);
    EXPECT_EQ(Warnings("Cutscene 'CS_IntroEnemy1' played its"), 1);
    EXPECT_EQ(Warnings("Cutscene 'CS_EndWin' played its"), 1);
    EXPECT_NEAR(PlayedAt(GD_Controller::kCutRounds) - PlayedAt(GD_Controller::kCutIntro),
                Length(GD_Controller::kCutIntro), 2 * kFrame);
    EXPECT_NEAR(stoppedAt.front() - PlayedAt(GD_Controller::kCutEndWin), Length(GD_Controller::kCutEndWin),
                2 * kFrame);
    cutscenes->SetEnabled(false);  // the deaf event goes with this test
    cutscenes->eventCutSceneFinish = &Asset<varasset::VEvent>("Game.OnCutSceneFinish");
}

// A finish that nobody waits for (during the rounds) does not end anything.
TEST_F(DuelTest, AStrayFinishDuringTheRoundsIsIgnored) {
    Build(1, 2);
    Fight(1000, 1, 1000, 1);
    tick(5);
    ASSERT_EQ(duel->m_state, 1);
    Asset<varasset::VEvent>("Game.OnCutSceneFinish").Trigger();
    EXPECT_EQ(duel->m_state, 1);
    EXPECT_EQ(played.back(), "CS_RotationCamera");
}

// A fetched fight table names an arena this build does not have: a warning
// naming it, and the duel stays in the arena it had.
TEST_F(DuelTest, AStageWhoseArenaDoesNotExistKeepsThePreviousArena) {
    ASSERT_TRUE(Asset<game::ListFightInfoAsset>("FightInfo")
                    .FromTSV("mission\tstage\tsceneId\tenemyLevel\tmoneyReward\n1\t1\tworld_snow\t1\t10\n"
                             "1\t2\t world_moon \t2\t20"));
    Build(1, 1);
    duel->SetUp();
    corelib::PrefabModule* snow = duel->m_worldModule.get();
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(duel->worldId, "world_snow");
    user().missionInfo.stage = 2;
    duel->SetUp();
    EXPECT_EQ(Warnings("No arena \"world_moon\" for mission 1 stage 2"), 1);
    EXPECT_EQ(duel->worldId, "world_snow");
    EXPECT_EQ(duel->m_worldModule.get(), snow);
    EXPECT_NE(duel->m_camera.get(), nullptr);
}

// Every scene id the shipped fight table names has its arena, with the
// elements the duel takes from it.
TEST_F(DuelTest, EveryShippedSceneIdHasAnArena) {
    auto& fights = Asset<game::ListFightInfoAsset>("FightInfo");
    ASSERT_FALSE(fights.Value()->empty());
    std::set<std::string> ids;
    for (auto& row : *fights.Value()) ids.insert(std::string(engine::Trim(row.sceneId)));
    EXPECT_EQ(ids.size(), 10u);
    for (auto& id : ids) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(engine::Templates::Current().Has(id));
        corelib::PrefabModule* arena = corelib::PrefabModule::Load(id, nullptr);
        ASSERT_NE(arena, nullptr);
        EXPECT_NE(arena->GetElementT<engine::Camera>("camera"), nullptr);
        EXPECT_NE(arena->GetElementT<engine::SceneObject>("transHero"), nullptr);
        EXPECT_NE(arena->GetElementT<engine::SceneObject>("transEnemy"), nullptr);
        EXPECT_NE(arena->GetElementT<corelib::EnvSystem>("envSystem"), nullptr);
        EXPECT_TRUE(arena->GetElementsT<engine::SceneObject>("directLight").has_value());
    }
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0);
}

}  // namespace
