// The device backend: SDL's audio callback pulls the mixed voices.
#include <SDL.h>

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"

namespace engine {
namespace {

class SdlBackend : public AudioBackend {
public:
    ~SdlBackend() override { Close(); }
    bool Open(AudioMixTarget& target) override {
        target_ = &target;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            LogWarning(std::string("Audio device unavailable: ") + SDL_GetError());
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
            LogWarning(std::string("Audio device unavailable: ") + SDL_GetError());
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
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend() {
    return std::make_unique<SdlBackend>();
}

}  // namespace engine
