// Whole-file reads and the atomic whole-file write the save game relies on:
// the bytes go to a fresh temporary file beside the target, are flushed and
// fsync'ed, the temporary is renamed over the target and the folder is
// fsync'ed, so after a crash the target holds either the old or the new bytes.
// Every path here may come from outside the game (the data folder, the cache,
// the command line), so nothing throws and nothing waits on a special file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Far more than any file the game itself writes or reads from its content.
inline constexpr std::size_t kReadFileLimit = 32u << 20;

// The bytes of a regular file (a symlink to one is followed) of at most
// `maxBytes` bytes. None, with `error` and errno saying why, for anything
// else: a missing file, a folder, a FIFO or device (never waited on), a
// bigger file, a read error.
std::optional<std::string> ReadFile(const std::filesystem::path& path, std::size_t maxBytes = kReadFileLimit,
                                    std::string* error = nullptr);

// On failure returns false, leaves the target untouched and, when given,
// fills `error` with the reason. The temporary file is made afresh under a
// unique name and never through a link, so a file or symlink planted beside
// the target is not written through; a symlink at the target itself is
// replaced, not followed.
//
// Durable (the saved game, settings) waits until the data is on the disk
// before and after the rename. Cached (files the game can make again, like
// portraits) skips that wait: a crash never shows a torn file, but a power
// cut may lose the newest copy.
enum class Durability { Durable, Cached };
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                     Durability durability = Durability::Durable);

// Adds `data` at the end of the file, making it when missing: all of it or
// nothing, so a full disk never leaves half a line for the next append to
// run on (a short write is cut back to the old end). Only a regular file of
// its own is written: a symlink, a FIFO or a device at the path is refused
// (false, with the reason) rather than written through or waited on.
bool AppendFile(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);

// Keeps a file that only grows (an event log) near `bound` bytes: once it
// holds `bound` or more, it becomes "<file>.1" (replacing the generation
// before it) and the next append starts a new file. False, with the reason,
// when a file over the bound cannot be moved; nothing to do is true.
bool RotateWhenFull(const std::filesystem::path& path, std::uintmax_t bound, std::string* error = nullptr);

// Creates the folder and its missing parents; false (with the reason) on
// failure, also when the path names something other than a folder.
bool EnsureFolder(const std::filesystem::path& folder, std::string* error = nullptr);

// Makes `root / sub`, a folder of the game's inside its data folder. `root`
// may be a link (the player chose it), but every folder below it must be a
// real folder: a symlink there, whether it leads to a folder elsewhere or
// nowhere, is refused (false, with the reason) and never followed or
// replaced, so nothing the game reads or writes there leaves `root` and
// whatever the link leads to is left as it is.
bool EnsureFolderWithin(const std::filesystem::path& root, const std::filesystem::path& sub,
                        std::string* error = nullptr);

// How WriteFileAtomic names a temporary: "<file>" + kTemporaryMark + this
// many letters or digits (what a path of the game's files must leave room for).
inline constexpr std::string_view kTemporaryMark = ".tmp-";
inline constexpr std::size_t kTemporaryLetters = 6;

// Removes what writes cut short (a kill, a crash) left in `folder`: regular
// files named as WriteFileAtomic names its temporaries, "<file>.tmp-" and six
// letters or digits, for the file `of` only, or for any file when `of` is
// empty (a folder all the game's own, like the download cache). Nothing else
// is touched: not a symlink of that name nor what it leads to, not a folder,
// not a subfolder's files. Each owner calls it at load, before it writes
// there; returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder, std::string_view of = {});

// The default data folders: $XDG_DATA_HOME/stickduel (or ~/.local/share/stickduel)
// and $XDG_CACHE_HOME/stickduel (or ~/.cache/stickduel). None without an
// absolute folder in the variable or in $HOME.
std::optional<std::filesystem::path> DefaultPersistentFolder();
std::optional<std::filesystem::path> DefaultCacheFolder();

}  // namespace engine
