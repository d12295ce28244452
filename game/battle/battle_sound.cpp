/*
 * Ties the battle track's volume to two events: the fight request starts the track and blends it
 * up to 1, and the battle stop blends it down to 0. Start finds the mixer group by name before
 * Prepare hands the track to it, and the events are listened to only between OnEnable and
 * OnDisable.
 */
#include "game/battle/battle_sound.h"

#include "corelib/api_system.h"
#include "engine/audio/audio.h"
#include "services/sound/audio_mixer_controller.h"
#include "services/sound/easy_sound.h"
#include "varasset/vevent.h"

namespace game {

using services::EasySound;

void BattleSound::Prepare() {
    EasySound::SetMusic(idSoundBattle, 0, true, battleGroup);
}

void BattleSound::Start() {
    // A group already set is kept. Without a mixer, or without a name from content, it stays null
    // and the track is prepared with that.
    if (!battleGroup && !battleGroupName.empty())
        if (auto* mixer = engine::AudioSystem::Current().mixer())
            battleGroup = mixer->FindGroup(battleGroupName);
    Prepare();
}

void BattleSound::OnEnable() {
    if (actionUserFightBattle) {
        // Removing before adding keeps one subscription when OnEnable runs twice without an
        // OnDisable between.
        actionUserFightBattle->RemoveListener<&BattleSound::EnableSoundBG>(this);
        actionUserFightBattle->AddListener<&BattleSound::EnableSoundBG>(this);
    }
    if (eventBattleStop) {
        eventBattleStop->RemoveListener<&BattleSound::DisableSoundBG>(this);
        eventBattleStop->AddListener<&BattleSound::DisableSoundBG>(this);
    }
}

void BattleSound::OnDisable() {
    if (actionUserFightBattle) actionUserFightBattle->RemoveListener<&BattleSound::EnableSoundBG>(this);
    if (eventBattleStop) eventBattleStop->RemoveListener<&BattleSound::DisableSoundBG>(this);
}

void BattleSound::EnableSoundBG() {
    corelib::ApiSystem::Execute(services::AudioMixerController::CMD_EnableBattleMusic);
    // The track's source may have been removed since (a stop with removal).
    if (!EasySound::PlayMusic(idSoundBattle)) {
        Prepare();
        EasySound::PlayMusic(idSoundBattle);
    }
    EasySound::SetVolumeWithBlendEff(idSoundBattle, 1, timeBlendVolume);
}

void BattleSound::DisableSoundBG() {
    EasySound::SetVolumeWithBlendEff(idSoundBattle, 0, timeBlendVolume);
}

void BattleSound::Declare(engine::ComponentType<BattleSound>& t) {
    // Content's "battleGroup" fills the name, not the pointer; Start turns one into the other.
    t.Field("idSoundBattle", &BattleSound::idSoundBattle)
        .Field("timeBlendVolume", &BattleSound::timeBlendVolume)
        .Field("battleGroup", &BattleSound::battleGroupName)
        .Field("actionUserFightBattle", &BattleSound::actionUserFightBattle)
        .Field("eventBattleStop", &BattleSound::eventBattleStop);
}

}  // namespace game
