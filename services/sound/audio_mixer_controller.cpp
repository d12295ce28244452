/*
 * Turns mixer volumes on and off in answer to registered commands. Awake records the controller as
 * the latest and registers the handlers, which look that record up when called and run one of its
 * methods. Those methods go through Set, which does nothing while no mixer is assigned.
 */
#include "services/sound/audio_mixer_controller.h"

#include "corelib/api_system.h"
#include "engine/core/context.h"

namespace services {
namespace {

constexpr float kOn = 0;
// In decibels, -80 scales the amplitude by 10^(-80/20) = 0.0001.
constexpr float kOff = -80;

struct LatestMixerController {
    engine::WeakRef<AudioMixerController> one;
};

std::function<bool()> Handler(void (AudioMixerController::*op)()) {
    // Captures only the method, not a controller, and answers true even when none is alive.
    return [op] {
        if (auto* c = engine::Context::Current().Get<LatestMixerController>().one.get()) (c->*op)();
        return true;
    };
}

}  // namespace

void AudioMixerController::Awake() {
    // The newest replaces the one before. Once it is gone, an older controller that still lives
    // does not take over again.
    engine::Context::Current().Get<LatestMixerController>().one = this;
    using corelib::ApiSystem;
    ApiSystem::AddCommand(CMD_EnableBattleMusic, Handler(&AudioMixerController::EnableBattle));
    ApiSystem::AddCommand(CMD_DisableBattleMusic, Handler(&AudioMixerController::DisableBattle));
    ApiSystem::AddCommand(CMD_EnableTrainingMusic, Handler(&AudioMixerController::EnableTraining));
    ApiSystem::AddCommand(CMD_DisableTrainingMusic, Handler(&AudioMixerController::DisableTraining));
    ApiSystem::AddCommand(CMD_EnableSound, Handler(&AudioMixerController::EnableSound));
    ApiSystem::AddCommand(CMD_DisableSound, Handler(&AudioMixerController::DisableSound));
}

void AudioMixerController::Declare(engine::ComponentType<AudioMixerController>& t) {
    t.Custom("audioMixer", engine::FieldKind::String, [](AudioMixerController& c, engine::FieldValue& v) {
        std::string name = v.String();
        engine::AudioMixer* mixer = engine::AudioSystem::Current().mixer();
        if (!mixer || mixer->name() != name) v.Fail("no audio mixer named '" + name + "'");
        c.audioMixer = mixer;
    });
}

void AudioMixerController::Set(const char* parameter, float decibels) {
    if (audioMixer) audioMixer->SetFloat(parameter, decibels);
}

void AudioMixerController::EnableBattle() {
    // The two kinds of music exclude each other when enabled, but disabling one does not bring the
    // other back.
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
    // Master is separate from the music volumes, so muting and unmuting keeps the choice between
    // battle and training.
    Set(kVolumeMaster, kOn);
}
void AudioMixerController::DisableSound() {
    Set(kVolumeMaster, kOff);
}

}  // namespace services
