/*
 * Plays tracks and effects through the static sound calls, switches mixer channels through named
 * commands, and reads back the sources, volumes and log lines they leave. EasySoundTest fills two
 * collectors with generated clips and hooks them to one component; the static calls work on that
 * component, so tests alter its lists to provoke warnings. MixerControllerTest exposes three
 * volumes on a mixer and reaches the controller by command name. Time stands still until frame()
 * or tick() runs, so fades, clip ends and removals are checked after one of them.
 */
#include "services/sound/easy_sound.h"

#include "corelib/api_system.h"
#include "services/sound/audio_mixer_controller.h"
#include "support/game_test.h"

namespace {

using corelib::SoundCollector;
using engine::AudioClip;
using engine::LogLevel;
using services::EasySound;
using testing_support::GameTest;

class EasySoundTest : public GameTest {
protected:
    EasySoundTest() {
        for (const char* n : {"Jump", "JumpFail", "Typing_Commander", "Typing_Player"})
            sfx_.list.push_back(Clip(n));
        for (const char* n : {"Music_Training", "Music_Battle"}) tracks_.list.push_back(Clip(n));
        auto& obj = world().CreateObject("~EasySound");
        sound_ = &obj.AddComponent<EasySound>();
        sound_->sounds = {&sfx_};
        sound_->music = std::vector<engine::WeakRef<SoundCollector>>{&tracks_};
    }
    // 50 samples at a rate of 100 make a clip of 0.5 s, the length AnEffectPlaysOnceOnItsOwnObject
    // relies on. The collectors get a raw pointer, which stays good when clips_ grows because the
    // clip itself does not move.
    AudioClip* Clip(const std::string& name) {
        clips_.push_back(std::make_unique<AudioClip>(name, 100, std::vector<float>(50, 0.2f)));
        return clips_.back().get();
    }
    int Children() const { return static_cast<int>(sound_->gameObject().children().size()); }

    // Owns the clips. Declared before the collectors so that it is destroyed after them.
    std::vector<std::unique_ptr<AudioClip>> clips_;
    SoundCollector sfx_{"Sfx"}, tracks_{"Music"};
    EasySound* sound_;
};

TEST_F(EasySoundTest, PlayingATrackBeforeItIsSetUpAnswersFalse) {
    EXPECT_FALSE(EasySound::PlayMusic("Music_Training"));
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "EasySound: not setup control for: Music_Training"));
    // Two different misses: a known track without a source gets the "not setup control" warning,
    // while an unknown name gets a lookup warning and then "not found clip" as the last line.
    EXPECT_FALSE(EasySound::PlayMusic("Nope"));
    EXPECT_EQ(log_.Texts(LogLevel::Warning).back(), "EasySound: not found clip: Nope");
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Don't have music with name : Nope"));
}

TEST_F(EasySoundTest, ATrackKeepsOneSourceAndPlaysPausesAndStops) {
    engine::AudioSource* first = EasySound::SetMusic("Music_Training", 0.5f, true);
    // Setting the same track again reuses its source and takes the new volume, so 0.5 becomes 0.7
    // and no second child appears.
    engine::AudioSource* again = EasySound::SetMusic("Music_Training", 0.7f, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, again);
    EXPECT_EQ(Children(), 1) << "one child object per track";
    EXPECT_EQ(first->gameObject().name(), "Music_Training");
    EXPECT_EQ(first->volume, 0.7f);
    EXPECT_TRUE(first->loop);
    EXPECT_FALSE(first->isPlaying()) << "prepared, not started";

    EXPECT_TRUE(EasySound::PlayMusic("Music_Training"));
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(EasySound::PauseMusic("Music_Training"));
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(EasySound::PlayMusic("Music_Training"));
    EXPECT_TRUE(first->isPlaying());
    // With true the track's child object goes too. The count is read after a frame, and later
    // calls treat the track as never set up.
    EXPECT_TRUE(EasySound::StopMusic("Music_Training", true));
    frame();
    EXPECT_EQ(Children(), 0) << "removed with its object";
    EXPECT_FALSE(EasySound::StopMusic("Music_Training"));
    EXPECT_EQ(EasySound::GetMusicControl("Music_Training"), nullptr);
}

TEST_F(EasySoundTest, VolumeFadesOverTheGivenTimeAndANewFadeReplacesTheOld) {
    engine::AudioSource* src = EasySound::SetMusic("Music_Battle", 0, true);
    EasySound::SetVolumeWithBlendEff("Music_Battle", 1, 1.0f);
    tick(0.5);
    float half = src->volume;
    // Halfway through a fade from 0 to 1, out-quad gives 1 - 0.5 * 0.5 = 0.75, where a linear fade
    // would give about 0.5.
    EXPECT_GT(half, 0.5f) << "default easing is out-quad";
    EasySound::SetVolumeWithBlendEff("Music_Battle", 0, 0.5f);
    tick(0.5);
    EXPECT_FLOAT_EQ(src->volume, 0);
    // The first fade, had it gone on, would have reached 1 by now, so a volume still at 0 shows
    // that it was replaced.
    tick(0.5);
    EXPECT_FLOAT_EQ(src->volume, 0) << "the first fade no longer runs";
    EasySound::SetVolume("Music_Battle", 0.3f);
    EXPECT_FLOAT_EQ(src->volume, 0.3f);
}

TEST_F(EasySoundTest, EffectLookupsWarnAsTheyMiss) {
    struct Case {
        const char* what;
        std::function<void(EasySound&)> setup;
        std::string warning;
    };
    SoundCollector* sfx = &sfx_;
    const Case cases[] = {
        {"no collections", [](EasySound& s) { s.sounds.clear(); }, "List Sound Colection is null!"},
        {"a missing collection", [](EasySound& s) { s.sounds = {nullptr}; },
         "Missing item in Sound Colection!"},
        {"no such clip", [sfx](EasySound& s) { s.sounds = {sfx}; }, "Don't have sound with name : Boom"},
    };
    // The log is cleared in each round so the exact list can be compared: first the reason for the
    // miss, then the general line with the name. Order matters in the table, since the third case
    // puts back the collector that the first two took away.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_.Clear();
        c.setup(*sound_);
        EXPECT_FALSE(EasySound::PlaySound("Boom"));
        EXPECT_EQ(log_.Texts(LogLevel::Warning),
                  (std::vector<std::string>{c.warning, "Missing Sound with name Boom."}));
    }
    // Takes the list away altogether, which is a different state from a list with no entries.
    sound_->music.reset();
    EXPECT_EQ(EasySound::SetMusic("Music_Battle", 1, true), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "List music is null!"));
}

TEST_F(EasySoundTest, AnEffectPlaysOnceOnItsOwnObject) {
    engine::AudioMixer mixer;
    auto& group = mixer.AddGroup("Effects");
    sound_->masterGroup = &group;
    EXPECT_TRUE(EasySound::PlaySound("Jump"));
    auto* obj = world().Find("One shot audio");
    ASSERT_TRUE(obj);
    auto* src = obj->GetComponent<engine::AudioSource>();
    EXPECT_EQ(src->outputAudioMixerGroup, &group);
    EXPECT_EQ(src->spatialBlend, 0);
    EXPECT_EQ(EasySound::GetSoundClip("Jump")->length(), 0.5f);
    // 36 frames of 1/60 s make 0.6 s, just past the clip's 0.5 s.
    tick(0.6);
    EXPECT_FALSE(world().Find("One shot audio")) << "gone once the clip ended";
}

TEST_F(EasySoundTest, RandomSoundsNeverRepeatAndTwoNamesAlternate) {
    corelib::StringCollector names("Typing");
    names.list = {"Typing_Commander", "Typing_Player"};
    // Starts at -1, for no earlier pick. The call writes its pick back here, and the next call
    // leaves that one out; with two names one choice remains, so the picks must alternate.
    int except = -1;
    std::vector<int> picks;
    for (int i = 0; i < 30; ++i) {
        EasySound::PlayRandomSound(names, except);
        picks.push_back(except);
    }
    for (size_t i = 1; i < picks.size(); ++i) EXPECT_NE(picks[i], picks[i - 1]) << "pick " << i;

    // One name cannot avoid a repeat, so the call warns. An empty list has its own warning.
    corelib::StringCollector one("One");
    one.list = {"Jump"};
    log_.Clear();
    EasySound::PlayRandomSound(one, except);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"Must have more than 1 sound to random."});
    corelib::StringCollector none("None");
    EasySound::PlayRandomSound(none, except);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "List sound null!!"));
}

TEST_F(EasySoundTest, ASecondLibraryRemovesItself) {
    auto& other = world().CreateObject("other").AddComponent<EasySound>();
    // The frame removes the second component but leaves its object, so the checks below go through
    // the world and not through the reference.
    frame();
    EXPECT_EQ(EasySound::Current(), sound_);
    EXPECT_EQ(world().Find("other")->GetComponent<EasySound>(), nullptr);
    (void)other;
}

class MixerControllerTest : public GameTest {
protected:
    MixerControllerTest() {
        master_ = &mixer_.AddGroup("Master");
        mixer_.Expose("VolumeMaster", *master_);
        mixer_.Expose("VolumeTraining", mixer_.AddGroup("Training", master_));
        mixer_.Expose("VolumeBattle", mixer_.AddGroup("Battle", master_));
    }
    // Makes a new object with its own controller at each call, so two calls give two rivals on the
    // same mixer.
    services::AudioMixerController& Controller() {
        auto& c = world().CreateObject("mixer").AddComponent<services::AudioMixerController>();
        c.audioMixer = &mixer_;
        return c;
    }
    float Db(const char* p) {
        // 1 is neither of the expected levels, 0 and -80, so a failed read cannot pass for a good
        // one.
        float v = 1;
        EXPECT_TRUE(mixer_.GetFloat(p, v));
        return v;
    }
    engine::AudioMixer mixer_;
    engine::AudioMixerGroup* master_;
};

TEST_F(MixerControllerTest, CommandsSwitchTheChannels) {
    // No frame runs before the first command, so the commands must be registered while the
    // component is being added.
    Controller();
    using corelib::ApiSystem;
    struct Step {
        const char* command;
        float master, training, battle;
    };
    // The steps share one mixer, so a row is the state left by the rows before it. Enabling one
    // music channel mutes the other, while DisableSound and EnableSound move the master alone:
    // after EnableSound both music channels are still at -80.
    const Step steps[] = {
        {"EnableBattleMusic", 0, -80, 0},      {"EnableTrainingMusic", 0, 0, -80},
        {"DisableTrainingMusic", 0, -80, -80}, {"EnableBattleMusic", 0, -80, 0},
        {"DisableBattleMusic", 0, -80, -80},   {"DisableSound", -80, -80, -80},
        {"EnableSound", 0, -80, -80},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(ApiSystem::Execute<bool>(s.command)) << s.command;
        EXPECT_EQ(Db("VolumeMaster"), s.master) << s.command;
        EXPECT_EQ(Db("VolumeTraining"), s.training) << s.command;
        EXPECT_EQ(Db("VolumeBattle"), s.battle) << s.command;
    }
}

TEST_F(MixerControllerTest, ASecondControllerIsRefusedButTheCommandsFollowTheLiveOne) {
    auto& first = Controller();
    auto& second = Controller();
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "CommandId EnableBattleMusic registered before!"));
    // The first controller registered the commands. Once it is gone they must reach the second,
    // although its own registration was refused.
    world().Destroy(first.gameObject());
    frame();
    (void)second;
    EXPECT_TRUE(corelib::ApiSystem::Execute<bool>("DisableSound"));
    EXPECT_EQ(Db("VolumeMaster"), -80) << "the scene's new controller answers";
}

}  // namespace
