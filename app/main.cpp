// stickduel: parses the command line, sets up the engine context with the
// real or fixed-step clock, runs the frame loop until the window closes,
// --frames is reached or SIGINT/SIGTERM arrives, then quits cleanly (quit
// handlers run, so the player record is saved).
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

void AddLogSinks(engine::Log& log, const app::Options& o) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    if (!o.logFile.empty())
        sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(o.logFile, true));
    auto logger = std::make_shared<spdlog::logger>("stickduel", sinks.begin(), sinks.end());
    logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    logger->flush_on(spdlog::level::info);
    log.AddSink([logger](engine::LogLevel level, std::string_view text) {
        auto l = level == engine::LogLevel::Error     ? spdlog::level::err
                 : level == engine::LogLevel::Warning ? spdlog::level::warn
                                                      : spdlog::level::info;
        logger->log(l, "{}", text);
    });
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;

    engine::Context ctx;
    try {
        AddLogSinks(ctx.log(), options);
    } catch (const std::exception& e) {
        std::cerr << "stickduel: cannot open the log file: " << e.what() << "\n";
        return 2;
    }
    ctx.paths().persistentData =
        options.dataDir.empty() ? engine::DefaultPersistentFolder() : std::filesystem::path(options.dataDir);
    ctx.paths().temporaryCache = options.dataDir.empty() ? engine::DefaultCacheFolder()
                                                         : std::filesystem::path(options.dataDir) / "cache";
    ctx.paths().content = app::FindContentFolder(argv[0]);

    // Headless runs and explicit --fixed-dt step time exactly; a window plays on real time.
    if (options.headless || options.fixedDt) {
        double dt = options.fixedDt.value_or(1.0 / 60.0);
        ctx.SetClock(std::make_unique<engine::ManualClock>(dt, std::chrono::system_clock::now()));
        ctx.time().maximumDeltaTime = std::max(ctx.time().maximumDeltaTime, static_cast<float>(dt));
    } else {
        ctx.SetClock(std::make_unique<engine::RealClock>());
    }

    engine::Random::Current().Seed(options.seed.value_or(std::random_device{}()));

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    app::GameApp game(options);
    if (!game.Start()) return 1;
    auto& world = ctx.world();
    for (long frame = 1; !g_stop && !world.quitRequested(); ++frame) {
        game.BeforeFrame(frame);
        world.Frame();
        game.AfterFrame(frame);
        if (options.frames > 0 && frame >= options.frames) break;
    }
    game.Quit();
    return 0;
}
