// The player record's file on disk, kept so that a player's progress is never
// lost. A save first keeps the current good file as one backup generation
// ("<file>.bak", a hard link, so it costs no copy), then writes the new text
// atomically (temp file, fsync, rename, fsync of the folder): after a crash at
// any moment the file holds the old or the new text, never a torn one. A load
// that meets a file which does not load moves it aside untouched
// ("<file>.corrupt-<UTC stamp>") and falls back to the backup, so no bad file
// is ever overwritten and the last good record is the one played.
//
// The file knows nothing of the record's shape: the caller hands Load a
// function that tries to take a text as the record and says whether it did.
//
// The folders between the data folder and the file are the game's own: a
// symlink among them (to a folder elsewhere or to nothing) is not used at
// all. Nothing is read through it, so no record is loaded from it and the
// player starts afresh, and nothing is written through it, so every save
// fails with the reason and whatever the link leads to, a record there too,
// is left as it is for the player to put back. Temporaries a killed save
// left beside the file are removed at load.
//
// Saving off the frame: an fsync can take many milliseconds on a phone, so
// the game hands its saves to a writer thread of the file's own (Post). The
// writes keep their order and their durability; a text still waiting when a
// newer one comes is replaced by it, since only the newest matters. Tests and
// tools that read the file right after a save keep the plain Save.
#pragma once
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace game {

class SaveFile {
public:
    // `within`: the data folder the file lies in (its own folder when empty).
    explicit SaveFile(std::filesystem::path path, std::filesystem::path within = {});
    ~SaveFile();  // waits for the writes handed over

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path backupPath() const;

    enum class Source { Main, Backup, None };
    struct Loaded {
        Source source = Source::None;
        // Some file was there (and did not load when source is None).
        bool found = false;
    };

    using Take = std::function<bool(const std::string& text)>;
    // Tries the main file, then the backup, each through `take`; the first
    // that loads wins. Files that do not load are moved aside with a warning,
    // a backup too when the main file loads (`check` says whether it would
    // load, without taking it), so the next save never replaces a damaged
    // file.
    Loaded Load(const Take& take, const Take& check);

    // Replaces the file with `text`, keeping the previous good file as the
    // backup. On failure nothing on disk is lost and `error` says why.
    bool Save(std::string_view text, std::string* error = nullptr);

    // Whether the game's saves go to the writer thread (set once by the game
    // at start-up, before any record is loaded).
    static void WriteOffFrame(bool on) { offFrame_ = on; }
    // Off the frame, unless a damaged file still waits to be moved aside
    // (that takes the plain Save, which moves it first).
    bool CanPost() const { return offFrame_ && blocked_.empty(); }
    // Hands `text` to the writer thread and returns at once.
    void Post(std::string text);
    struct Written {
        bool ok = true;
        std::string error;
    };
    // Once every handed text is on disk: how the last write went, given
    // once; none while writing or when nothing was handed since.
    std::optional<Written> TakeWritten();
    // Waits until every handed text is on disk; how the last write went.
    Written Flush();

private:
    bool Write(std::string_view text, std::string* error);
    void WriterLoop();
    bool KeepBackup(std::string* error);
    bool OwnFolder(std::string* error) const;
    std::filesystem::path MoveAside(const std::filesystem::path& file);

    std::filesystem::path path_;
    std::filesystem::path within_;
    // The main file on disk is one this object loaded or wrote: only such a
    // file may become the backup.
    bool mainIsGood_ = false;
    // Files that did not load and could not be moved aside yet.
    std::vector<std::filesystem::path> blocked_;

    inline static bool offFrame_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<std::string> waiting_;  // the next text to write
    bool writing_ = false, stop_ = false;
    std::optional<Written> written_;
    std::thread writer_;  // started by the first Post
};

}  // namespace game
