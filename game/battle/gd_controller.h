// The gun duel ("battleGunDuel"): in the arena the stage's fight names, the
// hero and the stage's enemy take turns firing one shot each, the hero
// first, on a fixed round clock; every shot hits and takes the shooter's
// damage off the victim's health. Tapping runs the rounds twice as fast.
// The shot that brings a fighter to 0 ends the duel after its round, and
// the duel always counts as a win: the end cutscene plays, on a mission's
// last stage a mission-end cutscene follows, then the battle-stop event.
// A duel in which no one falls within kMostRounds rounds (fighters whose
// shots take little or nothing off) is decided by health left: the fighter
// with less falls, the enemy on even health, and it ends one round later.
//
// Cutscenes are asked for through the game scene's cutscene player, which
// calls the duel back exactly once for each cutscene it waits for: when the
// cutscene finishes, or (with a warning naming it) at once when there is no
// such cutscene and after its length when its finish never comes. So no
// cutscene can hold the duel; without a player at all the duel goes on at
// once, with a warning naming each cutscene.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "game/battle/gd_battle_controller.h"

namespace corelib {
class EnvSystem;
class PrefabModule;
}  // namespace corelib
namespace engine {
class Animator;
class Camera;
}  // namespace engine
namespace varasset {
class BoolAsset;
class FloatAsset;
class IntAsset;
class StringAsset;
class VEvent;
class VRef_Animator;
class VRef_Camera;
}  // namespace varasset

namespace game {

class ControlTapTap;
class DuelPlayerAsset;
class EffectControl;
class GunMan;

class GD_Controller : public engine::Component, public IBattleController {
public:
    static constexpr std::string_view kCutIntro = "CS_IntroEnemy1";
    static constexpr std::string_view kCutRounds = "CS_RotationCamera";
    static constexpr std::string_view kCutEndWin = "CS_EndWin";
    static constexpr std::string_view kCutRescue = "CS_Rescue";
    static constexpr std::string_view kCutGarrik = "CS_Garrik";
    // Over four times the longest duel of the authored tables (9 rounds).
    static constexpr int kMostRounds = 40;

    bool m_status = false;
    engine::WeakRef<corelib::PrefabModule> m_worldModule;
    bool m_isHeroRound = false;
    engine::WeakRef<engine::Camera> m_camera;
    std::vector<engine::WeakRef<engine::SceneObject>> m_arrLights;
    engine::WeakRef<corelib::EnvSystem> m_envSystem;
    int m_state = 0;  // 0 intro, 1 duel, 2 after the end cutscene, 3 done
    engine::WeakRef<corelib::PrefabModule> m_controlUsing;
    engine::WeakRef<GunMan> hero, enemy;
    std::string worldId;
    varasset::FloatAsset* roundDuration = nullptr;  // clock seconds of one round
    varasset::VEvent* eventBattleStop = nullptr;
    engine::WeakRef<EffectControl> effectBlood, effectBloodHeadShot;
    varasset::IntAsset* hpPlayer = nullptr;
    varasset::IntAsset* damagePlayer = nullptr;
    varasset::IntAsset* hpEnemy = nullptr;
    varasset::IntAsset* damageEnemy = nullptr;
    varasset::StringAsset* currentCutSceneId = nullptr;  // written only when the scene has no cutscene player
    varasset::BoolAsset* trainingStepResult = nullptr;
    DuelPlayerAsset* enemyDuel = nullptr;
    varasset::VRef_Animator* refPlayerAnimator = nullptr;
    varasset::VRef_Animator* refPlayerWrapperAnimator = nullptr;
    varasset::VRef_Animator* refEnemyAnimator = nullptr;
    varasset::VRef_Camera* refDuelCamera = nullptr;  // the arena's camera, which cutscenes move
    std::string byControlId;
    varasset::FloatAsset* userSpeedTap = nullptr;
    engine::RoutineHandle m_updateGame;
    bool _willStopDuel = false;
    bool _withEmitEvent = false;
    bool _isSetup = false;
    engine::WeakRef<engine::SceneObject> _transHero, _transEnemy;
    engine::WeakRef<ControlTapTap> _controlTapTap;

    const std::string& id() const override;
    void SetUp() override;
    void Play() override;
    void Stop() override { InternalStop(false); }
    void SetStatus(bool show) override;

    void StartController() { SetUp(); }
    // Both end the duel after the current round.
    void StopDuel() { _willStopDuel = true; }
    void EndBattle() { _willStopDuel = true; }
    void Reset();
    void SetupDuelPlayer(GunMan& shooter, GunMan& victim);
    void SetTargetShoot(GunMan& characterSet, GunMan& enemySet);
    void LoadCharacter(GunMan& character, engine::SceneObject* transWorld, std::string_view resourceId);
    void UpdateLinkVRef();
    void UpdateRefAnimator(engine::Animator* anim, varasset::VRef_Animator* ref);
    void ChangeCutScene(std::string_view cutScene);
    // True when a mission-end cutscene was requested.
    bool PlayCutSceneFinishMission();
    void HandleCutSceneFinish();
    void InternalStop(bool withEmitEvent);
    void HandleShoot(GunMan& shooter);
    void HandleHeroShoot();
    void HandleEnemyShoot();
    void HandleShootAnim(GunMan& shooter, GunMan& victim);
    void SetHP();
    bool CheckEndGame() const;
    // The round cap's end: the fighter with less health left falls.
    void DecideByHealthLeft();

    static void Declare(engine::ComponentType<GD_Controller>& t);

private:
    engine::Routine UpdateGame();
    // Advances `clock` until it reaches `length`: twice as fast while tapping
    // and no fighter is dead.
    engine::Routine RunRound(float length);
    void LoadArena();
    bool inRoutine_ = false;  // the duel routine itself is ending the duel
    float clock_ = 0;
};

}  // namespace game
