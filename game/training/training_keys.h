// The desktop keys of the trainings: "1" selects the run training and "2"
// the shoot training, by writing the selected-training asset the training
// manager follows. Keys reach the game by name through the engine's input.
#pragma once
#include <string>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace varasset {
class StringAsset;
}

namespace game {

class TrainingKeys : public engine::Component {
public:
    varasset::StringAsset* mode = nullptr;

    void HandleKey(const std::string& key);

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<TrainingKeys>& t);

private:
    int handler_ = 0;
};

}  // namespace game
