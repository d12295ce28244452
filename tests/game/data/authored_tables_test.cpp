// The game's own design data in content/tables: every table loads, and the
// tables agree with each other (every stage has its fight, enemy, title,
// story, requirements and prices), so a player can go from the first fight
// to the last.
#include "tests/support/authored_tables.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "engine/core/assets.h"
#include "game/data/config_tables.h"
#include "game/data/table_files.h"
#include "game/data/training_stat_data.h"

namespace {

using engine::LogLevel;

using testing_support::AuthoredTablesTest;

// The fixture has already loaded the tables and left its failure count in failed. A clean load
// must also log nothing at any level, so a warning about a row fails here too. The streamed text
// is evaluated only when the check fails, so front() is not called on an empty log.
TEST_F(AuthoredTablesTest, EveryTableLoads) {
    EXPECT_EQ(failed, 0);
    EXPECT_TRUE(log_.Lines().empty()) << log_.Lines().front().text;
    for (const game::TableFile& table : game::AuthoredTables()) {
        auto* list = assets.Find(table.asset);
        ASSERT_NE(list, nullptr) << table.asset;
    }
    EXPECT_GT(misc->Count(), 0);
    // An exact count: adding or removing a notification row means changing this number as well.
    EXPECT_EQ(notifications->Count(), 3);
}

TEST_F(AuthoredTablesTest, AFileThatDoesNotLoadIsAnErrorNamingIt) {
    // The test damages a copy, so the authored files stay as they are for the other tests.
    std::filesystem::path folder = TempFolder();
    std::filesystem::copy(testing_support::AuthoredTablesFolder(), folder,
                          std::filesystem::copy_options::recursive);
    {
        // The stream is a temporary and closes at the end of this statement, so the extra line is
        // on disk before the load below.
        std::ofstream(folder / "story_line.tsv", std::ios::app) << "\n";  // the empty last line is a row
    }
    std::filesystem::remove(folder / "gift_config.tsv");
    // The asset still holds the rows of the fixture's good load; the count is taken now to show
    // that the failed load leaves them in place.
    int rowsBefore = story->Count();
    log_.Clear();
    // The result is the number of tables that failed: one file is gone, one has a bad row.
    EXPECT_EQ(game::LoadAuthoredTables(assets, folder), 2);
    std::vector<std::string> errors = log_.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    // Errors follow the order in which tables are loaded, not the order of the damage above: the
    // story was spoiled first but is reported second.
    EXPECT_NE(errors[0].find("gift_config.tsv"), std::string::npos);
    EXPECT_NE(errors[1].find("story_line.tsv"), std::string::npos);
    EXPECT_EQ(story->Count(), rowsBefore);
}

TEST_F(AuthoredTablesTest, EveryMissionHasFourFightsATitleAndAStory) {
    int nMissions = missions->Count();
    ASSERT_GE(nMissions, 10);
    // With 10 missions this means exactly 40 fights, so a new mission needs all four of its stages
    // in the same change.
    ASSERT_EQ(fights->Count(), nMissions * 4);
    for (int m = 1; m <= nMissions; ++m) {
        SCOPED_TRACE(testing::Message() << "mission " << m);
        EXPECT_EQ(missions->GetConfig(m)->mission, m);
        EXPECT_FALSE(missions->GetConfig(m)->description.empty());
        for (int s = 1; s <= 4; ++s) {
            game::FightInfo* fight = fights->GetFightInfo(m, s);
            ASSERT_NE(fight, nullptr) << "stage " << s;
            EXPECT_GT(fight->moneyReward, 0);
            EXPECT_FALSE(fight->sceneId.empty());
            EXPECT_GT(gifts->GetRewardMoney(m, s), 0);
        }
        // Lines are gathered in table order and not sorted, so the time check below also demands
        // that a mission's lines stand in the file in the order they are spoken.
        std::vector<game::StoryLine> lines;
        for (int i = 0; i < story->Count(); ++i)
            if ((*story)[i].mission == m) lines.push_back((*story)[i]);
        EXPECT_GE(lines.size(), 2u);
        EXPECT_LE(lines.size(), 6u);
        std::set<int> speakers;
        for (size_t i = 0; i < lines.size(); ++i) {
            speakers.insert(lines[i].speakerIndex);
            EXPECT_GT(lines[i].duration, 0);
            if (i > 0) {
                // Strictly later: two lines of one mission may not share a start time.
                EXPECT_GT(lines[i].time, lines[i - 1].time);
            }
        }
        // Both speakers must have a line, and an index other than 0 or 1 fails as well.
        EXPECT_EQ(speakers, (std::set<int>{0, 1}));
    }
    EXPECT_TRUE(log_.Lines().empty());
}

// The duel fights the hero at the enemy level + 1 of the player table
// against the enemy table's row of that level; the hero shoots first.
TEST_F(AuthoredTablesTest, EveryFightHasBothFightersAndLastsAFewRounds) {
    // Levels run 1, 2, 3 and so on without a gap or a repeat, in row order.
    for (int i = 0; i < player->Count(); ++i) EXPECT_EQ((*player)[i].level, i + 1);
    for (int i = 0; i < fights->Count(); ++i) {
        const game::FightInfo& fight = (*fights)[i];
        SCOPED_TRACE(testing::Message() << "fight " << fight.mission << "/" << fight.stage);
        game::PlayerLevel* foe = enemy->GetInfo(fight.enemyLevel);
        game::PlayerLevel* hero = player->GetInfo(fight.enemyLevel + 1);
        ASSERT_NE(foe, nullptr);
        ASSERT_NE(hero, nullptr);
        // Compares pointers: both lookups must lead to the same row of the enemy table, not just
        // to equal figures.
        EXPECT_EQ(enemy->GetPlayerLevel(fight.enemyLevel), foe);
        // And the figures the mission brief compares, at the stage's level index.
        EXPECT_NE(player->GetPlayerLevel(fight.mission * 4 + fight.stage - 4), nullptr);
        // Both powers are divisors below, so a zero has to end the test here.
        ASSERT_GT(hero->power, 0);
        ASSERT_GT(foe->power, 0);
        // Integer division rounded up: 210 hp against power 42 gives 251 / 42 = 5 shots, while 211
        // hp gives 252 / 42 = 6.
        int heroShots = (foe->hp + hero->power - 1) / hero->power;
        int foeShots = (hero->hp + foe->power - 1) / foe->power;
        EXPECT_GE(heroShots, 2);
        EXPECT_LE(heroShots, 6);
        // As the hero shoots first, equal counts would already let him win; the strict comparison
        // asks for a spare round on top.
        EXPECT_GT(foeShots, heroShots);  // the hero wins before he falls
    }
}

TEST_F(AuthoredTablesTest, RequirementsOpenShootFirstRunAfterTheFirstWinAndArePriced) {
    std::map<std::string, std::pair<int, int>> last;  // per training: last (mission, stage)
    std::map<std::pair<int, int>, std::set<std::string>> open;
    int maxLevel = 0;
    // A missing key reads as 0, so the first row of each training passes the comparison below.
    std::map<std::string, int> lastExercise;
    for (int i = 0; i < require->Count(); ++i) {
        const game::TrainingRequire& row = (*require)[i];
        SCOPED_TRACE(testing::Message() << "row " << i + 1);
        ASSERT_TRUE(row.trainingId == "run" || row.trainingId == "shoot");
        std::pair<int, int> at{row.mission, row.stage};
        if (last.count(row.trainingId)) {
            // Pairs compare by mission, then stage, so (1, 4) comes before (2, 1). The order is
            // kept per training; rows of run and shoot may alternate.
            EXPECT_LT(last[row.trainingId], at);
        }
        last[row.trainingId] = at;
        EXPECT_TRUE(open[at].insert(row.trainingId).second);
        for (int level : {row.exercise, row.speed, row.ability}) {
            EXPECT_GE(level, 1);
            // The highest level over all three stats and both trainings, which sets how long the
            // cost and idle tables must be.
            maxLevel = std::max(maxLevel, level);
        }
        // The exercise level may stay the same from stage to stage but not drop. Speed and ability
        // are not held to this.
        EXPECT_GE(row.exercise, lastExercise[row.trainingId]);
        lastExercise[row.trainingId] = row.exercise;
    }
    EXPECT_EQ(open[std::make_pair(1, 1)], std::set<std::string>{"shoot"});
    // A new stat starts at the levels of its stage's first row: level 1 at the start.
    EXPECT_EQ((*require)[0].exercise, 1);
    // Each stage after 1/1 needs a row for both trainings: 10 missions have 39 such stages, so 78
    // rows plus the single shoot row at the start.
    for (int m = 1; m <= missions->Count(); ++m)
        for (int s = 1; s <= 4; ++s)
            if (m > 1 || s > 1) {
                EXPECT_EQ(open[std::make_pair(m, s)], (std::set<std::string>{"run", "shoot"}))
                    << m << "/" << s;
            }

    // A stat can reach the row's level + 1; pricing a step looks at the next level too.
    ASSERT_GE(cost->Count(), maxLevel + 2);
    // If the highest required level is 8, a stat can reach 9, so idle needs at least 9 rows and
    // cost, which is read one level ahead, at least 10.
    ASSERT_GE(idle->Count(), maxLevel + 1);
    for (int i = 0; i < cost->Count(); ++i)
        for (int t = 0; t < 3; ++t) {
            EXPECT_GT((*cost)[i].arr[t], 0u);
            if (i > 0) {
                // Prices may repeat between neighbouring levels but never fall, in each stat's
                // column separately.
                EXPECT_GE((*cost)[i].arr[t], (*cost)[i - 1].arr[t]);
            }
        }
    for (int i = 0; i < idle->Count(); ++i)
        for (int t = 0; t < 3; ++t) EXPECT_GT((*idle)[i].arr[t], 0u);
}

TEST_F(AuthoredTablesTest, TrainingStatDataAndIdsInPlayCoverBothTrainings) {
    for (const char* training : {"run", "shoot"}) {
        SCOPED_TRACE(training);
        game::TrainingStatData* data = statData->GetTrainingStatConfig(training);
        ASSERT_NE(data, nullptr);
        for (int i = 0; i < 3; ++i) {
            game::TrainingStat* stat = data->GetTrainingStat(i);
            EXPECT_EQ(stat->trainingId, training);
            // Looking a stat up by position and by its type must give the same object.
            EXPECT_EQ(data->GetTrainingStat(stat->type), stat);
            EXPECT_GT(stat->upgradeTimes, 0);
        }
    }
    for (game::ListExerciseUpgradeInfoAsset* ids : {run, shoot}) {
        SCOPED_TRACE(ids->name());
        // Level 1 is the lowest a requirement row may ask for, so both lists need an id for it.
        ASSERT_TRUE(ids->GetObstacleId(1).has_value());
        std::set<std::string> seen;
        // The set is new for each list: ids are unique within a training, and the two trainings
        // may share one.
        for (int i = 0; i < ids->Count(); ++i) EXPECT_TRUE(seen.insert((*ids)[i].id).second);
    }
    std::set<std::string> keys;
    for (int i = 0; i < misc->Count(); ++i) EXPECT_TRUE(keys.insert((*misc)[i].key).second);
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
