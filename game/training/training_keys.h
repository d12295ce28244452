// The desktop keys of the trainings: "1" stands for the run training and "2"
// for the shoot training. Keys reach the game by name through the engine's
// input. With a main base in the scene a key presses that training's
// selector tab as a tap on it would (CMD_PressTrainingTab, answered by the
// main base): nothing while a fight, another screen or the tutorial's layer
// lies over the tab. A training alone in its scene has no tabs: the key
// writes the selected-training asset the training manager follows.
#pragma once
#include <string>

#include "corelib/command.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace varasset {
class StringAsset;
}

namespace game {

class TrainingKeys : public engine::Component {
public:
    // Presses the selector tab of the training with this id, if a tap there would reach it.
    static constexpr corelib::Command<void(std::string)> CMD_PressTrainingTab{"pressTrainingTab"};

    varasset::StringAsset* mode = nullptr;

    void HandleKey(const std::string& key);

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<TrainingKeys>& t);

private:
    int handler_ = 0;
};

}  // namespace game
