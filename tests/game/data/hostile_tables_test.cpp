// Fetched tables are not trusted: a row whose price, idle income or reward is
// below 0 (a purchase that pays, an income that drains, a win that costs) is
// refused with the row warning, and the table keeps its earlier rows.
#include <functional>

#include "game/data/config_tables.h"
#include "game/data/training_stat_data.h"
#include "tests/support/game_test.h"

namespace {

using engine::LogLevel;

// The tables first load good rows, then each case loads a text with one negative amount into one
// of them. A case passes when the load returns false, exactly one warning names the spot, and the
// earlier rows can still be read. The cases run in order on the same tables, so each relies on the
// refusals before it having changed nothing. A last round with 0 marks the lowest amount that is
// accepted.
class HostileTablesTest : public testing_support::GameTest {};

// Builds the JSON for one training with three stats of two levels each. Only level 2 of speed
// comes from the caller, so a refused value is reported under /data/0/speed/lstStat/1.
std::string StatData(const std::string& speedLevel2) {
    // Level 1 is fixed and valid, which puts the given level at index 1 of the list.
    auto stat = [](const char* type, const std::string& level2) {
        return std::string(R"({"type":")") + type +
               R"(","trainingId":"run","upgradeTimes":3,"lstStat":[{"level":1,"cost":10,"idleMoney":1},)" +
               level2 + "]}";
    };
    // The other two stats get this valid level, so just one value in the text can be at fault and
    // one warning is expected.
    const std::string plain = R"({"level":2,"cost":20,"idleMoney":2})";
    return R"([{"trainingId":"run","exercise":)" + stat("exercise", plain) + R"(,"speed":)" +
           stat("speed", speedLevel2) + R"(,"ability":)" + stat("ability", plain) + "}]";
}

TEST_F(HostileTablesTest, RowsThatPayMoneyBelowZeroAreRefusedAndTheTableKeepsItsRows) {
    game::ListFightInfoAsset fights("FightInfo");
    game::ListGiftConfigAsset gifts("GiftConfig");
    game::ListTrainingStatConfigAsset cost("CostConfig");
    game::ListTrainingStatDataAsset data("ListTrainingStatDataAsset");
    // These rows must load before the cases run; they are what the kept checks look for after each
    // refusal.
    ASSERT_TRUE(fights.FromTSV("m\ts\tscene\tenemy\treward\n1\t1\tw1\t1\t100"));
    ASSERT_TRUE(gifts.FromTSV("stage\treward\n1\t50"));
    ASSERT_TRUE(cost.FromTSV("level\te\ts\ta\n1\t10\t20\t30"));
    ASSERT_TRUE(data.FromJson(StatData(R"({"level":2,"cost":20,"idleMoney":2})")));

    // The load and the check are functions because the tables have four different types and two
    // formats. Both refer to the tables above and run only inside the loop.
    struct Case {
        const char* what;
        std::function<bool()> load;
        const char* warning;  // exact, or the start of it
        // Reads a value or a count that the refused text would have changed, such as the price 10
        // against the refused -10.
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
        {"a stat income that drains",
         [&] { return data.FromJson(StatData(R"({"level":2,"cost":20,"idleMoney":-5})")); },
         "Invalid Json Array format for: listtrainingstatdataasset\n/data/0/speed/lstStat/1/idleMoney: -5 is "
         "below 0\n\n",
         [&] { return data[0].speed.lstStat[1].idleMoney == 2; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the warnings of the earlier cases would add to the count of one expected
        // below.
        log_.Clear();
        EXPECT_FALSE(c.load());
        auto warnings = log_.Texts(LogLevel::Warning);
        EXPECT_EQ(warnings.size(), 1u);
        if (!warnings.empty()) {
            // Only the start is compared, so a case may leave out whatever follows the raw value.
            // The raw value is quoted as it came: the lowest int keeps the space before it.
            EXPECT_EQ(warnings[0].substr(0, std::string(c.warning).size()), c.warning);
        }
        EXPECT_TRUE(c.kept());
    }

    // Nothing is refused at 0 (a free step, a stage that pays nothing).
    log_.Clear();
    // 0 is the edge of the refused range, so a check written as "not above 0" would fail here.
    EXPECT_TRUE(fights.FromTSV("m\ts\tscene\tenemy\treward\n1\t1\tw1\t1\t0"));
    EXPECT_TRUE(gifts.FromTSV("stage\treward\n1\t0"));
    EXPECT_TRUE(data.FromJson(StatData(R"({"level":2,"cost":0,"idleMoney":0})")));
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
