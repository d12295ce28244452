// The device backend: SDL's audio callback pulls the mixed voices.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// The sound drivers worth trying, in SDL's order: never the ones that write
// a file or play nothing, and on a machine without sound devices only the
// sound servers (which may play elsewhere): the drivers that go to the
// devices print a page of their library's errors on standard error there
// before they give up. None when the player chose a driver (SDL_AUDIODRIVER).
std::optional<std::string> DriversToTry() {
    if (std::getenv("SDL_AUDIODRIVER")) return std::nullopt;
    std::error_code ec;
    bool soundDevices = std::filesystem::exists("/dev/snd", ec);
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        std::string name = SDL_GetAudioDriver(i);
        bool server = name == "pipewire" || name == "pulseaudio";
        if (name == "disk" || name == "dummy" || (!soundDevices && !server)) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

class SdlBackend : public AudioBackend {
public:
    ~SdlBackend() override { Close(); }
    bool Open(AudioMixTarget& target) override {
        target_ = &target;
        auto drivers = DriversToTry();
        if (drivers && drivers->empty()) {
            failure_ = "no sound device";
            return false;
        }
        if (drivers) SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers->c_str());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &SdlBackend::Callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            failure_ = SDL_GetError();
            Close();
            return false;
        }
        rate_ = have.freq;
        channels_ = have.channels;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    void Close() override {
        if (device_) SDL_CloseAudioDevice(device_);
        device_ = 0;
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initialised_ = false;
    }
    const char* name() const override { return "sdl"; }
    std::string failure() const override { return failure_; }

private:
    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* b = static_cast<SdlBackend*>(self);
        int frames = bytes / static_cast<int>(sizeof(float)) / b->channels_;
        b->target_->Mix(reinterpret_cast<float*>(stream), frames, b->channels_, b->rate_);
    }

    AudioMixTarget* target_ = nullptr;
    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
    int rate_ = 44100;
    int channels_ = 2;
    std::string failure_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace engine
