#include "app/data_folder.h"

#include <climits>
#include <string_view>

#include "corelib/loader.h"

namespace app {

namespace {
// The most characters the game adds to the data folder's path for a file of
// its own: a cached table's temporary twin, "/data1/" + a cache id +
// ".tmp-XXXXXX". The record's, the portraits' and the logs' paths are shorter.
constexpr std::size_t kLongestFileInDataFolder = std::string_view("/data1/").size() +
                                                 corelib::Loader::kMaxIdLength +
                                                 std::string_view(".tmp-XXXXXX").size();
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

}  // namespace app
