/*
 * Exercises the audio system from recipe text to mixed samples. Most tests run on the fixture's
 * frames, where sources are given clips, played, and advanced by chosen time steps, so end, wrap
 * and pause positions can be worked out exactly. Two tests need no world: one feeds faulty recipes
 * straight to the synthesiser, the other calls the mixing function on hand-made voices. In the
 * frame-driven tests a voice starts counting on the frame after Play(), which is why the first
 * frame adds nothing to the expected times.
 */
#include "engine/audio/audio.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "support/game_test.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using testing_support::GameTest;

// Reads the content from the source tree named by the environment variable, or from the working
// directory when it is unset.
std::filesystem::path ContentAudio() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content" / "audio";
}

// A clip of `seconds` at 100 samples a second whose sample i is i (so a mix shows the position).
std::unique_ptr<AudioClip> Ramp(const std::string& name, float seconds) {
    // A length of 0.25 seconds gives 25 samples. Dividing the index by 1000 keeps the values
    // small: sample 20 holds 0.02.
    std::vector<float> s(static_cast<size_t>(seconds * 100));
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i) / 1000;
    return std::make_unique<AudioClip>(name, 100, std::move(s));
}

class AudioTest : public GameTest {
protected:
    // The audio system takes ownership of the clip and hands back a plain pointer, which the new
    // source then refers to. The object and the clip share the given name.
    AudioSource& Source(const std::string& name, float seconds) {
        clip_ = AudioSystem::Current().AddClip(Ramp(name, seconds));
        auto& src = world().CreateObject(name).AddComponent<AudioSource>();
        src.clip = clip_;
        return src;
    }
    AudioClip* clip_ = nullptr;
};

// A backend that opens and plays (mixes nothing itself).
class PlayingBackend : public engine::AudioBackend {
public:
    // Reporting success is enough for the system to treat sound as wanted. The target is ignored,
    // so no samples are pulled from it.
    bool Open(engine::AudioMixTarget&) override { return true; }
    const char* name() const override { return "playing"; }
};

TEST_F(AudioTest, TheGamesRecipesAllSynthesise) {
    // Loaded while nothing plays (the silent backend), the clips have their
    // lengths but no sound yet; a backend that plays makes them for real.
    auto& sys = AudioSystem::Current();
    int made = sys.LoadRecipes(ContentAudio());
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
    // The count returned must equal the two groups together, so a recipe that was made but filed
    // under neither group would show here.
    EXPECT_EQ(made, static_cast<int>(sys.ClipsOf("sounds").size() + sys.ClipsOf("music").size()));
    const char* audible[] = {"Tap",
                             "Jump",
                             "JumpFail",
                             "Shoot",
                             "Get_Money_Full",
                             "Get_Money_Small",
                             "Typing_Commander",
                             "Typing_Player",
                             "Music_Run",
                             "Music_Shoot",
                             "Music_Battle"};
    // Looks the clip up again on each call, so the same lambda reads the empty samples before the
    // backend changes and the real ones after. The name must exist, which the ASSERT in the first
    // loop ensures.
    auto peak = [&](const char* name) {
        float p = 0;
        for (float s : sys.FindClip(name)->samples()) p = std::max(p, std::abs(s));
        return p;
    };
    std::map<std::string, float> silentLength;
    for (const char* name : audible) {
        ASSERT_TRUE(sys.FindClip(name)) << name;
        EXPECT_EQ(peak(name), 0.0f) << name << " was synthesised with nothing to play it";
        silentLength[name] = sys.FindClip(name)->length();
    }
    // No recipes are loaded again here: the switch of backend alone has to fill the samples of
    // clips that already exist, without changing their lengths.
    sys.SetBackend(std::make_unique<PlayingBackend>());
    for (const char* name : audible) {
        EXPECT_GT(peak(name), 0.05f) << name << " is audible";
        EXPECT_LE(peak(name), 1.0f);
        EXPECT_EQ(sys.FindClip(name)->length(), silentLength[name]) << name;
    }
    // Taps, steps and shots are short and dry.
    for (const char* name : {"Tap", "Jump", "Footstep_1", "Footstep_2", "TakeOff", "Shoot", "Gun_Shot_1",
                             "Gun_Shot_2", "Gun_Shot_3", "IMPACT_Bullet_Metal_08_mono"}) {
        ASSERT_TRUE(sys.FindClip(name)) << name;
        EXPECT_LT(sys.FindClip(name)->length(), 0.15f) << name;
    }
}

TEST(AudioRecipe, BadRecipesNameTheirFault) {
    // The 130 brackets sit inside four outer levels (clip, layers, layer, notes), 134 in all and
    // so past the limit of 128. The string is a named variable because the table below keeps a
    // pointer into it.
    const std::string deep = R"({"name": "a", "length": 1, "layers": [{"notes": [)" + std::string(130, '[') +
                             std::string(130, ']') + "]}]}";
    struct Case {
        const char* recipe;
        const char* error;
    };
    const Case cases[] = {
        {R"({"length": 1, "layers": []})", "clip.name: missing"},
        {R"({"name": "a", "length": 0, "layers": []})", "clip.length: expected 0 to 60 seconds"},
        {R"({"name": "a", "length": 1, "layers": [{"type": "drum"}]})",
         "clip.layers[0].type: unknown layer type \"drum\""},
        {R"({"name": "a", "length": 1, "layers": [{"type": "notes", "notes": [60, "x"]}]})",
         "clip.layers[0].notes[1]: expected a number"},
        {R"({"name": "a", "length": 1, "layers": [{"envelope": {"attack": "slow"}}]})",
         "clip.layers[0].envelope.attack: expected a number"},
        {deep.c_str(), "JSON nested more than 128 levels deep"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The message is compared whole. Its path counts from zero, so the faulty second entry of
        // the notes [60, "x"] is notes[1].
        EXPECT_FALSE(engine::SynthesizeClip(c.recipe, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(AudioTest, SilentPlaybackEndsOnTheFrameTheClipIsOver) {
    auto& src = Source("beep", 0.25f);
    src.Play();
    EXPECT_TRUE(src.isPlaying());
    // After the starting frame the position is 0; the next two frames bring it to 0.2, and the
    // last 0.05 reaches the clip's end at 0.25.
    frame(0.1);  // started this frame: heard from here
    frame(0.1);
    frame(0.1);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_NEAR(src.time(), 0.2f, 1e-4);
    frame(0.05);
    EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, LoopPausePitchAndTimeScale) {
    auto& looped = Source("loop", 0.2f);
    looped.loop = true;
    looped.Play();
    auto& fast = Source("fast", 0.4f);
    fast.pitch = 2;
    fast.Play();
    time().timeScale = 0;  // a paused game still sounds
    // Starts both voices at position 0. The three frames after it add 0.3 seconds: the 0.2 second
    // loop wraps to 0.1, while the 0.4 second clip at pitch 2 is used up after 0.2.
    frame();
    for (int i = 0; i < 3; ++i) frame(0.1);
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.1f, 1e-4) << "wrapped around";
    EXPECT_FALSE(fast.isPlaying()) << "double pitch: over in half the time";

    // A paused source reports that it isn't playing but keeps its position, so 0.05 seconds after
    // UnPause() it stands at 0.15 rather than at 0.05.
    looped.Pause();
    frame(0.1);
    EXPECT_FALSE(looped.isPlaying());
    EXPECT_NEAR(looped.time(), 0.1f, 1e-4);
    looped.UnPause();
    frame(0.05);
    EXPECT_NEAR(looped.time(), 0.15f, 1e-4);
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(AudioTest, MixerGroupsScaleWhatIsHeard) {
    auto text = engine::ReadFile(ContentAudio() / "mixer.json");
    ASSERT_TRUE(text);
    std::string error;
    auto mixer = engine::AudioMixer::FromJson(*text, &error);
    ASSERT_TRUE(mixer) << error;
    for (const char* p : {"VolumeMaster", "VolumeTraining", "VolumeBattle"}) {
        // Starts at 1 so that reading 0 proves GetFloat wrote the value.
        float db = 1;
        EXPECT_TRUE(mixer->GetFloat(p, db)) << p;
        EXPECT_EQ(db, 0);
    }
    EXPECT_FALSE(mixer->SetFloat("VolumeNothing", 0));

    auto& src = Source("tone", 1.0f);
    src.outputAudioMixerGroup = mixer->FindGroup("Training");
    src.volume = 0.5f;
    src.Play();
    frame(0);  // the sync gives the voice its gain

    struct Case {
        float masterDb, trainingDb, wantGain;
    };
    // Decibels become a factor of 10^(dB/20), and the group's gain includes its master's. At
    // -6.0206 dB the factor is 0.5, which with the volume of 0.5 gives 0.25. At -80 dB it would be
    // 0.0001 at most, so the result counts as silence within the tolerance.
    const Case cases[] = {{0, 0, 0.5f}, {-6.0206f, 0, 0.25f}, {0, -80, 0}, {-80, 0, 0}, {0, -200, 0}};
    for (const auto& c : cases) {
        mixer->SetFloat("VolumeMaster", c.masterDb);
        mixer->SetFloat("VolumeTraining", c.trainingDb);
        frame(0);
        EXPECT_NEAR(src.outputAudioMixerGroup->Gain() * src.volume, c.wantGain, 1e-4);
    }
}

TEST(AudioMix, VoicesAddWithTheirGainPitchAndLoop) {
    std::vector<float> ramp{0.0f, 0.1f, 0.2f, 0.3f};
    auto samples = std::make_shared<const std::vector<float>>(ramp);
    std::vector<engine::AudioVoice> voices(2);
    voices[0].samples = samples;
    voices[0].frequency = 4;
    voices[0].gain = 0.5f;
    voices[0].loop = true;
    voices[1].samples = samples;
    voices[1].frequency = 4;
    voices[1].pitch = 2;
    // Six frames of two interleaved channels. The array starts uninitialised, so the mixer has to
    // write each slot and not add to what is there.
    float out[12];
    // The output rate equals the voices' frequency of 4, so pitch 1 steps one sample per frame and
    // pitch 2 steps two. Frame 1 is therefore 0.1 * 0.5 + 0.2 = 0.25.
    engine::MixVoices(voices, out, 6, 2, 4);  // stereo
    // Voice 0 (halved, looping): 0, .05, .1, .15, 0, .05. Voice 1 (double speed): 0, .2, then over.
    const float want[6] = {0.0f, 0.25f, 0.1f, 0.15f, 0.0f, 0.05f};
    for (int f = 0; f < 6; ++f) {
        EXPECT_NEAR(out[2 * f], want[f], 1e-5) << "frame " << f;
        EXPECT_EQ(out[2 * f], out[2 * f + 1]) << "both channels";
    }
    // A looping voice has no end, whereas the four samples at double speed last two frames.
    EXPECT_FALSE(voices[0].done);
    EXPECT_TRUE(voices[1].done);
}

TEST_F(AudioTest, AOneShotObjectRemovesItselfWhenDone) {
    auto* clip = AudioSystem::Current().AddClip(Ramp("blip", 0.1f));
    engine::PlayClipOnce(*clip);
    // The first frame starts the clip, the second plays its 0.1 seconds to the end, and the short
    // third one leaves time for the object to be removed.
    frame(0.05);
    EXPECT_TRUE(world().Find("One shot audio"));
    frame(0.1);
    frame(0.01);
    EXPECT_FALSE(world().Find("One shot audio"));
}

TEST_F(AudioTest, ABackendThatCannotOpenFallsBackToSilence) {
    struct Broken : engine::AudioBackend {
        bool Open(engine::AudioMixTarget&) override { return false; }
        const char* name() const override { return "broken"; }
    };
    // The failed Open() must not leave the system without a backend: the silent one takes over,
    // and the warning carries the name of the one refused.
    AudioSystem::Current().SetBackend(std::make_unique<Broken>());
    EXPECT_STREQ(AudioSystem::Current().backendName(), "silent");
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Audio backend broken could not open; playing silently"));
    auto& src = Source("after", 0.1f);
    src.Play();
    frame(0.05);
    frame(0.1);
    EXPECT_FALSE(src.isPlaying()) << "the silent backend still moves time";
}

}  // namespace
