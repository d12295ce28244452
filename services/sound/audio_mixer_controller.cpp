#include "services/sound/audio_mixer_controller.h"

#include <any>

#include "corelib/api_system.h"
#include "engine/core/context.h"

namespace services {
namespace {

constexpr float kOn = 0;
constexpr float kOff = -80;

struct LatestMixerController {
    engine::WeakRef<AudioMixerController> one;
};

corelib::ApiHandler Handler(void (AudioMixerController::*op)()) {
    return [op](const corelib::ApiArgs&) {
        if (auto* c = engine::Context::Current().Get<LatestMixerController>().one.get()) (c->*op)();
        return std::any(true);
    };
}

}  // namespace

void AudioMixerController::Awake() {
    engine::Context::Current().Get<LatestMixerController>().one = this;
    using corelib::ApiSystem;
    ApiSystem::AddCommand(kEnableBattleMusic, Handler(&AudioMixerController::EnableBattle));
    ApiSystem::AddCommand(kDisableBattleMusic, Handler(&AudioMixerController::DisableBattle));
    ApiSystem::AddCommand(kEnableTrainingMusic, Handler(&AudioMixerController::EnableTraining));
    ApiSystem::AddCommand(kDisableTrainingMusic, Handler(&AudioMixerController::DisableTraining));
    ApiSystem::AddCommand(kEnableSound, Handler(&AudioMixerController::EnableSound));
    ApiSystem::AddCommand(kDisableSound, Handler(&AudioMixerController::DisableSound));
}

void AudioMixerController::Set(const char* parameter, float decibels) {
    if (audioMixer) audioMixer->SetFloat(parameter, decibels);
}

void AudioMixerController::EnableBattle() {
    Set(kVolumeTraining, kOff);
    Set(kVolumeBattle, kOn);
}
void AudioMixerController::DisableBattle() {
    Set(kVolumeBattle, kOff);
}
void AudioMixerController::EnableTraining() {
    Set(kVolumeBattle, kOff);
    Set(kVolumeTraining, kOn);
}
void AudioMixerController::DisableTraining() {
    Set(kVolumeTraining, kOff);
}
void AudioMixerController::EnableSound() {
    Set(kVolumeMaster, kOn);
}
void AudioMixerController::DisableSound() {
    Set(kVolumeMaster, kOff);
}

}  // namespace services
