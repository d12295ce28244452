/*
 * Runs the running exercise: it loads the world and tap control, moves the hero along the track,
 * and turns taps and jump events into speed, sound and obstacles. Play or ShowStill loads the
 * prefabs on first use, and SetStatus then enables or disables a child TJ_Update. That driver's
 * enable and disable calls attach and detach the listeners and the per-frame routine UpdateGame.
 * The routine and the event handlers share _animStatus, the speed values and the count of clean
 * jumps left.
 */
#include "game/training/run_controller.h"

#include <cmath>
#include <limits>

#include "corelib/collections.h"
#include "corelib/env_system.h"
#include "corelib/prefab_module.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/training/character_jump_offset.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/effects.h"
#include "game/training/run_camera_follow.h"
#include "game/training/run_map_loop.h"
#include "game/training/run_obstacle_loop.h"
#include "game/training/run_speed_lines.h"
#include "game/training/run_stats.h"
#include "game/training/tap_control.h"
#include "services/sound/easy_sound.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {
namespace {

// The sprint multiplies the running speed by this; 1 is the normal pace.
constexpr float kFastFactor = 4;
// Blend time per unit of factor still to go: the full way from 1 to 4 takes 3 × 0.4 = 1.2 seconds,
// and from 2.5 back to 1 takes 0.6.
constexpr float kBlendSecondsPerUnit = 0.4f;
constexpr float kResetSpeedSeconds = 0.4f;

// Pairs a clip event with its handler, so that adding and removing listeners walk the same table
// and cannot drift apart.
struct AnimHandler {
    const char* event;
    void (TJ_Controller::*handler)();
};

}  // namespace

// A driver that has just been created is not ready: its master is still unset. Until
// AddModuleUpdateCore sets statusCreate to 1, being enabled does nothing here.
void TJ_Update::OnEnable() {
    if (statusCreate == 1)
        if (TJ_Controller* m = master.get()) m->AttachDriver();
}

void TJ_Update::OnDisable() {
    if (TJ_Controller* m = master.get()) m->DetachDriver();
}

void TJ_Update::Declare(engine::ComponentType<TJ_Update>& t) {
    t.Field("statusCreate", &TJ_Update::statusCreate)
        .Field("master", &TJ_Update::master)
        .Field("eventHeroJump", &TJ_Update::eventHeroJump);
}

void TJ_Controller::Start() {
    AddModuleUpdateCore();
}

void TJ_Controller::OnDestroy() {
    // The speed blend's target is the speed lines' object, which may live on
    // after the training: its steps reach back into this controller.
    speedTween_.Kill();
}

// Returns at once when the driver is already prepared, so SetStatus can call it every time.
// Otherwise it takes a TJ_Update found among the children, or makes one on a new child object.
void TJ_Controller::AddModuleUpdateCore() {
    if (TJ_Update* driver = updateCore.get(); driver && driver->statusCreate == 1) return;
    TJ_Update* driver = gameObject().GetComponentInChildren<TJ_Update>(true);
    if (!driver) {
        auto& child = gameObject().world().CreateObject("TJ_UpdateCore", &gameObject());
        driver = &child.AddComponent<TJ_Update>();
    }
    // Has to be set before AttachDriver, which reaches the driver through updateCore and returns
    // when there is none.
    updateCore = driver;
    driver->master = this;
    driver->eventHeroJump = eventHeroJump;
    AttachDriver();
    driver->statusCreate = 1;
    // Left disabled after set-up, so the run waits until SetStatus(true) enables the driver and
    // OnEnable attaches it.
    driver->SetEnabled(false);
}

// The seven animation events of the hero's clips and what each does here.
static const AnimHandler kAnimHandlers[] = {
    {"changeRun", &TJ_Controller::ChangeAnimRun},     {"resetSpeed", &TJ_Controller::ResetSpeed},
    {"reduceSpeed", &TJ_Controller::ReduceSpeed},     {"stopRun", &TJ_Controller::StopRun},
    {"footRightMark", &TJ_Controller::FootRightMark}, {"footLeftMark", &TJ_Controller::FootLeftMark},
    {"footJumpMark", &TJ_Controller::FootJumpMark},
};

void TJ_Controller::AddAnimEvents() {
    CharacterStateAnimController* anim = animController.get();
    if (!anim) return;
    // The handler is copied into the lambda, so the listener does not depend on the loop variable
    // h, which is gone when the event fires.
    for (const AnimHandler& h : kAnimHandlers)
        anim->AddEvent(h.event, varasset::Listener(this, h.event, [this, f = h.handler] { (this->*f)(); }));
}

void TJ_Controller::RemoveAnimEvents() {
    CharacterStateAnimController* anim = animController.get();
    if (!anim) return;
    for (const AnimHandler& h : kAnimHandlers) anim->RemoveAllEvent(h.event);
}

void TJ_Controller::AttachDriver() {
    TJ_Update* driver = updateCore.get();
    if (!driver) return;
    if (eventHeroJump) {
        // Removing before adding keeps a single subscription when attaching happens again, so one
        // jump event is not handled twice. The upgrade event below follows the same pattern.
        eventHeroJump->RemoveListener<&TJ_Controller::HandleHeroJumpAction>(this);
        eventHeroJump->AddListener<&TJ_Controller::HandleHeroJumpAction>(this);
    }
    // The routine is started on an enabled driver only. The old one is stopped first, because two
    // running loops would each add to runLength and the hero would cover the distance twice.
    if (driver->isActiveAndEnabled()) {
        driver->StopRoutine(m_updateGame);
        m_updateGame = driver->StartRoutine(UpdateGame());
    }
    AddAnimEvents();
    if (eventOnUpgrade) {
        eventOnUpgrade->RemoveListener<&TJ_Controller::RestJumpSuccess>(this);
        eventOnUpgrade->AddListener<&TJ_Controller::RestJumpSuccess>(this);
    }
}

// Reverses AttachDriver. Each reference is checked, since this can run while the driver or the
// animation controller is already gone.
void TJ_Controller::DetachDriver() {
    if (eventHeroJump) eventHeroJump->RemoveListener<&TJ_Controller::HandleHeroJumpAction>(this);
    if (TJ_Update* driver = updateCore.get()) driver->StopRoutine(m_updateGame);
    m_updateGame = {};
    RemoveAnimEvents();
    if (eventOnUpgrade) eventOnUpgrade->RemoveListener<&TJ_Controller::RestJumpSuccess>(this);
}

// Loads the world and the tap control under this object and wires them together. Play and
// ShowStill call it only while m_worldModule is empty, so a repeated Play keeps the loaded world
// and the distance run so far.
void TJ_Controller::SetUp() {
    if (CharacterStateAnimController* anim = animController.get()) anim->StartComponent();
    if (MapLoop* map = mapLoop.get()) map->StartComponent();
    if (ObstacleLoop* obstacles = obstacleLoop.get()) obstacles->StartComponent();

    m_worldModule = corelib::PrefabModule::Load(worldId.id, &transform());
    // The world may be null when the load gives nothing. The code below then passes on a null
    // camera and skips the lights and effects.
    corelib::PrefabModule* world = m_worldModule.get();
    m_camera = world ? world->GetElementT<engine::Camera>("camera") : nullptr;
    if (CameraFollowCustom* follow = cameraFollow.get()) {
        follow->cameraTransform = m_camera ? &m_camera->gameObject() : nullptr;
        follow->followTarget = hero;
        follow->follow = true;
        follow->Init();
    }
    runLength = 0;

    m_controlUsing = corelib::PrefabModule::Load(byControlId.id, &transform());
    // The control's canvas and its tap handling both get the world's camera, which is why the
    // world is loaded first.
    if (corelib::PrefabModule* control = m_controlUsing.get()) {
        if (auto* canvas = control->GetElementT<engine::Canvas>("canvas")) canvas->worldCamera = m_camera;
        _controlTapTap = control->GetElementT<ControlTapTap>("controlTapTap");
        if (ControlTapTap* tap = _controlTapTap.get()) tap->cameraTapTap = m_camera;
    }

    m_arrLights.clear();
    if (world) {
        if (auto lights = world->GetElementsT<engine::Component>("directLight"))
            for (engine::Component* light : *lights) m_arrLights.push_back(light);
        m_envSystem = world->GetElementT<corelib::EnvSystem>("envSystem");
        // The speed lines ride on the world's camera, so the world brings them.
        if (!effectWind) effectWind = world->GetElementT<SpeedLines>("speedLines");
    }

    AddAnimEvents();
    // The run starts with a full allowance of clean jumps; an ability level of 2 gives 3.
    m_nJumpSuccess = m_totalJumpSuccess = CalculateTotalJumpSuccess();
}

void TJ_Controller::Play() {
    // On the first Play this may find nothing, because SetUp can be what supplies effectWind. On
    // later ones it ends the lines left over from the previous run.
    if (SpeedLines* wind = effectWind.get()) wind->Stop();
    windPlayed_ = false;
    _reduceSpeed = false;
    _factorSpeed = 1;
    _currentSpeed = heroSpeed;
    if (!m_worldModule) SetUp();
    SetStatus(true);
}

void TJ_Controller::ShowWorld(bool show) {
    if (engine::Camera* cam = m_camera.get()) cam->SetEnabled(show);
    for (auto& light : m_arrLights)
        if (engine::Component* l = light.get()) l->SetEnabled(show);
    if (show)
        if (corelib::EnvSystem* env = m_envSystem.get()) env->Write();
}

// The order matters: SetStatus(false) hides the world along with stopping the driver and the tap
// canvas, and ShowWorld(true) then brings back just the camera and lights. The result is a visible
// scene in which the hero does not advance.
void TJ_Controller::ShowStill() {
    if (!m_worldModule) SetUp();
    SetStatus(false);
    ShowWorld(true);
}

void TJ_Controller::SetStatus(bool show) {
    // Set before the driver is enabled, because UpdateGame skips its work while m_status is false.
    m_status = show;
    ShowWorld(show);
    // The driver has to exist before it is switched. Enabling it leads through TJ_Update::OnEnable
    // to AttachDriver, which starts the routine.
    AddModuleUpdateCore();
    if (TJ_Update* driver = updateCore.get()) driver->SetEnabled(m_status);
    if (ControlTapTap* tap = _controlTapTap.get())
        if (engine::Canvas* canvas = tap->canvasGetInteraction.get()) canvas->SetEnabled(show);
}

// Starts anew whenever the driver is attached while enabled, so the hero begins in the Run state
// at heroSpeed. The loop has no exit of its own; it ends when the routine is stopped.
engine::Routine TJ_Controller::UpdateGame() {
    _animStatus = AnimStatus::Run;
    _currentSpeed = heroSpeed;
    while (true) {
        // At the end of the frame: see the header.
        co_await engine::EndOfFrame();
        if (!m_status) continue;
        float rate = userSpeedTap ? userSpeedTap->Value() : 0.0f;
        AnimStatus status = _animStatus;
        // Taps change the speed only while running. During other states the factor keeps its
        // value, but the distance below still grows, so the hero travels on through a jump.
        if (status == AnimStatus::Run) {
            bool fast = rate > 0;
            if (CharacterStateAnimController* anim = animController.get())
                anim->SetBlendRun(fast ? 1.0f : 0.0f);
            ChangeSpeedCamera(fast);
            BlendSpeed(fast);
        }
        // While _reduceSpeed is set, 0.5 takes the place of the sprint factor instead of
        // multiplying it. At speed 5, factor 4 and a frame of 0.02 seconds the hero covers 0.4
        // units, or 0.05 when reduced.
        runLength += engine::GameTime().deltaTime * _currentSpeed * (_reduceSpeed ? 0.5f : _factorSpeed);
        engine::SceneObject* runner = hero.get();
        // The track gives the position for the distance run, and the jump offset is added to the
        // height alone, so a jump does not alter the progress along the track.
        if (MapLoop* map = mapLoop.get()) {
            glm::vec3 p = map->GetPositionByLength(runLength);
            map->LoadMap(runLength);
            if (runner) {
                CharacterJumpOffset* jump = heroJumpOffset.get();
                runner->transform().SetPosition({p.x, p.y + (jump ? jump->y : 0.0f), p.z});
            }
        }
        if (ObstacleLoop* obstacles = obstacleLoop.get(); obstacles && runner)
            obstacles->CheckStatusObstacle(runner->transform(), status == AnimStatus::Run,
                                           _currentSpeed * _factorSpeed);
    }
}

// The blend has the speed lines' object as its target only if there was one when it started.
// Killing through the handle as well also ends a blend made without it.
void TJ_Controller::StopSpeedBlend() {
    if (SpeedLines* wind = effectWind.get()) engine::Tween::Kill(&wind->gameObject());
    speedTween_.Kill();
}

// Called on each running frame, and replaces the blend in progress with one from the present
// factor. The duration shrinks with the remaining difference, so a restart does not stretch the
// change back to its full length.
void TJ_Controller::BlendSpeed(bool isSpeedUp) {
    float target = isSpeedUp ? kFastFactor : 1.0f;
    float difference = std::abs(_factorSpeed - target);
    // No non-zero float is smaller than denorm_min, so this returns only when the factor is
    // exactly at its target.
    if (difference < std::numeric_limits<float>::denorm_min()) return;
    StopSpeedBlend();
    SpeedLines* wind = effectWind.get();
    if (!isSpeedUp) {
        if (wind) wind->Stop();
        windPlayed_ = false;
    }
    speedTween_ = engine::Tween::To([this] { return _factorSpeed; }, [this](float v) { _factorSpeed = v; },
                                    target, kBlendSecondsPerUnit * difference);
    if (wind) speedTween_.SetTarget(&wind->gameObject());
    // The speed lines wait until the factor passes 2, a third of the way from 1 to 4, so a brief
    // tap does not show them. windPlayed_ outlives the replaced blends and keeps the lines from
    // restarting on every frame.
    if (isSpeedUp)
        speedTween_.OnUpdate([this] {
            if (windPlayed_ || _factorSpeed <= 2) return;
            windPlayed_ = true;
            if (SpeedLines* w = effectWind.get()) {
                w->Clear();
                w->Play();
            }
        });
}

void TJ_Controller::HandleHeroJumpAction() {
    _animStatus = AnimStatus::Jump;
    // Freezes the speed factor at its present value for the jump; UpdateGame starts a new blend
    // once the state is Run again.
    StopSpeedBlend();
    float rate = userSpeedTap ? userSpeedTap->Value() : 0.0f;
    // A jump succeeds while the user is tapping, or without taps as long as the allowance lasts.
    // With a total of 2 and no taps, two jumps succeed, the third fails and refills the count to
    // 2.
    bool clean = rate > 0 || m_nJumpSuccess > 0;
    if (trainingStepResult) trainingStepResult->Value(clean);
    const char* state;
    if (clean) {
        services::EasySound::PlaySound("Jump", true);
        state = "stickman_run_jump";
        // Jumps made while tapping are counted too, so the number can fall below zero.
        // RestJumpSuccess allows for that.
        m_nJumpSuccess -= 1;
    } else {
        services::EasySound::PlaySound("JumpFail", true);
        state = "stickman_run_jump_fail";
        m_nJumpSuccess = m_totalJumpSuccess;
    }
    if (CharacterStateAnimController* anim = animController.get()) anim->SetAnimState(state, false);
    if (ObstacleLoop* obstacles = obstacleLoop.get()) obstacles->AddObstacle(1);
}

// The halving ends at once, while _currentSpeed eases back to heroSpeed over kResetSpeedSeconds.
void TJ_Controller::ResetSpeed() {
    engine::Tween::To([this] { return _currentSpeed; }, [this](float v) { _currentSpeed = v; }, heroSpeed,
                      kResetSpeedSeconds)
        .SetTarget(this);
    _reduceSpeed = false;
}

void TJ_Controller::FootRightMark() {
    ShowEffect("footRight", dustMark.get());
}

void TJ_Controller::FootLeftMark() {
    ShowEffect("footLeft", dustMark.get());
}

void TJ_Controller::FootJumpMark() {
    ShowEffect("jumpMark", dustBlowing.get());
}

// The id names an element of the character's view that marks where the effect appears. Without
// that mark there is neither effect nor sound; with the mark but no effect, the sound still plays.
void TJ_Controller::ShowEffect(std::string_view transId, EffectControl* effect) {
    CharacterStateAnimController* anim = animController.get();
    corelib::PrefabModule* view = anim ? anim->View.get() : nullptr;
    engine::SceneObject* mark = view ? view->GetElementT<engine::SceneObject>(transId) : nullptr;
    if (!mark) return;
    if (effect) effect->ShowEffect(&mark->transform());
    if (jumpSound) services::EasySound::PlayRandomSound(*jumpSound, _clipIndex);
}

// Adds the allowance gained by the upgrade to what is left. With 1 of 2 left and a new total of 3,
// the count becomes 1 + 3 - 2 = 2. A negative count is first raised to 0, so that the gain is not
// swallowed by it.
void TJ_Controller::RestJumpSuccess() {
    int old = m_totalJumpSuccess;
    m_totalJumpSuccess = CalculateTotalJumpSuccess();
    m_nJumpSuccess = std::max(0, m_nJumpSuccess) + m_totalJumpSuccess - old;
}

// The added one means that a hero at level 0 still has one clean jump without tapping.
int TJ_Controller::CalculateTotalJumpSuccess() const {
    return RunStatLevel("ability") + 1;
}

// Puts the speed values back directly, without easing; the distance run and the jump count stay as
// they are.
void TJ_Controller::ResetStatus() {
    _reduceSpeed = false;
    _factorSpeed = 1;
    _currentSpeed = heroSpeed;
}

void TJ_Controller::ChangeSpeedCamera(bool isIncrease) {
    if (CameraFollowCustom* follow = cameraFollow.get()) follow->SetIncreaseSpeed(isIncrease);
}

// Declares references and set-up values. Run state such as runLength and _factorSpeed is left out,
// since SetUp and Play assign it.
void TJ_Controller::Declare(engine::ComponentType<TJ_Controller>& t) {
    t.Field("animController", &TJ_Controller::animController)
        .Field("hero", &TJ_Controller::hero)
        .Field("heroJumpOffset", &TJ_Controller::heroJumpOffset)
        .Field("mapLoop", &TJ_Controller::mapLoop)
        .Field("obstacleLoop", &TJ_Controller::obstacleLoop)
        .Field("heroSpeed", &TJ_Controller::heroSpeed)
        .Field("worldId", &TJ_Controller::worldId)
        .Field("byControlId", &TJ_Controller::byControlId)
        .Field("cameraFollow", &TJ_Controller::cameraFollow)
        .Field("eventHeroJump", &TJ_Controller::eventHeroJump)
        .Field("userSpeedTap", &TJ_Controller::userSpeedTap)
        .Field("dustMark", &TJ_Controller::dustMark)
        .Field("dustBlowing", &TJ_Controller::dustBlowing)
        .Field("trainingStepResult", &TJ_Controller::trainingStepResult)
        .Field("eventOnUpgrade", &TJ_Controller::eventOnUpgrade)
        .Field("effectWind", &TJ_Controller::effectWind)
        .Field("jumpSound", &TJ_Controller::jumpSound);
}

}  // namespace game
