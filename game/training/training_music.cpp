/*
 * Plays one training's music as two tracks that run side by side and differ only in volume. Start
 * registers and starts both; after that the mode, the show-training event and the tapping flag
 * decide the levels. While the mode equals this component's id, Blend raises one track as it
 * lowers the other; otherwise both fade to silence. The listeners are held from OnEnable to
 * OnDisable.
 */
#include "game/training/training_music.h"

#include "corelib/api_system.h"
#include "engine/audio/audio.h"
#include "services/sound/audio_mixer_controller.h"
#include "services/sound/easy_sound.h"
#include "varasset/vasset.h"

namespace game {
namespace {

constexpr float kFadeOut = 0.25f;

}  // namespace

void TrainingMBG::Start() {
    // A group set beforehand is kept. With no name, or no mixer, the pointer stays null and both
    // tracks are registered with a null group.
    if (!trainingGroup && !trainingGroupName.empty())
        if (auto* mixer = engine::AudioSystem::Current().mixer())
            trainingGroup = mixer->FindGroup(trainingGroupName);
    using services::EasySound;
    EasySound::SetMusic(idNormal, 0, true, trainingGroup);
    EasySound::PlayMusic(idNormal);
    EasySound::SetMusic(idSpeedUp, 0, true, trainingGroup);
    EasySound::PlayMusic(idSpeedUp);
}

void TrainingMBG::OnEnable() {
    // Removing before adding leaves one registration when enabling repeats, so one change gives
    // one call.
    if (eventShowTraining) {
        eventShowTraining->RemoveListener<&TrainingMBG::HandleModeChange>(this);
        eventShowTraining->AddListener<&TrainingMBG::HandleModeChange>(this);
    }
    if (mode && mode->onChange) {
        mode->onChange->RemoveListener<&TrainingMBG::HandleModeChange>(this);
        mode->onChange->AddListener<&TrainingMBG::HandleModeChange>(this);
    }
    if (tapTapChangeStatus && tapTapChangeStatus->onChange) {
        tapTapChangeStatus->onChange->RemoveListener<&TrainingMBG::PlayMusicFollowStatus>(this);
        tapTapChangeStatus->onChange->AddListener<&TrainingMBG::PlayMusicFollowStatus>(this);
    }
}

void TrainingMBG::OnDisable() {
    if (eventShowTraining) eventShowTraining->RemoveListener<&TrainingMBG::HandleModeChange>(this);
    if (mode && mode->onChange) mode->onChange->RemoveListener<&TrainingMBG::HandleModeChange>(this);
    if (tapTapChangeStatus && tapTapChangeStatus->onChange)
        tapTapChangeStatus->onChange->RemoveListener<&TrainingMBG::PlayMusicFollowStatus>(this);
}

// A missing mode asset, or one that holds no value, counts as not selected.
bool TrainingMBG::Selected() const {
    return mode && mode->Value() && *mode->Value() == id;
}

void TrainingMBG::HandleModeChange() {
    corelib::ApiSystem::Execute(services::AudioMixerController::CMD_EnableTrainingMusic);
    if (Selected())
        PlayMusicFollowStatus();
    else
        StopController();
}

void TrainingMBG::PlayMusicFollowStatus() {
    // The tapping flag can change while another training is selected; without this test that would
    // bring this one's silenced tracks back up.
    if (!Selected()) return;
    if (varasset::ValueOf(tapTapChangeStatus))
        BlendToSourceB();
    else
        BlendToSourceA();
}

// Both fades get the same duration: Blend(0, 1) with timeBlendAudio at 1 takes the speed-up track
// to full in one second while the normal one goes to zero.
void TrainingMBG::Blend(float normal, float speedUp) {
    using services::EasySound;
    EasySound::PlayMusic(idNormal);
    EasySound::PlayMusic(idSpeedUp);
    EasySound::SetVolumeWithBlendEff(idNormal, normal, timeBlendAudio);
    EasySound::SetVolumeWithBlendEff(idSpeedUp, speedUp, timeBlendAudio);
}

void TrainingMBG::BlendToSourceA() {
    Blend(1, 0);
}

void TrainingMBG::BlendToSourceB() {
    Blend(0, 1);
}

void TrainingMBG::StopController() {
    services::EasySound::SetVolumeWithBlendEff(idNormal, 0, kFadeOut);
    services::EasySound::SetVolumeWithBlendEff(idSpeedUp, 0, kFadeOut);
}

void TrainingMBG::Declare(engine::ComponentType<TrainingMBG>& t) {
    t.Field("idNormal", &TrainingMBG::idNormal)
        .Field("idSpeedUp", &TrainingMBG::idSpeedUp)
        .Field("trainingGroup", &TrainingMBG::trainingGroupName)
        .Field("tapTapChangeStatus", &TrainingMBG::tapTapChangeStatus)
        .Field("mode", &TrainingMBG::mode)
        .Field("id", &TrainingMBG::id)
        .Field("timeBlendAudio", &TrainingMBG::timeBlendAudio)
        .Field("eventShowTraining", &TrainingMBG::eventShowTraining);
}

}  // namespace game
