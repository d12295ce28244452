// The game's sound library: one persistent component that finds effects and
// music tracks by clip name in its clip collections, plays effects once, and
// keeps one audio source per music track (a child object named after the
// track) that the game starts, pauses, stops and fades by name. Every miss is
// a warning and a false or none answer. The static calls act on the one
// instance; with no instance they answer false or none.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corelib/collections.h"
#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace services {

class EasySound : public engine::Component {
public:
    // Clip collections (scene data); a none entry is a missing item. `music`
    // may be absent altogether.
    std::optional<std::vector<engine::WeakRef<corelib::SoundCollector>>> music;
    std::vector<engine::WeakRef<corelib::SoundCollector>> sounds;
    std::vector<engine::WeakRef<engine::AudioSource>> poolMBG;
    engine::AudioMixerGroup* masterGroup = nullptr;

    static EasySound* Current();

    static engine::AudioSource* SetMusic(std::string_view name, float volume, bool isLoop,
                                         engine::AudioMixerGroup* mixerGroup = nullptr);
    static bool PlayMusic(std::string_view name);
    static bool PauseMusic(std::string_view name, bool remove = false);
    static bool StopMusic(std::string_view name, bool remove = false);
    static void SetVolume(std::string_view name, float volume);
    static void SetVolumeWithBlendEff(std::string_view name, float volume, float duration);
    static engine::AudioSource* GetMusicControl(std::string_view name);
    static bool PlaySound(std::string_view name, bool is2DSound = true,
                          engine::AudioMixerGroup* mixerGroup = nullptr);
    static void PlayRandomSound(corelib::StringCollector& lstSoundName, int& exceptIndex);
    static engine::AudioClip* GetSoundClip(std::string_view name);

    engine::AudioClip* GetSound(std::string_view name) const;
    engine::AudioClip* GetMusic(std::string_view name) const;
    engine::AudioSource* GetMusicControl(std::string_view name, bool autoAdd);

    void Awake() override;
    void OnDestroy() override;
    // Content: "sounds" and "music" are lists of SoundCollector asset names,
    // "masterGroup" a group name of the game's mixer (content/audio/mixer.json).
    static void Declare(engine::ComponentType<EasySound>& t);
};

}  // namespace services
