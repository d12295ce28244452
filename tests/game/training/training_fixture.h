// A fresh context with the core library's and the trainings' component types
// registered and the game's real stickman models and animator loaded.
#pragma once
#include "corelib/presentation_fixture.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/components.h"

namespace training_test {

using presentation_test::SourceRoot;

class TrainingTest : public presentation_test::PresentationTest {
protected:
    TrainingTest() : PresentationTest("characters", game::RegisterTrainingComponents) {}

    // A character loaded with the model `model`, standing in `state`.
    game::CharacterStateAnimController& Character(const char* model = "stickman",
                                                  const char* state = "stickman_idle") {
        auto& root = world().CreateObject("hero");
        auto& c = root.AddComponent<game::CharacterStateAnimController>();
        c.modelId = model;
        c.state = c.stateDefault = state;
        c.StartComponent();
        return c;
    }
};

}  // namespace training_test
