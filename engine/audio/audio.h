// Sound: clips synthesised at start from small JSON recipes (content/audio/),
// sources that play them (play, one-shot, loop, pause, volume, pitch), and a
// mixer of groups whose volumes are exposed parameters in decibels (-80 and
// below is silent). What you hear goes through a backend chosen by the app:
// the SDL one mixes on the device's audio thread; the silent one (headless,
// tests) plays nothing but moves every source along by the frame's real time,
// so playing, looping and ending behave the same without a device.
//
// Sources are synchronised with the backend once per frame (end of frame):
// a change made during a frame is heard from that frame on.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

class AudioClip : public Object {
public:
    AudioClip(std::string name, int frequency, std::vector<float> samples)
        : Object(std::move(name)),
          frequency_(frequency),
          samples_(std::make_shared<const std::vector<float>>(std::move(samples))) {}
    int frequency() const { return frequency_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(samples_->size()) / frequency_ : 0.0f; }
    const std::vector<float>& samples() const { return *samples_; }
    std::shared_ptr<const std::vector<float>> shared() const { return samples_; }
    // New samples for the clip (voices already playing keep the old ones).
    void SetSamples(std::shared_ptr<const std::vector<float>> samples) { samples_ = std::move(samples); }

private:
    int frequency_;
    std::shared_ptr<const std::vector<float>> samples_;  // mono
};

// Turns one recipe (a JSON object, see content/audio/) into a clip; on a bad
// recipe none, with `error` naming the path in the recipe.
std::unique_ptr<AudioClip> SynthesizeClip(std::string_view recipeJson, std::string* error);

class AudioMixerGroup {
public:
    std::string name;
    AudioMixerGroup* parent = nullptr;
    float volumeDb = 0;
    // This group's gain times its parents'.
    float Gain() const;
};

class AudioMixer : public Object {
public:
    explicit AudioMixer(std::string name = "Mixer") : Object(std::move(name)) {}
    AudioMixerGroup& AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    AudioMixerGroup* FindGroup(std::string_view name) const;
    // An exposed parameter sets the volume of one group.
    void Expose(std::string parameter, AudioMixerGroup& group);
    bool SetFloat(std::string_view parameter, float decibels);
    bool GetFloat(std::string_view parameter, float& decibels) const;

    // {"groups": [{"name": "Master"}, {"name": "Training", "parent": "Master"}],
    //  "exposed": {"VolumeMaster": "Master"}}
    static std::unique_ptr<AudioMixer> FromJson(std::string_view text, std::string* error);

private:
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<std::pair<std::string, AudioMixerGroup*>> exposed_;
};

float DecibelsToGain(float db);

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    WeakRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    float spatialBlend = 0;  // 0: 2D, 1: 3D (no positional effect on the desktop)
    AudioMixerGroup* outputAudioMixerGroup = nullptr;
    bool destroyWhenDone = false;  // removes its object once nothing plays any more

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    bool isPlaying() const;
    float time() const;  // seconds into the clip

    void OnDisable() override;

private:
    friend class AudioSystem;
    int voice_ = 0;  // 0: none
    bool paused_ = false;
    std::vector<int> oneShots_;
};

// Plays a clip once on a new object that removes itself when the clip ends;
// the caller may set the returned source's blend and output group.
AudioSource& PlayClipOnce(const AudioClip& clip, float volume = 1);

// Where the mixed sound goes. Voices are the backend's view of the sources.
struct AudioVoice {
    int id = 0;
    std::shared_ptr<const std::vector<float>> samples;
    int frequency = 0;
    double position = 0;  // in samples
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
    bool done = false;
    bool fresh = true;  // started since the last mix or advance: starts from its first sample
};

// What a backend drives: mixing for a device, or moving voices along in time.
class AudioMixTarget {
public:
    virtual ~AudioMixTarget() = default;
    virtual void Mix(float* out, int frames, int channels, int rate) = 0;
    virtual void Advance(double seconds) = 0;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // `target` outlives the backend's open time; Mix may be called from the device thread.
    virtual bool Open(AudioMixTarget& target) = 0;
    virtual void Close() {}
    virtual const char* name() const = 0;
    // Why the last Open failed ("" when it did not say).
    virtual std::string failure() const { return {}; }
    // Once per frame on the main thread, after the voices were updated.
    virtual void Frame(float /*realDelta*/) {}
};

// Mixes `frames` mono-or-stereo frames of every voice at `rate` into `out`
// (overwriting it) and moves the voices along. Used by the SDL callback and
// by tests.
void MixVoices(std::vector<AudioVoice>& voices, float* out, int frames, int channels, int rate);

std::unique_ptr<AudioBackend> MakeSilentAudioBackend();
std::unique_ptr<AudioBackend> MakeSdlAudioBackend();

// The context's audio: backend, clips by name, mixers, and the per-frame sync.
class AudioSystem {
public:
    AudioSystem();
    ~AudioSystem();
    static AudioSystem& Current();

    // Opens the backend; a backend that fails to open falls back to the silent one (warning).
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    const char* backendName() const;

    // Synthesises every recipe file (*.json with a "clips" array) of the folder.
    // Returns the number of clips made; bad recipes are logged and skipped.
    // While the backend plays nothing (silent) the clips are silent ones of
    // the right length, made for real when a playing backend is set.
    int LoadRecipes(const std::filesystem::path& folder);
    AudioClip* AddClip(std::unique_ptr<AudioClip> clip);
    AudioClip* FindClip(std::string_view name) const;
    // The clips of one recipe file, in file order (its collection).
    std::vector<AudioClip*> ClipsOf(std::string_view recipeFile) const;

    AudioMixer* mixer() const { return mixer_.get(); }
    void SetMixer(std::unique_ptr<AudioMixer> mixer) { mixer_ = std::move(mixer); }

    // Used by AudioSource.
    int StartVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool main);
    void StopVoice(int id);
    void SetPaused(int id, bool paused);
    bool VoicePlaying(int id) const;
    float VoiceTime(int id) const;
    void Sync();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<AudioMixer> mixer_;
};

}  // namespace engine
