// The battle music: prepared silent on the first frame, faded in when a fight
// is requested (with the mixer switched to the battle channel) and faded out
// when the battle stops. The track loops in the battle group of the mixer.
#pragma once
#include <string>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace varasset {
class VEvent;
}
namespace engine {
class AudioMixerGroup;
}

namespace game {

class BattleSound : public engine::Component {
public:
    std::string idSoundBattle;
    float timeBlendVolume = 1;
    // The mixer group of battle music; content names it, the first frame finds it.
    engine::AudioMixerGroup* battleGroup = nullptr;
    std::string battleGroupName;
    varasset::VEvent* actionUserFightBattle = nullptr;
    varasset::VEvent* eventBattleStop = nullptr;

    void EnableSoundBG();
    void DisableSoundBG();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<BattleSound>& t);

private:
    void Prepare();
};

}  // namespace game
