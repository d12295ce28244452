// Rows of the design tables: column layouts, the cost/idle row's own reader
// and its warnings, and how one bad row makes a whole table keep its rows.
#include "game/data/config_rows.h"

#include <stdexcept>

#include "game/data/config_tables.h"
#include "tests/support/game_test.h"

namespace {

using engine::LogLevel;
using game::TrainingStatConfig;

class ConfigRowsTest : public testing_support::GameTest {};

// Each line goes through FromTSV on its own, with no table around it, so both the result and the
// exact warning text can be checked.
TEST_F(ConfigRowsTest, CostRowReadsExactlyFourUnsignedColumns) {
    struct Case {
        const char* line;
        bool ok;
        const char* warning;  // exact, or none
    };
    // A trailing tab opens a fifth, empty column, and an empty line counts as one empty column,
    // hence lengths 5 and 1. 4294967295 is the largest 32-bit unsigned value, so one more is
    // refused instead of wrapping to 0. Columns are numbered from 0 with the level as column 0, so
    // the x in third place is reported at column 2.
    const Case cases[] = {
        {"1\t10\t20\t30", true, nullptr},
        {" 2 \t 5\t6 \t7\r", true, nullptr},  // white space (and a carriage return) around numbers
        {"4294967295\t0\t0\t0", true, nullptr},
        {"1\t10\t20", false, "Length 3 != 4. Check data UpgradeLevelCost again!!"},
        {"1\t10\t20\t30\t", false, "Length 5 != 4. Check data UpgradeLevelCost again!!"},
        {"", false, "Length 1 != 4. Check data UpgradeLevelCost again!!"},
        {"x\t10\t20\t30", false, "Invalid level --> rawData=x"},
        {"-1\t10\t20\t30", false, "Invalid level --> rawData=-1"},
        {"4294967296\t10\t20\t30", false, "Invalid level --> rawData=4294967296"},
        {"1\t10\tx\t30", false, "Invalid data at column 2 --> rawData=x"},
        {"1\t10\t20\t3.5", false, "Invalid data at column 3 --> rawData=3.5"},
        {"1\t\t20\t30", false, "Invalid data at column 1 --> rawData="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this, warnings of earlier cases would still be in the log and break the exact
        // comparison.
        log_.Clear();
        TrainingStatConfig row;
        EXPECT_EQ(row.FromTSV(c.line), c.ok);
        if (c.warning) {
            // Compares the whole list, so a bad row must warn exactly once, at the first problem
            // found.
            EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        } else {
            EXPECT_TRUE(log_.Lines().empty());
        }
    }
    TrainingStatConfig row;
    ASSERT_TRUE(row.FromTSV("1\t10\t20\t30"));
    EXPECT_EQ(row.level, 1u);
    // The level is kept apart from the prices: arr[0] is the second column of the line.
    EXPECT_EQ(row.arr, (std::vector<uint32_t>{10, 20, 30}));
    // Since the reader takes exactly four columns, a trailing tab here would make a row that
    // cannot be read back.
    EXPECT_EQ(row.ToTSV(), "1\t10\t20\t30");  // no trailing tab, unlike the other rows
}

TEST_F(ConfigRowsTest, OneBadCostRowKeepsTheWholeTable) {
    game::ListTrainingStatConfigAsset table("CostConfig");
    // The first line is the header and is not counted, which leaves two rows.
    ASSERT_TRUE(table.FromTSV("level\te\ts\ta\n1\t10\t20\t30\n2\t11\t21\t31"));
    ASSERT_EQ(table.Count(), 2);
    // The first row is good and carries new prices, the second is a column short. The good row in
    // front is what would show a table being replaced piece by piece.
    EXPECT_FALSE(table.FromTSV("level\te\ts\ta\n1\t50\t60\t70\n2\t10\t20"));
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Length 3 != 4. Check data UpgradeLevelCost again!!"));
    ASSERT_EQ(table.Count(), 2);
    // Still 10 from the first load, not 50: rows are taken over only once all of them have been
    // read.
    EXPECT_EQ(table[0].arr[0], 10u);
}

// Each row reads its leading columns in order, ignores extra ones, and
// writes the same fields back, each followed by a tab.
template <class Row>
std::string RoundTrip(const std::string& line, bool* ok) {
    // Every instance of this template has the same signature, so different row types fit the one
    // function pointer in the case table below.
    Row row;
    *ok = row.FromTSV(line);
    // A rejected row is not written out, as its fields may be only partly filled.
    return *ok ? row.ToTSV() : std::string();
}

TEST_F(ConfigRowsTest, RowsReadTheirColumnsAndWriteThemBack) {
    struct Case {
        const char* name;
        std::string (*roundTrip)(const std::string&, bool*);
        const char* line;
        const char* written;  // none: rejected
    };
    // Text columns keep their spaces, as " x " shows, and the extra column is dropped on writing.
    // The \\n in the story line is a backslash and an n, two characters that pass through
    // unchanged. With the exercise upgrade's columns swapped, target_can lands where a number is
    // expected, so the row is refused.
    const Case cases[] = {
        {"player level", RoundTrip<game::PlayerLevel>, "3\t210\t42\tavatar_hero",
         "3\t210\t42\tavatar_hero\t"},
        {"player level, extra column", RoundTrip<game::PlayerLevel>, "3\t210\t42\t x \tnote",
         "3\t210\t42\t x \t"},
        {"player level, bad hp", RoundTrip<game::PlayerLevel>, "3\tmany\t42\tid", nullptr},
        {"player level, three columns", RoundTrip<game::PlayerLevel>, "3\t210\t42", nullptr},
        {"fight", RoundTrip<game::FightInfo>, "2\t3\tworld_town\t7\t1800", "2\t3\tworld_town\t7\t1800\t"},
        {"fight, four columns", RoundTrip<game::FightInfo>, "2\t3\tworld_town\t7", nullptr},
        {"mission", RoundTrip<game::MissionConfig>, "1\tDust on the Trail", "1\tDust on the Trail\t"},
        {"gift", RoundTrip<game::GiftConfig>, "5\t900", "5\t900\t"},
        {"exercise upgrade", RoundTrip<game::ExerciseUpgradeInfo>, "target_can\t3", "target_can\t3\t"},
        {"exercise upgrade, level first", RoundTrip<game::ExerciseUpgradeInfo>, "3\ttarget_can", nullptr},
        {"notification", RoundTrip<game::NotificationConfig>, "Hi\tCome back\t86400",
         "Hi\tCome back\t86400\t"},
        {"story line", RoundTrip<game::StoryLine>, "1\t4.25\t1\tRight.\\nGo!\t2.5",
         "1\t4.25\t1\tRight.\\nGo!\t2.5\t"},
        {"story line, bad time", RoundTrip<game::StoryLine>, "1\tsoon\t1\tRight\t2.5", nullptr},
        {"requirement", RoundTrip<game::TrainingRequire>, "1\t2\trun\t4\t3\t4", "1\t2\trun\t4\t3\t4\t"},
        {"requirement, bad level", RoundTrip<game::TrainingRequire>, "1\t2\trun\t4\tx\t4", nullptr},
        {"misc", RoundTrip<game::MiscConfig>, "timeOffReward\t4", "timeOffReward\t4\t"},
        {"misc, key alone", RoundTrip<game::MiscConfig>, "timeOffReward", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        std::string written = c.roundTrip(c.line, &ok);
        // A case without expected output is one that must be rejected, so the table needs no
        // separate flag.
        EXPECT_EQ(ok, c.written != nullptr);
        if (c.written) {
            EXPECT_EQ(written, c.written);
        }
    }
}

TEST_F(ConfigRowsTest, StoryLineDefaultsAndAShortRowRejectsTheWholeStory) {
    // Values of a row that has read nothing yet.
    game::StoryLine fresh;
    EXPECT_EQ(fresh.content, "Default text");
    EXPECT_EQ(fresh.duration, 3.0f);

    game::StoryLineAsset story("StoryLine");
    ASSERT_TRUE(story.FromTSV("m\tt\ts\tc\td\n1\t0.5\t0\tHello\t3"));
    bool announced = false;
    varasset::VEvent change;
    // Attached after the first load, so the listener can only hear of the second one.
    story.onChange = &change;
    change.AddListener(varasset::Listener("watch", [&] { announced = true; }));
    // Again a good row comes before the bad one; the last line has four of the five columns.
    EXPECT_FALSE(story.FromTSV("m\tt\ts\tc\td\n2\t0.5\t0\tHi\t3\n2\t1.5\t1\tOnly four"));
    // A refused load must not tell listeners of a change, since the rows are the same as before.
    EXPECT_FALSE(announced);
    ASSERT_EQ(story.Count(), 1);
    EXPECT_EQ(story[0].content, "Hello");
}

TEST_F(ConfigRowsTest, RequiredLevelByStatType) {
    game::TrainingRequire row;
    // The three levels differ, so a mix-up of columns would show in the checks below.
    ASSERT_TRUE(row.FromTSV("1\t2\trun\t4\t3\t5"));
    EXPECT_EQ(row.totalStatus, 3);
    EXPECT_EQ(row.GetLevelStat("exercise"), 4);
    EXPECT_EQ(row.GetLevelStat("speed"), 3);
    EXPECT_EQ(row.GetLevelStat("ability"), 5);
    EXPECT_TRUE(log_.Lines().empty());
    // Stat names are case-sensitive. An unknown one gives 0, below any real level, and a warning
    // that names it.
    EXPECT_EQ(row.GetLevelStat("Speed"), 0);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"Don't have lstConfig for this type Speed"});
}

TEST_F(ConfigRowsTest, TheLevelBaseRowCannotReadOrWriteItself) {
    game::LevelItem base;
    // Reading and writing the base row throws instead of returning false: that is a programming
    // mistake, unlike a bad line in a table, which is refused with a false result.
    EXPECT_THROW(base.FromTSV("1"), std::logic_error);
    EXPECT_THROW(base.ToTSV(), std::logic_error);
}

}  // namespace
