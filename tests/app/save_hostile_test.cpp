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
        const char* warning;  // a line the log must hold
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
         std::nullopt, 3, 500, INT_MAX, "UserInfo.dat: session = 2147483647 is outside 0 to 2147483646"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data_ = temp_ / c.what;
        const fs::path kiv = Kiv();
        Plant(kiv / "UserInfo.dat", c.main);
        if (c.bak) Plant(kiv / "UserInfo.dat.bak", c.bak->dump());

        Outcome run = Play(kFrames);
        ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_NE(run.log.find(c.warning), std::string::npos) << run.log;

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

}  // namespace
