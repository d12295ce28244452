// The bot's game killed at random moments (SIGKILL: no quit handler runs)
// and started again on the same folder, over and over: the record always
// loads (never a fresh player), never goes back past what was saved before
// the kill, and the run still reaches its goal. STICKDUEL_CRASH_KILLS sets
// how many kills (20 here, 200 in the soak) and STICKDUEL_CRASH_UNTIL the
// stage the run must reach after them ("1-3" here).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;

// How far a player has got, in an order that only grows while playing:
// mission, stage, wins, then every stat's level and steps.
struct Progress {
    int mission = 0, stage = 0, wins = 0, training = 0;
    auto operator<=>(const Progress&) const = default;
};

std::optional<Progress> ReadProgress(const fs::path& record) {
    auto j = nlohmann::json::parse(ReadText(record), nullptr, false);
    if (!j.is_object() || !j.contains("missionInfo")) return std::nullopt;
    Progress p;
    p.mission = j["missionInfo"].value("mission", 0);
    p.stage = j["missionInfo"].value("stage", 0);
    p.wins = j.value("totalWin", 0);
    for (auto& training : j.value("lstUserTrainingStat", nlohmann::json::array()))
        for (auto& stat : training.value("lstUserStat", nlohmann::json::array()))
            p.training += stat.value("level", 0) * 100 + stat.value("times", 0);
    return p;
}

long long FirstOpen(const fs::path& record) {
    auto j = nlohmann::json::parse(ReadText(record), nullptr, false);
    return j.is_object() ? j.value("ticksFirstOpenTimeStamp", 0LL) : 0;
}

class CrashPlayTest : public GameBinaryTest {
protected:
    CrashPlayTest() : GameBinaryTest("crash") {}
};

TEST_F(CrashPlayTest, KilledAtRandomMomentsTheRecordAlwaysLoadsNeverGoesBackAndTheRunGoesOn) {
    const char* env = std::getenv("STICKDUEL_CRASH_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : 20;
    std::mt19937 random(20261224);
    std::uniform_real_distribution<double> moment(0.3, 1.5);  // seconds of machine time
    std::optional<Progress> saved;
    long long firstOpen = 0;
    int kept = 0;  // kills after which a record was there
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1));
        fs::path log = temp_ / ("kill" + std::to_string(i % 2) + ".log");
        fs::remove(log);
        ChildProcess game(STICKDUEL_GAME,
                          {"--headless", "--autoplay", "--fixed-dt", "0.1", "--seed", std::to_string(i),
                           "--data-dir", data_.string(), "--log-file", log.string()},
                          temp_ / "out.txt", temp_ / "err.txt");
        // The random moment counts from the game scene's start, so a slow
        // machine (a sanitised build on two busy cores) kills as far into
        // the play as a fast one does.
        WaitFor([&] { return !FirstGameEvent(ReadText(log)).empty() || !game.running(); }, runTimeout_);
        std::this_thread::sleep_for(std::chrono::duration<double>(moment(random)));
        game.Signal(SIGKILL);
        auto status = game.Wait(30);
        ASSERT_TRUE(status && WIFSIGNALED(*status)) << DescribeStatus(status) << "\n" << game.Err();
        std::string text = ReadText(log);
        // The record the kill before left was read as it stood.
        EXPECT_FALSE(Contains(text, "Invalid json for")) << text;
        EXPECT_FALSE(Contains(text, ".corrupt-")) << text;
        if (!fs::exists(Record())) {
            ASSERT_FALSE(saved) << "the record is gone";
            continue;  // killed before the first save
        }
        auto now = ReadProgress(Record());
        ASSERT_TRUE(now) << ReadText(Record());
        if (saved) {
            EXPECT_GE(*now, *saved) << "the record went back past its last save";
            // A new player would have a first start of its own.
            EXPECT_EQ(FirstOpen(Record()), firstOpen) << "the record was made anew";
        } else {
            firstOpen = FirstOpen(Record());
        }
        saved = now;
        ++kept;
    }
    EXPECT_GT(kept, 0) << "no run lived long enough to save";
    const char* untilEnv = std::getenv("STICKDUEL_CRASH_UNTIL");
    const std::string until = untilEnv && *untilEnv ? untilEnv : "1-3";
    runTimeout_ = 600;
    Outcome run = Play(4000000, {"--autoplay", "--fixed-dt", "0.1", "--seed", "1", "--until", until});
    EXPECT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_TRUE(Contains(run.log, "The run reached " + until))
        << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    auto end = ReadProgress(Record());
    ASSERT_TRUE(end);
    if (saved) EXPECT_GE(*end, *saved);
}

}  // namespace
