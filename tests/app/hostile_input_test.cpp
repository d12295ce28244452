// The game binary against what a player's machine or the network may hand
// it: command lines it must refuse, data folders it cannot use, files in the
// save folder that are no record or are links planted to redirect a write,
// and JSON nested deep enough to break the stack. Each case either stops the
// start with one message and status 2, or is a warning and the game plays on;
// none crashes, hangs or writes outside the data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;

constexpr long kFramesToFirstEvent = 60;  // past the start-up's first game event

// The money of a saved record's text; -1 when it names none.
long Money(const std::string& record) {
    static const std::regex money("\"money\":([0-9]+)");
    std::smatch m;
    return std::regex_search(record, m, money) ? std::stol(m[1].str()) : -1;
}

// `base`/ddd.../ddd, exactly `length` characters long, in components no
// longer than a file name may be.
fs::path PathOfLength(const fs::path& base, size_t length) {
    std::string path = base.string();
    while (path.size() < length)
        path += "/" + std::string(std::min<size_t>(200, length - path.size() - 1), 'd');
    return path;
}

// Every path under `folder` with its last change and what it holds (a
// folder's names): a second game that wrote, added or appended anything
// changes it.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        auto changed = fs::last_write_time(entry.path()).time_since_epoch().count();
        files[entry.path().string()] =
            std::to_string(changed) + "\n" + (entry.is_regular_file() ? ReadText(entry.path()) : "");
    }
    return files;
}

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Deep enough to overflow any stack a recursive JSON writer runs on.
const std::string kDeep = Nested(80'000);

class HostileInputTest : public GameBinaryTest {
protected:
    HostileInputTest() : GameBinaryTest("hostile") {
        // Should a case reach the default data folders, they are the test's.
        ::setenv("XDG_DATA_HOME", (temp_ / "xdg-data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (temp_ / "xdg-cache").c_str(), 1);
    }
    ~HostileInputTest() override {
        std::error_code ec;
        fs::permissions(temp_ / "locked", fs::perms::owner_all, ec);
    }
};

TEST_F(HostileInputTest, ABadCommandLineOrAnUnusableDataFolderStopsTheStartWithStatusTwo) {
    Plant(temp_ / "a-file", "not a folder");
    ASSERT_EQ(::mkfifo((temp_ / "log.fifo").c_str(), 0644), 0);
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the message must mention
    };
    std::vector<Case> cases = {
        {{"--fixed-dt", "nan"}, "--fixed-dt \"nan\""},
        {{"--fixed-dt", "inf"}, "--fixed-dt \"inf\""},
        {{"--fixed-dt", "0.5s"}, "--fixed-dt \"0.5s\""},
        {{"--frames", ""}, "--frames \"\""},
        {{"--frames", "0"}, "--frames \"0\""},
        {{"--frames", "18446744073709551616"}, "--frames \"18446744073709551616\""},
        {{"--screenshot", (temp_ / "shot.png").string(), "--screenshot-frame", "99999999999999999999"},
         "--screenshot-frame"},
        {{"--seed", ""}, "--seed \"\""},
        {{"--seed", "-1"}, "--seed \"-1\""},
        {{"--seed", "4294967296"}, "--seed \"4294967296\""},
        {{"--clock", "tomorrow"}, "--clock \"tomorrow\""},
        {{"--clock", "2026-02-30 10:00:00"}, "--clock \"2026-02-30 10:00:00\""},
        {{"--clock", "2026-12-24 24:00:00"}, "--clock \"2026-12-24 24:00:00\""},
        {{"--clock", "1969-12-31 23:59:59"}, "--clock \"1969-12-31 23:59:59\""},
        {{"--clock", "2026-12-24T10:00:00"}, "--clock \"2026-12-24T10:00:00\""},
        {{"--clock", " 2026-12-24 10:00:00"}, "--clock"},
        // Past the last second the clock holds (nanoseconds from 1970 in 64 bits).
        {{"--clock", "2262-04-11 23:47:17"}, "from 1970-01-01 00:00:00 to 2262-04-11 23:47:16"},
        {{"--clock", "9999-12-31 23:59:59"}, "--clock \"9999-12-31 23:59:59\""},
        {{"--until", "2"}, "--until \"2\""},
        {{"--until", "0-1"}, "--until \"0-1\""},
        {{"--until", "1-2x"}, "--until \"1-2x\""},
        {{"--play-report", ""}, "--play-report needs a name"},
        {{"--screenshot", ""}, "--screenshot needs a name"},
        {{"--log-file", ""}, "--log-file needs a name"},
        {{"--log-file", (temp_ / "no-such-folder" / "game.log").string()}, "No such file or directory"},
        {{"--log-file", temp_.string()}, "Is a directory"},
        {{"--log-file", "/dev/full"}, "No space left on device"},
        // Nobody reads it: opened for writing, it would wait for ever.
        {{"--log-file", (temp_ / "log.fifo").string()}, "No such device or address"},
        {{"--data-dir", ""}, "--data-dir needs a name"},
        {{"--data-dir", (temp_ / "a-file").string()}, "is not a folder"},
        {{"--data-dir", (temp_ / "a-file" / "data").string()}, "the data folder is unusable"},
        {{"--data-dir", (temp_ / std::string(300, 'K')).string()}, "File name too long"},
        // The folder itself may be made, but not the files the game keeps in it.
        {{"--data-dir", PathOfLength(temp_, 4060).string()}, "is too long for the game's files"},
        {{"--data-dir", PathOfLength(temp_, 4095).string()}, "is too long for the game's files"},
    };
    // Permissions bind every user but root.
    if (geteuid() != 0) {
        fs::create_directory(temp_ / "locked");
        fs::permissions(temp_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({{"--data-dir", (temp_ / "locked" / "data").string()}, "Permission denied"});
        cases.push_back({{"--data-dir", (temp_ / "locked").string()}, "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        auto has = [&](const char* option) {
            return std::find(c.args.begin(), c.args.end(), option) != c.args.end();
        };
        std::vector<std::string> args{"--headless"};
        if (!has("--data-dir")) args.insert(args.end(), {"--data-dir", data_.string()});
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A case that gets past the command line ends on its own.
        if (!has("--frames")) args.insert(args.end(), {"--frames", "5"});
        Outcome run = Run(args);
        EXPECT_TRUE(Exited(run.status, 2)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.err, c.named)) << run.err;
        EXPECT_FALSE(fs::exists(data_)) << "a refused start made the data folder";
        EXPECT_FALSE(fs::exists(temp_ / "xdg-data")) << "a refused start made the default data folder";
        EXPECT_FALSE(fs::exists(temp_ / "no-such-folder")) << "the log file's folder was made";
        EXPECT_FALSE(fs::exists(PathOfLength(temp_, 200))) << "a data folder too long was made";
    }
}

TEST_F(HostileInputTest, ADataFolderAsLongAsTheGamesFilesAllowKeepsEveryFile) {
    // The longest data folder path the start-up takes: every file the game
    // makes in it, down to the temporary files of its writes, must be made.
    data_ = PathOfLength(temp_, 4095 - 146);
    Outcome run = Play(kFramesToFirstEvent);
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_FALSE(Contains(run.log, "Cannot")) << run.log;
    EXPECT_FALSE(Contains(run.log, "cannot")) << run.log;
    EXPECT_EQ(Money(ReadText(Record())), 1000) << "no new player's record saved";
}

TEST_F(HostileInputTest, WithoutAHomeFolderTheStartIsRefusedUnlessADataFolderIsNamed) {
    // Run from a folder of its own: data put beside the game would show there.
    runFolder_ = temp_ / "started-in";
    fs::create_directories(runFolder_);
    struct Case {
        const char* what;
        const char* home;     // nullptr: not set
        const char* xdgData;  // nullptr: not set
    };
    const Case cases[] = {
        {"HOME not set", nullptr, nullptr},
        {"HOME empty", "", nullptr},
        {"HOME relative", "home", nullptr},
        // The XDG rules say a relative folder is to be ignored.
        {"HOME not set, XDG_DATA_HOME relative", nullptr, "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv home("HOME", c.home), xdgData("XDG_DATA_HOME", c.xdgData);
        Outcome run = Run({"--headless", "--frames", "5"});
        EXPECT_TRUE(Exited(run.status, 2)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_EQ(Count(run.err, "\n"), 1) << run.err;
        EXPECT_TRUE(Contains(run.err, "--data-dir")) << run.err;
        EXPECT_TRUE(fs::is_empty(runFolder_)) << "the start made something where it was started";
    }
    {
        ScopedEnv home("HOME", nullptr), xdgData("XDG_DATA_HOME", nullptr);
        Outcome run = Run({"--headless", "--frames", "5", "--data-dir", data_.string()});
        EXPECT_TRUE(Exited(run.status, 0)) << "a named data folder needs no home\n" << run.err;
        EXPECT_TRUE(fs::is_directory(data_));
    }
    // With a home, a relative XDG_DATA_HOME is passed over for it.
    ScopedEnv home("HOME", (temp_ / "home").c_str()), xdgData("XDG_DATA_HOME", "data");
    Outcome run = Run({"--headless", "--frames", "5"});
    EXPECT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_TRUE(fs::is_directory(temp_ / "home" / ".local" / "share" / "stickduel"));
    EXPECT_TRUE(fs::is_empty(runFolder_)) << "the data went where the game was started";
}

TEST_F(HostileInputTest, TheClockAtItsLastSecondStandsStillInsteadOfWrapping) {
    // Two minutes of play and the daily reminders, days ahead, from the
    // last second the clock holds: 2262-04-11 23:47:16 is hour 2562047.
    Outcome run = Play(120, {"--clock", "2262-04-11 23:47:16", "--fixed-dt", "1"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    std::string record = ReadText(Record());
    EXPECT_TRUE(Contains(record, "\"signOutTime\":2562047")) << record.substr(0, 400);
    // The reminders, due days ahead, are due at once on a clock that stands
    // still, and are never planned for 1677.
    std::string reminders = ReadText(data_ / "notifications.json");
    EXPECT_FALSE(Contains(reminders, "1677-")) << reminders;
    std::string analytics = ReadText(data_ / "analytics.jsonl");
    EXPECT_TRUE(Contains(analytics, "\"time\":\"2262-04-11T23:47:16Z\"")) << analytics.substr(0, 400);
    EXPECT_FALSE(Contains(analytics, "1677-")) << analytics.substr(0, 400);
}

TEST_F(HostileInputTest, OneGameAtATimePlaysOnADataFolderAndAKilledOneHoldsItNoLonger) {
    // Windowed without a display, the game plays offscreen: a window of its
    // own or not, each kind of run holds the folder.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    struct Mode {
        const char* what;
        std::vector<std::string> args;
    };
    const Mode headless{"headless", {"--headless"}}, windowed{"windowed", {}};
    for (auto [first, second] : {std::pair{headless, windowed}, std::pair{windowed, headless}}) {
        SCOPED_TRACE(std::string(first.what) + " game, then a " + second.what + " one");
        fs::remove_all(data_);
        fs::path firstLog = temp_ / (std::string(first.what) + "-then-" + second.what + ".log");
        std::vector<std::string> args = first.args;
        args.insert(args.end(), {"--data-dir", data_.string(), "--log-file", firstLog.string()});
        ChildProcess game(STICKDUEL_GAME, args, temp_ / "first.out", temp_ / "first.err");
        ASSERT_TRUE(WaitFor([&] { return !FirstGameEvent(ReadText(firstLog)).empty(); }, runTimeout_))
            << ReadText(firstLog) << game.Err();
        // Held still, the first game changes nothing while the second runs.
        ASSERT_TRUE(game.Pause());
        auto before = Snapshot(data_);
        args = second.args;
        args.insert(args.end(), {"--data-dir", data_.string(), "--frames", "60"});
        Outcome run = Run(args);
        EXPECT_TRUE(Exited(run.status, 2)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.err, "stickduel is already running with data in " + data_.string()))
            << run.err;
        auto after = Snapshot(data_);
        for (const auto& [file, was] : before) EXPECT_EQ(after[file], was) << file << " was changed";
        EXPECT_EQ(after.size(), before.size()) << "the second game added files";
        game.Resume();
        game.Signal(SIGTERM);
        auto ended = game.Wait(runTimeout_);
        EXPECT_TRUE(Exited(ended, 0)) << DescribeStatus(ended) << "\n" << game.Err();
    }
    // The kernel lets go of a dead game's hold, however it died.
    fs::path firstLog = temp_ / "killed.log";
    ChildProcess killed(STICKDUEL_GAME,
                        {"--headless", "--data-dir", data_.string(), "--log-file", firstLog.string()},
                        temp_ / "killed.out", temp_ / "killed.err");
    ASSERT_TRUE(WaitFor([&] { return !FirstGameEvent(ReadText(firstLog)).empty(); }, runTimeout_));
    killed.Signal(SIGKILL);
    ASSERT_TRUE(killed.Wait(runTimeout_));
    Outcome run = Play(kFramesToFirstEvent);
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_TRUE(Contains(run.log, "Game event: GE_")) << run.log;
}

TEST_F(HostileInputTest, ASaveFolderThatCannotBeMadeIsAWarningAndTheGamePlaysOnWithoutSaving) {
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        {"Kiv is a symlink loop", [&] { fs::create_symlink("Kiv", Kiv()); }},
        {"Kiv is a regular file", [&] { Plant(Kiv(), "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data_);
        fs::create_directories(data_);
        c.plant();
        Outcome run = Play(kFramesToFirstEvent);
        ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.log, "Game event: GE_Storyline")) << "stuck on the loading screen\n"
                                                                   << run.log;
        EXPECT_TRUE(Contains(run.log, "Cannot save " + Record().string())) << run.log;
        EXPECT_TRUE(Contains(run.log, "stickduel stopped")) << run.log;
    }
}

TEST_F(HostileInputTest, ASaveThatIsNoRecordIsKeptAsideUnreadAndANewPlayerStarts) {
    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const Case cases[] = {
        // Opening a FIFO for reading waits for a writer that never comes.
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(Record().c_str(), 0644), 0); }},
        // Costs no disk, but read whole it is 6 GB of memory.
        {"a 6 GB sparse file",
         [&] {
             Plant(Record(), "");
             fs::resize_file(Record(), 6ull << 30);
         }},
        {"a record with a member nested 80000 levels deep",
         [&] { Plant(Record(), R"({"money":4321,"deep":)" + kDeep + "}"); }},
        {"a folder", [&] { fs::create_directories(Record()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data_);
        fs::create_directories(Kiv());
        c.plant();
        Outcome run = Play(kFramesToFirstEvent);
        ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.log, "Save file " + Record().string() + " does not load; kept as"))
            << run.log;
        EXPECT_TRUE(Contains(run.log, "Game event: GE_Storyline")) << run.log;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Record())));
        std::string record = ReadText(Record());
        EXPECT_TRUE(Contains(record, "\"money\":1000"))
            << "not a new player's record: " << record.substr(0, 200);
    }
}

TEST_F(HostileInputTest, LinksPlantedInTheSaveFolderAreNeverWrittenThrough) {
    const std::string returning = R"({"money":4321,"missionInfo":{"confirm":true}})";
    struct Case {
        const char* what;
        fs::path link;     // planted, leading to the victim
        std::string kept;  // what the victim holds, and must still hold
    };
    const Case cases[] = {
        {"a link at the old temporary name", Record().string() + ".tmp", "someone else's file"},
        {"a link at the old temporary name of the backup", Record().string() + ".bak.tmp",
         "someone else's file"},
        // A record kept elsewhere and linked in is read, but the new record
        // and its backup are files of the save folder.
        {"the record itself a link", Record(), returning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(data_);
        fs::path victim = temp_ / "victim";
        Plant(victim, c.kept);
        Plant(Record(), returning);
        // Two starts: the second one keeps the first one's record as the backup.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            std::error_code ec;
            fs::remove(c.link, ec);
            fs::create_symlink(victim, c.link);
            Outcome run = Play(kFramesToFirstEvent);
            ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
            EXPECT_EQ(ReadText(victim), c.kept) << "the game wrote through the link";
            for (const fs::path& file : {Record(), fs::path(Record().string() + ".bak")}) {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)))
                    << file << " is no file of its own";
                EXPECT_GE(Money(ReadText(file)), 4321) << file << " is not the returning player's record";
            }
        }
    }
}

// The game's folders inside the data folder linked elsewhere: the save
// folder, the download cache and its index, the portraits. Nothing is read or
// written through such a link, whatever it leads to (a record there stays as
// it is), and the game plays on without keeping that kind of file.
TEST_F(HostileInputTest, AFolderOfTheGameLinkedElsewhereIsNeverWrittenThrough) {
    ConfigServer server(STICKDUEL_TABLES, temp_);
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    const std::string record = R"({"money":4321,"missionInfo":{"confirm":true}})";
    struct Case {
        const char* folder;
        bool leadsNowhere = false;
    };
    const Case cases[] = {{"Kiv"}, {"data1"}, {"sys"}, {"Avatar"}, {"Kiv", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + (c.leadsNowhere ? ", a link that leads nowhere" : ""));
        fs::remove_all(data_);
        fs::create_directories(data_);
        fs::path elsewhere = temp_ / "elsewhere";
        fs::remove_all(elsewhere);
        if (!c.leadsNowhere) {
            Plant(elsewhere / "UserInfo.dat", record);
            Plant(elsewhere / "notes.txt", "someone else's file");
        }
        fs::create_symlink(elsewhere, data_ / c.folder);
        // The cache is written as the tables come in; the record and the
        // portraits within the first frames.
        Outcome run = std::string(c.folder) == "Kiv" || std::string(c.folder) == "Avatar"
                          ? Play(kFramesToFirstEvent)
                          : RunToFirstEvent({"--config-url", server.base()});
        ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.log, "Game event: GE_Storyline")) << run.log;
        EXPECT_TRUE(Contains(run.log, (data_ / c.folder).string() + " is a symlink")) << run.log;
        EXPECT_TRUE(fs::is_symlink(data_ / c.folder)) << "the link was replaced";
        if (c.leadsNowhere) {
            EXPECT_FALSE(fs::exists(elsewhere)) << "a folder was made where the link leads";
        } else {
            std::vector<std::string> names;
            for (const auto& e : fs::recursive_directory_iterator(elsewhere))
                names.push_back(fs::relative(e.path(), elsewhere).string());
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, (std::vector<std::string>{"UserInfo.dat", "notes.txt"}))
                << "written through the link";
            EXPECT_EQ(ReadText(elsewhere / "UserInfo.dat"), record);
        }
    }
}

TEST_F(HostileInputTest, JsonNestedTooDeeplyIsRefusedWhereverItComesFrom) {
    // Served: the remote settings and a table, each deep at one member.
    fs::path served = temp_ / "served";
    fs::create_directories(served);
    for (const auto& entry : fs::directory_iterator(STICKDUEL_TABLES))
        fs::copy_file(entry.path(), served / entry.path().filename());
    Plant(served / "remote.json", R"({"deep":)" + kDeep + "}");
    Plant(served / "training_stat_data.json", "[" + kDeep + "]");
    // In the data folder: the cache index and the notification schedule.
    Plant(data_ / "sys" / "version.json", R"({"files":[],"deep":)" + kDeep + "}");
    Plant(data_ / "notifications.json", R"({"notifications":[],"deep":)" + kDeep + "}");

    ConfigServer server(served, temp_);
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    Outcome run = RunToFirstEvent(
        {"--remote-config-url", server.base() + "remote.json", "--config-url", server.base()});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err.substr(0, 4000);
    EXPECT_TRUE(Contains(run.log, "Game event: GE_Storyline")) << run.log;
    const char* refusals[] = {
        "Remote config is not a key/value object: JSON nested more than 128 levels deep",
        "Invalid version.json!\nJSON nested more than 128 levels deep",
        "Invalid notifications.json, starting empty: JSON nested more than 128 levels deep",
    };
    for (const char* refusal : refusals) {
        EXPECT_TRUE(Contains(run.log, refusal)) << refusal;
    }
    // The deep table was not taken, so it is not in the cache either.
    if (fs::is_directory(data_ / "data1")) {
        for (const auto& entry : fs::directory_iterator(data_ / "data1")) {
            EXPECT_FALSE(entry.path().filename().string().ends_with("training_stat_data.json"));
        }
    }
}

}  // namespace
