// The game binary started on a save planted by someone else (an empty object,
// a build with other member names, numbers no record may hold): the player
// it plays and the files it leaves keep the player's progress.
#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;
using nlohmann::json;

constexpr int kFrames = 40;  // past the start-up's first game event

// A player well into the game, as this game writes it.
json Player(int money) {
    return json::parse(
        R"({"lstUserTrainingStat":[],"session":6,"enableSound":true,"enableVibration":true,)"
        R"("statusTutorial":1,"scenaristTutorial":0,"money":)" +
        std::to_string(money) +
        R"(,"missionInfo":{"mission":3,"stage":2,"maxStage":4,"confirm":true,"statusMission":2}})");
}

class SaveHostileRunTest : public GameBinaryTest {
protected:
    SaveHostileRunTest() : GameBinaryTest("hostile") {}
};

TEST_F(SaveHostileRunTest, APlantedSaveNeverWipesThePlayer) {
    struct Case {
        const char* what;
        std::string main;
        std::optional<json> bak;
        int mission;             // of the record the run played and saved
        long long moneyAtLeast;  // idle income may have paid a little on top
        long long session;
        const char* warning;  // a line the log must hold; none: no range warning at all
    } cases[] = {
        {"an empty object", "{}", Player(4321), 3, 4321, 7,
         "Invalid json for: userinfo\nnot a player record"},
        {"a build with renamed members", R"({"Money":9,"MissionInfo":{"mission":1}})", Player(4321), 3, 4321,
         7, "Invalid json for: userinfo\nnot a player record"},
        {"money at the lowest int", Player(INT_MIN).dump(), std::nullopt, 3, 0, 7,
         "UserInfo.dat: money = -2147483648 is outside 0 to 2147483647; set to 0"},
        {"session at the highest int",
         [] {
             json j = Player(500);
             j["session"] = INT_MAX;
             return j.dump();
         }(),
         std::nullopt, 3, 500, INT_MAX, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data_ = temp_ / c.what;
        const fs::path kiv = Kiv();
        Plant(kiv / "UserInfo.dat", c.main);
        if (c.bak) Plant(kiv / "UserInfo.dat.bak", c.bak->dump());

        Outcome run = Play(kFrames);
        ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        if (c.warning) {
            EXPECT_NE(run.log.find(c.warning), std::string::npos) << run.log;
        } else {
            EXPECT_EQ(run.log.find(" is outside "), std::string::npos) << run.log;
        }

        // Both files on disk are this player, and the planted file is kept.
        for (const char* name : {"UserInfo.dat", "UserInfo.dat.bak"}) {
            SCOPED_TRACE(name);
            json saved = json::parse(ReadText(kiv / name), nullptr, false);
            ASSERT_TRUE(saved.is_object()) << ReadText(kiv / name);
            EXPECT_EQ(saved["missionInfo"]["mission"], c.mission);
            EXPECT_GE(saved["money"].get<long long>(), c.moneyAtLeast);
            EXPECT_GE(saved["money"].get<long long>(), 0);
            EXPECT_EQ(saved["enableSound"], true);
        }
        EXPECT_EQ(json::parse(ReadText(kiv / "UserInfo.dat"))["session"].get<long long>(), c.session);
        if (c.bak) {
            bool kept = false;
            for (const auto& e : fs::directory_iterator(kiv))
                if (e.path().string().find(".corrupt-") != std::string::npos && ReadText(e.path()) == c.main)
                    kept = true;
            EXPECT_TRUE(kept) << "the planted file is kept aside";
        }
    }
}

// A game killed while it wrote leaves the write's temporary beside the file:
// the next start removes those of the game's own files, and nothing else.
TEST_F(SaveHostileRunTest, TemporariesLeftByKilledWritesAreRemovedAtTheNextStart) {
    const fs::path victim = temp_ / "victim";
    Plant(victim, "someone else's file");
    Plant(Record(), Player(4321).dump());
    const std::vector<fs::path> stale = {
        Kiv() / "UserInfo.dat.tmp-AbC123",
        Kiv() / "UserInfo.dat.tmp-0q9Z7x",
        Kiv() / "UserInfo.dat.bak.tmp-Zz0000",
        data_ / "sys" / "version.json.tmp-k3Jd8a",
        data_ / "data1" / "127.0.0.1_x.tsv.tmp-u7Yq1b",
        data_ / "Avatar" / "face" / "avatar_hero.png.tmp-Qw3rTy",
        data_ / "notifications.json.tmp-Mn8b7V",
        data_ / "analytics_user.json.tmp-P0o9I8",
    };
    const std::vector<fs::path> kept = {
        Kiv() / "UserInfo.dat.tmp-notes",  // not the temporaries' pattern
        Kiv() / "notes.txt",
        data_ / "other.json.tmp-AbC123",  // no file of the game's
    };
    for (const fs::path& file : stale) Plant(file, "cut short");
    for (const fs::path& file : kept) Plant(file, "kept");
    fs::create_symlink(victim, Kiv() / "UserInfo.dat.tmp-Lnk000");

    Outcome run = Play(kFrames);
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    for (const fs::path& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept) EXPECT_EQ(ReadText(file), "kept") << file;
    EXPECT_TRUE(fs::is_symlink(Kiv() / "UserInfo.dat.tmp-Lnk000")) << "a link of that name is no temporary";
    EXPECT_EQ(ReadText(victim), "someone else's file");
    EXPECT_GE(json::parse(ReadText(Record()))["money"].get<long long>(), 4321);
}

// A player at every bound the record's load accepts, and the bot playing the
// steps that raise each: the start, wins, adverts of both kinds, the
// campaign's last stage won and continued, idle pay and rewards at the top of
// the money, every stat at the top level while the grown requirements go on.
// Each stays at its bound, and the next start loads the record as it was saved.
TEST_F(SaveHostileRunTest, CountersAtTheirBoundsStayThereThroughPlay) {
    json record = Player(INT_MAX);
    record["missionInfo"] = {{"mission", 1'000'000}, {"stage", 4}, {"maxStage", 4}, {"confirm", true}};
    record["isShowedRatting"] = true;
    record["scenaristTutorial"] = 256;
    for (const char* member : {"session", "nFullAdsShow", "nVideoAdsShow", "totalWin"})
        record[member] = INT_MAX;
    for (const char* training : {"run", "shoot"}) {
        json t = {{"trainingId", training}, {"unlock", true}, {"lstUserStat", json::array()}};
        for (const char* type : {"exercise", "speed", "ability"})
            t["lstUserStat"].push_back(
                {{"trainingId", training}, {"type", type}, {"level", 1'000'000}, {"times", 0}});
        record["lstUserTrainingStat"].push_back(t);
    }
    Plant(Kiv() / "UserInfo.dat", record.dump());

    Outcome run = Play(6000, {"--autoplay", "--seed", "5", "--fixed-dt", "0.1"});
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    const json saved = json::parse(ReadText(Kiv() / "UserInfo.dat"));
    struct Row {
        const char* member;  // a JSON pointer into the record
        long long bound;
        const char* played;  // the log's evidence that the step was played
    } rows[] = {
        {"/session", INT_MAX, "LogEvent: game_launch"},
        {"/totalWin", INT_MAX, "LogEvent: game_play_complete"},
        {"/nFullAdsShow", INT_MAX, "LogEvent: fullads_show_called"},
        {"/nVideoAdsShow", INT_MAX, "LogEvent: videoads_show\n"},
        {"/missionInfo/mission", 1'000'000, "LogEvent: reward_received"},
        {"/missionInfo/stage", 4, "LogEvent: reward_received"},
    };
    auto levels = [](const json& r) {
        std::vector<long long> out;
        for (const json& t : r["lstUserTrainingStat"])
            for (const json& stat : t["lstUserStat"]) out.push_back(stat["level"].get<long long>());
        return out;
    };
    const std::vector<long long> top(6, 1'000'000);
    EXPECT_EQ(levels(saved), top);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        EXPECT_GE(Count(run.log, r.played), 1) << "the step was played";
        EXPECT_EQ(saved.at(json::json_pointer(r.member)).get<long long>(), r.bound);
    }
    EXPECT_GE(saved["money"].get<long long>(), 0);
    EXPECT_LE(saved["money"].get<long long>(), INT_MAX);

    Outcome again = Play(kFrames);
    ASSERT_TRUE(Exited(again.status, 0)) << DescribeStatus(again.status) << "\n" << again.err;
    EXPECT_EQ(again.log.find(" is outside "), std::string::npos) << again.log.substr(0, 4000);
    const json reloaded = json::parse(ReadText(Kiv() / "UserInfo.dat"));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.member);
        EXPECT_EQ(reloaded.at(json::json_pointer(r.member)).get<long long>(), r.bound);
    }
    EXPECT_EQ(levels(reloaded), top);
}

}  // namespace
