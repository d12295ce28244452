// The run training ("run"): the stickman runs endlessly along a track of
// looping chunks and jumps the obstacles as they come near. Tapping makes
// him run up to four times faster and every jump clean; without taps he
// clears only as many obstacles in a row as his free-jump budget (his
// "ability" level plus one) allows, then one jump fails and the budget is
// refilled. Buying an "ability" level refills the budget by the difference.
//
// TJ_Controller holds the training; TJ_Update, a child component enabled
// only while the training is shown, carries its per-frame routine and the
// listeners, so hiding the training is switching the driver off.
//
// Choices of ours:
// - The per-frame routine runs at the end of each frame. Its speed blend is
//   a tween made anew every frame, and a tween takes its first step in the
//   frame after it is made: made at the end of a frame, each blend takes
//   exactly one step, the next frame, before it is replaced.
// - A speed-up blend restarted toward the same target is the same blend:
//   the speed lines start once when the factor passes 2 and run until a
//   slow-down blend starts.
// - The driver is made on the controller's first frame, or earlier when
//   the training is shown before it (a StandardAlone on the frame it is
//   built); it is made only once.
// - Each "directLight" of the world is any component; shown and hidden with
//   the training.
// - Without a wind effect set in the scene, SetUp takes the world's element
//   "speedLines": the streaks ride on the world's camera.
#pragma once
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "game/training/training_controller.h"

namespace corelib {
class EnvSystem;
class PrefabModule;
class StringCollector;
}  // namespace corelib
namespace engine {
class Camera;
}
namespace varasset {
class BoolAsset;
class FloatAsset;
class VEvent;
}  // namespace varasset

namespace game {

class CameraFollowCustom;
class CharacterJumpOffset;
class CharacterStateAnimController;
class ControlTapTap;
class EffectControl;
class MapLoop;
class ObstacleLoop;
class SpeedLines;
class TJ_Controller;

enum class AnimStatus : int { Jump = 0, Run = 1 };

// The run training's per-frame driver.
class TJ_Update : public engine::Component {
public:
    int statusCreate = 0;  // 1 once matched to its controller
    engine::WeakRef<TJ_Controller> master;
    varasset::VEvent* eventHeroJump = nullptr;

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(engine::ComponentType<TJ_Update>& t);
};

class TJ_Controller : public engine::Component, public ITrainingController {
public:
    engine::WeakRef<TJ_Update> updateCore;
    bool m_status = false;
    float runLength = 0;  // distance run since SetUp, along the track
    engine::WeakRef<corelib::EnvSystem> m_envSystem;
    engine::WeakRef<corelib::PrefabModule> m_worldModule;
    engine::WeakRef<engine::Camera> m_camera;
    engine::WeakRef<corelib::PrefabModule> m_controlUsing;
    std::vector<engine::WeakRef<engine::Component>> m_arrLights;
    int m_nJumpSuccess = 0;  // free jumps left; below 0 after jumps made tapping
    int m_totalJumpSuccess = 0;
    engine::WeakRef<CharacterStateAnimController> animController;
    engine::WeakRef<engine::SceneObject> hero;
    engine::WeakRef<CharacterJumpOffset> heroJumpOffset;
    engine::WeakRef<MapLoop> mapLoop;
    engine::WeakRef<ObstacleLoop> obstacleLoop;
    engine::RoutineHandle m_updateGame;
    float heroSpeed = 6;  // units per second
    engine::TemplateId worldId;
    engine::TemplateId byControlId;
    engine::WeakRef<CameraFollowCustom> cameraFollow;
    varasset::VEvent* eventHeroJump = nullptr;
    varasset::FloatAsset* userSpeedTap = nullptr;
    engine::WeakRef<EffectControl> dustMark;
    engine::WeakRef<EffectControl> dustBlowing;
    varasset::BoolAsset* trainingStepResult = nullptr;
    varasset::VEvent* eventOnUpgrade = nullptr;
    engine::WeakRef<SpeedLines> effectWind;
    float _currentSpeed = 0;
    bool _reduceSpeed = false;
    AnimStatus _animStatus = AnimStatus::Run;
    engine::WeakRef<ControlTapTap> _controlTapTap;
    corelib::StringCollector* jumpSound = nullptr;
    int _clipIndex = -1;
    float _factorSpeed = 1;

    const std::string& id() const override { return id_; }
    void SetUp() override;
    void Play() override;
    void Pause() override { SetStatus(false); }
    void SetStatus(bool show) override;
    void ShowStill() override;

    // The animation events of the hero's clips.
    void ChangeAnimRun() { _animStatus = AnimStatus::Run; }
    void ResetSpeed();
    void ReduceSpeed() { _reduceSpeed = true; }
    void StopRun() { _currentSpeed = 0; }
    void FootRightMark();
    void FootLeftMark();
    void FootJumpMark();

    void HandleHeroJumpAction();
    void RestJumpSuccess();
    int CalculateTotalJumpSuccess() const;
    void ResetStatus();
    void ChangeSpeedCamera(bool isIncrease);
    void ShowEffect(std::string_view transId, EffectControl* effect);
    void AddEffectUpgrade() {}
    // Blends the speed factor toward 4 (speeding up) or 1.
    void BlendSpeed(bool isSpeedUp);

    // The driver's listeners and routine, attached while it is enabled.
    void AttachDriver();
    void DetachDriver();

    void Start() override;
    void OnDestroy() override;

    static void Declare(engine::ComponentType<TJ_Controller>& t);

private:
    // Camera, lights and environment.
    void ShowWorld(bool show);
    void AddModuleUpdateCore();
    void AddAnimEvents();
    void RemoveAnimEvents();
    void StopSpeedBlend();
    engine::Routine UpdateGame();

    std::string id_ = "run";
    engine::Tween speedTween_;
    bool windPlayed_ = false;  // the speed lines started during this speed-up
};

}  // namespace game
