// The campaign past its authored missions, on the shipped tables: every
// mission has its four fights, its enemies and heroes, its requirements and
// the prices to meet them; all of it finite, growing from one lap to the
// next, and held at the int maximum far on. And the arithmetic under it.
#include "game/data/campaign.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/text.h"
#include "game/data/config_tables.h"
#include "game/data/table_files.h"
#include "game/data/training_stat_data.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info.h"
#include "tests/support/authored_tables.h"

namespace {

using namespace game;

// Plain arithmetic on literals, so no table can hide a slip. AddLaps gives value + span * lap, as
// in 1 + 40 * 1000 = 40001, and stops at INT_MAX instead of overflowing.
TEST(CampaignRuleTest, SumsAndProductsStopAtTheIntMaximum) {
    struct Case {
        int value, span, lap, laps;
    } cases[] = {{1, 40, 0, 1},
                 {1, 40, 1, 41},
                 {1, 40, 1000, 40001},
                 {1, 40, INT_MAX, INT_MAX},
                 {INT_MAX, 1, 1, INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(campaign::AddLaps(c.value, c.span, c.lap), c.laps) << c.lap;
    // Grow multiplies the value by last / first once per lap. One lap turns 320 into 320 * 730000
    // / 320 = 730000. By the third lap the result is past the int range and must be held.
    EXPECT_EQ(campaign::Grow(320, 320, 730000, 1), 730000);
    EXPECT_EQ(campaign::Grow(320, 320, 730000, 3), INT_MAX);
    EXPECT_EQ(campaign::Grow(320, 320, 730000, INT_MAX), INT_MAX);
    // Here the last value, 300, is below the first, 900. Applying that ratio would shrink the
    // figure lap after lap, so such a column is left as it is.
    EXPECT_EQ(campaign::Grow(500, 900, 300, 5), 500) << "a column that does not grow keeps its values";
    EXPECT_EQ(campaign::SaturatingMultiply(INT_MAX / 2, 3), INT_MAX);
    EXPECT_EQ(campaign::SaturatingMultiply(1000, 3), 3000);
    EXPECT_EQ(campaign::SaturatingAdd(INT_MAX, 1), INT_MAX);
    // Stages are counted from 1 across missions, four to a mission: mission 2 stage 1 is (2 - 1) *
    // 4 + 1 = 5.
    EXPECT_EQ(campaign::StageIndex(INT_MAX, 4), INT_MAX);
    EXPECT_EQ(campaign::StageIndex(2, 1), 5);

    // Missions start at 1, so the split has to work on mission - 1. Mission 10 is still lap 0 and
    // replays 10, while 11 is lap 1 and replays 1. For INT_MAX, 2147483646 / 10 gives lap
    // 214748364 with 6 left over, which is mission 7.
    struct Replay {
        int mission, replays, lap;
    } replays[] = {{1, 1, 0}, {10, 10, 0}, {11, 1, 1}, {20, 10, 1}, {21, 1, 2}, {INT_MAX, 7, 214748364}};
    for (const Replay& r : replays) {
        campaign::Replay got = campaign::ReplayOf(r.mission, 10);
        EXPECT_EQ(got.mission, r.replays) << r.mission;
        EXPECT_EQ(got.lap, r.lap) << r.mission;
    }
}

// The position never passes what the record's load accepts: the campaign's
// last stage is played again, story line confirmed.
TEST(CampaignRuleTest, TheLastMissionsLastStageIsPlayedAgain) {
    using campaign::kLastMission;
    struct Case {
        int mission, stage;
        int nextMission, nextStage;
        bool confirmed;
    } cases[] = {
        {kLastMission, 4, kLastMission, 4, true},
        {INT_MAX, 4, kLastMission, 4, true},
        {kLastMission, 3, kLastMission, 4, true},
        {kLastMission - 1, 4, kLastMission, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mission << "-" << c.stage);
        UserMissionInfo at;
        at.mission = c.mission, at.stage = c.stage, at.confirm = true;
        EXPECT_TRUE(at.NextMission());
        EXPECT_EQ(at.mission, c.nextMission);
        EXPECT_EQ(at.stage, c.nextStage);
        EXPECT_EQ(at.confirm, c.confirmed);
    }
}

class CampaignTablesTest : public testing_support::AuthoredTablesTest {
protected:
    // The prices and idle money checked below are read from statData, so both tables have to be
    // copied into it before a test body runs.
    CampaignTablesTest() {
        UpgradeBindingAsset::SyncCost(*cost, *statData);
        UpgradeBindingAsset::SyncIdleMoney(*idle, *statData);
    }
    // Both results are dereferenced unchecked, so the training and the type must exist in
    // statData.
    const TrainingStat& Stat(const char* training, const char* type) {
        return *statData->GetTrainingStatConfig(training)->GetTrainingStat(type);
    }
};

// Mission 10 is the last authored one; 11 starts the second lap, 20 ends it.
TEST_F(CampaignTablesTest, MissionsPastTheAuthoredOnesAreWholeFiniteGrowingAndSaturate) {
    ASSERT_EQ(failed, 0);
    // The cases and the ReplayOf calls below use a literal 10, so a change in the number of
    // authored missions has to stop the test here.
    ASSERT_EQ(fights->AuthoredMissions(), 10);
    struct Case {
        int mission;
        bool saturated;  // every grown figure is at the int maximum
    } cases[] = {{10, false}, {11, false}, {20, false}, {1000, true}, {INT_MAX, true}};
    // The same stage of the mission before in the table, to compare with.
    int lastEnemy[5] = {}, lastReward[5] = {}, lastHp[5] = {};
    // The order of the cases matters: each is compared with the figures the one before it left, so
    // missions must rise. The first case compares with zeros.
    for (const Case& c : cases) {
        for (int s = 1; s <= 4; ++s) {
            SCOPED_TRACE(testing::Message() << "mission " << c.mission << " stage " << s);
            // This pointer is read again after the second GetFightInfo call below, so a later
            // lookup must not overwrite an earlier result.
            FightInfo* fight = fights->GetFightInfo(c.mission, s);
            ASSERT_NE(fight, nullptr);
            int replays = campaign::ReplayOf(c.mission, 10).mission;
            EXPECT_EQ(fight->sceneId, fights->GetFightInfo(replays, s)->sceneId) << "the authored arena";
            PlayerLevel* foe = enemy->GetInfo(fight->enemyLevel);
            // The hero is taken one level above the enemy. At mission INT_MAX the enemy level is
            // itself at the maximum, where a plain + 1 would overflow.
            PlayerLevel* hero = player->GetInfo(campaign::SaturatingAdd(fight->enemyLevel, 1));
            ASSERT_NE(foe, nullptr);
            ASSERT_NE(hero, nullptr);
            EXPECT_GT(foe->hp, 0);
            EXPECT_GT(foe->power, 0);
            EXPECT_GT(hero->hp, 0);
            EXPECT_FALSE(engine::Trim(foe->id).empty());
            EXPECT_GT(fight->moneyReward, 0);
            EXPECT_GT(gifts->GetRewardMoney(c.mission, s), 0);
            EXPECT_GE(fight->enemyLevel, lastEnemy[s]);
            EXPECT_GE(fight->moneyReward, lastReward[s]);
            EXPECT_GE(foe->hp, lastHp[s]);
            // Strict growth can't be asked of the saturated cases: missions 1000 and INT_MAX both
            // pay INT_MAX, so the second equals the first.
            if (c.mission > 10 && !c.saturated) {
                EXPECT_GT(fight->enemyLevel, lastEnemy[s]) << "stronger every lap";
                EXPECT_GT(fight->moneyReward, lastReward[s]);
            }
            if (c.saturated) {
                EXPECT_EQ(fight->moneyReward, INT_MAX);
                EXPECT_EQ(foe->hp, INT_MAX);
            }
            lastEnemy[s] = fight->enemyLevel;
            lastReward[s] = fight->moneyReward;
            lastHp[s] = foe->hp;

            // Both trainings are open, and every level they ask for has a price.
            for (const char* training : {"run", "shoot"}) {
                const TrainingRequire* row = GetTrainingRequire(*require, c.mission, s, training);
                ASSERT_NE(row, nullptr) << training;
                for (const char* type : {"exercise", "speed", "ability"}) {
                    int level = row->GetLevelStat(type);
                    EXPECT_GE(level, 1);
                    // A requirement is met one level above the level its row names, so that level
                    // needs a price too. The sum is held because far rows can already name the
                    // maximum.
                    int needed = campaign::SaturatingAdd(level, 1);
                    // The type is qualified because inside this fixture the plain name Stat finds
                    // the method.
                    const game::Stat* price = GetStatAtLevel(Stat(training, type), needed);
                    ASSERT_NE(price, nullptr) << training << " " << type << " at " << needed;
                    EXPECT_GT(price->cost, 0);
                    EXPECT_GT(GetIdleMoney(Stat(training, type), needed), 0);
                    if (c.saturated) {
                        EXPECT_EQ(price->cost, INT_MAX);
                    }
                }
            }
            // Descriptions don't grow; they repeat. Mission 20 shows the text of mission 10, and
            // mission INT_MAX that of mission 7.
            EXPECT_EQ(missions->GetConfig(c.mission)->description, missions->GetConfig(replays)->description);
            EXPECT_FALSE(story->GetLines(c.mission).empty());
        }
    }
}

// Mission 11 starts right where mission 10 ended: the enemy one level up,
// the shoot training one level further, the run training (not asked for at
// mission 1 stage 1) kept open at the levels it had.
TEST_F(CampaignTablesTest, TheSecondLapStartsWhereTheFirstEnded) {
    ASSERT_EQ(failed, 0);
    EXPECT_EQ(fights->GetFightInfo(10, 4)->enemyLevel, 40);
    EXPECT_EQ(fights->GetFightInfo(11, 1)->enemyLevel, 41);
    // Equal, not larger, by the growth rule: the first row times last / first is exactly the last
    // row. Growth shows from the second row of the lap on.
    EXPECT_EQ(fights->GetFightInfo(11, 1)->moneyReward, fights->GetFightInfo(10, 4)->moneyReward);
    EXPECT_EQ(enemy->GetInfo(41)->hp, enemy->GetInfo(40)->hp);
    EXPECT_EQ(GetTrainingRequire(*require, 11, 1, "shoot")->exercise, 41);
    EXPECT_EQ(GetTrainingRequire(*require, 11, 1, "run")->exercise, 39);
    EXPECT_EQ(GetTrainingRequire(*require, 11, 2, "run")->exercise, 40);

    struct Case {
        int mission, stage;
        const char* training;
        int current, previous;  // exercise levels counted between
    } cases[] = {{10, 4, "shoot", 40, 39},
                 {11, 1, "shoot", 41, 40},
                 {11, 1, "run", 39, 38},
                 {11, 2, "run", 40, 39},
                 {21, 1, "shoot", 81, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mission << "/" << c.stage << " " << c.training);
        const TrainingRequire *current = nullptr, *previous = nullptr;
        // The previous row has to be found across the lap border: for shoot at 11/1 it is the 40
        // of 10/4. Run at 11/1 keeps the pair 39 over 38, and moves on to 40 over 39 only at 11/2.
        ASSERT_TRUE(GetTrainingRequireRows(*require, c.mission, c.stage, c.training, current, previous));
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(current->exercise, c.current);
        EXPECT_EQ(previous->exercise, c.previous);
    }
    // Prices go on past the cost table's last level, growing.
    const TrainingStat& shoot = Stat("shoot", "exercise");
    int rows = static_cast<int>(shoot.lstStat.size());
    EXPECT_EQ(GetStatAtLevel(shoot, rows + 1)->cost, GetStatAtLevel(shoot, rows)->cost)
        << "where the lap joins";
    EXPECT_GT(GetStatAtLevel(shoot, rows + 2)->cost, GetStatAtLevel(shoot, rows + 1)->cost);
    // Level 2 * rows ends the second lap and rows + 1 begins it, so this checks growth inside a
    // lap.
    EXPECT_GT(GetStatAtLevel(shoot, 2 * rows)->cost, GetStatAtLevel(shoot, rows + 1)->cost);
    EXPECT_EQ(GetStatAtLevel(shoot, INT_MAX)->cost, INT_MAX);
    // Going past the tables is normal play, so none of these lookups may log anything.
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
