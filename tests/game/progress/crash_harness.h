// Kills a saving child process at random moments and checks what a later
// load finds. The child loads the record, then saves it in a loop with the
// money one higher each time and confirms every save to the parent through a
// pipe once the save has returned. After each SIGKILL the parent loads the
// record itself: it must load, and hold at least the last confirmed money.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace testing_support {

struct CrashRecord {
    // Loads the record; none when nothing that loads is there. A fresh player
    // (nothing on disk yet) is some money, not none.
    std::function<std::optional<int64_t>()> load;
    // Runs in the child: load, then save with rising money forever, calling
    // confirm(money) after each save returns.
    std::function<void(const std::function<void(int64_t)>& confirm)> saveLoop;
};

struct CrashOutcome {
    int kills = 0;
    int lost = 0;        // loads that found nothing loadable
    int rolledBack = 0;  // loads older than the last confirmed save
    int64_t lastMoney = 0;
    std::string firstFault;
};

inline CrashOutcome KillWhileSaving(const CrashRecord& record, int kills, unsigned seed,
                                    int maxDelayMicros = 3000) {
    CrashOutcome out;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, maxDelayMicros);
    for (int i = 0; i < kills; ++i) {
        int fds[2];
        if (::pipe(fds) != 0) break;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            record.saveLoop([fd = fds[1]](int64_t money) {
                if (::write(fd, &money, sizeof money) != sizeof money) ::_exit(3);
            });
            ::_exit(0);
        }
        ::close(fds[1]);
        int64_t confirmed = -1, got;
        // Wait for the first confirmed save, so every kill lands while saving.
        if (::read(fds[0], &got, sizeof got) == sizeof got) confirmed = got;
        ::usleep(static_cast<useconds_t>(delay(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        while (::read(fds[0], &got, sizeof got) == sizeof got) confirmed = got;
        ::close(fds[0]);
        ++out.kills;
        auto loaded = record.load();
        if (!loaded) {
            ++out.lost;
            if (out.firstFault.empty())
                out.firstFault =
                    "kill " + std::to_string(i) + ": nothing loads after save " + std::to_string(confirmed);
        } else {
            out.lastMoney = *loaded;
            if (*loaded < confirmed) {
                ++out.rolledBack;
                if (out.firstFault.empty())
                    out.firstFault = "kill " + std::to_string(i) + ": loaded " + std::to_string(*loaded) +
                                     " after confirmed save " + std::to_string(confirmed);
            }
        }
    }
    return out;
}

}  // namespace testing_support
