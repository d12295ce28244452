// The whole game as a player's machine runs it: the stickduel binary started
// headless on a data folder of the test's own, its log and saved record read
// back afterwards, and the config server of tools/ serving the authored
// tables on loopback.
#include <gtest/gtest.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;
using nlohmann::json;

// The first game event comes about 25 frames in (the bar alone fills over 22).
// Runs that fetch tables or end by a signal wait for the event instead
// (RunToFirstEvent): requests take real time, headless frames next to none.
constexpr int kFramesToFirstEvent = 40;

class GameRunTest : public GameBinaryTest {
protected:
    GameRunTest() : GameBinaryTest("run") {}

    json ReadRecord() const { return json::parse(ReadText(Record()), nullptr, false); }
    void WriteRecord(const json& record) const { Plant(Record(), record.dump()); }
};

TEST_F(GameRunTest, FirstStartTellsTheStoryThenAReturningPlayerIsGreetedByTheHoursAway) {
    Outcome first = Play(kFramesToFirstEvent);
    ASSERT_TRUE(Exited(first.status, 0)) << DescribeStatus(first.status) << "\n" << first.err;
    EXPECT_EQ(FirstGameEvent(first.log), "GE_Storyline") << first.log;
    json record = ReadRecord();
    ASSERT_TRUE(record.is_object()) << ReadText(Record());
    EXPECT_EQ(record["missionInfo"]["confirm"], true) << "the mission's dialogue confirms it as it opens";
    EXPECT_NEAR(record["signOutTime"].get<int>(), HourNow(), 1);

    // The next starts read the record the game wrote, edited as a player
    // who confirmed the mission's story line and then left for a while.
    struct Case {
        const char* away;
        int hoursAgo;
        const char* event;
    };
    const Case cases[] = {
        {"a hundred hours ago", 100, "GE_IdleReward"},
        {"five hours ago", 5, "GE_IdleReward"},
        {"three hours ago", 3, "GE_Mainbase"},
        {"this hour", 0, "GE_Mainbase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        record["missionInfo"]["confirm"] = true;
        record["signOutTime"] = HourNow() - c.hoursAgo;
        WriteRecord(record);

        Outcome again = Play(kFramesToFirstEvent);
        ASSERT_TRUE(Exited(again.status, 0)) << DescribeStatus(again.status) << "\n" << again.err;
        EXPECT_EQ(FirstGameEvent(again.log), c.event) << again.log;
        record = ReadRecord();
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(record["missionInfo"]["confirm"], true) << "the record read at start was not the one saved";
        EXPECT_NEAR(record["signOutTime"].get<int>(), HourNow(), 1) << "quitting stamps the hour again";
    }
}

TEST_F(GameRunTest, ASignalToQuitEndsAPlayingGameCleanlyWithTheRecordSaved) {
    // SIGHUP is what a closed terminal or an ending desktop session sends.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        // A returning player's record that only says what matters here; the
        // rest of the record takes its defaults.
        WriteRecord({{"signOutTime", HourNow() - 50},
                     {"money", 4321},
                     {"missionInfo", {{"mission", 1}, {"stage", 1}, {"maxStage", 4}, {"confirm", true}}}});

        Outcome run = RunToFirstEvent({}, signal);
        ASSERT_EQ(FirstGameEvent(run.log), "GE_IdleReward") << run.log << run.err;
        ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_NE(run.log.find("stickduel stopped"), std::string::npos) << run.log;
        json record = ReadRecord();
        ASSERT_TRUE(record.is_object()) << ReadText(Record());
        EXPECT_NEAR(record["signOutTime"].get<int>(), HourNow(), 1)
            << "the quit did not stamp the sign-out hour";
        // Idle income may have paid while the game scene ran; nothing took money.
        EXPECT_GE(record["money"].get<int>(), 4321);
    }
}

TEST_F(GameRunTest, TheClockOptionSetsTheDateTheGameStampsAndItRunsOnWithGameTime) {
    // 2030-06-01 12:00:00 UTC is hour 529596 since 1970; 40 frames later it
    // is still that hour, and two game minutes from 11:59:00 reach it too.
    Outcome run = Play(kFramesToFirstEvent, {"--clock", "2030-06-01 12:00:00"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    json record = ReadRecord();
    ASSERT_TRUE(record.is_object()) << ReadText(Record());
    EXPECT_EQ(record["signOutTime"], 529596);

    fs::remove_all(data_);
    run = Play(120, {"--clock", "2030-06-01 11:59:00", "--fixed-dt", "1"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    record = ReadRecord();
    ASSERT_TRUE(record.is_object()) << ReadText(Record());
    EXPECT_EQ(record["signOutTime"], 529596);
}

TEST_F(GameRunTest, WithoutADisplayOrASoundCardTheGameSaysSoInALineEachAndPlaysOffscreen) {
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(var)) saved.emplace_back(var, v), unsetenv(var);
    fs::path log = temp_ / "windowless.log";
    Outcome run = Run({"--data-dir", data_.string(), "--log-file", log.string(), "--frames", "20"});
    for (auto& [k, v] : saved) setenv(k.c_str(), v.c_str(), 1);
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    std::string text = ReadText(log);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("No display (DISPLAY and WAYLAND_DISPLAY are not set): playing offscreen"), 1u) << text;
    EXPECT_LE(count("playing silently"), 1u) << text;
    EXPECT_EQ(count("Audio device"), 0u) << text;
    // No sound or display library printing its own errors on standard error.
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("XDG_RUNTIME_DIR"), std::string::npos) << run.err;
    ASSERT_TRUE(ReadRecord().is_object()) << "the game played and saved";
}

TEST_F(GameRunTest, RemoteSettingsThatAnswerAfterAWhileAreStillApplied) {
    // The settings service answers in 300 ms; the headless frames run
    // unpaced, so the wait must count the machine's time to hear it. A
    // player away two hours sees the main base, unless the remote settings
    // lower the idle reward's threshold to one hour.
    fs::path served = temp_ / "served";
    Plant(served / "remote.json", R"({"timeoffreward": 1})");
    ConfigServer server(served, temp_, "slow", 300);
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    WriteRecord({{"signOutTime", HourNow() - 2},
                 {"missionInfo", {{"mission", 1}, {"stage", 1}, {"maxStage", 4}, {"confirm", true}}}});

    Outcome run = RunToFirstEvent({"--remote-config-url", server.base() + "remote.json"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_TRUE(Contains(run.log, "Fetch completed successfully!")) << run.log;
    EXPECT_EQ(FirstGameEvent(run.log), "GE_IdleReward") << run.log;
    EXPECT_GE(run.seconds, 0.3);
}

TEST_F(GameRunTest, HelpListsTheKeysAndTheDataFolderAndEachOptionOnItsOwnLine) {
    Outcome run = Run({"--help"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status);
    std::string help = ReadText(temp_ / "out.txt");
    for (const char* line :
         {"Space   tap", "1       select the run training", "2       select the shoot training",
          "Escape  close the topmost closable screen", "$XDG_DATA_HOME/stickduel", "~/.local/share/stickduel",
          "--verbose", "stickduel.log"})
        EXPECT_TRUE(Contains(help, line)) << line << "\n" << help;
    // An option's line holds its name, its value and what it does; nothing
    // of the parser's own notes between them.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("--screenshot-frame") == std::string::npos) continue;
        EXPECT_TRUE(Contains(line, "--screenshot-frame N") && Contains(line, "frame --screenshot takes"))
            << line;
    }
    EXPECT_FALSE(Contains(help, "Needs:")) << help;
}

// The terminal shows what needs a look; the data folder's log keeps every
// line, with the texts the game prescribes at their levels.
TEST_F(GameRunTest, TheTerminalShowsWarningsAndErrorsAndTheDataFolderLogKeepsEveryLine) {
    Outcome quiet = Run({"--headless", "--data-dir", data_.string(), "--frames", "30"});
    ASSERT_TRUE(Exited(quiet.status, 0)) << DescribeStatus(quiet.status) << "\n" << quiet.err;
    EXPECT_TRUE(Contains(quiet.err, "warning Nimbus Init successfully!")) << quiet.err;
    for (const char* hidden : {" info ", "Game event:", "LogEvent", "Choice type face to photo!!!"})
        EXPECT_FALSE(Contains(quiet.err, hidden)) << hidden << "\n" << quiet.err;
    std::string log = ReadText(data_ / "stickduel.log");
    for (const char* kept :
         {"info stickduel", "warning Nimbus Init successfully!", "info Fetch completed successfully!",
          "info Choice type face to photo!!!", "info Game event: GE_Storyline", "stickduel stopped"})
        EXPECT_TRUE(Contains(log, kept)) << kept << "\n" << log;

    Outcome verbose = Run({"--headless", "--data-dir", data_.string(), "--frames", "30", "--verbose"});
    ASSERT_TRUE(Exited(verbose.status, 0)) << DescribeStatus(verbose.status) << "\n" << verbose.err;
    EXPECT_TRUE(Contains(verbose.err, "info Game event: GE_")) << verbose.err;
    EXPECT_EQ(Count(ReadText(data_ / "stickduel.log"), "starting (data in"), 2) << "the second run appends";
}

// The data folder's log is bounded: a full file moves to stickduel.1.log,
// that one to stickduel.2.log, and the oldest goes. Only a file of its own
// is written: a link planted in its place is left alone.
TEST_F(GameRunTest, TheDataFolderLogRotatesWhenFullAndIsNeverWrittenThroughALink) {
    const std::string full(4u << 20, 'x');
    Plant(data_ / "stickduel.log", full);
    Plant(data_ / "stickduel.1.log", "older\n");
    Plant(data_ / "stickduel.2.log", "oldest\n");
    Outcome run = Run({"--headless", "--data-dir", data_.string(), "--frames", "5"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_TRUE(ReadText(data_ / "stickduel.1.log") == full) << "the full file moved on";
    EXPECT_EQ(ReadText(data_ / "stickduel.2.log"), "older\n");
    EXPECT_FALSE(fs::exists(data_ / "stickduel.3.log"));
    EXPECT_TRUE(Contains(ReadText(data_ / "stickduel.log"), "starting (data in")) << "a fresh file";

    Plant(temp_ / "elsewhere.txt", "kept\n");
    fs::remove(data_ / "stickduel.log");
    fs::create_symlink(temp_ / "elsewhere.txt", data_ / "stickduel.log");
    run = Run({"--headless", "--data-dir", data_.string(), "--frames", "5"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_TRUE(Contains(run.err, "No log file:")) << run.err;
    EXPECT_EQ(ReadText(temp_ / "elsewhere.txt"), "kept\n");
}

TEST_F(GameRunTest, BadCommandLinesExitWithStatusTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the message must mention
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames", "abc"}, "abc"},
        {{"--frames", "-3"}, "--frames"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--screenshot-frame", "3"}, "--screenshot-frame needs --screenshot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args{"--headless", "--data-dir", data_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome run = Run(args);
        EXPECT_TRUE(Exited(run.status, 2)) << DescribeStatus(run.status);
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(data_)) << "a refused start touched the data folder";
    }
}

TEST_F(GameRunTest, TablesAreFetchedAndCachedThenReadFromTheCacheWhenTheServerIsGone) {
    ConfigServer server(STICKDUEL_TABLES, temp_);
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    const auto tables = AuthoredTableFiles();
    ASSERT_FALSE(tables.empty());

    Outcome first = RunToFirstEvent({"--config-url", server.base()});
    ASSERT_TRUE(Exited(first.status, 0)) << DescribeStatus(first.status) << "\n" << first.err;
    EXPECT_EQ(FirstGameEvent(first.log), "GE_Storyline") << first.log;

    // One cache file per table, named from its URL, holding exactly the
    // served bytes; the index lists every one at the version asked for.
    auto cached = CachedFiles();
    EXPECT_EQ(cached.size(), tables.size());
    json index = json::parse(ReadText(data_ / "sys" / "version.json"), nullptr, false);
    ASSERT_TRUE(index.is_object() && index["files"].is_array()) << ReadText(data_ / "sys" / "version.json");
    std::map<std::string, int> versions;
    for (const auto& f : index["files"]) versions[f.value("id", "")] = f.value("version", -1);
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        auto hit = std::find_if(cached.begin(), cached.end(),
                                [&](const auto& c) { return c.first.ends_with("_" + table); });
        ASSERT_NE(hit, cached.end());
        EXPECT_EQ(hit->second, ReadText(fs::path(STICKDUEL_TABLES) / table));
        EXPECT_EQ(versions[hit->first], 1) << index.dump();
    }
    EXPECT_EQ(versions.size(), tables.size()) << index.dump();

    ASSERT_EQ(server.Stop(), "exit 0");
    Outcome second = RunToFirstEvent({"--config-url", server.base()});
    ASSERT_TRUE(Exited(second.status, 0)) << DescribeStatus(second.status) << "\n" << second.err;
    // The first start opened the mission's dialogue, which confirms it.
    EXPECT_EQ(FirstGameEvent(second.log), "GE_Mainbase") << second.log;
    EXPECT_EQ(Count(second.log, "A cached version [1] with localId <"), static_cast<int>(tables.size()))
        << second.log;
    EXPECT_EQ(Count(second.log, "can not be found"), 0) << second.log;
    EXPECT_EQ(CachedFiles(), cached) << "a start from the cache changed the cache";
}

TEST_F(GameRunTest, APortWhereNothingListensStillStartsOnTheAuthoredTables) {
    // A socket bound but never listening: connections to its port are
    // refused for as long as the test holds it, and no one else can take it.
    SilentPort port(/*listening=*/false);
    ASSERT_EQ(port.error(), "");

    Outcome run = RunToFirstEvent({"--config-url", port.base()});
    port.Close();
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_EQ(FirstGameEvent(run.log), "GE_Storyline") << run.log;
    EXPECT_TRUE(CachedFiles().empty()) << "a refused connection left a file in the cache";
    if (fs::path index = data_ / "sys" / "version.json"; fs::exists(index)) {
        json versions = json::parse(ReadText(index), nullptr, false);
        EXPECT_TRUE(versions.is_object() && versions.value("files", json::array()).empty())
            << versions.dump();
    }
}

}  // namespace
