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
    PresentationTest() { Load(SourceRoot() / "content" / "templates", nullptr); }
    // For a fixture of one part of the game: the context reads the game's
    // content, `registerMore` registers the part's component types after the
    // core library's, and the templates of content/templates/`folder` load.
    PresentationTest(const char* folder, void (*registerMore)()) {
        ctx_.paths().content = SourceRoot() / "content";
        Load(ctx_.paths().content / "templates" / folder, registerMore);
    }
    engine::Templates& templates() { return engine::Templates::Current(); }

private:
    void Load(const std::filesystem::path& folder, void (*registerMore)()) {
        corelib::RegisterComponents();
        if (registerMore) registerMore();
        auto errors = engine::Templates::Current().LoadFolder(folder);
        for (auto& e : errors) ADD_FAILURE() << e.what();
        log_.Clear();
    }
};

}  // namespace presentation_test
