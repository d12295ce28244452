/*
 * Reads the player's sound setting through the API system and turns a changed value into one mixer
 * command. Apply runs at Start and on each money-change notice between OnEnable and OnDisable.
 */
#include "game/progress/sound_setting.h"

#include "corelib/api_system.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "services/sound/audio_mixer_controller.h"

namespace game {
namespace {
varasset::Listener OnRecord(SoundSetting* self) {
    return varasset::Listener(self, "soundSetting", [self] { self->Apply(); });
}
}  // namespace

void SoundSetting::Apply() {
    using corelib::ApiSystem;
    // Returning before sent_ is touched leaves a later call free to send the first command.
    if (!ApiSystem::Has(UserInfo::CMD_GetSoundSetting.id)) return;
    bool on = ApiSystem::Execute(UserInfo::CMD_GetSoundSetting);
    if (sent_ == on) return;
    sent_ = on;
    using Mixer = services::AudioMixerController;
    ApiSystem::Execute(on ? Mixer::CMD_EnableSound : Mixer::CMD_DisableSound);
}

void SoundSetting::OnEnable() {
    GlobalVA::RegisterActionToUserMoneyOnChange(OnRecord(this));
}

void SoundSetting::Start() {
    Apply();
}

void SoundSetting::OnDisable() {
    GlobalVA::UnregisterActionToUserMoneyOnChange(OnRecord(this));
}

}  // namespace game
