/*
 * Renders JSON sound recipes into sample buffers, mixes playing voices into an output buffer and
 * ties each voice to the source that started it. A recipe is checked and rendered layer by layer
 * into an AudioClip, and a source then starts a voice on that clip. The silent backend only moves
 * voices along in time, while a device backend has them mixed on its own thread. At the end of a
 * frame, Sync copies volume, pitch and group gain from sources to voices, sweeps out finished ones
 * and passes the frame time to the backend. Voices are shared between threads under one mutex that
 * is not recursive, so code holding it must not call AudioSystem methods that lock it.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <tuple>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr int kClipRate = 22050;
// Doubles as the floor of the mixer's range: DecibelsToGain treats this level and anything below
// it as exact silence.
constexpr float kSilentDb = -80;

struct BadRecipe : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Only a missing key gives the fallback. A key that is present with another type, null included,
// throws with the JSON path, so a mistake in a recipe is reported instead of being replaced by a
// default.
float Num(const json& obj, const char* key, float fallback, const std::string& path) {
    if (!obj.contains(key)) return fallback;
    if (!obj[key].is_number()) throw BadRecipe(path + "." + key + ": expected a number");
    return obj[key].get<float>();
}

// Phase counts whole cycles, and taking off its floor leaves a fraction from 0 up to 1. The
// triangle runs from -1 at 0 through 0 at 0.25 to 1 at 0.5 and back. An unrecognised wave name
// gives a sine.
float Wave(const std::string& wave, double phase) {
    double f = phase - std::floor(phase);
    if (wave == "square") return f < 0.5 ? 1.0f : -1.0f;
    if (wave == "triangle") return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
    if (wave == "saw") return static_cast<float>(2 * f - 1);
    return static_cast<float>(std::sin(2 * 3.14159265358979 * f));
}

struct Envelope {
    float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;
    // Level at time t of a sound lasting `length` seconds.
    float At(float t, float length) const {
        // With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 is halfway down the decay: 1 - 0.5
        // * 0.1 / 0.2 = 0.75. A decay of 0 never reaches its division, because the range it guards
        // is then empty.
        float level = t < attack           ? (attack > 0 ? t / attack : 1.0f)
                      : t < attack + decay ? 1 - (1 - sustain) * (t - attack) / decay
                                           : sustain;
        float untilEnd = length - t;
        // The release scales whatever level the earlier stages gave, so a sound shorter than its
        // attack still fades to zero at its end.
        if (release > 0 && untilEnd < release) level *= std::max(0.0f, untilEnd / release);
        return level;
    }
};

// Missing fields keep the defaults of Envelope. Times are raised to at least 0 and sustain is held
// to 0..1, which keeps the level worked out by At between 0 and 1.
Envelope ReadEnvelope(const json& layer, const std::string& path) {
    Envelope e;
    if (!layer.contains("envelope")) return e;
    const json& j = layer["envelope"];
    std::string at = path + ".envelope";
    if (!j.is_object()) throw BadRecipe(at + ": expected an object");
    e.attack = std::max(0.0f, Num(j, "attack", e.attack, at));
    e.decay = std::max(0.0f, Num(j, "decay", e.decay, at));
    e.sustain = std::clamp(Num(j, "sustain", e.sustain, at), 0.0f, 1.0f);
    e.release = std::max(0.0f, Num(j, "release", e.release, at));
    return e;
}

// A tone (optionally sliding), a burst of noise, or a line of notes.
// `dry`: the layer is checked but not written (nothing will hear it).
void AddLayer(std::vector<float>& out, const json& layer, const std::string& path, uint32_t seed,
              float clipLength, bool dry) {
    if (!layer.is_object()) throw BadRecipe(path + ": expected an object");
    std::string type = layer.value("type", "tone");
    std::string wave = layer.value("wave", "sine");
    float gain = Num(layer, "gain", 0.5f, path);
    float start = std::max(0.0f, Num(layer, "start", 0, path));
    float length = Num(layer, "length", clipLength - start, path);
    Envelope env = ReadEnvelope(layer, path);
    // Adds one stretch of sound to what earlier layers left in the buffer, and drops whatever
    // would run past the clip's end. The sample function and the envelope both get time counted
    // from the stretch's own start, not the clip's. A negative length writes nothing.
    auto write = [&](float from, float len, auto&& sample) {
        if (dry) return;
        size_t first = static_cast<size_t>(from * kClipRate);
        size_t count = static_cast<size_t>(std::max(0.0f, len) * kClipRate);
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            float t = static_cast<float>(i) / kClipRate;
            out[first + i] += gain * env.At(t, len) * sample(t);
        }
    };
    if (type == "tone") {
        float f0 = Num(layer, "freq", 440, path), f1 = Num(layer, "freqEnd", f0, path);
        double phase = 0;
        float lastT = 0;
        write(start, length, [&](float t) {
            float f = f0 + (f1 - f0) * (length > 0 ? t / length : 0);
            // Phase is summed step by step so that a slide keeps the intended pitch. Computing f *
            // t instead would overshoot: sliding from 400 to 800 over one second, the pitch heard
            // at the end would be 1200.
            phase += f * (t - lastT);
            lastT = t;
            return Wave(wave, phase);
        });
    } else if (type == "noise") {
        // The generator starts from a seed derived from the clip's name and the layer's index, so
        // a recipe yields the same noise every time it is rendered.
        uint32_t state = seed | 1;
        write(start, length, [&](float) {
            state = state * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 give 0 up to just under 2, and taking off 1 centres
            // the noise in -1 up to just under 1.
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
        });
    } else if (type == "notes") {
        float step = Num(layer, "step", 0.25f, path);
        if (step <= 0) throw BadRecipe(path + ".step: must be positive");
        if (!layer.contains("notes") || !layer["notes"].is_array())
            throw BadRecipe(path + ".notes: expected an array");
        const json& notes = layer["notes"];
        for (size_t n = 0; n < notes.size(); ++n) {
            if (!notes[n].is_number())
                throw BadRecipe(path + ".notes[" + std::to_string(n) + "]: expected a number");
            int midi = notes[n].get<int>();
            // A rest still uses up its slot, because each note's start comes from its index n.
            if (midi <= 0) continue;  // a rest
            // Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 and 57 gives 220.
            float f = 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
            // Each note is written as its own stretch of `step` seconds, so the envelope starts
            // afresh on every note and the layer's `length` plays no part here.
            write(start + n * step, step, [&](float t) { return Wave(wave, f * t); });
        }
    } else {
        throw BadRecipe(path + ".type: unknown layer type \"" + type + "\"");
    }
}

// A clip of the recipe's length; `dry`, every sample silent (the recipe is
// still checked whole, so a bad one is found either way).
std::unique_ptr<AudioClip> Synthesize(const json& recipe, const std::string& path, bool dry = false) {
    if (!recipe.is_object() || !recipe.contains("name") || !recipe["name"].is_string())
        throw BadRecipe(path + ".name: missing");
    std::string name = recipe["name"].get<std::string>();
    float length = Num(recipe, "length", 0, path);
    // Tested before the buffer is allocated, so a recipe can ask for at most 60 * 22050 =
    // 1,323,000 samples.
    if (length <= 0 || length > 60) throw BadRecipe(path + ".length: expected 0 to 60 seconds");
    std::vector<float> samples(static_cast<size_t>(length * kClipRate), 0.0f);
    uint32_t seed = 2166136261u;
    // An FNV-1a hash of the name; each layer then adds its index to it.
    for (unsigned char c : name) seed = (seed ^ c) * 16777619u;
    if (!recipe.contains("layers") || !recipe["layers"].is_array())
        throw BadRecipe(path + ".layers: expected an array");
    for (size_t i = 0; i < recipe["layers"].size(); ++i)
        AddLayer(samples, recipe["layers"][i], path + ".layers[" + std::to_string(i) + "]", seed + i, length,
                 dry);
    float gain = Num(recipe, "gain", 1, path);
    // Clamping waits until all layers are summed, so layers may pass full scale on the way as long
    // as the recipe's gain brings the total back.
    if (!dry)
        for (float& s : samples) s = std::clamp(s * gain, -1.0f, 1.0f);
    return std::make_unique<AudioClip>(std::move(name), kClipRate, std::move(samples));
}

}  // namespace

std::unique_ptr<AudioClip> SynthesizeClip(std::string_view recipeJson, std::string* error) {
    try {
        // Nesting depth is tested before the parser sees the text. Throwing here sends that
        // failure down the same path as parse and recipe errors: null is returned and the message
        // goes to `error` if one was given.
        if (!JsonNestingWithin(recipeJson)) throw BadRecipe(std::string(kJsonTooDeep));
        return Synthesize(json::parse(recipeJson), "clip");
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

// ---- Mixer

float DecibelsToGain(float db) {
    // 0 dB gives 1, -20 dB gives 0.1 and 20 dB gives 10.
    return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// Multiplies the gains from this group up through its parents, so a silent ancestor silences
// everything below it. Two nested groups at -6 dB give about 0.25. The limit of 32 levels also
// ends the walk if the parent links ever form a loop.
float AudioMixerGroup::Gain() const {
    float g = 1;
    int depth = 0;
    for (const AudioMixerGroup* p = this; p && depth < 32; p = p->parent, ++depth)
        g *= DecibelsToGain(p->volumeDb);
    return g;
}

// Each group is allocated on its own, so the returned reference and the pointers kept as parents
// or exposed parameters stay valid while the list grows.
AudioMixerGroup& AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    auto g = std::make_unique<AudioMixerGroup>();
    g->name = std::move(name);
    g->parent = parent;
    groups_.push_back(std::move(g));
    return *groups_.back();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : groups_)
        if (g->name == name) return g.get();
    return nullptr;
}

void AudioMixer::Expose(std::string parameter, AudioMixerGroup& group) {
    exposed_.emplace_back(std::move(parameter), &group);
}

// The level is clamped to -80..20 dB before it is stored, so GetFloat after setting 30 reads 20.
// If a name was exposed twice, the first entry is the one used; an unknown name returns false and
// changes nothing.
bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
    for (auto& [name, group] : exposed_)
        if (name == parameter) {
            group->volumeDb = std::clamp(decibels, kSilentDb, 20.0f);
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
    for (auto& [name, group] : exposed_)
        if (name == parameter) {
            decibels = group->volumeDb;
            return true;
        }
    return false;
}

std::unique_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, std::string* error) {
    try {
        if (!JsonNestingWithin(text)) throw BadRecipe(std::string(kJsonTooDeep));
        json root = json::parse(text);
        auto mixer = std::make_unique<AudioMixer>(root.value("name", "Mixer"));
        if (!root.contains("groups") || !root["groups"].is_array())
            throw BadRecipe("groups: expected an array");
        for (size_t i = 0; i < root["groups"].size(); ++i) {
            const json& g = root["groups"][i];
            std::string at = "groups[" + std::to_string(i) + "]";
            if (!g.contains("name") || !g["name"].is_string()) throw BadRecipe(at + ".name: missing");
            AudioMixerGroup* parent = nullptr;
            if (g.contains("parent")) {
                // The lookup runs before the new group is added, so a parent must come earlier in
                // the array. That order also rules out a group being its own ancestor.
                parent = mixer->FindGroup(g["parent"].get<std::string>());
                if (!parent) throw BadRecipe(at + ".parent: no earlier group of that name");
            }
            mixer->AddGroup(g["name"].get<std::string>(), parent).volumeDb = g.value("volume", 0.0f);
        }
        if (root.contains("exposed"))
            for (auto& [param, group] : root["exposed"].items()) {
                AudioMixerGroup* g = group.is_string() ? mixer->FindGroup(group.get<std::string>()) : nullptr;
                if (!g) throw BadRecipe("exposed." + param + ": no group of that name");
                mixer->Expose(param, *g);
            }
        return mixer;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

// ---- Mixing

void MixVoices(std::vector<AudioVoice>& voices, float* out, int frames, int channels, int rate) {
    std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
    for (auto& v : voices) {
        if (v.done || v.paused || !v.samples || v.samples->empty() || rate <= 0) continue;
        v.fresh = false;
        const auto& s = *v.samples;
        // The step is in source samples per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz
        // device moves 0.5. A pitch of zero or less holds the position, and such a voice does not
        // reach its end.
        double step = static_cast<double>(v.frequency) / rate * std::max(0.0f, v.pitch);
        for (int f = 0; f < frames; ++f) {
            if (v.position >= static_cast<double>(s.size())) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                // The remainder is kept instead of restarting at 0, so a loop does not drift when
                // a step jumps past the end.
                v.position = std::fmod(v.position, static_cast<double>(s.size()));
            }
            size_t i = static_cast<size_t>(v.position);
            double frac = v.position - static_cast<double>(i);
            // Position 10.25 takes three quarters of sample 10 and one quarter of sample 11. After
            // the last sample a loop blends towards its first one and a single play towards
            // silence.
            float next = i + 1 < s.size() ? s[i + 1] : (v.loop ? s[0] : 0.0f);
            float sample = static_cast<float>(s[i] + (next - s[i]) * frac) * v.gain;
            for (int c = 0; c < channels; ++c) out[f * channels + c] += sample;
            v.position += step;
        }
    }
    // Clamped once after all voices are added, so the result does not depend on the order of the
    // voices.
    for (size_t i = 0; i < static_cast<size_t>(frames) * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

namespace {

class SilentBackend : public AudioBackend {
public:
    bool Open(AudioMixTarget& target) override {
        target_ = &target;
        return true;
    }
    void Close() override { target_ = nullptr; }
    const char* name() const override { return "silent"; }
    // Stands in for a device's clock: each frame's real time moves the voices on, so sounds end
    // and loops wrap without being mixed.
    void Frame(float realDelta) override {
        if (target_) target_->Advance(realDelta);
    }

private:
    AudioMixTarget* target_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() {
    return std::make_unique<SilentBackend>();
}

// ---- The system

struct AudioSystem::Impl : AudioMixTarget {
    // Shared with the device's audio thread (the only place the game's audio
    // leaves the main thread); held only while voices are read or changed.
    mutable std::mutex lock;
    std::vector<AudioVoice> voices;
    std::unique_ptr<AudioBackend> backend;
    // Ids start at 1, which leaves 0 free to mean "no voice" in AudioSource.
    int nextVoice = 1;
    std::vector<std::unique_ptr<AudioClip>> clips;
    std::vector<std::pair<std::string, std::vector<AudioClip*>>> files;
    // Recipes loaded while nothing played them, kept to be made for real
    // when a backend that plays opens: (recipe, its path, the clip).
    std::vector<std::tuple<json, std::string, AudioClip*>> silentClips;
    bool Plays() const { return backend && std::string_view(backend->name()) != "silent"; }
    // Ties a voice to its source. The weak reference turns null when the source goes away, and
    // `main` marks the voice started by Play as opposed to a one-shot.
    struct Link {
        int voice;
        WeakRef<AudioSource> source;
        float scale;
        bool main;
    };
    std::vector<Link> links;

    void Mix(float* out, int frames, int channels, int rate) override {
        std::lock_guard g(lock);
        MixVoices(voices, out, frames, channels, rate);
    }
    void Advance(double seconds) override {
        std::lock_guard g(lock);
        for (auto& v : voices) {
            if (v.done || v.paused || !v.samples) continue;
            // The time passed in covers the frame in which the voice started, most of it before
            // the start, so counting it would cut the sound short.
            if (v.fresh) {  // started this frame: heard from now on
                v.fresh = false;
                continue;
            }
            double n = static_cast<double>(v.samples->size());
            v.position += seconds * v.frequency * std::max(0.0f, v.pitch);
            // The tolerance is a millionth of a second of sound, about 0.022 samples at 22050 Hz.
            // It lets frame times that add up to a hair under the clip's length still end it on
            // the expected frame.
            if (v.position >= n - 1e-6 * v.frequency) {
                if (v.loop && n > 0)
                    v.position = std::fmod(v.position, n);
                else
                    v.done = true;
            }
        }
    }
    // The caller must hold the lock. The pointer aims into a vector, so it is good only until
    // voices are added or removed; ids already swept out give null.
    AudioVoice* Find(int id) {
        for (auto& v : voices)
            if (v.id == id) return &v;
        return nullptr;
    }
};

// Starts with the silent backend, so there is a backend to drive voices before SetBackend is
// called.
AudioSystem::AudioSystem() : impl_(std::make_unique<Impl>()) {
    impl_->backend = MakeSilentAudioBackend();
    impl_->backend->Open(*impl_);
    Context::Current().world().AddSystem(Phase::EndFrame, [this] { Sync(); });
}

AudioSystem::~AudioSystem() {
    if (impl_->backend) impl_->backend->Close();
}

AudioSystem& AudioSystem::Current() {
    return Context::Current().Get<AudioSystem>();
}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is closed before the new one opens, so the two never drive the voices at
    // once. The voice list itself is left alone and carries over to the new backend.
    if (impl_->backend) impl_->backend->Close();
    impl_->backend.reset();
    if (backend && !backend->Open(*impl_)) {
        std::string why = backend->failure();
        LogWarning(std::string("Audio backend ") + backend->name() + " could not open" +
                   (why.empty() ? "" : " (" + why + ")") + "; playing silently");
        backend.reset();
    }
    impl_->backend = backend ? std::move(backend) : MakeSilentAudioBackend();
    if (std::string(impl_->backend->name()) == "silent") impl_->backend->Open(*impl_);
    if (impl_->Plays()) {
        std::lock_guard g(impl_->lock);  // the device thread may be mixing already
        for (auto& [recipe, path, clip] : impl_->silentClips)
            clip->SetSamples(Synthesize(recipe, path)->shared());
        impl_->silentClips.clear();
    }
}

const char* AudioSystem::backendName() const {
    return impl_->backend->name();
}

int AudioSystem::LoadRecipes(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Sorting makes load order independent of how the folder is listed. This matters because
    // FindClip returns the first clip of a name, so among duplicates the earlier path wins.
    std::sort(files.begin(), files.end());
    int made = 0;
    for (auto& file : files) {
        auto text = ReadFile(file);
        json root;
        try {
            if (text && !JsonNestingWithin(*text)) throw BadRecipe(std::string(kJsonTooDeep));
            // A file that could not be read becomes empty text, which the parser rejects, so it is
            // logged and passed over like malformed JSON.
            root = json::parse(text.value_or(""));
        } catch (const std::exception& e) {
            LogError("Sound recipes " + file.string() + ": " + e.what());
            continue;
        }
        if (!root.is_object() || !root.contains("clips")) continue;  // not a recipe file (the mixer)
        std::vector<AudioClip*> list;
        for (size_t i = 0; i < root["clips"].size(); ++i) {
            // Errors are caught per clip, so one bad recipe costs only itself and the rest of the
            // file still loads.
            try {
                // Synthesis is most of a start's work: while nothing plays,
                // clips only take their length (voices still run their time).
                std::string path = "clips[" + std::to_string(i) + "]";
                bool dry = !impl_->Plays();
                AudioClip* c = AddClip(Synthesize(root["clips"][i], path, dry));
                if (c && dry) impl_->silentClips.emplace_back(root["clips"][i], path, c);
                if (c) list.push_back(c), ++made;
            } catch (const std::exception& e) {
                LogError("Sound recipes " + file.string() + ": " + e.what());
            }
        }
        impl_->files.emplace_back(file.stem().string(), std::move(list));
    }
    return made;
}

AudioClip* AudioSystem::AddClip(std::unique_ptr<AudioClip> clip) {
    if (!clip) return nullptr;
    impl_->clips.push_back(std::move(clip));
    return impl_->clips.back().get();
}

AudioClip* AudioSystem::FindClip(std::string_view name) const {
    for (auto& c : impl_->clips)
        if (c->name() == name) return c.get();
    return nullptr;
}

std::vector<AudioClip*> AudioSystem::ClipsOf(std::string_view recipeFile) const {
    for (auto& [name, list] : impl_->files)
        if (name == recipeFile) return list;
    return {};
}

// Loop and pitch are copied now and refreshed by Sync. A one-shot never loops, even when its
// source does. The returned id is the caller's only handle, since the voice itself may move in
// memory.
int AudioSystem::StartVoice(AudioSource& source, const AudioClip& clip, float volumeScale, bool main) {
    std::lock_guard g(impl_->lock);
    AudioVoice v;
    v.id = impl_->nextVoice++;
    v.samples = clip.shared();
    v.frequency = clip.frequency();
    v.loop = main && source.loop;
    v.pitch = source.pitch;
    v.gain = 0;  // set by the next sync, with the mixer's gain
    impl_->voices.push_back(v);
    impl_->links.push_back({v.id, &source, volumeScale, main});
    return v.id;
}

// Only marks the voice; the next Sync removes it together with its link. Unknown or finished ids
// are ignored.
void AudioSystem::StopVoice(int id) {
    std::lock_guard g(impl_->lock);
    if (auto* v = impl_->Find(id)) v->done = true;
}

void AudioSystem::SetPaused(int id, bool paused) {
    std::lock_guard g(impl_->lock);
    if (auto* v = impl_->Find(id)) v->paused = paused;
}

bool AudioSystem::VoicePlaying(int id) const {
    std::lock_guard g(impl_->lock);
    auto* v = impl_->Find(id);
    return v && !v->done && !v->paused;
}

float AudioSystem::VoiceTime(int id) const {
    std::lock_guard g(impl_->lock);
    auto* v = impl_->Find(id);
    // Seconds into the clip, whatever the pitch: position 11025 at 22050 Hz reads 0.5.
    return v && v->frequency > 0 ? static_cast<float>(v->position / v->frequency) : 0.0f;
}

void AudioSystem::Sync() {
    std::vector<WeakRef<AudioSource>> finished;
    {
        std::lock_guard g(impl_->lock);
        for (auto& link : impl_->links) {
            AudioVoice* v = impl_->Find(link.voice);
            AudioSource* s = link.source.get();
            if (!v) continue;
            if (!s) {
                v->done = true;
                continue;
            }
            float group = s->outputAudioMixerGroup ? s->outputAudioMixerGroup->Gain() : 1.0f;
            // Volume 0.5, a one-shot scale of 0.8 and a group at -20 dB give 0.5 * 0.8 * 0.1 =
            // 0.04. Muting zeroes the gain but lets the voice run on, so unmuting picks up at the
            // current position.
            v->gain = s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f) * link.scale * group;
            v->pitch = s->pitch;
            if (link.main) v->loop = s->loop;
        }
        std::erase_if(impl_->links, [&](const Impl::Link& l) {
            AudioVoice* v = impl_->Find(l.voice);
            if (v && !v->done) return false;
            if (AudioSource* s = l.source.get()) {
                // Play may have started a newer voice in the meantime. If voice 5 was replaced by
                // 6, sweeping out 5 must leave voice_ at 6.
                if (l.main && s->voice_ == l.voice) s->voice_ = 0;
                std::erase(s->oneShots_, l.voice);
                finished.emplace_back(s);
            }
            return true;
        });
        std::erase_if(impl_->voices, [](const AudioVoice& v) { return v.done; });
    }
    // Runs after the lock is released because isPlaying takes it again. Weak references are
    // checked afresh since destroying one object may take other sources with it. A paused source
    // does not count as playing, so it is spared by its own test.
    for (auto& w : finished)
        if (AudioSource* s = w.get(); s && s->destroyWhenDone && !s->isPlaying() && !s->paused_)
            s->gameObject().world().Destroy(s->gameObject());
    // Also outside the lock, as the silent backend's Advance locks it.
    impl_->backend->Frame(Context::Current().time().unscaledDeltaTime);
}

// ---- Sources

AudioSource::AudioSource() {
    AudioSystem::Current();
}

// Stops the source's voices without assuming that the context or the audio system still exists, as
// either may be gone at shutdown.
AudioSource::~AudioSource() {
    if (!Context::HasCurrent()) return;
    if (auto* sys = Context::Current().Find<AudioSystem>()) {
        if (voice_) sys->StopVoice(voice_);
        for (int id : oneShots_) sys->StopVoice(id);
    }
}

// Restarts from the beginning if already playing, and leaves one-shots alone. Without a clip the
// source ends up stopped.
void AudioSource::Play() {
    auto& sys = AudioSystem::Current();
    if (voice_) sys.StopVoice(voice_);
    voice_ = 0;
    paused_ = false;
    if (AudioClip* c = clip.get()) voice_ = sys.StartVoice(*this, *c, 1, true);
}

void AudioSource::Stop() {
    auto& sys = AudioSystem::Current();
    if (voice_) sys.StopVoice(voice_);
    // The one-shot ids stay in the list until Sync finds their voices done and erases them.
    for (int id : oneShots_) sys.StopVoice(id);
    voice_ = 0;
    paused_ = false;
}

// Holds only the main voice; one-shots play on.
void AudioSource::Pause() {
    if (!voice_) return;
    paused_ = true;
    AudioSystem::Current().SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!voice_ || !paused_) return;
    paused_ = false;
    AudioSystem::Current().SetPaused(voice_, false);
}

void AudioSource::PlayOneShot(const AudioClip& c, float volumeScale) {
    oneShots_.push_back(AudioSystem::Current().StartVoice(*this, c, volumeScale, false));
}

bool AudioSource::isPlaying() const {
    auto& sys = AudioSystem::Current();
    if (voice_ && sys.VoicePlaying(voice_)) return true;
    for (int id : oneShots_)
        if (sys.VoicePlaying(id)) return true;
    return false;
}

float AudioSource::time() const {
    return voice_ ? AudioSystem::Current().VoiceTime(voice_) : 0.0f;
}

void AudioSource::OnDisable() {
    // A disabled source falls silent, as a switched-off speaker does.
    Stop();
}

// The object is destroyed by the Sync that finds the sound finished, so the returned reference
// must not be kept beyond that.
AudioSource& PlayClipOnce(const AudioClip& clip, float volume) {
    auto& obj = CurrentWorld().CreateObject("One shot audio");
    auto& src = obj.AddComponent<AudioSource>();
    src.volume = volume;
    src.destroyWhenDone = true;
    src.PlayOneShot(clip);
    return src;
}

}  // namespace engine
