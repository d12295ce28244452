/*
 * Runs a duel from SetUp, which loads the arena and readies both fighters, through Play, which
 * starts the intro and the round routine, to InternalStop, which closes it. Two flows meet in
 * m_state: cutscene finishes advance it, while UpdateGame waits for it to leave 0 before the first
 * round. A round only starts a shoot animation; the fighter's shoot event calls back to take
 * health and, on a kill, sets _willStopDuel, which the routine reads once the round's clock runs
 * out. SetUp has to come before Play, because Reset is what puts both of these back.
 */
#include "game/battle/gd_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "corelib/api_system.h"
#include "corelib/env_system.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/battle/duel_player.h"
#include "game/battle/gun_man.h"
#include "game/battle/weapon_controller.h"
#include "game/data/campaign.h"
#include "game/data/global_va.h"
#include "game/progress/user_info_asset.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/effects.h"
#include "game/training/tap_control.h"
#include "services/analytics/analytic_system.h"
#include "services/cutscene/cutscene.h"
#include "services/cutscene/cutscene_bindings.h"
#include "services/sound/audio_mixer_controller.h"
#include "varasset/vasset.h"
#include "varasset/vref_kinds.h"

namespace game {
namespace {

// Null until the global registry is set up, so callers check the result before reading the mission
// or counting a win.
UserInfo* User() {
    return GlobalVA::isInited() ? GlobalVA::userInfo() : nullptr;
}

int ValueOr0(const varasset::IntAsset* a) {
    return varasset::ValueOf(a);
}

}  // namespace

const std::string& GD_Controller::id() const {
    static const std::string gunDuel = "battleGunDuel";
    return gunDuel;
}

void GD_Controller::SetUp() {
    UserInfo* user = User();
    ListFightInfoAsset* fights = GlobalVA::isInited() ? GlobalVA::lstFightInfoAsset() : nullptr;
    FightInfo* fight =
        user && fights ? fights->GetFightInfo(user->missionInfo.mission, user->missionInfo.stage) : nullptr;
    if (fight) {
        std::string sceneId(engine::Trim(fight->sceneId));
        // The arena is reloaded only when the trimmed id differs from the one in use; a fight in
        // the same arena, or one without a scene id, goes straight to Reset. On the first call
        // _isSetup is still false, so the worldId set by content is loaded even when no fight is
        // found.
        if (!sceneId.empty() && sceneId != worldId) {
            // A fetched table may name an arena this build does not have: the
            // duel is fought where the last one was rather than nowhere.
            if (!engine::Templates::Current().Has(sceneId)) {
                engine::LogWarning("No arena \"" + sceneId + "\" for mission " +
                                   std::to_string(user->missionInfo.mission) + " stage " +
                                   std::to_string(user->missionInfo.stage) + ": the duel stays in \"" +
                                   worldId + "\"");
            } else {
                worldId = sceneId;
                _isSetup = false;
            }
        }
    }
    if (!_isSetup) LoadArena();
    Reset();
}

void GD_Controller::LoadArena() {
    if (corelib::PrefabModule* old = m_worldModule.get()) {
        old->gameObject().SetActive(false);
        old->gameObject().world().Destroy(old->gameObject());
    }
    // Every reference into the old arena is dropped before the new one loads, so a failed load
    // leaves them empty instead of pointing at the arena just destroyed.
    m_worldModule = nullptr;
    m_camera = nullptr;
    m_envSystem = nullptr;
    _transHero = _transEnemy = nullptr;
    m_arrLights.clear();
    corelib::PrefabModule* world = corelib::PrefabModule::Load(worldId, &transform());
    m_worldModule = world;
    if (world) {
        if (auto lights = world->GetElementsT<engine::SceneObject>("directLight"))
            for (auto* light : *lights) m_arrLights.emplace_back(light);
        m_camera = world->GetElementT<engine::Camera>("camera");
        _transHero = world->GetElementT<engine::SceneObject>("transHero");
        _transEnemy = world->GetElementT<engine::SceneObject>("transEnemy");
        m_envSystem = world->GetElementT<corelib::EnvSystem>("envSystem");
    }
    // The tap control is loaded once and kept across arenas; only its camera is rewired below.
    if (!m_controlUsing) m_controlUsing = corelib::PrefabModule::Load(byControlId, &transform());
    // The tap area follows every arena's camera, not only the first one's:
    // the old camera goes with its arena.
    if (corelib::PrefabModule* control = m_controlUsing.get()) {
        if (auto* canvas = control->GetElementT<engine::Canvas>("canvas")) canvas->worldCamera = m_camera;
        _controlTapTap = control->GetElementT<ControlTapTap>("controlTapTap");
        if (ControlTapTap* tap = _controlTapTap.get()) tap->cameraTapTap = m_camera;
    }
    _isSetup = true;
}

void GD_Controller::Reset() {
    GunMan* h = hero.get();
    GunMan* e = enemy.get();
    if (!h || !e) {
        engine::LogWarning("The duel needs both fighters");
        return;
    }
    // The order matters from here on: both fighters are loaded and placed, then their animated
    // transforms are reset, and only then does SetupDuelPlayer copy target positions from one
    // fighter to the other. Copying earlier would aim at where the opponent stood before.
    LoadCharacter(*h, _transHero.get(), "");
    LoadCharacter(*e, _transEnemy.get(),
                  enemyDuel && enemyDuel->Value() ? enemyDuel->Value()->resourceId : "");
    for (GunMan* man : {h, e})
        if (CharacterStateAnimController* c = man->hero.get()) {
            if (engine::Animator* wrapper = c->animTransformWrapper.get())
                CharacterStateAnimController::ResetTransform(&wrapper->transform());
            if (engine::Animator* a = c->animator())
                CharacterStateAnimController::ResetTransform(&a->transform());
        }
    UpdateLinkVRef();
    SetupDuelPlayer(*h, *e);
    SetupDuelPlayer(*e, *h);
    // Each fighter gets its own handler because the callback takes no argument that would say who
    // fired.
    h->SetEvent("shoot", varasset::Listener::Of<&GD_Controller::HandleHeroShoot>(this));
    e->SetEvent("shoot", varasset::Listener::Of<&GD_Controller::HandleEnemyShoot>(this));
    // Leftovers of the last duel would break the next one: an m_state other than 0 would let the
    // rounds start without waiting for the intro, and a set _willStopDuel would end the duel after
    // its first round.
    m_state = 0;
    _willStopDuel = false;
    for (GunMan* man : {h, e}) {
        man->Reset();
        man->SetIdSoundGunFireMissing("");
    }
    SetStatus(true);
    UserInfo* user = User();
    services::AnalyticSystem::LogEvent("game_play", "stage_id", user ? user->missionInfo.stage : 0,
                                       "mission_id", user ? user->missionInfo.mission : 0, "hp_id",
                                       ValueOr0(hpPlayer), "power_id", ValueOr0(damagePlayer));
}

void GD_Controller::LoadCharacter(GunMan& character, engine::SceneObject* transWorld,
                                  std::string_view resourceId) {
    character.SetUp(resourceId);
    character.SetStatus(true);
    if (!transWorld) return;
    character.transform().SetPosition(transWorld->transform().position());
    character.transform().SetRotation(transWorld->transform().rotation());
}

void GD_Controller::SetupDuelPlayer(GunMan& shooter, GunMan& victim) {
    SetTargetShoot(shooter, victim);
    if (CharacterStateAnimController* c = shooter.hero.get())
        shooter.SetEvent("endShoot",
                         varasset::Listener::Of<&CharacterStateAnimController::DisableWeightIK>(c));
}

// The victim's hit point is copied into the shooter's aim target once, not followed, so a fighter
// moved afterwards needs this call again. If either target is missing, the aim stays as it was.
void GD_Controller::SetTargetShoot(GunMan& characterSet, GunMan& enemySet) {
    CharacterStateAnimController* shooter = characterSet.hero.get();
    CharacterStateAnimController* victim = enemySet.hero.get();
    engine::SceneObject* aim = shooter ? shooter->targetAim.get() : nullptr;
    engine::SceneObject* shot = victim ? victim->targetShot.get() : nullptr;
    if (!aim || !shot) return;
    aim->transform().SetPosition(shot->transform().position());
    aim->transform().SetRotation(shot->transform().rotation());
}

void GD_Controller::UpdateLinkVRef() {
    // The camera is linked before the fighters are checked, and even when it is null, so the
    // shared reference does not keep the previous arena's camera. The animators below are linked
    // only when both fighters have one.
    if (refDuelCamera) refDuelCamera->SetObject(m_camera.get());
    GunMan* h = hero.get();
    GunMan* e = enemy.get();
    if (!h || !e || !h->heroAnimator() || !e->heroAnimator()) return;
    UpdateRefAnimator(h->heroAnimator(), refPlayerAnimator);
    UpdateRefAnimator(e->heroAnimator(), refEnemyAnimator);
    if (CharacterStateAnimController* c = h->hero.get())
        UpdateRefAnimator(c->animTransformWrapper.get(), refPlayerWrapperAnimator);
}

void GD_Controller::UpdateRefAnimator(engine::Animator* anim, varasset::VRef_Animator* ref) {
    if (!ref || !anim) return;
    // An existing link component is pointed at the new reference rather than joined by a second
    // one, so repeated set-ups do not pile them up. It holds a single asset, which means two
    // references cannot be linked through the same object.
    auto* link = anim->gameObject().GetComponent<services::UpdateReference>();
    if (!link) link = &anim->gameObject().AddComponent<services::UpdateReference>();
    link->asset = ref;
    link->component = anim;
    link->LinkRef();
}

void GD_Controller::SetStatus(bool show) {
    // Before an arena has been set up the call is ignored, and m_status keeps its old value too.
    if (!_isSetup) return;
    m_status = show;
    if (engine::Camera* camera = m_camera.get()) camera->SetEnabled(show);
    for (auto& light : m_arrLights)
        if (engine::SceneObject* l = light.get()) l->SetActive(show);
    // Only showing writes the environment; hiding does not undo it, so the last one written stays
    // until something else replaces it.
    if (show)
        if (corelib::EnvSystem* env = m_envSystem.get()) env->Write();
    if (ControlTapTap* tap = _controlTapTap.get())
        if (engine::Canvas* input = tap->canvasGetInteraction.get()) input->SetEnabled(show);
}

void GD_Controller::Play() {
    if (trainingStepResult) trainingStepResult->Value(false);
    ChangeCutScene(kCutIntro);
    // An earlier round routine is stopped first, otherwise two loops would fire shots and count
    // rounds on the same shared state.
    StopRoutine(m_updateGame);
    m_updateGame = StartRoutine(UpdateGame());
}

// The rounds' cutscene runs while the fighters shoot, so its finish must not reach
// HandleCutSceneFinish: in state 1 that would be taken for the end cutscene's finish and close the
// duel early.
void GD_Controller::ChangeCutScene(std::string_view cutScene) {
    // Every cutscene but the one of the rounds answers with its finish.
    bool awaits = cutScene != kCutRounds;
    services::Cutscene* player = services::Cutscene::Current();
    if (!player) {
        if (currentCutSceneId) currentCutSceneId->SetValue(std::string(cutScene), false, true);
    } else if (awaits) {
        player->Request(cutScene, varasset::Listener::Of<&GD_Controller::HandleCutSceneFinish>(this));
    } else {
        player->Request(cutScene);
    }
    if (GunMan* h = hero.get())
        if (CharacterStateAnimController* c = h->hero.get())
            if (engine::Animator* wrapper = c->animTransformWrapper.get()) wrapper->SetEnabled(true);
    if (!player) {
        engine::LogWarning("No cutscene player for \"" + std::string(cutScene) +
                           "\": the duel goes on without it");
        // This comes last because it can re-enter this method. With no player, the intro's call
        // moves m_state from 0 to 1 and requests the rounds' cutscene before the outer call
        // returns.
        if (awaits) HandleCutSceneFinish();
    }
}

// Mission 1 gets the rescue scene and mission 2 the Garrik one; later missions draw at random, so
// 0.7 gives the rescue and 0.3 gives Garrik. A true result tells the caller to hold the
// battle-stop event until this cutscene finishes.
bool GD_Controller::PlayCutSceneFinishMission() {
    UserInfo* user = User();
    if (!user || !user->missionInfo.CheckNextMission()) return false;
    int mission = user->missionInfo.mission;
    std::string_view id = mission == 1                                ? kCutRescue
                          : mission == 2                              ? kCutGarrik
                          : engine::Random::Current().Value() >= 0.5f ? kCutRescue
                                                                      : kCutGarrik;
    ChangeCutScene(id);
    return true;
}

// Every awaited cutscene reports here, and m_state alone tells which one it was. The state moves
// on before anything is requested, because without a player the next finish arrives inside that
// very request and would otherwise run the same case again.
void GD_Controller::HandleCutSceneFinish() {
    switch (m_state) {
        case 0:
            m_state = 1;
            ChangeCutScene(kCutRounds);
            break;
        case 1:
            m_state = 2;
            // Either a mission-end cutscene is requested and the event waits for case 2, or the
            // event is raised right here and m_state stays at 2. The two paths exclude each other,
            // so the event goes out once per duel at most.
            if (!PlayCutSceneFinishMission() && _withEmitEvent && eventBattleStop) eventBattleStop->Trigger();
            break;
        case 2:
            m_state = 3;
            if (_withEmitEvent && eventBattleStop) eventBattleStop->Trigger();
            break;
        default:
            break;
    }
}

void GD_Controller::InternalStop(bool withEmitEvent) {
    UserInfo* user = User();
    if (user) {
        // The win is counted whoever fell, and the count stops at its maximum rather than wrapping
        // round.
        user->totalWin = campaign::SaturatingAdd(user->totalWin, 1);
        if (auto* record = dynamic_cast<UserInfoAsset*>(GlobalVA::userInfoAsset())) {
            record->FinishEditValueDirectly();
            record->DelaySave();
        }
    }
    services::AnalyticSystem::LogEvent("game_play_complete", "stage_id", user ? user->missionInfo.stage : 0,
                                       "mission_id", user ? user->missionInfo.mission : 0, "hp_remain",
                                       ValueOr0(hpPlayer));
    // Has to be set before the end cutscene is requested: without a player its finish is handled
    // inside ChangeCutScene and reads this flag at once.
    _withEmitEvent = withEmitEvent;
    // The rounds are over: taps count no more, and the tap hint must not show
    // through the result screen. The next SetUp shows the control again.
    if (ControlTapTap* tap = _controlTapTap.get())
        if (engine::Canvas* input = tap->canvasGetInteraction.get()) input->SetEnabled(false);
    ChangeCutScene(kCutEndWin);
    corelib::ApiSystem::Execute(services::AudioMixerController::CMD_DisableBattleMusic);
    // When UpdateGame itself is the caller it must not stop the routine it is running in; it
    // returns by itself right after this call.
    if (!inRoutine_) StopRoutine(m_updateGame);
}

// Only the animation starts here. Health is taken when the fighter raises its shoot event, so a
// round without that event costs nobody anything.
void GD_Controller::HandleShoot(GunMan& shooter) {
    shooter.HandleHeroAnimation("stickman_shoot_easy", false);
}

void GD_Controller::HandleHeroShoot() {
    if (GunMan* h = hero.get())
        if (GunMan* e = enemy.get()) HandleShootAnim(*h, *e);
}

void GD_Controller::HandleEnemyShoot() {
    if (GunMan* h = hero.get())
        if (GunMan* e = enemy.get()) HandleShootAnim(*e, *h);
}

void GD_Controller::HandleShootAnim(GunMan& shooter, GunMan& victim) {
    CharacterStateAnimController* hit = victim.hero.get();
    engine::SceneObject* shot = hit ? hit->targetShot.get() : nullptr;
    if (WeaponController* gun = shooter.rightWeapon.get()) gun->ShowEffect(shot);
    // Health has to be lowered before CheckEndGame reads it. Both choose the victim by
    // m_isHeroRound, not by the fighters passed in, so a shoot event must arrive within its
    // shooter's own round.
    SetHP();
    bool dead = CheckEndGame();
    if (dead) _willStopDuel = true;
    victim.HandleHeroAnimation(dead ? "stickman_die" : "stickman_hit", false);
    if (EffectControl* blood = (dead ? effectBloodHeadShot : effectBlood).get())
        blood->ShowEffect(shot ? &shot->transform() : nullptr);
}

void GD_Controller::SetHP() {
    varasset::IntAsset* hp = m_isHeroRound ? hpEnemy : hpPlayer;
    int damage = ValueOr0(m_isHeroRound ? damagePlayer : damageEnemy);
    if (!hp) return;
    // The subtraction is done in a wider type so that extreme values cannot overflow, then
    // clamped: 10 health less 25 damage gives -15, which is stored as 0.
    long long left = static_cast<long long>(hp->Value()) - damage;
    hp->Value(static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
}

bool GD_Controller::CheckEndGame() const {
    return ValueOr0(m_isHeroRound ? hpEnemy : hpPlayer) <= 0;
}

void GD_Controller::DecideByHealthLeft() {
    int heroLeft = ValueOr0(hpPlayer), enemyLeft = ValueOr0(hpEnemy);
    engine::LogWarning(
        fmt::format("No fighter fell in {0} rounds: the duel is decided by health left (hero {1}, enemy {2})",
                    kMostRounds, heroLeft, enemyLeft));
    _willStopDuel = true;
    // Even health: the hero stands (the duel counts as a win either way).
    GunMan* fallen = (heroLeft < enemyLeft ? hero : enemy).get();
    if (fallen) fallen->HandleHeroAnimation("stickman_die", false);
}

engine::Routine GD_Controller::RunRound(float length) {
    clock_ = 0;
    // At least one frame a round, whatever the setting says.
    do {
        co_await engine::NextFrame();
        // Speed is chosen anew each frame, so a tap affects only the frames it lasts for. At 0.25
        // seconds a frame, a round of 2 takes 8 frames, or 4 with tapping throughout. Once the
        // duel is ending the clock runs at normal speed, so the fall is not rushed.
        bool fast = varasset::ValueOf(userSpeedTap) > 0 && !_willStopDuel;
        clock_ += engine::GameTime().deltaTime * (fast ? 2.0f : 1.0f);
    } while (clock_ < length);
}

engine::Routine GD_Controller::UpdateGame() {
    co_await engine::Seconds(1);
    while (m_state == 0) co_await engine::NextFrame();
    // Read once, so a change to the setting during a duel takes effect from the next one.
    float length = varasset::ValueOf(roundDuration);
    int rounds = 0;
    while (true) {
        for (bool heroRound : {true, false}) {
            m_isHeroRound = heroRound;
            if (GunMan* shooter = (heroRound ? hero : enemy).get()) HandleShoot(*shooter);
            co_await RunRound(length);
            // Each single shot counts as a round, so the cap of 40 means 20 turns for each
            // fighter. A duel that is already ending skips the count, which keeps a kill in the
            // last round from being decided a second time.
            if (!_willStopDuel && ++rounds >= kMostRounds) {
                DecideByHealthLeft();
                co_await RunRound(length);  // the fall plays out as a shot one does
            }
            // Checked only after the round's clock has run out, which lets the fall play. StopDuel
            // and EndBattle also take effect here, even though nobody has fallen.
            if (_willStopDuel) {
                inRoutine_ = true;
                InternalStop(true);
                inRoutine_ = false;
                co_return;
            }
        }
    }
}

// The strings are the keys content uses, so renaming one cuts off the content that sets it.
// worldId and byControlId are declared as template fields because LoadArena loads templates by
// them.
void GD_Controller::Declare(engine::ComponentType<GD_Controller>& t) {
    t.Field("hero", &GD_Controller::hero)
        .Field("enemy", &GD_Controller::enemy)
        .TemplateField("worldId", &GD_Controller::worldId)
        .TemplateField("byControlId", &GD_Controller::byControlId)
        .Field("roundDuration", &GD_Controller::roundDuration)
        .Field("eventBattleStop", &GD_Controller::eventBattleStop)
        .Field("effectBlood", &GD_Controller::effectBlood)
        .Field("effectBloodHeadShot", &GD_Controller::effectBloodHeadShot)
        .Field("hpPlayer", &GD_Controller::hpPlayer)
        .Field("damagePlayer", &GD_Controller::damagePlayer)
        .Field("hpEnemy", &GD_Controller::hpEnemy)
        .Field("damageEnemy", &GD_Controller::damageEnemy)
        .Field("currentCutSceneId", &GD_Controller::currentCutSceneId)
        .Field("trainingStepResult", &GD_Controller::trainingStepResult)
        .Field("enemyDuel", &GD_Controller::enemyDuel)
        .Field("refPlayerAnimator", &GD_Controller::refPlayerAnimator)
        .Field("refPlayerWrapperAnimator", &GD_Controller::refPlayerWrapperAnimator)
        .Field("refEnemyAnimator", &GD_Controller::refEnemyAnimator)
        .Field("refDuelCamera", &GD_Controller::refDuelCamera)
        .Field("userSpeedTap", &GD_Controller::userSpeedTap);
}

}  // namespace game
