// Runs a piece of a test in a forked child with its own mount namespace, so
// the child can mount a tiny tmpfs (a disk that fills up) or make a folder
// read-only (root ignores file permissions, not a read-only mount) without
// touching the machine. The child's gtest failures print as usual; the
// parent sees them as the child's exit status.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace testing_support {

constexpr int kCannotMakeFault = 77;

// Exit status of the child: 0 when `body` ran without a gtest failure,
// kCannotMakeFault when the machine cannot give it a mount namespace.
inline int InMountNamespace(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) ::_exit(kCannotMakeFault);
        // Our mounts must not travel back to the machine's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(kCannotMakeFault);
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline bool MountTmpfs(const std::string& folder, const std::string& size, std::string* why) {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0) return true;
    *why = std::string("mount tmpfs: ") + std::strerror(errno);
    return false;
}

// Writes `filler` until the disk it is on has no byte left.
inline void FillDisk(const std::string& filler) {
    int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
    std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

inline bool SetReadOnly(const std::string& folder, bool readOnly, std::string* why) {
    if (readOnly && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        *why = std::string("bind mount: ") + std::strerror(errno);
        return false;
    }
    unsigned long flags = MS_BIND | MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    if (::mount(nullptr, folder.c_str(), nullptr, flags, nullptr) != 0) {
        *why = std::string("remount: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace testing_support
