/*
 * Parses the options into an ExampleRun, prepares the context's log, clock and graphics, then lets
 * `build` fill the world before stepping it frame by frame.
 */
#include "examples/support/example_app.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>

#include "engine/core/world.h"
#include "engine/render/graphics.h"

namespace examples {

int RunExample(int argc, char** argv, const std::string& title,
               const std::function<void(engine::Context&, const ExampleRun&)>& build) {
    ExampleRun run;
    CLI::App app{title};
    app.add_flag("--headless", run.headless, "No window: render offscreen");
    app.add_option("--screenshot", run.screenshot, "Write the last frame to this PNG (implies --headless)");
    app.add_option("--frames", run.frames, "Frames to run");
    // The macro returns from this function on a bad option or on --help, before anything is
    // opened.
    CLI11_PARSE(app, argc, argv);
    // Must precede the frame default: --screenshot alone then gets 120 frames, not an endless loop
    // with no last frame to capture.
    if (!run.screenshot.empty()) run.headless = true;
    if (run.headless && run.frames <= 0) run.frames = 120;

    engine::Context ctx;
    ctx.log().AddSink([](engine::LogLevel level, std::string_view text) {
        // A string_view need not end in a null, so the length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", engine::LogLevelName(level), int(text.size()), text.data());
    });
    if (run.headless)
        ctx.SetClock(std::make_unique<engine::ManualClock>(1.0 / 60));
    else
        ctx.SetClock(std::make_unique<engine::RealClock>());
    engine::GraphicsOptions options;
    options.window = !run.headless;
    options.title = title;
    if (!engine::Graphics::Current().Open(options)) return 1;
    build(ctx, run);

    auto& world = ctx.world();
    // Zero loops until a quit; a negative count in a window runs no frames.
    for (int i = 0; run.frames == 0 || i < run.frames; ++i) {
        // Requested before the frame it captures: with 120 frames, at i = 119. An earlier quit
        // leaves no screenshot requested.
        if (!run.screenshot.empty() && i == run.frames - 1)
            engine::Graphics::Current().RequestScreenshot(run.screenshot);
        world.Frame();
        if (world.quitRequested()) break;
    }
    world.Quit();
    return 0;
}

}  // namespace examples
