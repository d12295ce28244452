/*
 * Leads a new player through the tutorial steps, whose pending ones are bits in the player record.
 * StartController builds the layer and its highlighter; after that LateUpdate, or a call to
 * ShowTutorialUpgrade, picks a pending step and Show puts up a hint or highlights a button. When
 * the highlighter reports the step done, OnTutorialPhaseDone finds it in the table and Complete
 * clears its bit, hides the layer's content and saves. Both ways of choosing a step pass Guard
 * first, which holds them back until the main base has been shown.
 */
#include "game/screens/tutorial_control.h"

#include <fmt/format.h>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/data/campaign.h"
#include "game/data/global_va.h"
#include "game/screens/screen_view.h"
#include "game/screens/tutorial_upgrade.h"
#include "services/analytics/analytic_system.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"
#include "varasset/vref_kinds.h"

namespace game {
namespace {

using ST = ScenaristTutorial;

// In seconds, counted while Guard lets LateUpdate through.
constexpr float kPauseBetweenSteps = 0.5f;
// Every step up to the fight: the first win cannot come before them.
constexpr ST kBeforeFirstWin = ST::TapTapToShootFaster | ST::TutorialUpgradeExercise |
                               ST::TutorialUpgradeSpeed | ST::TutorialUpgradeAccuracy |
                               ST::TutorialMissionBrief | ST::TutorialTapToFight;

// None until the globals are set up, so callers test the result or have passed Guard.
UserInfo* Player() {
    return GlobalVA::isInited() ? GlobalVA::userInfo() : nullptr;
}

// A set bit means the step is still to do; finishing a step clears it.
bool Pending(const UserInfo& user, ST flag) {
    return (user.scenaristTutorial & flag) != ST::None;
}

// To be called after the record has been edited in place through Player's pointer.
void SaveRecord() {
    if (auto* record = GlobalVA::userInfoAsset()) record->FinishEditValueDirectly();
}

// A flag missing from the table yields the first step, so callers should pass flags the table
// holds.
const TutorialStep& StepOf(ST flag) {
    for (const auto& step : kTutorialSteps)
        if (step.flag == flag) return step;
    return kTutorialSteps.front();
}

// Drawn and reachable now: active, and no canvas on the way up switched off
// (a hidden screen, an unselected training's buttons).
bool OnScreen(const engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return false;
    // The walk starts at the object itself. It is needed besides activeInHierarchy because
    // switching off a canvas component leaves its object active.
    for (const engine::SceneObject* p = &o; p; p = p->parent())
        for (auto* canvas : p->GetComponents<engine::Canvas>())
            if (!canvas->enabled()) return false;
    return true;
}

}  // namespace

void TutorialControl::Declare(engine::ComponentType<TutorialControl>& t) {
    t.Field("viewId", &TutorialControl::viewId)
        .Field("evtForceCallCompleteTutorial", &TutorialControl::evtForceCallCompleteTutorial)
        .Field("refTutorialHpTargetBtnExercise", &TutorialControl::refTutorialHpTargetBtnExercise)
        .Field("refTutorialHpTargetBtnSpeed", &TutorialControl::refTutorialHpTargetBtnSpeed)
        .Field("refTutorialHpTargetBtnAccuracy", &TutorialControl::refTutorialHpTargetBtnAccuracy)
        .Field("refTutorialShootTargetBtnExercise", &TutorialControl::refTutorialShootTargetBtnExercise)
        .Field("refTutorialShootTargetBtnSpeed", &TutorialControl::refTutorialShootTargetBtnSpeed)
        .Field("refTutorialShootTargetBtnAccuracy", &TutorialControl::refTutorialShootTargetBtnAccuracy)
        .Field("refTutorialTargetBtnFight", &TutorialControl::refTutorialTargetBtnFight)
        .Field("refTutorialBtnTrainingRunMode", &TutorialControl::refTutorialBtnTrainingRunMode)
        .Field("refTutorialBtnMissionBrief", &TutorialControl::refTutorialBtnMissionBrief)
        .Field("mode", &TutorialControl::mode)
        .Field("actionUserTapTap", &TutorialControl::actionUserTapTap)
        .Field("tutorialStatusPhase", &TutorialControl::tutorialStatusPhase)
        .Field("viewMainBaseShowDone", &TutorialControl::viewMainBaseShowDone)
        .Field("viewMainBaseBtnFightStatus", &TutorialControl::viewMainBaseBtnFightStatus)
        .Field("viewCompleteHideDone", &TutorialControl::viewCompleteHideDone)
        .Field("tutorialHintShown", &TutorialControl::tutorialHintShown);
}

void TutorialControl::StartController(corelib::PrefabModule* view) {
    m_view = view;
    // The fight's flag is left as the main base set it: it checks its fight
    // button while it starts, just before the tutorial does.
    if (viewMainBaseShowDone) viewMainBaseShowDone->Value(false);
    auto take = [](varasset::VRef_SceneItem* ref) -> engine::SceneObject* {
        return ref ? ref->get() : nullptr;
    };
    _tutorialTargetBtnExercise = take(refTutorialShootTargetBtnExercise);
    _tutorialTargetBtnSpeed = take(refTutorialShootTargetBtnSpeed);
    _tutorialTargetBtnAccuracy = take(refTutorialShootTargetBtnAccuracy);
    if (corelib::PrefabModule* layer = screen::Build(*this, m_tutorialView, viewId.id)) {
        layer->gameObject().SetActive(true);
        auto* highlighter = layer->gameObject().GetComponent<TutorialUpgradeUseCanvas>();
        if (!highlighter) {
            highlighter = &layer->gameObject().AddComponent<TutorialUpgradeUseCanvas>();
            highlighter->MatchingParameter(layer);
            // The callback is held by the layer's highlighter, so it takes a weak reference and
            // does nothing if this control is gone.
            engine::WeakRef<TutorialControl> self = this;
            highlighter->SetActionTutorialDone([self] {
                if (TutorialControl* c = self.get()) c->OnTutorialPhaseDone();
            });
            highlighter->targetObjectUpgrade = nullptr;
            // Handed over just when the highlighter is first added, so the event must be set
            // before the first StartController. Starting again keeps the highlighter and its
            // callbacks.
            highlighter->UpdateCallbackForceCompleteTutorial(evtForceCallCompleteTutorial);
        }
        m_tutorialUpgrade = highlighter;
        _vsTutorial = layer->GetElementT<corelib::VisualState>("vsTutorial");
        SetLayerState(2);
    }
    if (viewCompleteHideDone) viewCompleteHideDone->Value(false);
    CheckRecord();
}

void TutorialControl::CheckRecord() {
    UserInfo* user = Player();
    if (!user || user->statusTutorial == 1) return;
    // Past the first stage the player has won a fight, which the steps up to
    // the fight lead to: a record that still holds them would keep the main
    // base's buttons blocked on a training whose buttons are not shown. A
    // fight pressed before its step showed (a quick player as the main base
    // comes up) wins the stage with them still pending, so this is checked
    // whenever a step is chosen, not only at start.
    const int level = campaign::StageIndex(user->missionInfo.mission, user->missionInfo.stage);
    ST left = user->scenaristTutorial & kBeforeFirstWin;
    if (level < 2 || left == ST::None) return;
    engine::LogWarning(fmt::format("Tutorial: steps {} are still to do at mission {} stage {}; they are done",
                                   static_cast<int>(left), user->missionInfo.mission,
                                   user->missionInfo.stage));
    // Only the steps up to the fight are cleared; the bits of the run training steps stay, so the
    // tutorial goes on from there.
    user->scenaristTutorial = user->scenaristTutorial & ~kBeforeFirstWin;
    SaveRecord();
}

void TutorialControl::OnEnable() {
    if (actionUserTapTap) {
        // Removing first keeps a repeated enable from registering the handler twice, which would
        // answer one tap twice.
        actionUserTapTap->RemoveListener<&TutorialControl::HandleUserTapTap>(this);
        actionUserTapTap->AddListener<&TutorialControl::HandleUserTapTap>(this);
    }
}

void TutorialControl::OnDisable() {
    if (actionUserTapTap) actionUserTapTap->RemoveListener<&TutorialControl::HandleUserTapTap>(this);
}

// Empty when the asset or its value is missing, so the comparisons with "run" then simply fail.
std::string TutorialControl::Mode() const {
    return mode && mode->Value() ? *mode->Value() : std::string();
}

// Both step-choosing methods use the player and the highlighter without further checks after this,
// and Show relies on the highlighter too. It also keeps a new step from replacing a highlight that
// is still up.
bool TutorialControl::Guard() const {
    UserInfo* user = Player();
    TutorialUpgradeUseCanvas* highlighter = m_tutorialUpgrade.get();
    return user && user->statusTutorial != 1 && highlighter && !highlighter->isShow() &&
           varasset::ValueOf(viewMainBaseShowDone);
}

// The order of kTutorialSteps decides which step comes first; the order of `flags` has no effect.
const TutorialStep* TutorialControl::FirstPending(std::initializer_list<ST> flags) const {
    UserInfo* user = Player();
    if (!user) return nullptr;
    for (const auto& step : kTutorialSteps)
        for (ST f : flags)
            if (f == step.flag && Pending(*user, f)) return &step;
    return nullptr;
}

void TutorialControl::LateUpdate() {
    // A highlighted button that left the screen (its screen hidden) takes the
    // layer with it; the step shows again when the button is back.
    if (TutorialUpgradeUseCanvas* highlighter = m_tutorialUpgrade.get();
        highlighter && highlighter->isShow()) {
        engine::SceneObject* target = highlighter->target();
        if (!target || !OnScreen(*target)) highlighter->Hide();
    }
    // Published before the Guard test, so the flag also falls back to false when the tutorial is
    // over or the highlighter is missing.
    if (tutorialHintShown) {
        TutorialUpgradeUseCanvas* highlighter = m_tutorialUpgrade.get();
        tutorialHintShown->Value(highlighter && highlighter->isShowHint());
    }
    if (!Guard()) return;
    CheckRecord();
    UserInfo* user = Player();
    // The first hint is put up by ShowTutorialUpgrade alone; while it is pending, nothing is
    // chosen here and the pause does not run.
    if (Pending(*user, ST::TapTapToShootFaster)) return;
    _timeSpaceTutorialPhase += engine::GameTime().deltaTime;
    if (_timeSpaceTutorialPhase <= kPauseBetweenSteps) return;
    // Held at 1, above the pause, so later frames pass at once until Complete sets it back to 0.
    // With frames of 0.2 s a new pause reads 0.2, 0.4, 0.6 and ends on the third frame.
    _timeSpaceTutorialPhase = 1;
    // The fight and the switch to the run training are left out: they have conditions of their own
    // and are shown by ShowTutorialUpgrade.
    if (const TutorialStep* step = FirstPending({ST::TutorialUpgradeExercise, ST::TutorialUpgradeSpeed,
                                                 ST::TutorialUpgradeAccuracy, ST::TutorialMissionBrief})) {
        Show(*step);
        return;
    }
    if (Mode() != "run") return;
    // Back on the run training (a restart starts there) the switch it asks
    // for is made already.
    if (Pending(*user, ST::TutorialTapToTrainingRun) && !Pending(*user, ST::TutorialTapToFight)) {
        engine::LogInfo("Tutorial: the run training is current; its switch is done");
        // Completed without being shown. The hint for running is looked at on a later frame, as
        // this one returns here.
        Complete(StepOf(ST::TutorialTapToTrainingRun));
        return;
    }
    if (Pending(*user, ST::TapTapToRunFaster)) Show(StepOf(ST::TapTapToRunFaster));
}

// Chooses like LateUpdate but at once, without the pause, and covers the first hint, the fight and
// the switch to the run training as well.
void TutorialControl::ShowTutorialUpgrade() {
    if (!Guard()) return;
    CheckRecord();
    UserInfo* user = Player();
    const TutorialStep* step =
        FirstPending({ST::TapTapToShootFaster, ST::TutorialUpgradeExercise, ST::TutorialUpgradeSpeed,
                      ST::TutorialUpgradeAccuracy, ST::TutorialMissionBrief, ST::TutorialTapToFight,
                      ST::TutorialTapToTrainingRun});
    if (step) {
        // A first pending step that cannot be shown yet ends the call; later steps are not tried
        // in its place, which keeps the order.
        if (step->flag == ST::TutorialTapToFight && !varasset::ValueOf(viewMainBaseBtnFightStatus)) return;
        if (step->flag == ST::TutorialTapToTrainingRun &&
            campaign::StageIndex(user->missionInfo.mission, user->missionInfo.stage) < 2)
            return;
        Show(*step);
        return;
    }
    // Reached when none of the steps listed above is pending, so the running hint comes last.
    if (Mode() == "run" && Pending(*user, ST::TapTapToRunFaster)) Show(StepOf(ST::TapTapToRunFaster));
}

// The three upgrade buttons are those found when StartController ran; the other buttons are read
// from their references at each call, so they may appear later. Other flags have no button.
engine::SceneObject* TutorialControl::TargetOf(ST flag) const {
    auto take = [](varasset::VRef_SceneItem* ref) -> engine::SceneObject* {
        return ref ? ref->get() : nullptr;
    };
    switch (flag) {
        case ST::TutorialUpgradeExercise:
            return _tutorialTargetBtnExercise.get();
        case ST::TutorialUpgradeSpeed:
            return _tutorialTargetBtnSpeed.get();
        case ST::TutorialUpgradeAccuracy:
            return _tutorialTargetBtnAccuracy.get();
        case ST::TutorialMissionBrief:
            return take(refTutorialBtnMissionBrief);
        case ST::TutorialTapToFight:
            return take(refTutorialTargetBtnFight);
        case ST::TutorialTapToTrainingRun:
            return take(refTutorialBtnTrainingRunMode);
        default:
            return nullptr;
    }
}

void TutorialControl::Show(const TutorialStep& step) {
    TutorialUpgradeUseCanvas* highlighter = m_tutorialUpgrade.get();
    // A negative vs marks a step without a button to highlight; it never gets to TargetOf.
    if (step.vs < 0) {
        // A hint: the layer stays open to taps, the training takes them.
        if (step.flag == ST::TapTapToShootFaster) {
            services::AnalyticSystem::LogEvent("tutorial_begin");
            if (!highlighter->isShowHint()) highlighter->ShowHint(step.text);
        } else {
            highlighter->ShowHint(step.text);
        }
        SetPhase(step.phase);
        return;
    }
    engine::SceneObject* target = TargetOf(step.flag);
    if (!target) {
        engine::LogWarning(
            fmt::format("Tutorial: step {} has no button to show; it is done", static_cast<int>(step.flag)));
        // Waiting for a button that is not there would hold up all later steps, so this one is
        // marked done and saved.
        Complete(step);
        return;
    }
    // Leaves the phase and the layer as they are, so the next attempt starts from the same state.
    if (!OnScreen(*target)) return;  // its screen or training is away; shown once it is back
    SetPhase(step.phase);
    SetLayerState(step.vs);
    // A step without text leaves the dialogue as it was.
    if (!step.text.empty())
        if (engine::Text* dialogue = highlighter->txtDialogue()) dialogue->text = std::string(step.text);
    highlighter->Show(target);
}

// Completes at most one step per call: the first one pending in table order, which is not checked
// against the step last shown.
void TutorialControl::OnTutorialPhaseDone() {
    UserInfo* user = Player();
    if (!user || user->statusTutorial == 1) return;
    TutorialUpgradeUseCanvas* highlighter = m_tutorialUpgrade.get();
    for (const auto& step : kTutorialSteps) {
        if (!Pending(*user, step.flag)) continue;
        if (step.vs < 0) {
            // A hint step counts as done only while its hint is visible. Returning instead of
            // going on keeps the signal from finishing a later step.
            if (!highlighter || !highlighter->isShowHint()) return;
            if (step.flag == ST::TapTapToRunFaster && Mode() != "run") return;
        }
        Complete(step);
        return;
    }
}

void TutorialControl::Complete(const TutorialStep& step) {
    UserInfo* user = Player();
    if (!user) return;
    // Clears this one bit and keeps the rest: with pending bits 0110 and flag 0010 the record
    // becomes 0100. A bit already cleared stays so.
    user->scenaristTutorial = user->scenaristTutorial & ~step.flag;
    if (TutorialUpgradeUseCanvas* highlighter = m_tutorialUpgrade.get()) {
        // Both are hidden because the step may have been a hint or a highlighted button.
        highlighter->HideHint();
        highlighter->Hide();
    }
    if (step.pauseAfter) _timeSpaceTutorialPhase = 0;
    if (step.flag == ST::TutorialMissionBrief || step.flag == ST::TutorialTapToTrainingRun) SetLayerState(2);
    if (step.flag == ST::TapTapToRunFaster) {
        SetPhase(kPhaseFinished);
        // Set before SaveRecord, so the cleared bit and the end of the tutorial are saved
        // together. From then on Guard, CheckRecord and the tap handler all stop early.
        user->statusTutorial = 1;
    }
    SaveRecord();
    if (!step.doneEvent.empty()) services::AnalyticSystem::LogEvent(std::string(step.doneEvent));
}

// Taps finish a step just while a hint is visible and the phase is 1 or 8; in other phases they
// are ignored here, so training taps do not complete a button step.
void TutorialControl::HandleUserTapTap() {
    UserInfo* user = Player();
    TutorialUpgradeUseCanvas* highlighter = m_tutorialUpgrade.get();
    if (!user || user->statusTutorial == 1 || !highlighter || !highlighter->isShowHint()) return;
    const int phase = varasset::ValueOf(tutorialStatusPhase);
    if (phase == 1 || phase == 8) varasset::VUtils::SafeTrigger(evtForceCallCompleteTutorial);
}

// The value set here is what HandleUserTapTap reads back to decide whether a tap counts.
void TutorialControl::SetPhase(int phase) {
    if (tutorialStatusPhase) tutorialStatusPhase->Value(phase);
}

void TutorialControl::SetLayerState(int state) {
    if (corelib::VisualState* vs = _vsTutorial.get()) vs->SetState(state, true);
}

}  // namespace game
