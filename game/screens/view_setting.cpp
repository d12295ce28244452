/*
 * Builds the settings popup and runs its two switches and its closing. StartController has to run
 * first, since it fills the weak references the other methods work through. A click on a switch
 * executes a user-info command, and the answer becomes the switch's new state, which for sound
 * also goes on to the mixer. The showViewSettings event plays the show animation; closing plays
 * the hide animation, whose end event sends GE::Mainbase.
 */
#include "game/screens/view_setting.h"

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/progress/user_info.h"
#include "game/screens/game_events.h"
#include "game/screens/screen_view.h"
#include "game/training/anim_events.h"
#include "services/sound/audio_mixer_controller.h"
#include "varasset/vevent.h"

namespace game {

using corelib::ApiSystem;

namespace {
// Before the player record has loaded there is no setting to show or flip:
// the switch keeps its look (and the mixer is left alone) rather than read
// a missing command as "off".
template <class C>
bool Ask(const C& command, bool& answer) {
    // Returns false with answer untouched when the command is not registered, so callers skip
    // SetState altogether.
    if (!ApiSystem::Has(command.id)) return false;
    answer = ApiSystem::Execute(command);
    return true;
}
}  // namespace

void ToggleSoundSetting::Setup(corelib::PrefabModule& m) {
    ToggleButton::Setup(m);
    if (bool on = false; Ask(UserInfo::CMD_GetSoundSetting, on)) SetState(on);
}

// The toggle command answers with the setting after the flip, so the switch follows the player
// record and keeps no separate idea of on and off.
void ToggleSoundSetting::HandleClickButton() {
    engine::LogInfo("Click button Sound");
    if (bool on = false; Ask(UserInfo::CMD_ToggleSoundSetting, on)) SetState(on);
}

// Setup and clicks both come through here, so building the popup already brings the mixer in line
// with the kept setting.
void ToggleSoundSetting::SetState(bool isActive) {
    ToggleButton::SetState(isActive);
    using Mixer = services::AudioMixerController;
    ApiSystem::Execute(isActive ? Mixer::CMD_EnableSound : Mixer::CMD_DisableSound);
}

// Unlike sound, this switch has no SetState of its own: the answer changes only what the base
// class handles.
void ToggleVibrationSetting::Setup(corelib::PrefabModule& m) {
    ToggleButton::Setup(m);
    if (bool on = false; Ask(UserInfo::CMD_GetVibrationSetting, on)) SetState(on);
}

void ToggleVibrationSetting::HandleClickButton() {
    engine::LogInfo("Click button Vibration");
    if (bool on = false; Ask(UserInfo::CMD_ToggleVibrationSetting, on)) SetState(on);
}

void ViewSetting::Declare(engine::ComponentType<ViewSetting>& t) {
    t.Field("templateId", &ViewSetting::templateId).Field("showViewSettings", &ViewSetting::showViewSettings);
}

void ViewSetting::StartController() {
    corelib::PrefabModule* view = screen::Build(*this, view_, templateId.id);
    if (!view) return;
    corelib::PrefabModule *sound = nullptr, *vibrate = nullptr;
    view->GetElements(sound, "sound", vibrate, "vibration", m_viewAnimator, "animatorUI", m_animEvents,
                      "animationEvent", closeBtn_, "closeButton");
    if (sound) toggleSound->Setup(*sound);
    if (vibrate) vibration->Setup(*vibrate);
    screen::Wire(closeBtn_.get(), *this, [this] { HandleClickClose(); });
    // Escape does what the close button does.
    if (auto* v = gameObject().GetComponent<engine::View>())
        v->SetCloseHandler([this] { HandleClickClose(); });
}

void ViewSetting::ShowView() {
    if (engine::Animator* a = m_viewAnimator.get()) a->Play("Setting Show");
}

void ViewSetting::HandleClickClose() {
    AnimEvents* events = m_animEvents.get();
    engine::Animator* animator = m_viewAnimator.get();
    // Without its hide animation the popup closes at once rather than never.
    if (!events || !animator) return HandleClose();
    // Clearing the event first leaves one HandleClose registered however often the button is
    // pressed during the hide, so repeated presses do not pile up GE::Mainbase sends.
    events->RemoveAllAction("handleAfterHide");
    events->AddActionEvent("handleAfterHide", varasset::Listener::Of<&ViewSetting::HandleClose>(this), true);
    animator->Play("Setting Hide");
}

void ViewSetting::HandleClose() {
    engine::LogInfo("Click button Close");
    engine::GameEvents::Current().Send(GE::Mainbase);
}

void ViewSetting::OnEnable() {
    if (!showViewSettings) return;
    // Removing before adding keeps a single subscription, so one trigger plays the show animation
    // once.
    showViewSettings->RemoveListener<&ViewSetting::ShowView>(this);
    showViewSettings->AddListener<&ViewSetting::ShowView>(this);
}

void ViewSetting::OnDisable() {
    if (showViewSettings) showViewSettings->RemoveListener<&ViewSetting::ShowView>(this);
}

}  // namespace game
