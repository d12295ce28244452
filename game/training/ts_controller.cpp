/*
 * Runs the shooting range as a coroutine that advances a fire clock, places the aim late in each
 * beat and fires when the beat is full. SetUp loads the world, character and controls once;
 * SetStatus shows or hides them and enables the TS_Update driver, whose OnEnable starts the
 * coroutine and whose OnDisable stops it. Each shot decides hit or miss when its animation starts
 * and stores it in trainingStepResult; the shooter's "shoot" event later reads it back in CheckHit
 * to strike the target.
 */
#include "game/training/ts_controller.h"

#include <algorithm>

#include "corelib/api_system.h"
#include "corelib/env_system.h"
#include "corelib/prefab_module.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/battle/gun_man.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/tap_control.h"
#include "game/training/target_shoot.h"
#include "varasset/vasset.h"

namespace game {

void TS_Update::OnEnable() {
    TS_Controller* m = master.get();
    // A driver enabled before Driver() has filled in master and statusCreate does nothing here; it
    // starts work when SetStatus enables it again.
    if (statusCreate != 1 || !m) return;
    if (m->eventOnUpgrade) {
        m->eventOnUpgrade->RemoveListener<&TS_Controller::RefreshHitShoot>(m);
        m->eventOnUpgrade->AddListener<&TS_Controller::RefreshHitShoot>(m);
    }
    // The old routine is stopped first, since two running together would advance the same clock
    // twice a frame and fire double.
    StopRoutine(m->m_updateGame);
    m->m_updateGame = StartRoutine(m->UpdateGame());
}

void TS_Update::OnDisable() {
    TS_Controller* m = master.get();
    if (!m) return;
    if (m->eventOnUpgrade) m->eventOnUpgrade->RemoveListener<&TS_Controller::RefreshHitShoot>(m);
    StopRoutine(m->m_updateGame);
}

const std::string& TS_Controller::id() const {
    static const std::string shoot = "shoot";
    return shoot;
}

// Returns the driver, finding or creating it on first use. A new link leaves it disabled, so that
// the later SetEnabled(true) is a real change and runs OnEnable with master already set.
TS_Update& TS_Controller::Driver() {
    if (TS_Update* d = updateCore.get()) return *d;
    TS_Update* d = gameObject().GetComponentInChildren<TS_Update>(true);
    if (!d) d = &gameObject().world().CreateObject("TS_UpdateCore", &gameObject()).AddComponent<TS_Update>();
    d->master = this;
    d->statusCreate = 1;
    d->SetEnabled(false);
    updateCore = d;
    return *d;
}

void TS_Controller::Start() {
    Driver();
    // The command can be asked after this controller is gone, so it holds a weak reference and
    // answers null then.
    engine::WeakRef<TS_Controller> self(this);
    corelib::ApiSystem::AddCommand(CMD_CameraTrainingShoot, [self]() -> engine::Camera* {
        TS_Controller* c = self.get();
        return c ? c->m_camera.get() : nullptr;
    });
}

// The order matters: the world comes first because the targets, the hero's stand and the control
// canvas's camera are taken from it, and LoadCharacter precedes the event hookup because it finds
// animController. If the world fails to load, m_worldModule stays empty and the next Play or
// ShowStill tries again.
void TS_Controller::SetUp() {
    corelib::PrefabModule* world = corelib::PrefabModule::Load(worldId, &transform());
    m_worldModule = world;
    // Emptied first so that a repeated setup does not list the lights of an earlier world as well.
    m_arrLights.clear();
    if (world) {
        m_transCharacterWorld = world->GetElementT<engine::SceneObject>("hero");
        m_camera = world->GetElementT<engine::Camera>("camera");
        m_envSystem = world->GetElementT<corelib::EnvSystem>("envSystem");
        if (auto lights = world->GetElementsT<engine::SceneObject>("directLight"))
            for (auto* light : *lights) m_arrLights.emplace_back(light);
    }
    if (TargetShootManger* targets = targetShootManger.get()) targets->Init(world);
    LoadCharacter();
    GunMan* shooter = hero.get();
    if (shooter)
        if (engine::SceneObject* stand = m_transCharacterWorld.get()) {
            shooter->transform().SetPosition(stand->transform().position());
            shooter->transform().SetRotation(stand->transform().rotation());
        }
    if (CharacterStateAnimController* anim = animController.get(); anim && shooter) {
        shooter->SetEvent("shoot", varasset::Listener::Of<&TS_Controller::CheckHit>(this));
        shooter->SetEvent("endShoot",
                          varasset::Listener::Of<&CharacterStateAnimController::DisableWeightIK>(anim));
        shooter->SetEvent("endShoot", varasset::Listener::Of<&TS_Controller::SetAnimationAim>(this));
        anim->EnableWeightHandIK(true);
    }
    if (corelib::PrefabModule* control = corelib::PrefabModule::Load(byControlId, &transform())) {
        m_controlUsing = control;
        if (auto* canvas = control->GetElementT<engine::Canvas>("canvas")) canvas->worldCamera = m_camera;
        _controlTapTap = control->GetElementT<ControlTapTap>("controlTapTap");
        if (ControlTapTap* tap = _controlTapTap.get()) tap->cameraTapTap = m_camera;
    }
    m_curSpeed = 0;
    m_timeCheckFire = 0;
    // A fresh setup starts with a full budget, so the first slow shot is a hit.
    m_nHitShoot = m_TotalHitShoot = CalculateTotalHit();
    SetTargetShoot();
}

// The shooter's own SetUp has to run before its animation controller is read. Without a shooter or
// a controller, animController is left null and its users skip their work.
void TS_Controller::LoadCharacter() {
    GunMan* shooter = hero.get();
    if (shooter) shooter->SetUp("");
    animController = shooter ? shooter->hero.get() : nullptr;
    CharacterStateAnimController* anim = animController.get();
    if (!anim) {
        engine::LogWarning("CharacterStateAnimController in training shoot not found");
        return;
    }
    anim->SetBlendAim(0);
}

void TS_Controller::Play() {
    if (!m_worldModule) SetUp();
    SetStatus(true);
}

void TS_Controller::ShowWorld(bool show) {
    if (engine::Camera* camera = m_camera.get()) camera->SetEnabled(show);
    for (auto& light : m_arrLights)
        if (engine::SceneObject* l = light.get()) l->SetActive(show);
    // The environment is written on showing only; hiding leaves the last written settings for
    // whichever training shows next to replace.
    if (show)
        if (corelib::EnvSystem* env = m_envSystem.get()) env->Write();
}

// SetStatus(false) stops the beat but also hides the world, so ShowWorld(true) must come after it
// to bring the picture back.
void TS_Controller::ShowStill() {
    if (!m_worldModule) SetUp();
    SetStatus(false);
    ShowWorld(true);
}

// m_status is set before the driver is enabled because the routine started there waits while it is
// false. Pausing ends that routine, yet the fire clock and smoothed speed are kept, so a resumed
// training continues from the same point of its beat.
void TS_Controller::SetStatus(bool show) {
    m_status = show;
    ShowWorld(show);
    Driver().SetEnabled(m_status);
    if (show)
        if (GunMan* shooter = hero.get()) shooter->SetIdSoundGunFireMissing("IMPACT_Bullet_Metal_08_mono");
    if (ControlTapTap* tap = _controlTapTap.get())
        if (engine::Canvas* input = tap->canvasGetInteraction.get()) input->SetEnabled(show);
}

// Without user data or the stat the level counts as 0, which gives a budget of 1: one hit, then a
// miss.
int TS_Controller::CalculateTotalHit() const {
    if (!GlobalVA::isInited()) return 1;
    UserInfo* user = GlobalVA::userInfo();
    UserStat* ability = user ? user->GetTrainingStat("ability", "shoot") : nullptr;
    return (ability ? ability->level : 0) + 1;
}

float TS_Controller::TapRate() const {
    return varasset::ValueOf(userSpeedTap);
}

float TS_Controller::Beat() const {
    // A beat of nothing would fire every shot within one frame, for ever:
    // the shortest beat is a frame's worth of clock, one shot a frame.
    return std::max(varasset::ValueOf(waitTimeShoot), 1e-3f);
}

void TS_Controller::AdvanceClock() {
    float dt = engine::GameTime().deltaTime;
    // The clamp keeps a long frame from overshooting the tap rate: with speedLerp 1.5, a 0.02 s
    // frame closes 3% of the gap, and a 1 s frame closes exactly all of it instead of 150%.
    float k = std::clamp(dt * speedLerp, 0.0f, 1.0f);
    m_curSpeed += (TapRate() - m_curSpeed) * k;
    // At a smoothed speed of 0.5 the clock runs six times as fast, so a 0.02 s frame adds 0.12 s.
    m_timeCheckFire += dt * (1 + 10 * m_curSpeed);
}

// Copies the pose once rather than attaching the aim, so it must be called again when the target
// changes. A missing aim or target leaves the aim where it is.
void TS_Controller::PlaceAim(engine::SceneObject* at) {
    CharacterStateAnimController* anim = animController.get();
    engine::SceneObject* aim = anim ? anim->targetAim.get() : nullptr;
    if (!aim || !at) return;
    aim->transform().SetPosition(at->transform().position());
    aim->transform().SetRotation(at->transform().rotation());
}

void TS_Controller::SetTargetAim() {
    if (TargetShootManger* targets = targetShootManger.get()) PlaceAim(targets->GetTransTarget());
}

// Unlike SetTargetAim, this passes the latest result to the target row, so the aim point can
// depend on whether the shot is a hit.
void TS_Controller::SetTargetShoot() {
    if (TargetShootManger* targets = targetShootManger.get())
        PlaceAim(targets->GetTransTarget(varasset::ValueOf(trainingStepResult)));
}

// With a budget of 2, slow shots go hit (2 to 1), hit (1 to 0), miss (0 to -1), and CheckHit then
// refills to 2. Shots fired while tapping are hits and leave the count alone.
void TS_Controller::HandleHeroShootAction(std::string_view animId) {
    bool hit = true;
    if (TapRate() <= 0) {
        // Only slow shots spend the budget; it may go below zero, which the
        // miss that follows refills.
        hit = m_nHitShoot > 0;
        m_nHitShoot -= 1;
    }
    // The result must be stored before SetTargetShoot, which reads it to pick the aim point.
    if (trainingStepResult) trainingStepResult->Value(hit);
    SetTargetShoot();
    if (GunMan* shooter = hero.get()) shooter->HandleHeroAnimation(animId, false);
}

// Called by the shooter's "shoot" event, so the target reacts when the animation reaches the shot
// and not when it begins.
void TS_Controller::CheckHit() {
    bool hit = varasset::ValueOf(trainingStepResult);
    if (TargetShootManger* targets = targetShootManger.get()) targets->Hit(hit);
    if (!hit) m_nHitShoot = m_TotalHitShoot;
}

void TS_Controller::SetAnimationAim() {
    if (CharacterStateAnimController* anim = animController.get())
        anim->SetBlendAim(TapRate() > 0 ? 1.0f : 0.0f);
}

// An upgrade adds the budget's growth to what is left: going from 3 to 4 with 1 left gives 2. A
// count below zero is raised to zero first, so -1 gives 1 and the upgrade is not swallowed by the
// debt.
void TS_Controller::RefreshHitShoot() {
    int old = m_TotalHitShoot;
    m_TotalHitShoot = CalculateTotalHit();
    m_nHitShoot = std::max(0, m_nHitShoot) + m_TotalHitShoot - old;
}

// Waits for the hero to load, then loops over one right-hand or slow shot and, while tapping
// lasts, one left-hand shot. The waits yield every frame, so tapping changes the clock's speed in
// mid-beat.
engine::Routine TS_Controller::UpdateGame() {
    while (!hero || !hero->IsLoaded()) co_await engine::NextFrame();
    float beat = Beat();
    while (true) {
        while (!m_status) co_await engine::NextFrame();
        // The first 85% of a beat passes before the aim is placed; the last 15% blends the aiming
        // pose. With a beat of 2 the aim is set at 1.7 and the shot comes at 2.
        float half = 0.85f * beat;
        while (m_timeCheckFire < half) {
            AdvanceClock();
            co_await engine::NextFrame();
        }
        SetTargetAim();
        while (m_timeCheckFire < beat) {
            AdvanceClock();
            SetAnimationAim();
            co_await engine::NextFrame();
        }
        // First shot: the right hand (or the slow shot when not tapping).
        m_timeCheckFire = 0;
        // The beat is read once for each shot, so a change to waitTimeShoot takes effect from the
        // next shot and cannot shift the one under way.
        beat = Beat();
        float rate = TapRate();
        // Both flags are true for a right-hand or slow shot and false for a left-hand one, and are
        // set before the animation starts.
        if (CharacterStateAnimController* anim = animController.get()) anim->EnableWeightHandIK(true);
        if (GunMan* shooter = hero.get()) shooter->SetStatus(true);
        HandleHeroShootAction(rate > 0 ? "stickman_shoot_right" : "stickman_shoot_easy");
        half = 0.85f * beat;
        while (m_timeCheckFire < half) {
            AdvanceClock();
            co_await engine::NextFrame();
        }
        SetTargetAim();
        while (m_timeCheckFire < beat) {
            AdvanceClock();
            SetAnimationAim();
            co_await engine::NextFrame();
        }
        // Still tapping: the left hand answers; else the next slow shot
        // follows at once, the clock being past the beat already.
        if (TapRate() <= 0) continue;
        m_timeCheckFire = 0;
        beat = Beat();
        if (CharacterStateAnimController* anim = animController.get()) anim->EnableWeightHandIK(false);
        if (GunMan* shooter = hero.get()) shooter->SetStatus(false);
        HandleHeroShootAction("stickman_shoot_left");
    }
}

void TS_Controller::Declare(engine::ComponentType<TS_Controller>& t) {
    t.Field("hero", &TS_Controller::hero)
        .Field("waitTimeShoot", &TS_Controller::waitTimeShoot)
        .TemplateField("worldId", &TS_Controller::worldId)
        .TemplateField("byControlId", &TS_Controller::byControlId)
        .Field("targetShootManger", &TS_Controller::targetShootManger)
        .Field("trainingStepResult", &TS_Controller::trainingStepResult)
        .Field("userSpeedTap", &TS_Controller::userSpeedTap)
        .Field("speedLerp", &TS_Controller::speedLerp)
        .Field("eventOnUpgrade", &TS_Controller::eventOnUpgrade);
}

}  // namespace game
