// The few lines every example shares: the command line (--headless,
// --screenshot FILE, --frames N), opening the window or the offscreen
// renderer, and the frame loop (real time in a window; fixed 1/60 s steps
// headless, so a screenshot is the same on every run).
#pragma once
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/context.h"

namespace examples {

struct ExampleRun {
    bool headless = false;
    std::string screenshot;
    int frames = 0;  // 0: until the window closes (headless: 120)
};

// The content folder: $STICKDUEL_CONTENT when set, else `fallback` (the source tree's).
inline void UseContentFolder(engine::Context& ctx, const char* fallback) {
    const char* env = std::getenv("STICKDUEL_CONTENT");
    ctx.paths().content = env && *env ? env : fallback;
}

// Parses the command line, opens the window or the offscreen renderer, calls
// `build` and runs the frames; the process's exit code.
int RunExample(int argc, char** argv, const std::string& title,
               const std::function<void(engine::Context&, const ExampleRun&)>& build);

}  // namespace examples
