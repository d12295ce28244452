// Switches the three mixer channels (master, training music, battle music)
// on (0 dB) and off (-80 dB) through six commands of the command registry,
// registered when the controller is created. The commands stay registered
// for the run; they act on the newest live controller, so a game scene that
// is loaded again keeps its sound switches working.
#pragma once
#include "corelib/command.h"
#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace services {

class AudioMixerController : public engine::Component {
public:
    // The sound switches; each answers true.
    static constexpr corelib::Command<bool()> CMD_EnableBattleMusic{"EnableBattleMusic"};
    static constexpr corelib::Command<bool()> CMD_DisableBattleMusic{"DisableBattleMusic"};
    static constexpr corelib::Command<bool()> CMD_EnableTrainingMusic{"EnableTrainingMusic"};
    static constexpr corelib::Command<bool()> CMD_DisableTrainingMusic{"DisableTrainingMusic"};
    static constexpr corelib::Command<bool()> CMD_EnableSound{"EnableSound"};
    static constexpr corelib::Command<bool()> CMD_DisableSound{"DisableSound"};
    static constexpr const char* kVolumeBattle = "VolumeBattle";
    static constexpr const char* kVolumeTraining = "VolumeTraining";
    static constexpr const char* kVolumeMaster = "VolumeMaster";

    engine::AudioMixer* audioMixer = nullptr;

    void EnableBattle();
    void DisableBattle();
    void EnableTraining();
    void DisableTraining();
    void EnableSound();
    void DisableSound();

    void Awake() override;
    // Content: "audioMixer" names the game's mixer (content/audio/mixer.json).
    static void Declare(engine::ComponentType<AudioMixerController>& t);

private:
    void Set(const char* parameter, float decibels);
};

}  // namespace services
