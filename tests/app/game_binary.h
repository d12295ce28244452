// The game binary as the end-to-end tests run it: headless on a data folder
// of the test's own under a temporary folder, its log, standard error and
// saved record read back afterwards; the config server of tools/ serving a
// folder of tables on loopback; and a loopback port where no server answers.
// The test target names the binaries and the authored tables as
// STICKDUEL_GAME, STICKDUEL_CONFIG_SERVER and STICKDUEL_TABLES.
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "app/child_process.h"

namespace app_test {

inline bool Exited(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

inline int HourNow() {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<hours>(system_clock::now().time_since_epoch()).count());
}

// The first game event the log names ("" when none): the start-up's choice
// between the story line, the idle reward and the main base. Later events
// belong to the game scene.
inline std::string FirstGameEvent(const std::string& log) {
    static const std::regex event("Game event: (GE_[A-Za-z]+)");
    std::smatch m;
    return std::regex_search(log, m, event) ? m[1].str() : "";
}

inline int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

inline bool Contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

// The file names of the authored tables, sorted.
inline std::vector<std::string> AuthoredTableFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(STICKDUEL_TABLES))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// One row of an authored stat table (cost_config.tsv, idle_money_config.tsv:
// a header, then level, exercise, speed, ability): the three stats' figures
// at `level`, or none.
struct StatRow {
    int exercise = 0, speed = 0, ability = 0;
};
inline std::optional<StatRow> AuthoredStatRow(const std::string& file, int level) {
    std::istringstream table(ReadText(std::filesystem::path(STICKDUEL_TABLES) / file));
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream row(line);
        int l = 0;
        StatRow r;
        if (row >> l >> r.exercise >> r.speed >> r.ability && l == level) return r;
    }
    return std::nullopt;
}

// The config server of tools/ serving `root` on a free loopback port,
// answering each request after `delayMs`; its output goes to `name`.out and
// `name`.err in `temp`.
class ConfigServer {
public:
    ConfigServer(const std::filesystem::path& root, const std::filesystem::path& temp,
                 const std::string& name = "server", int delayMs = 0)
        : process_(STICKDUEL_CONFIG_SERVER,
                   {"--root", root.string(), "--port", "0", "--delay-ms", std::to_string(delayMs)},
                   temp / (name + ".out"), temp / (name + ".err")) {
        static const std::regex address("http://127\\.0\\.0\\.1:([0-9]+)/");
        WaitFor(
            [this] {
                std::smatch m;
                std::string out = process_.Out();
                if (std::regex_search(out, m, address)) {
                    base_ = m[0];
                    host_ = "127.0.0.1:" + m[1].str();
                }
                return !base_.empty() || !process_.running();
            },
            10);
    }
    const std::string& base() const { return base_; }  // empty when it did not come up
    // The cache id the game gives a file served here.
    std::string CacheId(const std::string& file) const { return host_ + "_" + file; }
    std::string Stop() {
        process_.Signal(SIGTERM);
        return DescribeStatus(process_.Wait(10));
    }

private:
    ChildProcess process_;
    std::string base_, host_;
};

// A loopback socket bound to a free port and never accepting: not listening,
// connections to the port are refused; listening, the kernel completes each
// connection and nothing is ever read or answered. No one else can take the
// port while this holds it.
class SilentPort {
public:
    explicit SilentPort(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) {
            error_ = "socket";
            return;
        }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            error_ = "bind";
        else if (listening && listen(fd_, 64) != 0)
            error_ = "listen";
        else if (getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            error_ = "getsockname";
        else
            base_ = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
    }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    ~SilentPort() { Close(); }

    const std::string& error() const { return error_; }  // the call that failed; empty when none
    const std::string& base() const { return base_; }
    void Close() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    std::string error_, base_;
};

// An environment variable set (or, given nullptr, unset) for the scope; a
// game started meanwhile inherits it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

struct Outcome {
    std::optional<int> status;
    std::string log;     // the --log-file
    std::string err;     // standard error
    double seconds = 0;  // of machine time, from the start to the end (RunToFirstEvent: to the first event)
};

// A temporary folder of the test's own, named "stickduel-`prefix`-XXXXXX",
// with the game's data folder in it; removed with everything in it at the end.
class GameBinaryTest : public ::testing::Test {
protected:
    explicit GameBinaryTest(const std::string& prefix) {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / ("stickduel-" + prefix + "-XXXXXX")).string();
        temp_ = mkdtemp(tmpl.data());
        data_ = temp_ / "data";
    }
    ~GameBinaryTest() override {
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }

    std::filesystem::path Kiv() const { return data_ / "Kiv"; }
    std::filesystem::path Record() const { return Kiv() / "UserInfo.dat"; }

    // Writes `text` to `file`, making its folders.
    void Plant(const std::filesystem::path& file, const std::string& text) const {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    // Files of the cache folder, by name, with their contents.
    std::map<std::string, std::string> CachedFiles() const {
        std::map<std::string, std::string> files;
        if (std::filesystem::is_directory(data_ / "data1"))
            for (const auto& entry : std::filesystem::directory_iterator(data_ / "data1"))
                files[entry.path().filename().string()] = ReadText(entry.path());
        return files;
    }

    // The game started on `args` as they stand, run to its end. No log is
    // read back: one that `args` name may be a FIFO or a device.
    Outcome Run(const std::vector<std::string>& args) {
        log_.clear();
        return RunLogged(args);
    }

    // The game headless on this test's data folder for `frames` frames,
    // logging to a log of this run's own.
    Outcome Play(long frames, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = HeadlessArgs();
        args.insert(args.end(), {"--frames", std::to_string(frames)});
        args.insert(args.end(), extra.begin(), extra.end());
        return RunLogged(args);
    }

    // Plays until the start-up names its first game event (requests take
    // real time, headless frames next to none), then ends the game as a
    // player or their desktop would (SIGTERM, or `signal`); a run that never
    // gets there ends after runTimeout_ with whatever it logged.
    Outcome RunToFirstEvent(const std::vector<std::string>& extra, int signal = SIGTERM) {
        std::vector<std::string> args = HeadlessArgs();
        args.insert(args.end(), extra.begin(), extra.end());
        auto started = std::chrono::steady_clock::now();
        ChildProcess game(STICKDUEL_GAME, args, temp_ / "out.txt", temp_ / "err.txt");
        WaitFor([&] { return !FirstGameEvent(ReadText(log_)).empty() || !game.running(); }, runTimeout_);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        game.Signal(signal);
        Outcome run = Finish(game, started);
        run.seconds = seconds;
        return run;
    }

    std::filesystem::path temp_, data_, log_;
    std::filesystem::path runFolder_;  // the folder the game runs in (empty: the test's own)
    double runTimeout_ = 60;           // seconds; a sanitised build on a busy machine is slow

private:
    Outcome RunLogged(const std::vector<std::string>& args) {
        auto started = std::chrono::steady_clock::now();
        ChildProcess game(STICKDUEL_GAME, args, temp_ / "out.txt", temp_ / "err.txt", runFolder_);
        return Finish(game, started);
    }

    std::vector<std::string> HeadlessArgs() {
        log_ = temp_ / ("run" + std::to_string(++runs_) + ".log");
        return {"--headless", "--data-dir", data_.string(), "--log-file", log_.string()};
    }

    Outcome Finish(ChildProcess& game, std::chrono::steady_clock::time_point started) {
        Outcome run;
        run.status = game.Wait(runTimeout_);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        run.log = ReadText(log_);
        run.err = game.Err();
        return run;
    }

    int runs_ = 0;
};

}  // namespace app_test
