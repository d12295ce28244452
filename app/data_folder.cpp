#include "app/data_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include "corelib/loader.h"
#include "engine/core/files.h"

namespace app {

namespace {
// The most characters the game adds to the data folder's path for a file of
// its own: a cached table's temporary twin, "/data1/" + a cache id +
// ".tmp-XXXXXX". The record's, the portraits' and the logs' paths are shorter.
constexpr std::size_t kLongestFileInDataFolder = std::string_view("/data1/").size() +
                                                 corelib::Loader::kMaxIdLength +
                                                 engine::kTemporaryMark.size() + engine::kTemporaryLetters;
}  // namespace

std::optional<std::string> CheckRoomForFiles(const std::filesystem::path& folder) {
    constexpr std::size_t kLongestPath = PATH_MAX - 1;
    std::size_t length = folder.native().size();
    if (length + kLongestFileInDataFolder <= kLongestPath) return std::nullopt;
    return "its path of " + std::to_string(length) +
           " characters is too long for the game's files: they add up to " +
           std::to_string(kLongestFileInDataFolder) + " more, and a path has at most " +
           std::to_string(kLongestPath);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

DataFolderLock::Result DataFolderLock::Take(const std::filesystem::path& folder, std::string* error) {
    auto file = folder / "stickduel.lock";
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + file.string() + ": " + std::strerror(errno);
        return Result::Failed;
    };
    // Close-on-exec: a program the game starts (a notification, a browser)
    // must not keep the folder locked after the game has gone.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return fail("cannot open");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = file.string() + " is not a regular file";
        return Result::Failed;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        bool busy = errno == EWOULDBLOCK;
        Result result = busy ? Result::Busy : fail("cannot lock");
        ::close(fd);
        return result;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
    return Result::Held;
}

}  // namespace app
