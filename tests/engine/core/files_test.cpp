/*
 * Tests the engine's file helpers against real files, links, FIFOs and folders under the fixture's
 * temporary folder. Tests lay out their entries, call a helper, then check both its answer and
 * what is left on disk. Several plant a symlink to a victim file and read the victim at the end,
 * since a helper that follows a link can report success and still do harm. Cases in one table
 * share a folder, so their order can matter.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>

#include "support/fault_fs.h"
#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameTest;

class FilesTest : public GameTest {
protected:
    // The name is relative to TempFolder(), and a subfolder in it, as in "data/file", must exist
    // already. The stream is a temporary, so the bytes are flushed and the file is closed before
    // the path is returned.
    fs::path Write(const std::string& name, const std::string& text) {
        fs::path file = TempFolder() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // The iterator gives entries in no set order, so they are sorted to compare with a literal
    // list.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(TempFolder()))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    // Durable (the record) and cached (a portrait) writes alike.
    for (auto durability : {engine::Durability::Durable, engine::Durability::Cached}) {
        auto path = TempFolder() / "save.dat";
        // The longer text has to come first: overwriting it in place without cutting it would
        // leave "secondversion, quite long", which the read below would catch.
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
        // create_symlink fails when the name is taken, so the file from the case before must go.
        // Removing a name that is not there is no error.
        fs::remove(save);
        fs::create_symlink(victim, c.link);
        ASSERT_TRUE(engine::WriteFileAtomic(save, "{\"money\":1}"));
        EXPECT_EQ(engine::ReadFile(victim).value(), "not yours");
        // symlink_status looks at the link itself; fs::status would follow it and call a link to
        // the victim a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(save))) << "the target is still a link";
        EXPECT_EQ(engine::ReadFile(save).value(), "{\"money\":1}");
        // This removes a link, not its target. In the second case c.link is the save path, so the
        // file just written goes.
        fs::remove(c.link);
    }
}

// The game reads files from the data folder and the cache, where anything
// may lie: only a regular file of a sensible size is ever read.
TEST_F(FilesTest, ReadTakesOnlyRegularFilesWithinTheCap) {
    fs::path good = Write("good", "0123456789");
    // Reading may follow a link that ends at a regular file, whereas appending refuses one.
    fs::create_symlink(good, TempFolder() / "link-to-good");
    fs::create_directory(TempFolder() / "folder");
    fs::create_symlink("/dev/zero", TempFolder() / "link-to-device");
    {
        // A sparse file just past the default cap costs no disk.
        std::ofstream(TempFolder() / "huge");
        // One byte over the limit is the smallest size that must be refused.
        fs::resize_file(TempFolder() / "huge", engine::kReadFileLimit + 1);
    }
    struct Case {
        const char* name;
        size_t cap;
        std::optional<std::string> bytes;
    };
    // The cap is inclusive: the ten bytes of "good" are read with a cap of 10 and refused with a
    // cap of 9. A refusal gives no value at all, not the first nine bytes.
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
    // Opening a FIFO for reading normally blocks until a writer opens it, so the read gets its own
    // thread. A deferred task would start only inside get(), and wait_for would never report a
    // timeout.
    auto read = std::async(std::launch::async, [&] { return engine::ReadFile(fifo); });
    if (read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        // Let the blocked reader go, so the test ends.
        ::close(::open(fifo.c_str(), O_WRONLY));
        ADD_FAILURE() << "reading a FIFO waited for a writer";
    }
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
    // A refused append could still have touched the link's target, so the target is read as well.
    EXPECT_EQ(engine::ReadFile(victim).value(), "not yours");
}

// A full disk may take the first bytes of an append and refuse the rest:
// the file must end where the last whole line ended, or the next event is
// glued onto half a line.
TEST_F(FilesTest, AnAppendOnAFullDiskAddsAllOfItOrNothing) {
    fs::path disk = TempFolder() / "small";
    fs::create_directories(disk);
    int status = testing_support::InMountNamespace([&] {
        std::string why;
        // Leaves the child at once with a code that the parent turns into a skip; a plain return
        // would look like a pass.
        if (!testing_support::MountTmpfs(disk, "16k", &why)) ::_exit(testing_support::kCannotMakeFault);
        // The log's last block has six bytes left, the disk no block more.
        fs::path log = disk / "events.jsonl";
        // 4089 characters and a newline make 4090 bytes, six short of 4096. The next line has 16
        // bytes, so six fit and ten need a block that the filler has taken.
        const std::string before = std::string(4089, 'x') + "\n";
        ASSERT_TRUE(engine::AppendFile(log, before));
        testing_support::FillDisk(disk / "filler");
        // Past the first lines, which are as they were written.
        auto end = [&] { return engine::ReadFile(log).value().substr(before.size() - 4); };
        std::string error;
        EXPECT_FALSE(engine::AppendFile(log, "{\"name\":\"torn\"}\n", &error));
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_EQ(end(), "xxx\n") << "half a line was left behind";
        fs::remove(disk / "filler");
        EXPECT_TRUE(engine::AppendFile(log, "{\"name\":\"next\"}\n"));
        EXPECT_EQ(end(), "xxx\n{\"name\":\"next\"}\n");
    });
    if (status == testing_support::kCannotMakeFault)
        GTEST_SKIP() << "this machine cannot make the fault (a mount namespace needs CAP_SYS_ADMIN)";
    EXPECT_EQ(status, 0) << "the child's failures are printed above";
}

TEST_F(FilesTest, ALogAtItsBoundBecomesTheOlderGeneration) {
    fs::path victim = Write("victim", "not yours");
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        std::optional<std::string> main, older;  // after the rotation; none: no such file
    };
    // The bound is 10 bytes and inclusive: nine bytes stay, ten move to ".1" and replace the file
    // or link found there. A missing log leaves nothing to do, which still counts as success.
    const Case cases[] = {
        {"under the bound", [&](const fs::path& log) { Write(log.filename(), "123456789"); }, "123456789",
         std::nullopt},
        {"at the bound, over an older generation",
         [&](const fs::path& log) {
             Write(log.filename(), "1234567890");
             Write(log.filename().string() + ".1", "old");
         },
         std::nullopt, "1234567890"},
        {"at the bound, the older generation a link",
         [&](const fs::path& log) {
             Write(log.filename(), "1234567890");
             fs::create_symlink(victim, log.string() + ".1");
         },
         std::nullopt, "1234567890"},
        {"missing", [](const fs::path&) {}, std::nullopt, std::nullopt},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own log and ".1", so what one leaves cannot satisfy the next.
        fs::path log = TempFolder() / ("events" + std::to_string(++n) + ".jsonl");
        c.plant(log);
        std::string error;
        EXPECT_TRUE(engine::RotateWhenFull(log, 10, &error)) << error;
        EXPECT_EQ(fs::exists(fs::symlink_status(log)), c.main.has_value());
        if (c.main) {
            EXPECT_EQ(engine::ReadFile(log), c.main);
        }
        fs::path older = log.string() + ".1";
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(older)), c.older.has_value());
        if (c.older) {
            EXPECT_EQ(engine::ReadFile(older), c.older);
        }
    }
    EXPECT_EQ(engine::ReadFile(victim).value(), "not yours");
}

// The game's folders inside the data folder ("Kiv", "data1", "sys",
// "Avatar/<type>"): a link planted at one of them would take every file the
// game keeps there elsewhere.
TEST_F(FilesTest, TheGamesFoldersAreRealFoldersInsideTheDataFolder) {
    fs::path data = TempFolder() / "data";
    fs::path elsewhere = TempFolder() / "elsewhere";
    fs::create_directories(data);
    fs::create_directories(elsewhere);
    fs::create_symlink(elsewhere, data / "Kiv");
    fs::create_symlink(elsewhere, data / "Avatar");
    fs::create_symlink(TempFolder() / "nowhere", data / "sys");
    Write("data/file", "x");
    // The root itself may be a link; only the part below it must be free of them.
    fs::create_symlink(data, TempFolder() / "data-link");
    struct Case {
        const char* what;
        fs::path root, sub;
        bool made;
        const char* why;  // part of the reason when refused
    };
    // The first case makes the "data1" that the third finds. "Photo/run" needs two levels made in
    // one call, and "Avatar/run" has its link in the middle of the path, not at its end.
    const Case cases[] = {
        {"a new folder", data, "data1", true, ""},
        {"a new folder in a new folder", data, "Photo/run", true, ""},
        {"a folder that is there", data, "data1", true, ""},
        {"the data folder itself a link", TempFolder() / "data-link", "data2", true, ""},
        {"a link to a folder elsewhere", data, "Kiv", false, "is a symlink"},
        {"below a link to a folder elsewhere", data, "Avatar/run", false, "is a symlink"},
        {"a link that leads nowhere", data, "sys", false, "is a symlink"},
        {"a regular file", data, "file", false, "is not a folder"},
        {"a way out", data, "../elsewhere", false, "leaves"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(engine::EnsureFolderWithin(c.root, c.sub, &error), c.made) << error;
        // An empty reason is found in any string, at position 0, so this line tests only the
        // refusals.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        if (c.made) {
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(c.root / c.sub)));
        }
    }
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "a folder was made through a link";
    EXPECT_FALSE(fs::exists(TempFolder() / "nowhere")) << "a dangling link was followed";
}

TEST_F(FilesTest, OnlyStaleTemporariesOfTheNamedFileAreRemoved) {
    // The name has the form of a stale temporary, but it lies one folder up, where the sweep must
    // not reach, not even through the link planted below.
    fs::path victim = Write("victim.tmp-AbC123", "not yours");
    fs::path kiv = TempFolder() / "Kiv";
    fs::create_directories(kiv / "UserInfo.dat.tmp-Dir000");
    fs::create_directories(kiv / "sub");
    const char* stale[] = {"UserInfo.dat.tmp-AbC123", "UserInfo.dat.tmp-000000", "UserInfo.dat.tmp-zzzzzz"};
    // What counts as stale is the file's name, ".tmp-" and exactly six letters or digits. These
    // miss it by their ending, its length, an underscore, another base name or a deeper folder.
    const char* kept[] = {"UserInfo.dat",
                          "UserInfo.dat.bak",
                          "UserInfo.dat.tmp-12345",
                          "UserInfo.dat.tmp-ab_def",
                          "UserInfo.dat.tmp-1234567",
                          "Other.dat.tmp-AbC123",
                          "xUserInfo.dat.tmp-AbC123",
                          "sub/UserInfo.dat.tmp-AbC123"};
    for (const char* name : stale) Write(fs::path("Kiv") / name, "torn");
    for (const char* name : kept) Write(fs::path("Kiv") / name, "kept");
    // Its name matches, as does that of the folder made above, but only regular files are removed.
    fs::create_symlink(victim, kiv / "UserInfo.dat.tmp-Lnk000");

    EXPECT_EQ(engine::RemoveStaleTemporaries(kiv, "UserInfo.dat"), 3);
    for (const char* name : stale) EXPECT_FALSE(fs::exists(kiv / name)) << name;
    for (const char* name : kept) EXPECT_EQ(engine::ReadFile(kiv / name), "kept") << name;
    EXPECT_TRUE(fs::is_symlink(kiv / "UserInfo.dat.tmp-Lnk000"));
    EXPECT_TRUE(fs::is_directory(kiv / "UserInfo.dat.tmp-Dir000"));
    EXPECT_EQ(engine::ReadFile(victim).value(), "not yours");

    // A folder all the game's own (the download cache) loses any file's.
    EXPECT_EQ(engine::RemoveStaleTemporaries(kiv), 2);
    // Without a base name the two files of other names go. Endings of the wrong form and the file
    // in "sub" are not in the count.
    EXPECT_FALSE(fs::exists(kiv / "Other.dat.tmp-AbC123"));
    EXPECT_FALSE(fs::exists(kiv / "xUserInfo.dat.tmp-AbC123"));
    EXPECT_TRUE(fs::is_symlink(kiv / "UserInfo.dat.tmp-Lnk000"));
}

TEST_F(FilesTest, EnsureFolderSaysWhyInsteadOfThrowing) {
    Write("file", "x");
    fs::create_symlink("loop", TempFolder() / "loop");
    struct Case {
        const char* what;
        fs::path folder;
        bool made;
    };
    // The second case finds the "a" that the first made as a parent. 300 characters exceed the 255
    // that common file systems allow in a name, and "loop" points to itself.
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
        // With an error code the check returns false for a loop or an overlong name, where the
        // other overload would throw.
        std::error_code ec;
        EXPECT_EQ(fs::is_directory(c.folder, ec), c.made);
    }
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsWithReason) {
    std::string error;
    // Neither parent folder exists, and the write does not make them.
    EXPECT_FALSE(engine::WriteFileAtomic(TempFolder() / "no" / "such" / "f", "x", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(FilesTest, ReadOfMissingFileIsNone) {
    EXPECT_FALSE(engine::ReadFile(TempFolder() / "nope").has_value());
}

}  // namespace
