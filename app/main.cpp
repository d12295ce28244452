// stickduel: parses the command line, takes the data folder for this game
// alone, sets up the engine context with the real or fixed-step clock, runs
// the frame loop until the window closes, --frames is reached or SIGINT,
// SIGTERM or SIGHUP arrives, then quits cleanly (quit handlers run, so the
// player record is saved).
#include <fcntl.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>

#include "app/data_folder.h"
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

// The terminal shows warnings and errors (every line with --verbose); the
// log file keeps every line: --log-file, or else "stickduel.log" in the data
// folder, rotated at kLogFileBytes and kept kLogFiles deep. A given log file
// that cannot be written is an error at start (the first line is written at
// once to find out); the data folder's is a warning and the game plays on
// without it; a file that fails later is said once on standard error.
constexpr std::size_t kLogFileBytes = 4u << 20;
constexpr std::size_t kLogFiles = 2;  // stickduel.1.log, stickduel.2.log
constexpr const char* kLogPattern = "%H:%M:%S.%e %^%l%$ %v";

class LogFileCheck {
public:
    explicit LogFileCheck(std::string file) : file_(std::move(file)) {}
    void Failed(const std::string& why) {
        std::lock_guard lock(mutex_);  // any thread may log
        if (!failure_.empty()) return;
        failure_ = why;
        if (started_)
            std::cerr << "stickduel: the log file " << file_ << " can no longer be written: " << why << "\n";
    }
    // The failure so far ("" when none); later ones are reported as they come.
    std::string Start() {
        std::lock_guard lock(mutex_);
        started_ = true;
        return failure_;
    }
    void SetFile(std::string file) {
        std::lock_guard lock(mutex_);
        file_ = std::move(file);
    }

private:
    std::mutex mutex_;
    std::string file_;
    std::string failure_;
    bool started_ = false;
};

// Opens the terminal's sink and the given log file's; on failure returns the reason.
std::optional<std::string> AddLogSinks(engine::Log& log, const app::Options& o,
                                       std::shared_ptr<spdlog::logger>& logger,
                                       std::shared_ptr<LogFileCheck>& check) {
    auto terminal = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    terminal->set_level(o.verbose ? spdlog::level::trace : spdlog::level::warn);
    std::vector<spdlog::sink_ptr> sinks{terminal};
    if (!o.logFile.empty()) {
        // Opened here first: the sink would make a missing folder itself, and
        // would wait for ever on a FIFO nobody reads.
        int fd = ::open(o.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                        0644);
        if (fd < 0) return std::string(std::strerror(errno));
        ::close(fd);
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(o.logFile, true));
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    }
    logger = std::make_shared<spdlog::logger>("stickduel", sinks.begin(), sinks.end());
    logger->set_pattern(kLogPattern);
    logger->flush_on(spdlog::level::info);
    check = std::make_shared<LogFileCheck>(o.logFile);
    logger->set_error_handler([check](const std::string& why) { check->Failed(why); });
    log.AddSink([logger](engine::LogLevel level, std::string_view text) {
        auto l = level == engine::LogLevel::Error     ? spdlog::level::err
                 : level == engine::LogLevel::Warning ? spdlog::level::warn
                                                      : spdlog::level::info;
        logger->log(l, "{}", text);
    });
    return std::nullopt;
}

// The data folder's own log file, rotated; only a regular file of its own
// (never through a link, never a FIFO). On failure returns the reason.
std::optional<std::string> AddDataFolderLog(spdlog::logger& logger, const std::filesystem::path& file) {
    std::string error;
    if (!engine::AppendFile(file, "", &error)) return error;
    try {
        auto sink =
            std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), kLogFileBytes, kLogFiles);
        sink->set_pattern(kLogPattern);
        logger.sinks().push_back(sink);
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

// The data folder must be a folder the game can write in: made when missing,
// refused (with the reason) when it is anything else.
std::optional<std::string> CheckDataFolder(const std::filesystem::path& folder) {
    std::string error;
    if (!engine::EnsureFolder(folder, &error)) return error;
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "cannot write in " + folder.string() + ": " + std::strerror(errno);
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;

    engine::Context ctx;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<LogFileCheck> logCheck;
    if (auto why = AddLogSinks(ctx.log(), options, logger, logCheck)) {
        std::cerr << "stickduel: cannot open the log file " << options.logFile << ": " << *why << "\n";
        return 2;
    }
    auto data = options.dataDir.empty() ? engine::DefaultPersistentFolder()
                                        : std::optional<std::filesystem::path>(options.dataDir);
    if (!data) {
        engine::LogError(
            "stickduel cannot start: there is no home folder to keep its data in (HOME is not an absolute "
            "path); name a data folder with --data-dir");
        return 2;
    }
    ctx.paths().persistentData = *data;
    ctx.paths().temporaryCache =
        options.dataDir.empty() ? engine::DefaultCacheFolder().value_or(*data / "cache") : *data / "cache";
    ctx.paths().content = app::FindContentFolder(argv[0]);

    // A given log file is proved before the data folder is touched. Without
    // one the log goes to the data folder, which is therefore checked and
    // taken first: a second game refused by the lock leaves the folder as it
    // found it, its log line included.
    bool given = !options.logFile.empty();
    std::string logFile = given ? options.logFile : (*data / "stickduel.log").string();
    auto startLog = [&] {
        engine::LogInfo("stickduel " STICKDUEL_VERSION " starting (data in " + data->string() + ")");
        std::string why = logCheck->Start();
        if (!why.empty())
            std::cerr << "stickduel: cannot write the log file " << logFile << ": " << why << "\n";
        return why.empty();
    };
    if (given && !startLog()) return 2;

    // One game at a time on a data folder: two would each save over the
    // other's progress. The lock is held to the end of the run, past the
    // quit's save.
    auto unusable = app::CheckRoomForFiles(*data);
    if (!unusable) unusable = CheckDataFolder(*data);
    app::DataFolderLock lock;
    std::string lockError;
    if (!unusable) {
        auto held = lock.Take(*data, &lockError);
        if (held == app::DataFolderLock::Result::Busy) {
            app::SayWhyItCannotStart(options, "stickduel is already running with data in " + data->string());
            return 2;
        }
        if (held == app::DataFolderLock::Result::Failed) unusable = lockError;
    }
    if (!given) {
        logCheck->SetFile(logFile);
        if (!unusable)
            if (auto why = AddDataFolderLog(*logger, logFile))
                engine::LogWarning("No log file: " + *why + "; the log shows on the terminal only");
        startLog();
    }
    if (unusable) {
        engine::LogError("stickduel cannot start: the data folder is unusable: " + *unusable);
        return 2;
    }

    // Headless runs and explicit --fixed-dt step time exactly (waits on the
    // network still count the machine's time); a window plays on real time.
    // --clock sets the date the game starts at, for runs that replay.
    if (options.headless || options.fixedDt) {
        double dt = options.fixedDt.value_or(1.0 / 60.0);
        ctx.SetClock(std::make_unique<engine::SteppedClock>(
            dt, options.clock.value_or(std::chrono::system_clock::now())));
        ctx.time().maximumDeltaTime = std::max(ctx.time().maximumDeltaTime, static_cast<float>(dt));
    } else {
        ctx.SetClock(options.clock ? std::make_unique<engine::RealClock>(*options.clock)
                                   : std::make_unique<engine::RealClock>());
    }

    engine::Random::Current().Seed(options.seed.value_or(std::random_device{}()));

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A closed terminal or an ending session hangs up: that is a quit too,
    // unless the game was started to outlive it (nohup: the hang-up ignored).
    struct sigaction hangUp {};
    if (::sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN)
        std::signal(SIGHUP, OnSignal);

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
    return game.exitStatus();
}
