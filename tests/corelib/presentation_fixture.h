// A fresh context with the core library's and the UI's component types
// registered and the game's real templates (content/templates) loaded.
#pragma once
#include <cstdlib>
#include <filesystem>

#include "corelib/components.h"
#include "engine/content/templates.h"
#include "support/game_test.h"

namespace presentation_test {

inline std::filesystem::path SourceRoot() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return source ? source : ".";
}

class PresentationTest : public testing_support::GameTest {
protected:
    PresentationTest() {
        corelib::RegisterComponents();
        auto errors = engine::Templates::Current().LoadFolder(SourceRoot() / "content" / "templates");
        for (auto& e : errors) ADD_FAILURE() << e.what();
        log_.Clear();
    }
    engine::Templates& templates() { return engine::Templates::Current(); }
};

}  // namespace presentation_test
