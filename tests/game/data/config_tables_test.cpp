// Lookups of the design tables, the training stat data and the misc
// settings applied to their key/value asset.
#include "game/data/config_tables.h"

#include "game/data/training_stat_data.h"
#include "tests/support/game_test.h"

namespace {

using engine::LogLevel;

// Each test loads its assets from short TSV or JSON texts, then compares what the lookups return
// and what reaches the captured log. The log keeps its lines for the whole test, so a check that
// it is empty has to stand before the first lookup that is meant to warn. MiscConfigTest builds on
// the same fixture and adds live settings, into which the loaded rows are written instead of being
// looked up.
class ConfigTablesTest : public testing_support::GameTest {};

// The overall stage is (mission - 1) * 4 + stage: mission 2 stage 1 is 5 and pays 50, mission 2
// stage 3 is 7 and pays 70. Missions 0 and -3 count as mission 1, so their stage 2 pays 20. Stage
// 1 has no row and pays 0.
TEST_F(ConfigTablesTest, GiftStageIsCountedAcrossMissions) {
    game::ListGiftConfigAsset gifts("GiftConfig");
    ASSERT_TRUE(gifts.FromTSV("stage\treward\n2\t20\n4\t40\n5\t50\n7\t70"));
    struct Case {
        int mission, stage, reward;
    };
    for (Case c :
         {Case{1, 4, 40}, Case{2, 1, 50}, Case{0, 2, 20}, Case{-3, 2, 20}, Case{2, 3, 70}, Case{1, 1, 0},
          // Past the last row (7) the first lap comes round, grown by 70 / 20:
          // stage 9 is row 2's 20 x 3.5.
          Case{3, 1, 70}}) {
        SCOPED_TRACE(testing::Message() << c.mission << "/" << c.stage);
        EXPECT_EQ(gifts.GetRewardMoney(c.mission, c.stage), c.reward);
    }
    // With three stages a mission, mission 2 stage 1 becomes overall stage 1 * 3 + 1 = 4, the row
    // that pays 40. With four it was stage 5 and paid 50.
    gifts.maxStage = 3;
    EXPECT_EQ(gifts.GetRewardMoney(2, 1), 40);
    // A stage without a row pays 0 silently; it is not reported as an error in the table.
    EXPECT_TRUE(log_.Lines().empty());
}

// The argument is the highest level allowed: 3 takes the rows of levels 1 and 2 and leaves out
// level 4. The spaces around b and the carriage return after c must go, or the ids would not
// match.
TEST_F(ConfigTablesTest, IdsInPlayComeLastRowFirstAndTrimmed) {
    game::ListExerciseUpgradeInfoAsset ids("ExerciseUpgradeRun");
    ASSERT_TRUE(ids.FromTSV("id\tlevel\na\t1\n b \t2\nc\r\t4"));
    using Ids = std::vector<std::string>;
    EXPECT_EQ(ids.GetObstacleId(3), (Ids{"b", "a"}));
    EXPECT_EQ(ids.GetObstacleId(4), (Ids{"c", "b", "a"}));
    // No row reaches down to level 0, and that gives no list at all rather than an empty one, so
    // callers must test for it.
    EXPECT_EQ(ids.GetObstacleId(0), std::nullopt);
}

// The mission column holds 7 and 8 on purpose: GetConfig(1) still finds the first row, so only the
// position counts. Past the end the rows repeat, with mission 3 giving row (3 - 1) % 2 = 0.
TEST_F(ConfigTablesTest, MissionTitleIsLookedUpByRowPosition) {
    game::MissionConfigAsset missions("MissionConfig");
    ASSERT_TRUE(missions.FromTSV("mission\tdescription\n7\tFirst\n8\tSecond"));
    ASSERT_NE(missions.GetConfig(1), nullptr);
    EXPECT_EQ(missions.GetConfig(1)->description, "First");
    EXPECT_EQ(missions.GetConfig(2)->description, "Second");
    EXPECT_TRUE(log_.Lines().empty());
    // Positions start at 1, so 0 is the one call here that gives null and logs a warning.
    EXPECT_EQ(missions.GetConfig(0), nullptr);
    EXPECT_EQ(missions.GetConfig(3)->description, "First") << "mission 3 replays mission 1";
    // The whole list of warnings is compared, which also shows that the wrapped lookup of mission
    // 3 logged nothing.
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Mission 0 not found because must > 0 and < data length 2"}));
}

// The level column skips 2 so that a lookup by level and one by position give different answers
// for the same number.
TEST_F(ConfigTablesTest, LevelAndFightLookups) {
    game::ListPlayerLevelAsset levels("EnemyLevel");
    ASSERT_TRUE(levels.FromTSV("level\thp\tpower\tid\n1\t100\t10\ta\n3\t300\t30\tc"));
    EXPECT_EQ(levels.GetPlayerLevel(3)->hp, 300);
    EXPECT_EQ(levels.GetInfo(2)->hp, 300);  // by position, unlike GetPlayerLevel
    // Position 0 gives null without a warning, as the check for an empty log below confirms.
    EXPECT_EQ(levels.GetInfo(0), nullptr);
    // Past the last row: row 1 again, grown by the table's 300 / 100.
    EXPECT_EQ(levels.GetInfo(3)->hp, 300);
    EXPECT_EQ(levels.GetInfo(3)->power, 30);
    // The grown first row has the same hp and power as row 2, 300 and 30. Only the id tells that
    // it came from row 1.
    EXPECT_EQ(levels.GetInfo(3)->id, "a");
    EXPECT_TRUE(log_.Lines().empty());
    // There is a second row, but its level is 3; a lookup by level needs an exact match and warns
    // when there is none.
    EXPECT_EQ(levels.GetPlayerLevel(2), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Don't have player level in 2"));

    game::ListFightInfoAsset fights("FightInfo");
    // Both rows are for mission 1 stage 2, so the scene found shows that the first one wins.
    ASSERT_TRUE(fights.FromTSV("m\ts\tscene\tenemy\treward\n1\t2\tw\t2\t100\n1\t2\tdup\t9\t900"));
    EXPECT_EQ(fights.GetFightInfo(1, 2)->sceneId, "w");
    // Mission and stage are swapped against the rows, which catches a lookup that mixes up its two
    // keys.
    EXPECT_EQ(fights.GetFightInfo(2, 1), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "mission: 2 || and stage: 1 not found in fight info"));
}

// Stats are reached by type name or by index, where 0 is the exercise stat and 2 the ability stat.
TEST_F(ConfigTablesTest, TrainingStatDataFromJson) {
    game::ListTrainingStatDataAsset data("TrainingStatData");
    ASSERT_TRUE(data.FromJson(
        R"([{"trainingId":"run","exercise":{"type":"exercise","trainingId":"run","upgradeTimes":3,)"
        R"("lstStat":[{"level":1,"cost":10,"idleMoney":1}]},"speed":{"upgradeTimes":4},"ability":{}},)"
        R"({"trainingId":"run","speed":{"upgradeTimes":9}}])"));
    game::TrainingStatData* run = data.GetTrainingStatConfig("run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetTrainingStat("speed")->upgradeTimes, 4);  // the first entry wins
    ASSERT_EQ(run->GetTrainingStat(0)->lstStat.size(), 1u);
    EXPECT_EQ(run->GetTrainingStat(0)->lstStat[0].cost, 10);
    // The lookup returns the address of the stat inside the record, not of a copy.
    EXPECT_EQ(run->GetTrainingStat(2), &run->ability);
    // An unknown training gives null in silence, while an unknown stat type or index of a known
    // training warns as well.
    EXPECT_EQ(data.GetTrainingStatConfig("shoot"), nullptr);
    EXPECT_TRUE(log_.Lines().empty());

    EXPECT_EQ(run->GetTrainingStat("power"), nullptr);
    EXPECT_EQ(run->GetTrainingStat(3), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Don't have lstConfig for this type power",
                                        "Don't have lstConfig for this index 3"}));
    // The 30 characters end just before the closing quote of "exercise", enough to fix the order
    // of the first two fields.
    EXPECT_EQ(data.ToJson().substr(0, 30), R"([{"trainingId":"run","exercise)");
}

// A small settings list: an int, a float, a bool and a string setting.
class MiscConfigTest : public ConfigTablesTest {
protected:
    // The starting values go straight into _value, and the listener is attached afterwards, so
    // announced starts at 0. They differ from what the tests load, so an applied row can be seen.
    MiscConfigTest() {
        roundDuration._value = 1.5f;
        showAds._value = true;
        greeting._value = "hi";
        // The list holds plain pointers to the fixture's own members. Rows find their setting
        // through this list.
        settings._value->assign({&timeOff, &roundDuration, &showAds, &greeting, &unset});
        timeOff.onChange = &timeOffChanged;
        timeOffChanged.AddListener(varasset::Listener("count", [this] { ++announced; }));
        misc.config = &settings;
    }
    // The object name, dot included, is the key that a row must carry to reach this setting.
    varasset::IntAsset timeOff{"Settings.TimeOffReward"};
    varasset::FloatAsset roundDuration{"RoundDuration"};
    varasset::BoolAsset showAds{"ShowAds"};
    varasset::StringAsset greeting{"Greeting"};
    varasset::StringAsset unset{"Unset"};  // none
    varasset::ConfigAsset settings{"MiscSettings"};
    varasset::VEvent timeOffChanged;
    int announced = 0;
    game::ListMiscConfigAsset misc{"MiscConfig"};
};

// The rows also cover a space before a number, a capital letter in False, and the key Nobody,
// which matches no setting and is passed over without a warning.
TEST_F(MiscConfigTest, RowsOverrideSettingsByObjectNameWithTypedValues) {
    ASSERT_TRUE(
        misc.FromTSV("key\tvalue\nSettings.TimeOffReward\t2\nsettings_timeoffreward\t9\nRoundDuration\t 0.75"
                     "\nShowAds\tFalse\nGreeting\thello there\nNobody\t1"));
    // The row with 9 comes later and would have won had its key matched.
    EXPECT_EQ(timeOff.Value(), 2);  // the variable name does not count
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(roundDuration.Value(), 0.75f);
    EXPECT_FALSE(showAds.Value());
    EXPECT_EQ(greeting.Value(), "hello there");
    EXPECT_TRUE(log_.Texts(LogLevel::Warning).empty());

    ASSERT_TRUE(misc.FromTSV("key\tvalue\nSettings.TimeOffReward\t2"));
    EXPECT_EQ(announced, 1);  // unchanged value, change check on
}

// Four of the five rows are bad: a word for an int, a decimal comma, yes for a bool, and text for
// a string setting that has no value to replace.
TEST_F(MiscConfigTest, AValueThatDoesNotConvertIsSkippedWithAWarning) {
    ASSERT_TRUE(
        misc.FromTSV("key\tvalue\nSettings.TimeOffReward\tsoon\nRoundDuration\t1,"
                     "5\nShowAds\tyes\nUnset\tx\nGreeting\tok"));
    EXPECT_EQ(timeOff.Value(), 0);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(roundDuration.Value(), 1.5f);
    EXPECT_TRUE(showAds.Value());
    EXPECT_EQ(greeting.Value(), "ok");  // the rows after a bad one still apply
    std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 4u);
    const char* named[][2] = {
        {"Settings.TimeOffReward", "soon"}, {"RoundDuration", "1,5"}, {"ShowAds", "yes"}, {"Unset", "x"}};
    for (auto& [key, value] : named) {
        bool found = false;
        // Key and text must stand in the same warning, but its exact wording is left open.
        for (const std::string& w : warnings)
            found |= w.find(key) != std::string::npos && w.find(value) != std::string::npos;
        EXPECT_TRUE(found) << key;
    }
}

TEST_F(MiscConfigTest, ATextThatDoesNotLoadStillAppliesTheEarlierRows) {
    ASSERT_TRUE(misc.FromTSV("key\tvalue\nSettings.TimeOffReward\t2"));
    // A value set by hand in between makes it visible that the kept row is written again.
    timeOff.Value(7);
    // The last line has no value column, so the new rows are not taken, yet the call returns true
    // because the rows already held are applied.
    EXPECT_TRUE(misc.FromTSV("key\tvalue\nSettings.TimeOffReward\t5\nbroken"));
    EXPECT_EQ(misc.Count(), 1);
    // It is 2 from the earlier text: neither the 7 set by hand nor the 5 that stood before the
    // broken line.
    EXPECT_EQ(timeOff.Value(), 2);
}

}  // namespace
