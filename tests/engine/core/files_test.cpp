/*
 * Runs the engine's file helpers against real files in a temporary folder: atomic writes, capped
 * reads, appends and folder creation. The fixture seeds that folder and lists what is left in it.
 * Several tests walk a table of cases, planting links, FIFOs or folders where a plain file is
 * expected, then compare both the returned result and the state on disk. Refusals must come back
 * as a false or empty result, with a reason where the test passes an error string, and not as an
 * exception.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameTest;

class FilesTest : public GameTest {
protected:
    // The stream is a temporary, so it is flushed and closed at the end of its statement and the
    // file is complete before the path is returned. Binary mode keeps the bytes exactly as given.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path file = TempFolder() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(TempFolder()))
            names.push_back(entry.path().filename());
        // Directory iteration has no specified order; sorting makes the list comparable with a
        // fixed one.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    // Durable (the record) and cached (a portrait) writes alike.
    for (auto durability : {engine::Durability::Durable, engine::Durability::Cached}) {
        auto path = TempFolder() / "save.dat";
        // The first text is longer than the second, so a write that reused the old file without
        // truncating it would leave a tail behind "second".
        ASSERT_TRUE(engine::WriteFileAtomic(path, "first version, quite long", nullptr, durability));
        ASSERT_TRUE(engine::WriteFileAtomic(path, "second", nullptr, durability));
        EXPECT_EQ(engine::ReadFile(path).value(), "second");
        EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"}) << "a temporary file was left behind";
    }
}

// Someone who can write in the data folder plants links where the game
// writes: the record must land in the folder and nowhere else.
TEST_F(FilesTest, AtomicWriteNeverWritesThroughAPlantedLink) {
    fs::path victim = Write("victim", "not yours");
    fs::path save = TempFolder() / "UserInfo.dat";
    struct Case {
        const char* what;
        fs::path link;
    };
    const Case cases[] = {
        {"a link at the old temporary name", save.string() + ".tmp"},
        {"a link at the target itself", save},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case leaves a regular file here, and create_symlink fails on an existing
        // path, which matters when the link is the target itself. On the first pass nothing is
        // there, and remove just returns false.
        fs::remove(save);
        fs::create_symlink(victim, c.link);
        ASSERT_TRUE(engine::WriteFileAtomic(save, "{\"money\":1}"));
        EXPECT_EQ(engine::ReadFile(victim).value(), "not yours");
        // symlink_status looks at the entry itself; status would follow a surviving link and
        // report the victim's regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(save))) << "the target is still a link";
        EXPECT_EQ(engine::ReadFile(save).value(), "{\"money\":1}");
        fs::remove(c.link);
    }
}

// The game reads files from the data folder and the cache, where anything
// may lie: only a regular file of a sensible size is ever read.
TEST_F(FilesTest, ReadTakesOnlyRegularFilesWithinTheCap) {
    fs::path good = Write("good", "0123456789");
    fs::create_symlink(good, TempFolder() / "link-to-good");
    fs::create_directory(TempFolder() / "folder");
    fs::create_symlink("/dev/zero", TempFolder() / "link-to-device");
    {
        // A sparse file just past the default cap costs no disk.
        std::ofstream(TempFolder() / "huge");
        fs::resize_file(TempFolder() / "huge", engine::kReadFileLimit + 1);
    }
    struct Case {
        const char* name;
        size_t cap;
        std::optional<std::string> bytes;
    };
    // The cap is inclusive: ten bytes pass with a cap of 10 and fail with 9. Links are judged by
    // what they lead to, so the one to "good" is read while the one to /dev/zero, which has no
    // end, is refused.
    const Case cases[] = {
        {"good", engine::kReadFileLimit, "0123456789"},
        {"good", 10, "0123456789"},
        {"good", 9, std::nullopt},
        {"link-to-good", engine::kReadFileLimit, "0123456789"},
        {"folder", engine::kReadFileLimit, std::nullopt},
        {"link-to-device", engine::kReadFileLimit, std::nullopt},
        {"huge", engine::kReadFileLimit, std::nullopt},
        {"missing", engine::kReadFileLimit, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with a cap of " + std::to_string(c.cap));
        std::string error;
        auto read = engine::ReadFile(TempFolder() / c.name, c.cap, &error);
        EXPECT_EQ(read, c.bytes);
        if (!c.bytes) {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(FilesTest, ReadOfAFifoReturnsAtOnce) {
    fs::path fifo = TempFolder() / "UserInfo.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Opening a FIFO for reading normally blocks until a writer appears. Reading on another thread
    // lets the test time that out after five seconds instead of hanging.
    auto read = std::async(std::launch::async, [&] { return engine::ReadFile(fifo); });
    if (read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // Let the blocked reader go, so the test ends.
        ::close(::open(fifo.c_str(), O_WRONLY));
        ADD_FAILURE() << "reading a FIFO waited for a writer";
    }
    // get() waits for the reader, so a stuck one has to be released before this point.
    EXPECT_FALSE(read.get().has_value());
}

// The analytics files are appended to line by line in the data folder.
TEST_F(FilesTest, AppendWritesOnlyARegularFileOfItsOwn) {
    fs::path victim = Write("victim", "not yours");
    Write("events.jsonl", "one\n");
    fs::create_symlink(victim, TempFolder() / "link.jsonl");
    ASSERT_EQ(::mkfifo((TempFolder() / "fifo.jsonl").c_str(), 0644), 0);
    fs::create_directory(TempFolder() / "folder.jsonl");
    struct Case {
        const char* name;
        std::optional<std::string> after;  // none: refused
    };
    // A missing file is created, but a link is refused even though its target is a regular file;
    // ReadFile, by contrast, follows such a link.
    const Case cases[] = {
        {"events.jsonl", "one\ntwo\n"}, {"new.jsonl", "two\n"}, {"link.jsonl", std::nullopt},
        {"fifo.jsonl", std::nullopt},  // opened for writing, it would wait for a reader
        {"folder.jsonl", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(engine::AppendFile(TempFolder() / c.name, "two\n", &error), c.after.has_value()) << error;
        if (c.after) {
            EXPECT_EQ(engine::ReadFile(TempFolder() / c.name), c.after);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // A refusal alone would not prove that nothing was written through the link before the call
    // gave up.
    EXPECT_EQ(engine::ReadFile(victim).value(), "not yours");
}

TEST_F(FilesTest, EnsureFolderSaysWhyInsteadOfThrowing) {
    Write("file", "x");
    // The relative target resolves to the link itself, so following it ends in a system error, not
    // in a plain "not found".
    fs::create_symlink("loop", TempFolder() / "loop");
    struct Case {
        const char* what;
        fs::path folder;
        bool made;
    };
    // Order matters: the second case finds "a" only because the first made it as a parent of "b".
    // The 300-character name exceeds the 255-byte limit usual on Linux file systems.
    const Case cases[] = {
        {"a new folder with new parents", TempFolder() / "a" / "b", true},
        {"a folder that is there", TempFolder() / "a", true},
        {"a name too long for the system", TempFolder() / std::string(300, 'k'), false},
        {"a symlink loop", TempFolder() / "loop", false},
        {"below a symlink loop", TempFolder() / "loop" / "Kiv", false},
        {"a regular file", TempFolder() / "file", false},
        {"below a regular file", TempFolder() / "file" / "Kiv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(engine::EnsureFolder(c.folder, &error), c.made) << error;
        EXPECT_EQ(error.empty(), c.made) << error;
        // Without the error_code, is_directory would throw on the loop and on the overlong name.
        std::error_code ec;
        EXPECT_EQ(fs::is_directory(c.folder, ec), c.made);
    }
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsWithReason) {
    std::string error;
    // Neither parent exists, and the write does not create them; that is left to EnsureFolder.
    EXPECT_FALSE(engine::WriteFileAtomic(TempFolder() / "no" / "such" / "f", "x", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(FilesTest, ReadOfMissingFileIsNone) {
    EXPECT_FALSE(engine::ReadFile(TempFolder() / "nope").has_value());
}

}  // namespace
