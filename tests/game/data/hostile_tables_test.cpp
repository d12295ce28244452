// Fetched tables are not trusted: a row whose price, idle income or reward is
// below 0 (a purchase that pays, an income that drains, a win that costs), or
// that the game cannot play (a price of 0, a fighter whose shots take nothing
// off, steps per level or a required level past the campaign's bounds), is
// refused with the row warning, and the table keeps its earlier rows.
#include <functional>

#include "game/data/config_tables.h"
#include "game/data/training_stat_data.h"
#include "tests/support/game_test.h"

namespace {

using engine::LogLevel;

// Adds nothing to the shared fixture, which supplies the log_ that the test below clears and
// reads; the class gives the suite its own name.
class HostileTablesTest : public testing_support::GameTest {};

// Builds the JSON text of a one-row stat table in which just two places vary: the second level of
// "speed" and the step count of "exercise". A bad value therefore shows up at a known path, such
// as /data/0/speed/lstStat/1/cost, where 1 is the zero-based index of level 2. Changing the layout
// here changes the paths the cases expect.
std::string StatData(const std::string& speedLevel2, long long exerciseSteps = 3) {
    // Level 1 is fixed and valid, and level2 is pasted in as raw JSON, so the caller must pass one
    // complete object without a trailing comma.
    auto stat = [](const char* type, const std::string& level2, long long steps) {
        return std::string(R"({"type":")") + type + R"(","trainingId":"run","upgradeTimes":)" +
               std::to_string(steps) + R"(,"lstStat":[{"level":1,"cost":10,"idleMoney":1},)" + level2 + "]}";
    };
    // A valid second level for the two stats not under test, so that a refusal can come only from
    // the caller's arguments.
    const std::string plain = R"({"level":2,"cost":20,"idleMoney":2})";
    return R"([{"trainingId":"run","exercise":)" + stat("exercise", plain, exerciseSteps) + R"(,"speed":)" +
           stat("speed", speedLevel2, 3) + R"(,"ability":)" + stat("ability", plain, 3) + "}]";
}

// Each table first takes one good row, then bad loads are run against the same objects, and at the
// end values right at the accepted bounds are loaded. The good rows are what the "kept" checks
// look for, so their numbers must agree with those checks.
TEST_F(HostileTablesTest, RowsThatPayMoneyBelowZeroAreRefusedAndTheTableKeepsItsRows) {
    game::ListFightInfoAsset fights("FightInfo");
    game::ListGiftConfigAsset gifts("GiftConfig");
    game::ListTrainingStatConfigAsset cost("CostConfig");
    game::ListTrainingStatDataAsset data("ListTrainingStatDataAsset");
    game::ListTrainingStatConfigAsset idle("IdleMoneyConfig");
    game::ListPlayerLevelAsset fighters("EnemyLevel");
    game::ListTrainingRequireAsset require("TrainingRequire");
    // This flag is what separates cost from idle, which has the same type: with it a 0 is refused,
    // while idle, left without it, accepts a row of zeros further down. It is set before the first
    // load.
    cost.prices = true;
    ASSERT_TRUE(fights.FromTSV("m\ts\tscene\tenemy\treward\n1\t1\tw1\t1\t100"));
    ASSERT_TRUE(fighters.FromTSV("level\thp\tpower\tid\n1\t150\t30\tenemy"));
    ASSERT_TRUE(require.FromTSV("m\ts\tid\te\ts\ta\n1\t1\trun\t2\t2\t2"));
    ASSERT_TRUE(gifts.FromTSV("stage\treward\n1\t50"));
    ASSERT_TRUE(cost.FromTSV("level\te\ts\ta\n1\t10\t20\t30"));
    ASSERT_TRUE(data.FromJson(StatData(R"({"level":2,"cost":20,"idleMoney":2})")));

    // The lambdas capture the tables by reference, so cases share state and each relies on the
    // earlier bad loads having changed nothing. Columns in the TSV warnings count from 0: a reward
    // of -100 in the fifth cell is reported as column 4. The raw cell text is quoted as it came,
    // including the leading space before -2147483648.
    struct Case {
        const char* what;
        std::function<bool()> load;
        const char* warning;  // exact, or the start of it
        std::function<bool()> kept;
    } cases[] = {
        {"a fight that takes money for winning",
         [&] { return fights.FromTSV("m\ts\tscene\tenemy\treward\n1\t1\tw1\t1\t100\n1\t2\tw1\t2\t-100"); },
         "Invalid data at column 4 --> rawData=-100", [&] { return fights.Count() == 1; }},
        {"a fight reward of the lowest int",
         [&] { return fights.FromTSV("m\ts\tscene\tenemy\treward\n1\t1\tw1\t1\t -2147483648"); },
         "Invalid data at column 4 --> rawData= -2147483648", [&] { return fights[0].moneyReward == 100; }},
        {"a bonus gift below 0", [&] { return gifts.FromTSV("stage\treward\n1\t50\n2\t-1\textra"); },
         "Invalid data at column 1 --> rawData=-1", [&] { return gifts.Count() == 1; }},
        {"a price below 0", [&] { return cost.FromTSV("level\te\ts\ta\n1\t-10\t20\t30"); },
         "Invalid data at column 1 --> rawData=-10", [&] { return cost[0].arr[0] == 10; }},
        {"a stat price below 0",
         [&] { return data.FromJson(StatData(R"({"level":2,"cost":-10,"idleMoney":2})")); },
         "Invalid Json Array format for: listtrainingstatdataasset\n/data/0/speed/lstStat/1/cost: -10 is "
         "below 0\n\n",
         [&] { return data[0].speed.lstStat[1].cost == 20; }},
        {"a stat price of the lowest int",
         [&] { return data.FromJson(StatData(R"({"level":2,"cost":-2147483648,"idleMoney":2})")); },
         "Invalid Json Array format for: listtrainingstatdataasset\n/data/0/speed/lstStat/1/cost: "
         "-2147483648 is below "
         "0\n\n",
         [&] { return data[0].speed.lstStat[1].cost == 20; }},
        {"a price of 0", [&] { return cost.FromTSV("level\te\ts\ta\n1\t10\t20\t30\n2\t40\t0\t60"); },
         "Invalid data at column 2 --> rawData=0", [&] { return cost.Count() == 1; }},
        {"a fighter whose shots take nothing off",
         [&] { return fighters.FromTSV("level\thp\tpower\tid\n1\t150\t30\tenemy\n2\t180\t0\tenemy"); },
         "Invalid data at column 2 --> rawData=0", [&] { return fighters.Count() == 1; }},
        {"a fighter whose shots heal",
         [&] { return fighters.FromTSV("level\thp\tpower\tid\n1\t150\t-30\te"); },
         "Invalid data at column 2 --> rawData=-30", [&] { return fighters[0].power == 30; }},
        {"a required level past the top",
         [&] { return require.FromTSV("m\ts\tid\te\ts\ta\n1\t1\trun\t2\t1000000\t2"); },
         "Invalid data at column 4 --> rawData=1000000", [&] { return require[0].speed == 2; }},
        {"a required level below 0",
         [&] { return require.FromTSV("m\ts\tid\te\ts\ta\n1\t1\trun\t-1\t2\t2"); },
         "Invalid data at column 3 --> rawData=-1", [&] { return require[0].exercise == 2; }},
        {"steps per level past the most",
         [&] { return data.FromJson(StatData(R"({"level":2,"cost":20,"idleMoney":2})", 2147483647)); },
         "Invalid Json Array format for: listtrainingstatdataasset\n/data/0/exercise/upgradeTimes: "
         "2147483647 "
         "is outside 0 to 100\n\n",
         [&] { return data[0].exercise.upgradeTimes == 3; }},
        {"steps per level below 0",
         [&] { return data.FromJson(StatData(R"({"level":2,"cost":20,"idleMoney":2})", -1)); },
         "Invalid Json Array format for: listtrainingstatdataasset\n/data/0/exercise/upgradeTimes: -1 is "
         "outside 0 to 100\n\n",
         [&] { return data[0].exercise.upgradeTimes == 3; }},
        {"a stat income that drains",
         [&] { return data.FromJson(StatData(R"({"level":2,"cost":20,"idleMoney":-5})")); },
         "Invalid Json Array format for: listtrainingstatdataasset\n/data/0/speed/lstStat/1/idleMoney: -5 is "
         "below 0\n\n",
         [&] { return data[0].speed.lstStat[1].idleMoney == 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the lines of the previous case, so the count of one below belongs to this load
        // alone.
        log_.Clear();
        EXPECT_FALSE(c.load());
        auto warnings = log_.Texts(LogLevel::Warning);
        // A non-fatal check, so the remaining cases still run; the emptiness test after it keeps
        // warnings[0] from being read when nothing was logged.
        EXPECT_EQ(warnings.size(), 1u);
        if (!warnings.empty()) {
            // Compares only as many characters as the expected text has, so a warning may continue
            // after it.
            EXPECT_EQ(warnings[0].substr(0, std::string(c.warning).size()), c.warning);
        }
        // Must run after the load, since it looks at the live table: for the -10 price it expects
        // the 10 loaded at the start.
        EXPECT_TRUE(c.kept());
    }

    // What can be played at its bounds stays: a stage or a level that pays
    // nothing, stat data whose prices the cost table gives, a fighter who
    // starts with no health, steps and required levels at their most.
    log_.Clear();
    EXPECT_TRUE(fights.FromTSV("m\ts\tscene\tenemy\treward\n1\t1\tw1\t1\t0"));
    EXPECT_TRUE(gifts.FromTSV("stage\treward\n1\t0"));
    // 100 is the top of the 0 to 100 range for steps, and a cost of 0 passes here although the
    // cost table refuses it.
    EXPECT_TRUE(data.FromJson(StatData(R"({"level":2,"cost":0,"idleMoney":0})", 100)));
    EXPECT_TRUE(idle.FromTSV("level\te\ts\ta\n1\t0\t0\t0"));
    // Health may be 0 but power may not: 1 is accepted here, where 0 was refused above.
    EXPECT_TRUE(fighters.FromTSV("level\thp\tpower\tid\n1\t0\t1\tenemy"));
    // 999999 is one below the refused 1000000, and 0 is one above the refused -1, so both ends of
    // the range are pinned.
    EXPECT_TRUE(require.FromTSV("m\ts\tid\te\ts\ta\n1\t1\trun\t0\t999999\t0"));
    // Checks lines of every level, so the accepted loads must log nothing at all, not merely no
    // warning.
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
