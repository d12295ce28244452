#include "game/progress/save_file.h"

#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace game {
namespace fs = std::filesystem;

namespace {
// A record is a few kilobytes; anything far bigger is not one and is not
// read whole into memory.
constexpr std::size_t kMaxRecordBytes = 1u << 20;
}  // namespace

SaveFile::SaveFile(fs::path path, fs::path within)
    : path_(std::move(path)), within_(within.empty() ? path_.parent_path() : std::move(within)) {}

bool SaveFile::OwnFolder(std::string* error) const {
    return engine::EnsureFolderWithin(within_, path_.parent_path().lexically_relative(within_), error);
}

fs::path SaveFile::backupPath() const {
    fs::path p = path_;
    p += ".bak";
    return p;
}

fs::path SaveFile::MoveAside(const fs::path& file) {
    std::time_t now = std::chrono::system_clock::to_time_t(engine::Context::Current().clock().WallNow());
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    std::string stamp = fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", utc.tm_year + 1900, utc.tm_mon + 1,
                                    utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    fs::path aside;
    for (int n = 0;; ++n) {
        aside = file;
        aside += n == 0 ? ".corrupt-" + stamp : fmt::format(".corrupt-{}-{}", stamp, n);
        std::error_code ec;
        if (!fs::exists(aside, ec)) break;
    }
    if (::rename(file.c_str(), aside.c_str()) != 0) {
        // Cannot move it (a read-only folder): it stays, and Save tries again
        // before it writes anything, so it is never replaced.
        blocked_.push_back(file);
        engine::LogWarning(
            fmt::format("Cannot move the unreadable save {} aside: {}", file.string(), std::strerror(errno)));
        return file;
    }
    engine::LogWarning(fmt::format("Save file {} does not load; kept as {}", file.string(), aside.string()));
    return aside;
}

SaveFile::Loaded SaveFile::Load(const Take& take, const Take& check) {
    if (writer_.joinable()) Flush();
    Loaded result;
    mainIsGood_ = false;
    blocked_.clear();
    if (std::string error; !OwnFolder(&error)) {
        engine::LogWarning("Save folder unusable: " + error + "; no record is read from it or saved to it");
        return result;
    }
    // Only this game writes here, and not yet: any temporary is a save cut short.
    engine::RemoveStaleTemporaries(path_.parent_path(), path_.filename().string());
    engine::RemoveStaleTemporaries(path_.parent_path(), backupPath().filename().string());
    std::error_code ec;
    bool mainThere = fs::exists(path_, ec);
    if (mainThere) {
        result.found = true;
        auto text = engine::ReadFile(path_, kMaxRecordBytes);
        if (text && take(*text)) {
            mainIsGood_ = true;
            result.source = Source::Main;
            fs::path backup = backupPath();
            if (fs::exists(backup, ec)) {
                auto old = engine::ReadFile(backup, kMaxRecordBytes);
                if (!old || !check(*old)) MoveAside(backup);
            }
            return result;
        }
        MoveAside(path_);
    }
    fs::path backup = backupPath();
    if (fs::exists(backup, ec)) {
        result.found = true;
        auto text = engine::ReadFile(backup, kMaxRecordBytes);
        if (text && take(*text)) {
            engine::LogWarning(fmt::format("Save file {} {}; loaded the backup {}", path_.string(),
                                           mainThere ? "does not load" : "is missing", backup.string()));
            result.source = Source::Backup;
            return result;
        }
        MoveAside(backup);
    }
    if (result.found)
        engine::LogWarning(
            fmt::format("Neither {} nor {} loads: starting a new player", path_.string(), backup.string()));
    return result;
}

bool SaveFile::KeepBackup(std::string* error) {
    std::error_code ec;
    if (!mainIsGood_ || !fs::exists(path_, ec)) return true;
    fs::path backup = backupPath();
    fs::path temp = backup;
    temp += ".tmp";
    ::unlink(temp.c_str());
    // A hard link names the same file as the main one, which is only sound
    // for a regular file in this folder: a symlink there would make the
    // backup a second symlink to wherever it leads. Its bytes are copied
    // instead.
    struct stat st {};
    bool regular = ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (regular && ::link(path_.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), backup.c_str()) == 0) return true;
        if (error) *error = "cannot rename " + temp.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // A file system without hard links (or a symlinked main file): copy the bytes.
    auto text = engine::ReadFile(path_, kMaxRecordBytes);
    if (!text) {
        if (error) *error = "cannot read " + path_.string() + ": " + std::strerror(errno);
        return false;
    }
    return engine::WriteFileAtomic(backup, *text, error);
}

bool SaveFile::Save(std::string_view text, std::string* error) {
    if (writer_.joinable()) Flush();
    if (!OwnFolder(error)) return false;
    auto stuck = std::move(blocked_);
    blocked_.clear();
    for (auto& file : stuck) MoveAside(file);  // one that still cannot move comes back to blocked_
    if (!blocked_.empty()) {
        if (error) *error = "cannot move the unreadable " + blocked_.front().string() + " aside";
        return false;
    }
    return Write(text, error);
}

bool SaveFile::Write(std::string_view text, std::string* error) {
    // The backup is kept first: should the write below fail, the main file is
    // still the one just linked, so both stay good.
    if (!KeepBackup(error)) return false;
    if (!engine::WriteFileAtomic(path_, text, error)) return false;
    mainIsGood_ = true;
    return true;
}

SaveFile::~SaveFile() {
    if (!writer_.joinable()) return;
    Flush();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void SaveFile::Post(std::string text) {
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(text);
        written_.reset();
        if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
    }
    wake_.notify_one();
}

std::optional<SaveFile::Written> SaveFile::TakeWritten() {
    std::lock_guard lock(mutex_);
    if (writing_ || waiting_) return std::nullopt;
    return std::exchange(written_, std::nullopt);
}

SaveFile::Written SaveFile::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !writing_ && !waiting_; });
    return std::exchange(written_, std::nullopt).value_or(Written{});
}

void SaveFile::WriterLoop() {
    // Only this thread writes while it runs: the main thread touches the
    // file again (a load, a plain save) only once it is idle.
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || waiting_; });
        if (!waiting_) return;  // stopped with nothing left
        std::string text = std::move(*waiting_);
        waiting_.reset();
        writing_ = true;
        lock.unlock();
        Written result;
        result.ok = OwnFolder(&result.error) && Write(text, &result.error);
        lock.lock();
        writing_ = false;
        written_ = std::move(result);
        if (!waiting_) idle_.notify_all();
    }
}

}  // namespace game
