// The first-time player's walk through the main base: tap fast in the shoot
// training, buy one step of each of its three stats, open the mission
// brief, press fight, switch to the run training after the first win and tap
// fast there. Each step is a flag of the player record that stays set until
// the step is done, so a restart resumes where the player was.
//
// A step either shows a hint with a tapping hand (done by the first tap in
// the training) or lifts one real button above the tutorial layer, which
// blocks every other tap, with the hand pointing at it and a line of dialogue
// (done by pressing it). The layer is its own canvas over every screen but
// the fade; TutorialUpgradeUseCanvas does the lifting.
//
// Two paths show steps: the main base calls ShowTutorialUpgrade (through the
// main controller, on the shoot training) when it has shown and when the
// fight opens, and a late step every frame shows the upgrade and mission
// steps after their short pauses and the run hint. A step whose button was
// never published is done at once with a warning, so the player is never
// left under a blocking layer with nothing to press.
#pragma once
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/progress/user_info.h"

namespace varasset {
class BoolAsset;
class IntAsset;
class StringAsset;
class VEvent;
class VRef_SceneItem;
}  // namespace varasset
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

class TutorialUpgradeUseCanvas;

// One step: its flag, the phase it shows as, the tutorial layer's state while
// it is up (-1: a hint, the state untouched), its dialogue, the analytics
// event of its completion and whether the next step waits half a second.
struct TutorialStep {
    ScenaristTutorial flag;
    int phase;
    int vs;
    std::string_view text;
    std::string_view doneEvent;
    bool pauseAfter;
};

// The steps in the order they are taken.
inline constexpr std::array<TutorialStep, 8> kTutorialSteps{{
    {ScenaristTutorial::TapTapToShootFaster, 1, -1, "Tap to shoot faster", "tutorial_minigame2", true},
    {ScenaristTutorial::TutorialUpgradeExercise, 2, 0, "Tap to upgrade Exercise.",
     "tutorial_upgrade_exercise", true},
    {ScenaristTutorial::TutorialUpgradeSpeed, 3, 0, "Tap to upgrade Speed.", "tutorial_upgrade_speed", true},
    // The card names the stat "Ability" (its id) in both trainings; the
    // step's flag and analytics keep their "accuracy" ids.
    {ScenaristTutorial::TutorialUpgradeAccuracy, 4, 0, "Tap to upgrade Ability.", "tutorial_upgrade_accuracy",
     false},
    {ScenaristTutorial::TutorialMissionBrief, 5, 3, "Tap to view your opponent's stats", "tutorial_mission",
     false},
    {ScenaristTutorial::TutorialTapToFight, 6, 1, "", "", false},
    {ScenaristTutorial::TutorialTapToTrainingRun, 7, 3, "Tap to train your physique", "", false},
    {ScenaristTutorial::TapTapToRunFaster, 8, -1, "Tap to run faster", "tutorial_minigame1", false},
}};

class TutorialControl : public engine::Component {
public:
    static constexpr int kPhaseFinished = 9;

    engine::TemplateId viewId{"Panel - Tutorial"};
    varasset::VEvent* evtForceCallCompleteTutorial = nullptr;
    // The run training's upgrade buttons; no step uses them.
    varasset::VRef_SceneItem* refTutorialHpTargetBtnExercise = nullptr;
    varasset::VRef_SceneItem* refTutorialHpTargetBtnSpeed = nullptr;
    varasset::VRef_SceneItem* refTutorialHpTargetBtnAccuracy = nullptr;
    varasset::VRef_SceneItem* refTutorialShootTargetBtnExercise = nullptr;
    varasset::VRef_SceneItem* refTutorialShootTargetBtnSpeed = nullptr;
    varasset::VRef_SceneItem* refTutorialShootTargetBtnAccuracy = nullptr;
    varasset::VRef_SceneItem* refTutorialTargetBtnFight = nullptr;
    varasset::VRef_SceneItem* refTutorialBtnTrainingRunMode = nullptr;
    varasset::VRef_SceneItem* refTutorialBtnMissionBrief = nullptr;
    varasset::StringAsset* mode = nullptr;
    varasset::VEvent* actionUserTapTap = nullptr;
    varasset::IntAsset* tutorialStatusPhase = nullptr;
    varasset::BoolAsset* viewMainBaseShowDone = nullptr;
    varasset::BoolAsset* viewMainBaseBtnFightStatus = nullptr;
    varasset::BoolAsset* viewCompleteHideDone = nullptr;
    // True while the tutorial's tapping hint is up: the training's tap area
    // hides its own hint meanwhile.
    varasset::BoolAsset* tutorialHintShown = nullptr;
    float _timeSpaceTutorialPhase = 0;

    // Once, from the main controller, with the main base's module (none in a
    // scene without a main base: the tutorial layer still builds).
    void StartController(corelib::PrefabModule* view);
    void ShowTutorialUpgrade();
    void OnTutorialPhaseDone();
    void HandleUserTapTap();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    TutorialUpgradeUseCanvas* tutorialUpgrade() const { return m_tutorialUpgrade.get(); }
    corelib::PrefabModule* view() const { return m_tutorialView.get(); }
    corelib::VisualState* vsTutorial() const { return _vsTutorial.get(); }
    corelib::PrefabModule* mainBase() const { return m_view.get(); }

    static void Declare(engine::ComponentType<TutorialControl>& t);

private:
    // The first pending step among `flags`, in the order of the steps; none.
    const TutorialStep* FirstPending(std::initializer_list<ScenaristTutorial> flags) const;
    bool Guard() const;
    void Show(const TutorialStep& step);
    void Complete(const TutorialStep& step);
    engine::SceneObject* TargetOf(ScenaristTutorial flag) const;
    std::string Mode() const;
    void SetPhase(int phase);
    void SetLayerState(int state);
    void CheckRecord();

    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<corelib::PrefabModule> m_tutorialView;
    engine::WeakRef<TutorialUpgradeUseCanvas> m_tutorialUpgrade;
    engine::WeakRef<corelib::VisualState> _vsTutorial;
    engine::WeakRef<engine::SceneObject> _tutorialTargetBtnExercise;
    engine::WeakRef<engine::SceneObject> _tutorialTargetBtnSpeed;
    engine::WeakRef<engine::SceneObject> _tutorialTargetBtnAccuracy;
};

}  // namespace game
