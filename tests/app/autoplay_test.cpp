// The bot playing the built game headless: runs replay byte for byte from
// their seed, step and date, and another seed plays another game; on a
// record that is corrupt or from a later version, or with a config server
// answering garbage, the game's own recovery runs and the bot plays on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;

class AutoplayTest : public GameBinaryTest {
protected:
    AutoplayTest() : GameBinaryTest("autoplay") {}

    // The files a run leaves that must replay: the record and the analytics.
    std::map<std::string, std::string> Played(const std::string& folder, const std::string& seed) {
        data_ = temp_ / folder;
        Outcome run =
            Play(900, {"--autoplay", "--seed", seed, "--fixed-dt", "0.05", "--clock", "2027-01-01 10:00:00"});
        EXPECT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_NE(run.log.find("autoplay: tap"), std::string::npos) << run.log;
        std::map<std::string, std::string> files;
        for (const char* name :
             {"Kiv/UserInfo.dat", "analytics.jsonl", "analytics_user.json", "attribution.jsonl"})
            files[name] = ReadText(data_ / name);
        return files;
    }
};

TEST_F(AutoplayTest, ARunReplaysByteForByteFromItsSeedStepAndDate) {
    auto first = Played("first", "7");
    auto again = Played("again", "7");
    for (auto& [name, text] : first) {
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(text, again[name]) << name << " differs between two runs of one seed";
    }
}

TEST_F(AutoplayTest, AnotherSeedPlaysAnotherGame) {
    auto seven = Played("seven", "7");
    auto eight = Played("eight", "8");
    EXPECT_NE(seven["Kiv/UserInfo.dat"], eight["Kiv/UserInfo.dat"]) << "the seed changed nothing the bot did";
}

TEST_F(AutoplayTest, OnBadInputTheGamesOwnRecoveryRunsAndTheBotPlaysOn) {
    using nlohmann::json;
    // A record a later version of the game wrote: fields this one does not
    // know, and stamps far ahead of the clock.
    auto later = [] {
        json stats = json::array();
        for (const char* type : {"exercise", "speed", "ability"})
            stats.push_back(
                {{"trainingId", "shoot"}, {"type", type}, {"level", 3}, {"times", 0}, {"rarity", 7}});
        return json{
            {"formatVersion", 42},
            {"lstUserTrainingStat", {{{"trainingId", "shoot"}, {"unlock", true}, {"lstUserStat", stats}}}},
            {"session", 900},
            {"statusTutorial", 1},
            {"scenaristTutorial", 0},
            {"isShowedRatting", true},
            {"signOutTime", 70000000},                         // hours: the year 9955
            {"ticksFirstOpenTimeStamp", 3000000000000000000},  // the year 9507
            {"money", 400},
            {"lstPet", {{{"id", "dog"}}}},
            {"missionInfo", {{"mission", 1}, {"stage", 2}, {"maxStage", 4}, {"confirm", true}, {"star", 3}}}}
            .dump();
    };
    struct Case {
        const char* what;
        std::string record;  // "" for a new player
        bool garbageServer;
        std::string recovery;  // a line the game's recovery logs
    };
    // The later version's record is repaired as any record is: the training
    // it lacks is added, and a sign-out ahead of the clock owes no idle reward.
    const Case cases[] = {
        {"a corrupt record", "{\"lstUserTrainingStat\": [{\"trainingId\": \"shoot\", \x01\x02", false,
         ".corrupt-"},
        {"a record from a later version", later(), false, "Game event: GE_Mainbase"},
        {"tables and settings answered with garbage", "", true, "Remote config is not a key/value object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data_ = temp_ / c.what;
        if (!c.record.empty()) Plant(Record(), c.record);
        std::vector<std::string> args{"--autoplay", "--seed", "5", "--fixed-dt", "0.1", "--until", "1-3"};
        std::optional<ConfigServer> server;
        if (c.garbageServer) {
            fs::path garbage = temp_ / "garbage";
            fs::create_directories(garbage);
            for (const std::string& table : AuthoredTableFiles())
                Plant(garbage / table, "\x89PNG\r\n\x1a\n\x00\x00garbage\t\t\t\n{\"[" + table + "\n");
            Plant(garbage / "settings.json", "[1, 2, {\"timeOffReward\": \"soon\"}");
            server.emplace(garbage, temp_, "garbage");
            ASSERT_FALSE(server->base().empty()) << "the config server did not come up";
            args.insert(args.end(), {"--config-url", server->base(), "--remote-config-url",
                                     server->base() + "settings.json"});
        }
        Outcome run = Play(200000, args);
        EXPECT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_TRUE(Contains(run.log, c.recovery)) << run.log.substr(0, 6000);
        EXPECT_TRUE(Contains(run.log, "The run reached 1-3"))
            << run.log.substr(run.log.size() > 6000 ? run.log.size() - 6000 : 0);
        json saved = json::parse(ReadText(Record()), nullptr, false);
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved["lstUserTrainingStat"].size(), 2u);
        if (c.garbageServer) EXPECT_TRUE(CachedFiles().empty()) << "garbage was cached";
    }
}

}  // namespace
