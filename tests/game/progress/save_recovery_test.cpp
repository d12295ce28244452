/*
 * Damages, removes or blocks the save files of a player record and checks what loads, what stays
 * on disk and what the next save writes. A load takes the main file, falls back to its .bak and
 * otherwise starts a new player; a change then leaves _needSave set until a frame or ForceSave has
 * written it. Disk faults are made in a child process and mended there, and another test kills a
 * process that does nothing but save. The last tests hand the writing to a separate thread, where
 * a failure shows at ForceSave or on a later frame.
 */
#include <fcntl.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "crash_harness.h"
#include "engine/core/files.h"
#include "game/progress/save_file.h"
#include "progress_fixture.h"
#include "support/fault_fs.h"
#include "varasset/vrecord_json.h"

namespace {

using engine::LogLevel;
using testing_support::ProgressTest;
namespace fs = std::filesystem;

std::string Record(int session, int money) {
    return fmt::format(
        R"({{"lstUserTrainingStat":[],"session":{},"enableSound":false,"money":{},)"
        R"("missionInfo":{{"mission":3,"stage":2,"maxStage":4,"confirm":true,"statusMission":2}}}})",
        session, money);
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
    // Keyed by the bare file name, so tests can ask for "UserInfo.dat" whatever the folder is. A
    // file that cannot be read makes value() throw.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out[e.path().filename()] = engine::ReadFile(e.path()).value();
    return out;
}

class SaveRecoveryTest : public ProgressTest {};

// The main file wins whenever it loads, even beside a corrupt backup: session 7 becomes 8 and
// money stays 700. Otherwise a good backup gives 5 and 400 with a warning that names it, and with
// neither the new player has 1 and 1000.
TEST_F(SaveRecoveryTest, EachDamagedFileIsKeptAsideAndTheLastGoodRecordIsPlayed) {
    const std::string good = Record(7, 700), backup = Record(4, 400);
    const std::optional<std::string> missing;
    // An empty optional plants no file at all, while an empty string plants one of zero length.
    // The garbage case passes its length, 11, because its first byte is a zero that would
    // otherwise end the string.
    struct Case {
        const char* what;
        std::optional<std::string> main, bak;
        int session, money;  // what loads: session already counted up
        bool warnsBackup;
    } cases[] = {
        {"main good, backup good", good, backup, 8, 700, false},
        {"main good, backup corrupt", good, std::string("{\"money\":"), 8, 700, false},
        {"main missing, backup good", missing, backup, 5, 400, true},
        {"main missing, backup missing", missing, missing, 1, 1000, false},
        {"main missing, backup corrupt", missing, std::string("garbage"), 1, 1000, false},
        {"main empty, backup good", std::string(), backup, 5, 400, true},
        {"main empty, backup missing", std::string(), missing, 1, 1000, false},
        {"main truncated, backup good", good.substr(0, good.size() / 2), backup, 5, 400, true},
        {"main truncated, backup corrupt", good.substr(0, 40), std::string(), 1, 1000, false},
        {"main garbage, backup good", std::string("\x00\xff not json", 11), backup, 5, 400, true},
        {"main garbage, backup missing", std::string("not json"), missing, 1, 1000, false},
        {"main wrong shape, backup good", std::string(R"([{"money":5}])"), backup, 5, 400, true},
        {"main wrong member, backup good", std::string(R"({"money":"lots"})"), backup, 5, 400, true},
        {"main wrong member, backup corrupt", std::string(R"({"money":1e99})"), std::string("[]"), 1, 1000,
         false},
    };
    // Every case runs on its own folder and context, so neither files nor loaded state carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = TempFolder() / c.what;
        engine::Context run;
        run.paths().persistentData = folder;
        engine::LogCapture log;
        corelib::Async::Initialize();
        game::UserInfoAsset user("UserInfoAsset");
        fs::create_directories(folder / "Kiv");
        if (c.main) std::ofstream(folder / "Kiv/UserInfo.dat", std::ios::binary) << *c.main;
        if (c.bak) std::ofstream(folder / "Kiv/UserInfo.dat.bak", std::ios::binary) << *c.bak;

        user.Load();
        EXPECT_EQ(user.info().session, c.session);
        EXPECT_EQ(user.info().money, c.money);
        bool warned = log.HasPrefix(LogLevel::Warning, "Save file " + (folder / "Kiv/UserInfo.dat").string());
        bool namesBackup = false;
        for (const auto& w : log.Texts(LogLevel::Warning))
            if (w.find("loaded the backup " + (folder / "Kiv/UserInfo.dat.bak").string()) !=
                std::string::npos)
                namesBackup = true;
        // Checked both ways: a load that did not use the backup must not claim it did.
        EXPECT_EQ(namesBackup, c.warnsBackup);
        if (c.warnsBackup) {
            EXPECT_TRUE(warned);
        }

        // Save twice over: no damaged file may be gone or changed.
        auto clock = std::make_unique<engine::ManualClock>();
        // The raw pointer is taken before the context becomes the owner, so the test can still
        // move time afterwards.
        auto* hand = clock.get();
        run.SetClock(std::move(clock));
        hand->Advance(1);
        run.world().Frame();
        // The first save has to be through before the edit, otherwise the two would merge into one
        // and the rotation into the backup would go untested.
        ASSERT_FALSE(user._needSave);
        user.info().money += 1;
        user.FinishEditValueDirectly();
        hand->Advance(1);
        run.world().Frame();
        auto files = Files(folder / "Kiv");
        for (const auto* bad : {&c.main, &c.bak}) {
            // Skips files that were absent or good in their own place; the rest must be found
            // again. An empty file counts as damaged, so a zero-length copy has to be kept as
            // well.
            if (!*bad || (**bad == good && bad == &c.main) || (**bad == backup && bad == &c.bak)) continue;
            bool kept = false;
            for (const auto& [name, bytes] : files)
                if (name.find(".corrupt-") != std::string::npos && bytes == **bad) kept = true;
            EXPECT_TRUE(kept) << "lost the damaged file " << (bad == &c.main ? "main" : "backup");
        }
        // The second save must hold the edit, for example 401 after the backup was played.
        EXPECT_EQ(varasset::RecordFromJson<game::UserInfo>(files.at("UserInfo.dat")).money, c.money + 1);
        // The backup is always a record that loads (the one saved before, or
        // the good backup it was).
        if (files.count("UserInfo.dat.bak")) {
            EXPECT_NO_THROW(varasset::RecordFromJson<game::UserInfo>(files.at("UserInfo.dat.bak")));
        }
    }
}

// A save that cannot be written keeps the record pending, loses nothing
// that was on disk, and goes through once the disk takes it again.
class SaveFaultTest : public ProgressTest {
protected:
    // breakIt must load the record and get one good save written before it breaks the disk, since
    // the old file is read right after it. Both callbacks return false with a reason when they
    // fail.
    void ExpectRecovers(const std::function<bool(std::string*)>& breakIt,
                        const std::function<bool(std::string*)>& mendIt) {
        // The body runs in a child process, so mounts and changes to the record stay there and
        // only the exit status comes back.
        int status = testing_support::InMountNamespace([&] {
            std::string why;
            // Leaves at once with a status of its own, which the parent turns into a skip instead
            // of a failure.
            if (!breakIt(&why)) ::_exit(testing_support::kCannotMakeFault);
            int before = info().money;
            std::string onDisk = engine::ReadFile(SavePath()).value();
            ASSERT_TRUE(Change(5));
            log_.Clear();
            frame();
            EXPECT_TRUE(log_.HasPrefix(LogLevel::Warning, "Cannot save " + SavePath().string()));
            EXPECT_TRUE(user_._needSave);
            EXPECT_EQ(engine::ReadFile(SavePath()).value(), onDisk) << "the old save must stay whole";
            EXPECT_EQ(info().money, before + 5) << "the game goes on";
            tick(4);  // tried again, still failing
            // The log was cleared before the first failed save, so a second warning proves that
            // the save was tried again.
            EXPECT_GE(log_.Count(LogLevel::Warning), 2);
            ASSERT_TRUE(mendIt(&why)) << why;
            tick(10);
            EXPECT_FALSE(user_._needSave);
            auto saved = varasset::RecordFromJson<game::UserInfo>(engine::ReadFile(SavePath()).value());
            EXPECT_EQ(saved.money, before + 5);
            // The failed tries must not have rotated the files. From a new player's 1000, the main
            // file ends at 1005 and the backup at 1000.
            auto bak = varasset::RecordFromJson<game::UserInfo>(
                engine::ReadFile(SavePath().string() + ".bak").value());
            EXPECT_EQ(bak.money, before);
        });
        if (status == testing_support::kCannotMakeFault)
            GTEST_SKIP() << "this machine cannot make the fault (a mount namespace needs CAP_SYS_ADMIN)";
        EXPECT_EQ(status, 0) << "the child's failures are printed above";
    }
};

TEST_F(SaveFaultTest, FullDisk) {
    fs::path folder = TempFolder() / "small";
    fs::create_directories(folder);
    ctx_.paths().persistentData = folder;
    fs::path filler = folder / "filler";
    ExpectRecovers(
        [&](std::string* why) {
            // The small disk is mounted first, so the load and the first save land on it. It is
            // filled only afterwards, which leaves an old save to protect.
            if (!testing_support::MountTmpfs(folder, "64k", why)) return false;
            user_.Load();
            frame();
            testing_support::FillDisk(filler);
            return true;
        },
        [&](std::string*) { return fs::remove(filler); });
}

TEST_F(SaveFaultTest, ReadOnlyFolder) {
    ExpectRecovers(
        [&](std::string* why) {
            // The good save has to be written while the folder still takes writes.
            user_.Load();
            frame();
            return testing_support::SetReadOnly(SavePath().parent_path(), true, why);
        },
        [&](std::string* why) { return testing_support::SetReadOnly(SavePath().parent_path(), false, why); });
}

// tmpfs when the machine has one: fsync is cheap there, and a process kill
// (not a power cut) is what this shows.
fs::path FastFolder(const fs::path& fallback) {
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards. If it fails, the given folder is used.
    std::string tmpl = "/dev/shm/stickduel-crash-XXXXXX";
    if (fs::is_directory("/dev/shm") && mkdtemp(tmpl.data())) return tmpl;
    return fallback;
}

TEST_F(SaveRecoveryTest, KilledWhileSavingTheRecordAlwaysLoadsTheLastConfirmedSaveOrLater) {
    fs::path folder = FastFolder(TempFolder());
    testing_support::CrashRecord record;
    // A file kept aside counts as a failed load even when the backup could be played: a kill may
    // interrupt a save but must not leave a damaged file behind.
    record.load = [&]() -> std::optional<int64_t> {
        engine::Context run;
        run.paths().persistentData = folder;
        game::UserInfoAsset user("UserInfoAsset");
        user.Load();
        for (const auto& e : fs::directory_iterator(folder / "Kiv"))
            if (e.path().string().find(".corrupt-") != std::string::npos) return std::nullopt;
        return user.info().money;
    };
    record.saveLoop = [&](const auto& confirm) {
        engine::Context run;
        run.paths().persistentData = folder;
        game::UserInfoAsset user("UserInfoAsset");
        user.Load();
        // Has no way out; the kill ends it.
        for (;;) {
            corelib::ApiSystem::Execute<bool>("changeUserMoney", 1);
            // Money is confirmed only after ForceSave reports success, so a later load must find
            // at least that amount.
            if (user.ForceSave()) confirm(user.info().money);
        }
    };
    auto out = testing_support::KillWhileSaving(record, 1000, 4242);
    fs::remove_all(folder);
    EXPECT_EQ(out.lost, 0) << out.firstFault;
    EXPECT_EQ(out.rolledBack, 0) << out.firstFault;
    // A new player starts at 1000 and each round adds 1, so more than 2000 means over a thousand
    // rounds were run between the kills.
    EXPECT_GT(out.lastMoney, 2000) << "the kills did not land while saving";
}

// The game's own way of saving: the writes go to the record file's writer
// thread, so a frame never waits on the disk.
class SaveOffFrameTest : public ProgressTest {
protected:
    // The switch belongs to the class, not to one file object, so the destructor has to turn it
    // back or later tests would write on the other thread too.
    SaveOffFrameTest() { game::SaveFile::WriteOffFrame(true); }
    ~SaveOffFrameTest() override { game::SaveFile::WriteOffFrame(false); }

    int SavedMoney(const std::string& file) {
        return varasset::RecordFromJson<game::UserInfo>(engine::ReadFile(file).value()).money;
    }
};

TEST_F(SaveOffFrameTest, TheNewestRecordReachesTheDiskAndAFailedWriteIsWarnedAndTriedAgain) {
    user_.Load();
    frame();
    ASSERT_TRUE(user_.ForceSave());
    int start = info().money;
    for (int amount : {5, 7}) {
        ASSERT_TRUE(Change(amount));
        frame();  // each change hands the writer a newer record
    }
    ASSERT_TRUE(user_.ForceSave());  // waits until it is on disk
    // Both changes are in the file: 5 + 7 = 12.
    EXPECT_EQ(SavedMoney(SavePath()), start + 12);
    // Only a lower bound, as the test does not fix which of the earlier records the writer left in
    // the backup.
    EXPECT_GE(SavedMoney(SavePath().string() + ".bak"), start) << "the backup is a good earlier record";

    // The folder turns into a file: no write can succeed.
    fs::path folder = SavePath().parent_path();
    // With a plain file where the folder should be, writes fail even for root, so unlike the
    // read-only test this one needs no mount namespace.
    fs::remove_all(folder);
    std::ofstream(folder) << "in the way";
    ASSERT_TRUE(Change(1));
    log_.Clear();
    EXPECT_FALSE(user_.ForceSave());
    EXPECT_TRUE(log_.HasPrefix(LogLevel::Warning, "Cannot save " + SavePath().string()));
    EXPECT_TRUE(user_._needSave) << "kept pending";
    EXPECT_EQ(info().money, start + 13) << "the game goes on";

    // Only the obstacle is removed; the save has to bring the folder back by itself.
    fs::remove(folder);
    tick(2);  // the try a second later goes to the writer again
    ASSERT_TRUE(user_.ForceSave());
    EXPECT_TRUE(log_.Has(LogLevel::Info, "Saved " + SavePath().string() + " again"));
    EXPECT_FALSE(user_._needSave);
    EXPECT_EQ(SavedMoney(SavePath()), start + 13);
}

// ForceSave is not called after the change, so the failure can only be noticed by the frames that
// follow.
TEST_F(SaveOffFrameTest, AFailedWriteFoundAPassLaterIsMetTheSameWay) {
    user_.Load();
    frame();
    ASSERT_TRUE(user_.ForceSave());
    fs::path folder = SavePath().parent_path();
    fs::remove_all(folder);
    std::ofstream(folder) << "in the way";
    log_.Clear();
    ASSERT_TRUE(Change(3));
    // The writer runs beside the frames; its outcome is looked at on a later
    // pass (bounded by real time, not game time).
    for (int i = 0; i < 2000 && !log_.HasPrefix(LogLevel::Warning, "Cannot save "); ++i) {
        frame();
        // Up to 2000 rounds of at least a millisecond give the writer about two seconds; the loop
        // ends early once the warning is there, and the check below fails if it never comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(log_.HasPrefix(LogLevel::Warning, "Cannot save " + SavePath().string()));
    EXPECT_TRUE(user_._needSave);
}

}  // namespace
