// Whole-file reads and the atomic whole-file write the save game relies on:
// the bytes go to a temporary file beside the target, are flushed and
// fsync'ed, the temporary is renamed over the target and the folder is
// fsync'ed, so after a crash the target holds either the old or the new bytes.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::optional<std::string> ReadFile(const std::filesystem::path& path);

// On failure returns false, leaves the target untouched and, when given,
// fills `error` with the reason.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);

// Creates the folder and its missing parents; false (with the reason) on failure.
bool EnsureFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// The default data folders: $XDG_DATA_HOME/stickduel (or ~/.local/share/stickduel)
// and $XDG_CACHE_HOME/stickduel (or ~/.cache/stickduel).
std::filesystem::path DefaultPersistentFolder();
std::filesystem::path DefaultCacheFolder();

}  // namespace engine
