#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Reads errno, so call it straight after the failing call, before another one can overwrite the
// reason.
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Closes the descriptor on every way out.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> ReadFile(const fs::path& path, std::size_t maxBytes, std::string* error) {
    // Building a message can itself change errno, so the callers copy the code first and this puts
    // it back.
    auto refuse = [&](int code, const std::string& what) -> std::optional<std::string> {
        errno = code;
        if (error) *error = what;
        return std::nullopt;
    };
    // Non-blocking: opening a FIFO would otherwise wait for a writer for ever.
    Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (in.fd < 0) {
        int code = errno;
        return refuse(code, "cannot open " + path.string() + ": " + std::strerror(code));
    }
    struct stat st {};
    // Asks the descriptor, not the path, which could name another file by now.
    if (::fstat(in.fd, &st) != 0) {
        int code = errno;
        return refuse(code, "cannot read " + path.string() + ": " + std::strerror(code));
    }
    if (!S_ISREG(st.st_mode))
        return refuse(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, path.string() + " is not a regular file");
    std::string tooBig = path.string() + " is larger than " + std::to_string(maxBytes) + " bytes";
    // A file of exactly maxBytes passes: with a limit of 10, 10 bytes are read and 11 are refused.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return refuse(EFBIG, tooBig);
    std::string text;
    // The size is only a hint for the allocation; the loop below reads until read returns 0.
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            return refuse(code, "cannot read " + path.string() + ": " + std::strerror(code));
        }
        if (n == 0) return text;
        // The file may grow while it is read.
        if (text.size() + static_cast<size_t>(n) > maxBytes) return refuse(EFBIG, tooBig);
        text.append(buffer, static_cast<size_t>(n));
    }
}

bool AppendFile(const fs::path& path, std::string_view data, std::string* error) {
    Fd out{::open(path.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644)};
    if (out.fd < 0) return Fail(error, "cannot open " + path.string());
    struct stat st {};
    if (::fstat(out.fd, &st) != 0) return Fail(error, "cannot write " + path.string());
    if (!S_ISREG(st.st_mode)) {
        if (error) *error = path.string() + " is not a regular file";
        return false;
    }
    const off_t end = st.st_size;
    while (!data.empty()) {
        ssize_t n = ::write(out.fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            // What went in of this append comes out again: the file ends
            // where the last whole append ended.
            if (::ftruncate(out.fd, end) != 0) return Fail(error, "cannot cut back " + path.string());
            errno = code;
            return Fail(error, "cannot write " + path.string());
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool RotateWhenFull(const fs::path& path, std::uintmax_t bound, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uintmax_t>(st.st_size) < bound)
        return true;
    fs::path older = path;
    older += ".1";
    // rename replaces the older generation, a symlink there too, without
    // writing through it.
    if (::rename(path.c_str(), older.c_str()) != 0)
        return Fail(error, "cannot move " + path.string() + " aside");
    return true;
}

bool EnsureFolder(const fs::path& folder, std::string* error) {
    std::error_code made, found;
    fs::create_directories(folder, made);
    // The outcome is judged by what is at the path now, not by what create_directories reported. A
    // folder that was already there, or that another process made meanwhile, counts as success.
    fs::file_status st = fs::status(folder, found);
    if (fs::is_directory(st)) return true;
    if (error)
        *error = fs::exists(st) ? folder.string() + " is not a folder"
                                : "cannot create " + folder.string() + ": " + (made ? made : found).message();
    return false;
}

bool EnsureFolderWithin(const fs::path& root, const fs::path& sub, std::string* error) {
    if (!EnsureFolder(root, error)) return false;
    fs::path at = root;
    for (const fs::path& part : sub.relative_path()) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (error) *error = (root / sub).string() + " leaves " + root.string();
            return false;
        }
        at /= part;
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno != ENOENT) return Fail(error, "cannot use " + at.string());
            // mkdir makes a folder of its own; one made meanwhile is looked at below.
            if (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST)
                return Fail(error, "cannot create " + at.string());
            if (::lstat(at.c_str(), &st) != 0) return Fail(error, "cannot use " + at.string());
        }
        if (S_ISLNK(st.st_mode)) {
            if (error) *error = at.string() + " is a symlink: the game keeps nothing through it";
            return false;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (error) *error = at.string() + " is not a folder";
            return false;
        }
    }
    return true;
}

namespace {
bool IsTemporaryName(std::string_view name) {
    if (name.size() <= kTemporaryMark.size() + kTemporaryLetters) return false;
    std::size_t at = name.size() - kTemporaryLetters - kTemporaryMark.size();
    if (name.substr(at, kTemporaryMark.size()) != kTemporaryMark) return false;
    for (char c : name.substr(name.size() - kTemporaryLetters))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

int RemoveStaleTemporaries(const fs::path& folder, std::string_view of) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!IsTemporaryName(name)) continue;
        if (!of.empty() &&
            std::string_view(name).substr(0, name.size() - kTemporaryMark.size() - kTemporaryLetters) != of)
            continue;
        struct stat st {};
        // unlink removes a name, never what a link leads to; lstat keeps
        // links and folders of that name out as well.
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(it->path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool WriteFileAtomic(const fs::path& path, std::string_view data, std::string* error, Durability durability) {
    const bool durable = durability == Durability::Durable;
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    // mkostemp makes a new file under a name of its own (O_CREAT | O_EXCL):
    // whatever already lies beside the target, a symlink above all, is never
    // opened.
    std::string temp = path.string() + std::string(kTemporaryMark) + std::string(kTemporaryLetters, 'X');
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open a temporary file for " + path.string());
    auto abandon = [&](const std::string& what) {
        Fail(error, what);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write " + temp);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (durable && ::fsync(fd) != 0) return abandon("cannot flush " + temp);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot close " + temp);
    // rename replaces a symlink at the target rather than writing through it.
    if (::rename(temp.c_str(), path.c_str()) != 0) return abandon("cannot rename " + temp);
    int dfd = durable ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {
// Only absolute folders count: the XDG rules say a relative one is to be
// ignored, and a home that is none would put the data wherever the game
// happened to be started from.
std::optional<fs::path> XdgFolder(const char* var, const char* fallback) {
    if (const char* v = std::getenv(var); v && *v == '/') return fs::path(v) / "stickduel";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return std::nullopt;
    return fs::path(home) / fallback / "stickduel";
}
}  // namespace

std::optional<fs::path> DefaultPersistentFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}
std::optional<fs::path> DefaultCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace engine
