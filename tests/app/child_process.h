// A program of the build run as a child process for end-to-end tests: started
// with posix_spawn (no shell), its standard output and error sent to files,
// waited for with a time-out so a hung game fails its test instead of hanging
// the suite. The destructor kills a child that is still running.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace app_test {

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Polls `done` every few milliseconds until it holds or `seconds` pass.
inline bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class ChildProcess {
public:
    // Starts `program` with `args`; stdout and stderr go to `outFile` and
    // `errFile`. It runs in `folder` when one is given, else in this one's.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                 const std::filesystem::path& folder = {})
        : outFile_(outFile), errFile_(errFile) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        // The signals that end a game as a player's desktop would, at their
        // defaults whatever this test was started under (nohup ignores HUP).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t quits;
        sigemptyset(&quits);
        for (int sig : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&quits, sig);
        posix_spawnattr_setsigdefault(&attributes, &quits);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), environ) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && !status_; }
    void Signal(int sig) const {
        if (running()) kill(pid_, sig);
    }

    // Holds the child still (SIGSTOP) and returns once it is: false when it
    // ended instead. Resume() lets it go on.
    bool Pause() {
        if (!running() || kill(pid_, SIGSTOP) != 0) return false;
        int status = 0;
        while (waitpid(pid_, &status, WUNTRACED) != pid_)
            if (errno != EINTR) return false;
        if (WIFSTOPPED(status)) return true;
        status_ = status;
        return false;
    }
    void Resume() const { Signal(SIGCONT); }

    // The raw wait status once the child has ended within `seconds`; nothing
    // when it is still running then.
    std::optional<int> Wait(double seconds) {
        if (!started()) return std::nullopt;
        WaitFor(
            [this] {
                int status = 0;
                if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
                return status_.has_value();
            },
            seconds);
        return status_;
    }

    std::string Out() const { return ReadText(outFile_); }
    std::string Err() const { return ReadText(errFile_); }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::filesystem::path outFile_, errFile_;
};

// "exit 0", "exit 2", "killed by signal 15", "still running": for messages.
inline std::string DescribeStatus(std::optional<int> status) {
    if (!status) return "still running";
    if (WIFEXITED(*status)) return "exit " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return "killed by signal " + std::to_string(WTERMSIG(*status));
    return "status " + std::to_string(*status);
}

}  // namespace app_test
