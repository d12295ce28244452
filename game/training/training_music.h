// The music of one training: a normal and a speed-up track started together
// on its first frame and kept running, their volumes cross-faded by the
// tapping-active flag while this training is the selected one, both faded
// out while another is.
#pragma once
#include <string>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace varasset {
class BoolAsset;
class StringAsset;
class VEvent;
}  // namespace varasset
namespace engine {
class AudioMixerGroup;
}

namespace game {

class TrainingMBG : public engine::Component {
public:
    std::string idNormal;
    std::string idSpeedUp;
    // The mixer group of training music; content names it, the first frame finds it.
    engine::AudioMixerGroup* trainingGroup = nullptr;
    std::string trainingGroupName;
    varasset::BoolAsset* tapTapChangeStatus = nullptr;
    varasset::StringAsset* mode = nullptr;
    std::string id;
    float timeBlendAudio = 1;
    varasset::VEvent* eventShowTraining = nullptr;

    void HandleModeChange();
    void PlayMusicFollowStatus();
    void BlendToSourceA();
    void BlendToSourceB();
    void StopController();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<TrainingMBG>& t);

private:
    bool Selected() const;
    void Blend(float normal, float speedUp);
};

}  // namespace game
