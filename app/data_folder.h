// The data folder a game plays on, made sure of at start: a path that leaves
// room for every file the game keeps in it, and one game at a time on it
// (two games on one folder would each save over the other's progress).
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Why the game's files would not fit under `folder` (a path has at most
// PATH_MAX - 1 characters); nothing when they do.
std::optional<std::string> CheckRoomForFiles(const std::filesystem::path& folder);

// An exclusive lock on "stickduel.lock" in the data folder, held until it is
// let go or the process ends, however it ends: the kernel drops a dead
// process's locks, so a crash never leaves the folder locked.
class DataFolderLock {
public:
    enum class Result { Held, Busy, Failed };

    DataFolderLock() = default;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

    // Busy when another game holds the folder; Failed (with `error`) when
    // the lock file cannot be opened. Only a regular file of the folder's
    // own is locked: a link planted there is not followed.
    Result Take(const std::filesystem::path& folder, std::string* error);

private:
    int fd_ = -1;
};

}  // namespace app
