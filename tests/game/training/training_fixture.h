// A fresh context with the core library's and the trainings' component types
// registered and the game's real stickman models and animator loaded.
#pragma once
#include <cstdlib>
#include <filesystem>

#include "corelib/components.h"
#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/components.h"
#include "support/game_test.h"

namespace training_test {

inline std::filesystem::path SourceRoot() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return source ? source : ".";
}

class TrainingTest : public testing_support::GameTest {
protected:
    TrainingTest() {
        ctx_.paths().content = SourceRoot() / "content";
        corelib::RegisterComponents();
        game::RegisterTrainingComponents();
        auto errors =
            engine::Templates::Current().LoadFolder(ctx_.paths().content / "templates" / "characters");
        for (auto& e : errors) ADD_FAILURE() << e.what();
        log_.Clear();
    }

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
