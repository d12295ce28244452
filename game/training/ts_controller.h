// The shoot training ("shoot"): the stickman on a shooting range fires at a
// row of targets on a fixed beat. Tapping runs the beat up to eleven times
// faster, alternates his right and left hands and makes every shot a centre
// hit that breaks the target. Without tapping he fires slow one-handed shots
// and hits the centre only as often in a row as his free-hit budget allows
// (his shoot "ability" level plus one); then a shot strikes an edge, the
// target only wobbles and the budget refills. The crosshair flies in over
// the target he is about to shoot.
//
// TS_Update is the controller's per-frame driver: a child object that runs
// the beat while the training is shown and listens for upgrades.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "corelib/command.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "game/training/training_controller.h"

namespace corelib {
class EnvSystem;
class PrefabModule;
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

class CharacterStateAnimController;
class ControlTapTap;
class GunMan;
class TargetShootManger;
class TS_Controller;

class TS_Update : public engine::Component {
public:
    int statusCreate = 0;  // 1 once attached to its controller
    engine::WeakRef<TS_Controller> master;

    void OnEnable() override;
    void OnDisable() override;
};

class TS_Controller : public engine::Component, public ITrainingController {
public:
    // Answers this training's camera (none before SetUp).
    static constexpr corelib::Command<engine::Camera*()> CMD_CameraTrainingShoot{"cameraTrainingShoot"};

    engine::WeakRef<corelib::PrefabModule> m_worldModule;
    engine::WeakRef<engine::Camera> m_camera;
    engine::WeakRef<corelib::PrefabModule> m_controlUsing;
    engine::WeakRef<corelib::EnvSystem> m_envSystem;
    float m_curSpeed = 0;  // the tap rate, smoothed
    engine::WeakRef<engine::SceneObject> m_transCharacterWorld;
    int m_nHitShoot = 0;      // free hits left
    int m_TotalHitShoot = 0;  // the free-hit budget
    engine::WeakRef<TS_Update> updateCore;
    bool m_status = false;
    // The world's "directLight" objects (the sun): shown with the training.
    std::vector<engine::WeakRef<engine::SceneObject>> m_arrLights;
    engine::WeakRef<CharacterStateAnimController> animController;
    engine::WeakRef<GunMan> hero;
    varasset::FloatAsset* waitTimeShoot = nullptr;  // fire-clock seconds between shots
    std::string worldId;
    std::string byControlId;
    engine::WeakRef<TargetShootManger> targetShootManger;
    varasset::BoolAsset* trainingStepResult = nullptr;  // true: the latest shot is a centre hit
    engine::RoutineHandle m_updateGame;
    varasset::FloatAsset* userSpeedTap = nullptr;  // the tap rate
    float speedLerp = 1.5f;
    varasset::VEvent* eventOnUpgrade = nullptr;
    float m_timeCheckFire = 0;  // the fire clock
    engine::WeakRef<ControlTapTap> _controlTapTap;

    const std::string& id() const override;
    void SetUp() override;
    void Play() override;
    void Pause() override { SetStatus(false); }
    void SetStatus(bool show) override;
    void ShowStill() override;

    void LoadCharacter();
    // The shoot "ability" level + 1.
    int CalculateTotalHit() const;
    void SetTargetAim();
    void SetTargetShoot();
    void HandleHeroShootAction(std::string_view animId);
    void CheckHit();
    void SetAnimationAim();
    void RefreshHitShoot();
    void HandleHeroAimAction() { SetTargetAim(); }

    void Start() override;

    static void Declare(engine::ComponentType<TS_Controller>& t);

private:
    friend class TS_Update;
    TS_Update& Driver();
    // Camera, lights and environment.
    void ShowWorld(bool show);
    float TapRate() const;
    float Beat() const;
    void AdvanceClock();
    engine::Routine UpdateGame();
    void PlaceAim(engine::SceneObject* at);
};

}  // namespace game
