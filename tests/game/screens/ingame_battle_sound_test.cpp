// The battle music: silent and stopped until a fight is requested, then the
// mixer's battle channel on and the track faded in; faded out when the
// battle stops; a track whose source was removed meanwhile is prepared again.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/collections.h"
#include "engine/audio/audio.h"
#include "game/battle/battle_sound.h"
#include "services/sound/audio_mixer_controller.h"
#include "services/sound/easy_sound.h"
#include "support/game_test.h"
#include "varasset/vevent.h"

namespace {

using services::EasySound;

// Builds one BattleSound on a GameTest world and drives it only through the two events it listens
// to, fight_ and stop_. The tests then read the result from the audio source registered under
// "Music_Battle" and from battleOn_, which counts how often the mixer command ran.
class BattleSoundTest : public testing_support::GameTest {
protected:
    BattleSoundTest() {
        track_.list.push_back(&clip_);
        auto& sound = world().CreateObject("~EasySound").AddComponent<EasySound>();
        sound.music = std::vector<engine::WeakRef<corelib::SoundCollector>>{&track_};
        corelib::ApiSystem::AddCommand(services::AudioMixerController::CMD_EnableBattleMusic, [this] {
            ++battleOn_;
            return true;
        });
        auto& o = world().CreateObject("BattleSound");
        // Inactive while the fields are filled in, so the component is enabled with its group and
        // events already in place.
        o.SetActive(false);
        music_ = &o.AddComponent<game::BattleSound>();
        music_->idSoundBattle = "Music_Battle";
        music_->battleGroup = &group_;
        music_->actionUserFightBattle = &fight_;
        music_->eventBattleStop = &stop_;
        o.SetActive(true);
        // The music source is prepared during this frame; the tests rely on it being there from
        // the start.
        frame();
    }
    // The world goes first, while the clip, track, group and events its components point to still
    // exist; members are destroyed only after this body.
    ~BattleSoundTest() override { world().Clear(); }

    // Looked up afresh on each call, because a removed track gives null and a prepared one may be
    // another source.
    engine::AudioSource* source() { return EasySound::GetMusicControl("Music_Battle"); }

    engine::AudioClip clip_{"Music_Battle", 100, std::vector<float>(50, 0.2f)};
    corelib::SoundCollector track_{"Music"};
    engine::AudioMixerGroup group_{"Battle"};
    varasset::VEvent fight_, stop_;
    game::BattleSound* music_ = nullptr;
    int battleOn_ = 0;
};

TEST_F(BattleSoundTest, FadesInOnAFightRequestAndOutWhenTheBattleStops) {
    ASSERT_NE(source(), nullptr) << "prepared on the first frame";
    EXPECT_FALSE(source()->isPlaying());
    EXPECT_EQ(source()->volume, 0);
    EXPECT_TRUE(source()->loop);
    EXPECT_EQ(source()->outputAudioMixerGroup, &group_);

    struct Step {
        const char* what;
        varasset::VEvent* event;
        // Seconds to run after the event; 0.5 + 0.55 = 1.05 s covers a whole fade.
        double after;
        float low, high;
    } steps[] = {
        {"fight requested, half way in", &fight_, 0.5, 0.05f, 0.95f},
        {"fully in", nullptr, 0.55, 1, 1},
        {"battle stopped, half way out", &stop_, 0.5, 0.05f, 0.95f},
        {"fully out", nullptr, 0.55, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A step without an event just lets the running fade go on.
        if (s.event) s.event->Trigger();
        tick(s.after);
        EXPECT_GE(source()->volume, s.low);
        EXPECT_LE(source()->volume, s.high);
    }
    EXPECT_EQ(battleOn_, 1) << "the battle channel switched on once, for the one fight";
    EXPECT_TRUE(source()->isPlaying()) << "faded out, not stopped";
}

TEST_F(BattleSoundTest, ATrackRemovedMeanwhileIsPreparedAgainAndPlays) {
    EasySound::StopMusic("Music_Battle", true);
    ASSERT_EQ(source(), nullptr);
    fight_.Trigger();
    // No frame runs in between, so the trigger itself must prepare and start the track.
    ASSERT_NE(source(), nullptr);
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_EQ(source()->outputAudioMixerGroup, &group_);
    tick(1.05);
    EXPECT_FLOAT_EQ(source()->volume, 1);
}

TEST_F(BattleSoundTest, ADisabledBattleSoundHearsNothing) {
    // Disabled after the first frame, so the source exists and can be read below.
    music_->SetEnabled(false);
    fight_.Trigger();
    tick(1);
    EXPECT_EQ(battleOn_, 0);
    EXPECT_FALSE(source()->isPlaying());
}

}  // namespace
