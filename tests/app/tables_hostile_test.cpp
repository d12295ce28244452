// The game binary against hostile table servers: a login page served with
// status 200 for every table, a cache that an earlier build filled with such
// pages, and a server that takes the connection and never answers. The game
// runs headless on a data folder of the test's own; the config server of
// tools/ serves on loopback.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;

constexpr double kTableCap = 8;  // the authored TimeOutTables
constexpr const char* kLoginPage =
    "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n<body>\t<form>Sign in to the network</form>"
    "</body>\n</html>\n";

class TablesHostileTest : public GameBinaryTest {
protected:
    TablesHostileTest() : GameBinaryTest("tables") { runTimeout_ = 90; }
};

TEST_F(TablesHostileTest, ALoginPageIsNeverCachedAndACachePoisonedByOneIsDroppedAndFetchedAgain) {
    const auto tables = AuthoredTableFiles();
    ASSERT_EQ(tables.size(), 14u);
    fs::path portal = temp_ / "portal";
    fs::create_directories(portal);
    for (const std::string& table : tables) std::ofstream(portal / table, std::ios::binary) << kLoginPage;

    {
        ConfigServer login(portal, temp_, "portal");
        ASSERT_FALSE(login.base().empty()) << "the config server did not come up";
        Outcome first = RunToFirstEvent({"--config-url", login.base()});
        ASSERT_TRUE(Exited(first.status, 0)) << DescribeStatus(first.status) << "\n" << first.err;
        EXPECT_EQ(FirstGameEvent(first.log), "GE_Storyline") << first.log;
        EXPECT_TRUE(CachedFiles().empty()) << CachedFiles().size() << " login pages were cached";
    }

    // An earlier build cached the login page for every table and recorded it.
    ConfigServer server(STICKDUEL_TABLES, temp_, "tables");
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    fs::create_directories(data_ / "data1");
    fs::create_directories(data_ / "sys");
    nlohmann::json index = {{"files", nlohmann::json::array()}};
    for (const std::string& table : tables) {
        std::ofstream(data_ / "data1" / server.CacheId(table), std::ios::binary) << kLoginPage;
        index["files"].push_back({{"id", server.CacheId(table)}, {"version", 1}});
    }
    std::ofstream(data_ / "sys" / "version.json", std::ios::binary) << index.dump();

    Outcome second = RunToFirstEvent({"--config-url", server.base()});
    ASSERT_TRUE(Exited(second.status, 0)) << DescribeStatus(second.status) << "\n" << second.err;
    EXPECT_EQ(Count(second.log, "Unexpected content in the cache, dropped and fetched again: "),
              static_cast<int>(tables.size()))
        << second.log;
    auto cached = CachedFiles();
    EXPECT_EQ(cached.size(), tables.size());
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(cached[server.CacheId(table)], ReadText(fs::path(STICKDUEL_TABLES) / table));
    }
}

TEST_F(TablesHostileTest, AServerThatNeverAnswersHoldsTheStartOnlyForTheCap) {
    // A socket that listens and never accepts: the kernel completes each
    // connection, and nothing is ever read or answered.
    SilentPort port(/*listening=*/true);
    ASSERT_EQ(port.error(), "");

    Outcome run = RunToFirstEvent({"--config-url", port.base()});
    port.Close();
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_EQ(FirstGameEvent(run.log), "GE_Storyline") << run.log;
    // Machine time, not the stepped frames' time: the wait is the whole cap.
    EXPECT_GE(run.seconds, kTableCap);
    // Without the cap the fourteen requests hold the start four at a time,
    // each until its HTTP time-outs.
    EXPECT_LT(run.seconds, kTableCap + 15) << run.log;
    EXPECT_NE(
        run.log.find("Tables not loaded within 8 s, keeping the rows they have: PlayerLevel, EnemyLevel, "),
        std::string::npos)
        << run.log;
    EXPECT_TRUE(CachedFiles().empty());
}

// A served story far longer than the authored one: the bot hurries it line
// by line for a hundred seconds of game time, then must still see the
// tutorial's first step through (a tap in the training) rather than switch
// between the trainings for ever.
TEST_F(TablesHostileTest, AThousandLineStoryLeavesTheBotPlayingTheTutorial) {
    fs::path served = temp_ / "long-story";
    fs::create_directories(served);
    for (const std::string& table : AuthoredTableFiles())
        fs::copy_file(fs::path(STICKDUEL_TABLES) / table, served / table);
    std::string story = "mission\ttime\tspeakerIndex\tcontent\tduration";
    for (int line = 0; line < 1000; ++line)
        story += "\n1\t" + std::to_string(line / 10) + "." + std::to_string(line % 10) + "\t" +
                 std::to_string(line % 2) + "\tLine " + std::to_string(line) + ".\t1";
    Plant(served / "story_line.tsv", story);
    ConfigServer server(served, temp_, "long-story");
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";

    // This seed hurries the dialogue rather than skipping it.
    Outcome run = Play(8000, {"--autoplay", "--seed", "2", "--fixed-dt", "0.1", "--until", "1-2",
                              "--config-url", server.base()});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    ASSERT_TRUE(Contains(ReadText(data_ / "analytics.jsonl"),
                         R"("name":"story_line_message_view","parameters":{"finish_tap_box":"1000"})"))
        << "the bot did not go through the served story line by line";
    EXPECT_TRUE(Contains(run.log, "tutorial_minigame2")) << "the tutorial's first step was never done";
    EXPECT_LT(Count(run.log, "/Tab"), 10) << "the bot switched between the trainings instead of tapping";
    EXPECT_TRUE(Contains(run.log, "The run reached 1-2")) << run.log.substr(run.log.size() - 3000);
}

// Served tables the game cannot play: steps per level in the billions (each
// purchase walked them all, a frame of seconds), fighters whose shots take
// nothing off (a duel without end), a price of 0 (a button that opens and
// never buys). Each is refused with its row warning, the authored rows stay
// in play, and the bot plays on from a new player to stage 1-3.
TEST_F(TablesHostileTest, TablesThatCannotBePlayedAreRefusedAndTheGameGoesOn) {
    struct Case {
        const char* file;
        std::string from, to;  // the first `from` in the authored table becomes `to`
        const char* warning;
        int times;  // the warning's count (the two level tables give the same one)
    } cases[] = {
        {"training_stat_data.json", R"("upgradeTimes":3)", R"("upgradeTimes":2147483647)",
         "/data/0/exercise/upgradeTimes: 2147483647 is outside 0 to 100", 1},
        {"player_level.tsv", "2\t180\t36\t", "2\t180\t0\t", "Invalid data at column 2 --> rawData=0", 2},
        {"enemy_level.tsv", "\n1\t90\t36\t", "\n1\t90\t0\t", "Invalid data at column 2 --> rawData=0", 2},
        {"cost_config.tsv", "\n1\t200\t", "\n1\t0\t", "Invalid data at column 1 --> rawData=0", 1},
    };
    fs::path served = temp_ / "served";
    fs::create_directories(served);
    for (const std::string& table : AuthoredTableFiles())
        fs::copy_file(fs::path(STICKDUEL_TABLES) / table, served / table);
    for (const Case& c : cases) {
        std::string text = ReadText(served / c.file);
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.file << " has no " << c.from;
        Plant(served / c.file, text.replace(at, c.from.size(), c.to));
    }
    ConfigServer server(served, temp_, "unplayable");
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    Outcome run = Play(200000, {"--config-url", server.base(), "--autoplay", "--seed", "5", "--fixed-dt",
                                "0.1", "--until", "1-3"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Count(run.log, c.warning), c.times) << run.log.substr(0, 6000);
    }
    EXPECT_EQ(Count(run.log, "Change == 0 ???"), 0);
    EXPECT_TRUE(Contains(run.log, "The run reached 1-3"))
        << run.log.substr(run.log.size() > 6000 ? run.log.size() - 6000 : 0);
}

}  // namespace
