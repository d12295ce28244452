// A training's music: both tracks run from the first frame; while the
// training is selected the tapping flag cross-fades them, and selecting the
// other training fades both out.
#include "game/training/training_music.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/collections.h"
#include "services/sound/audio_mixer_controller.h"
#include "services/sound/easy_sound.h"
#include "support/game_test.h"
#include "varasset/vasset.h"

namespace {

using services::EasySound;

class TrainingMusicTest : public testing_support::GameTest {
protected:
    TrainingMusicTest() {
        for (const char* n : {"Music_Training", "Music_Training_SpeedUp"}) {
            clips_.push_back(std::make_unique<engine::AudioClip>(n, 100, std::vector<float>(50, 0.2f)));
            // The collector only points to the clips. clips_ owns them and is declared before
            // tracks_, so the clips outlive the collector.
            tracks_.list.push_back(clips_.back().get());
        }
        auto& sound = world().CreateObject("~EasySound").AddComponent<EasySound>();
        sound.music = std::vector<engine::WeakRef<corelib::SoundCollector>>{&tracks_};
        corelib::ApiSystem::AddCommand(services::AudioMixerController::CMD_EnableTrainingMusic, [this] {
            ++musicOn_;
            return true;
        });

        mode_.onChange = &modeChanged_;
        status_.onChange = &statusChanged_;
        // The other training is selected at the start, which is why both tracks begin at volume 0
        // although they play.
        mode_.Value(std::string("shoot"));
        auto& o = world().CreateObject("RunMusic");
        // The component is filled in while its object is inactive and enabled afterwards, so it
        // starts with its ids, assets and events in place.
        o.SetActive(false);
        music_ = &o.AddComponent<game::TrainingMBG>();
        music_->idNormal = "Music_Training";
        music_->idSpeedUp = "Music_Training_SpeedUp";
        music_->id = "run";
        music_->mode = &mode_;
        music_->tapTapChangeStatus = &status_;
        music_->eventShowTraining = &showTraining_;
        o.SetActive(true);
        frame();
    }
    // The music component points to the events and assets below, which are destroyed before the
    // base class, so the world is emptied first.
    ~TrainingMusicTest() override { world().Clear(); }

    float Volume(const char* track) { return EasySound::GetMusicControl(track)->volume; }
    bool Playing(const char* track) { return EasySound::GetMusicControl(track)->isPlaying(); }

    std::vector<std::unique_ptr<engine::AudioClip>> clips_;
    corelib::SoundCollector tracks_{"Music"};
    varasset::VEvent modeChanged_, statusChanged_, showTraining_;
    varasset::StringAsset mode_;
    varasset::BoolAsset status_;
    game::TrainingMBG* music_ = nullptr;
    int musicOn_ = 0;
};

TEST_F(TrainingMusicTest, TheTappingFlagCrossFadesTheTracksOfTheSelectedTraining) {
    EXPECT_TRUE(Playing("Music_Training"));
    EXPECT_TRUE(Playing("Music_Training_SpeedUp"));
    EXPECT_EQ(Volume("Music_Training"), 0);
    EXPECT_EQ(Volume("Music_Training_SpeedUp"), 0);

    // The steps build on each other and their order matters: the tapping flag raised in the fifth
    // step is still up in the last, so the sped-up track is the one that returns.
    struct Step {
        const char* what;
        std::function<void()> act;
        double after;  // seconds
        float normal, speedUp;
    } steps[] = {
        {"the run is selected, nobody taps", [&] { mode_.Value(std::string("run")); }, 1.0, 1, 0},
        {"tapping starts", [&] { status_.Value(true); }, 1.0, 0, 1},
        {"tapping stops", [&] { status_.Value(false); }, 1.0, 1, 0},
        {"the shoot is selected", [&] { mode_.Value(std::string("shoot")); }, 0.25, 0, 0},
        {"tapping in the other training", [&] { status_.Value(true); }, 1.0, 0, 0},
        {"back to the trainings with the run selected",
         [&] {
             // Writing the field directly does not announce the change, so only showTraining_ can
             // make the music read the selection again.
             mode_._value = std::string("run");
             showTraining_.Trigger();
         },
         1.0, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int before = musicOn_;
        s.act();
        // The step that selects the other training allows just 0.25 s, so the fade out must be
        // over by then; the others get a full second.
        tick(s.after);
        EXPECT_NEAR(Volume("Music_Training"), s.normal, 1e-4);
        EXPECT_NEAR(Volume("Music_Training_SpeedUp"), s.speedUp, 1e-4);
        // A silent track keeps playing at volume 0 instead of being stopped, so the tracks can be
        // cross-faded without a restart.
        EXPECT_TRUE(Playing("Music_Training") && Playing("Music_Training_SpeedUp"));
        // The step's text decides whether this check runs: the three steps with "selected" in it
        // must each add exactly one command. Rewording a step can switch the check off.
        if (std::string(s.what).find("selected") != std::string::npos) {
            EXPECT_EQ(musicOn_, before + 1) << "a change of selection switches training music on";
        }
    }
}

TEST_F(TrainingMusicTest, ADisabledMusicHearsNothing) {
    music_->SetEnabled(false);
    mode_.Value(std::string("run"));
    tick(1);
    // The running track stays at the volume 0 it had when the component was disabled, though its
    // own training is now selected.
    EXPECT_EQ(Volume("Music_Training"), 0);
    EXPECT_EQ(musicOn_, 0);
}

}  // namespace
