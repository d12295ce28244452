#include "engine/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

namespace {
bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}
}  // namespace

bool EnsureFolder(const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec && !fs::is_directory(folder)) {
        if (error) *error = "cannot create " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool WriteFileAtomic(const fs::path& path, std::string_view data, std::string* error) {
    fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    fs::path temp = path;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot open " + temp.string());
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot write " + temp.string());
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        Fail(error, "cannot flush " + temp.string());
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Fail(error, "cannot close " + temp.string());
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        Fail(error, "cannot rename " + temp.string());
        ::unlink(temp.c_str());
        return false;
    }
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {
fs::path XdgFolder(const char* var, const char* fallback) {
    if (const char* v = std::getenv(var); v && *v) return fs::path(v) / "stickduel";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / fallback / "stickduel";
}
}  // namespace

fs::path DefaultPersistentFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }
fs::path DefaultCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

}  // namespace engine
