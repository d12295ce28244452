/*
 * Checks the training economy on small hand-written tables: buying upgrade steps, measuring
 * progress against the stage's requirements, and paying idle money over time. The tests set a
 * player's levels, steps and money directly, call the game functions, then compare the new state
 * and the logged warnings. Requirement rows decide which trainings are open, and that in turn
 * decides what blocks a fight and what earns. The farm tests add a component that pays the idle
 * sum in timed cycles, and the last test covers copying the cost and idle tables into the stats.
 */
#include <climits>

#include "game/progress/farm_money.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "progress_fixture.h"

namespace {

using engine::LogLevel;
using testing_support::ProgressTest;

class EconomyTest : public ProgressTest {
protected:
    EconomyTest() {
        // The columns are mission, stage, training, then the exercise, speed and ability levels.
        // Shoot has no row at stage 1, so it only opens at stage 2.
        Requirements("1\t1\trun\t2\t2\t2\n1\t2\trun\t4\t3\t4\n1\t2\tshoot\t1\t1\t1\n");
        // Three steps make a level. The table has 12 levels, with a price of 10 * level and idle
        // money equal to the level.
        StatData(3);
        user_.Load();
        // As at start-up: both trainings' entries are made at stage 1 (2, 2, 2).
        user_.VerifyDataUser();
        frame();
    }
    game::TrainingStat& Stat(const char* training, const char* type) {
        return *registry_.GetStatData(training, type);
    }
    // Takes the training first like Stat above, but GetTrainingStat wants the type first, so the
    // arguments swap here. The entry must exist, as the result is dereferenced.
    game::UserStat& Player(const char* training, const char* type) {
        return *info().GetTrainingStat(type, training);
    }
};

TEST_F(EconomyTest, BuyingAStepPaysTheLevelPriceAndCompletesLevels) {
    struct Case {
        int level, times, money;
        bool bought, levelUp;
        int toLevel, toTimes, toMoney;
    } cases[] = {
        {2, 2, 100, true, true, 3, 0, 80},      // the third step of level 2 (price 20)
        {2, 0, 100, true, false, 2, 1, 80},     // a plain step
        {2, 1, 19, false, false, 2, 1, 19},     // one short of the price
        {12, 2, 500, true, true, 13, 0, 380},   // the last level's last step still goes
        {13, 0, 500, true, false, 13, 1, 380},  // past the table: level 1's 10 grown by the table's 120 / 10
    };
    auto& speed = Player("run", "speed");
    for (const auto& c : cases) {
        speed.level = c.level, speed.times = c.times, info().money = c.money;
        log_.Clear();
        // Starts as true so that a false afterwards proves TryUpgrade wrote it, also when nothing
        // was bought.
        bool levelUp = true;
        EXPECT_EQ(game::TryUpgrade(Stat("run", "speed"), levelUp), c.bought) << c.level << "/" << c.times;
        EXPECT_EQ(levelUp, c.levelUp);
        EXPECT_EQ(std::tie(speed.level, speed.times, info().money), std::tie(c.toLevel, c.toTimes, c.toMoney))
            << c.level << "/" << c.times;
    }
    // The short-of-money case runs again because the loop clears the log before each case, which
    // dropped its warning.
    speed.level = 2, speed.times = 1, info().money = 19;
    log_.Clear();
    bool levelUp;
    game::TryUpgrade(Stat("run", "speed"), levelUp);
    // The price reaches the message as a signed change, hence the -20 for a price of 20.
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Not enough money: current = 19, trying to subtract -20!"));
}

TEST_F(EconomyTest, PricesAndIdleMoneyOutsideTheTableWarnAndGiveNothing) {
    auto& stat = Stat("run", "ability");
    EXPECT_EQ(game::GetIdleMoney(stat, 12), 12);
    EXPECT_EQ(game::GetIdleMoney(stat, 0), 0);
    EXPECT_EQ(game::GetStatAtLevel(stat, 0), nullptr);
    Player("run", "ability").level = 0;
    EXPECT_EQ(game::GetCurrentCost(stat), 0);
    // One warning for each of the three failing calls: GetCurrentCost stops at level 0 before a
    // table lookup could add a second one.
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Can't GetIdleMoney config 0 at ability run. Config count 12",
                                        "Can't get level config 0 at ability. Count config 12",
                                        "Can't get upgradeLevel 0"}));
    // Past the table the levels go on, grown once per lap of 12 levels by the
    // table's own growth (12 / 1 in idle money, 120 / 10 in price), up to the
    // int maximum.
    log_.Clear();
    EXPECT_EQ(game::GetIdleMoney(stat, 13), 12);
    // Level 26 is level 2 after two laps of 12, so its 2 is multiplied by 12 twice: 288.
    EXPECT_EQ(game::GetIdleMoney(stat, 26), 2 * 144);
    Player("run", "ability").level = 99;
    // Level 99 is level 3 after eight laps: 30 * 12^8 is far above the int range, so the price is
    // held.
    EXPECT_EQ(game::GetCurrentCost(stat), INT_MAX);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(EconomyTest, ProgressCountsStepsFromThePreviousRowAndMaximumIsPastTheRow) {
    info().missionInfo.stage = 2;
    auto& exercise = Player("run", "exercise");
    exercise.level = 4, exercise.times = 1;
    const auto* oldRow = game::GetTrainingRequire(require_, 1, 1, "run");
    const auto* newRow = game::GetTrainingRequire(require_, 1, 2, "run");
    int done = -1, required = -1;
    // A row is met one level above it, so counting runs from level 3 (old row 2) to level 5 (new
    // row 4). That is 2 levels * 3 steps = 6 required; level 4 with one step is 3 + 1 = 4 done.
    ASSERT_TRUE(game::CalculateStatProgress(oldRow, *newRow, exercise, "run", done, required));
    EXPECT_EQ(done, 4);
    EXPECT_EQ(required, 6);
    EXPECT_FALSE(game::CheckMax(require_, exercise));
    exercise.level = 5, exercise.times = 0;
    EXPECT_TRUE(game::CheckMax(require_, exercise));

    // The whole training, rows (2, 2, 2) then (4, 3, 4): exercise 6 of 6,
    // speed 2 of 3, ability 0 of 6.
    auto& speed = Player("run", "speed");
    auto& ability = Player("run", "ability");
    speed.level = 3, speed.times = 2, ability.level = 3, ability.times = 0;
    ASSERT_TRUE(game::GetTrainingRequireProgress(require_, "run", done, required));
    EXPECT_EQ(done, 6 + 2 + 0);
    EXPECT_EQ(required, 6 + 3 + 6);
    EXPECT_FALSE(game::CheckMaxTraining(require_, "run"));
    // Each stat is now one level above its own row (4, 3, 4); leftover steps are not needed.
    speed.level = 4, speed.times = 0, ability.level = 5;
    EXPECT_TRUE(game::CheckMaxTraining(require_, "run"));
    // Shoot's speed and ability are still at 2 from the fixture, already past their row, so
    // exercise alone decides the next two checks.
    Player("shoot", "exercise").level = 1;  // shoot's row at this stage is (1, 1, 1)
    EXPECT_FALSE(game::CheckFullMax(require_));
    Player("shoot", "exercise").level = 2;
    EXPECT_TRUE(game::CheckFullMax(require_));
    // Two open trainings with three stats each, all past their rows.
    EXPECT_EQ(game::GetTotalMaxTraining(require_), 6);
}

TEST_F(EconomyTest, ATrainingWithoutARowNeverBlocksTheFight) {
    // Stage 1 opens only "run"; the "shoot" entry exists but is not open.
    auto& shoot = Player("shoot", "exercise");
    // With no row there is nothing to reach, so the stat counts as met. Otherwise a closed
    // training would block the fight for good.
    EXPECT_TRUE(game::CheckMax(require_, shoot));
    for (auto* type : {"exercise", "speed", "ability"}) Player("run", type).level = 3;
    EXPECT_TRUE(game::CheckFullMax(require_));
    int done = -1, required = -1;
    // Still a success, with 0 of 0; the -1 start values show that both results are written.
    EXPECT_TRUE(game::GetTrainingRequireProgress(require_, "shoot", done, required));
    EXPECT_EQ(std::tie(done, required), std::make_tuple(0, 0));
    EXPECT_EQ(game::GetTrainingHaveCondition(require_, 1, 5), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Don't have any Training Data with mission 1  stage 5"));
}

TEST_F(EconomyTest, IdleMoneyCountsOnlyTrainingsOpenAtTheStage) {
    // Stage 1: only run is open, its three stats at level 2 earn 2 each.
    Player("shoot", "exercise").level = 5;
    EXPECT_EQ(corelib::ApiSystem::Execute<int>("getIdleMoney"), 6);
    info().missionInfo.stage = 2;
    // Stage 2 opens shoot, which adds its exercise at 5 and its speed and ability at 2 each.
    EXPECT_EQ(corelib::ApiSystem::Execute<int>("getIdleMoney"), 6 + 5 + 2 + 2);
}

class FarmMoneyTest : public EconomyTest {
protected:
    // The assets are connected before StartAdd, which itself writes to the pause flag.
    FarmMoneyTest() {
        farm_ = &world().CreateObject("farm").AddComponent<game::FarmMoney>();
        farm_->isPauseFarmMoney = &pause_;
        farm_->speedTapTap = &tap_;
        farm_->farmMoneyPercentFill = &fill_;
        farm_->isAutoTap = &auto_;
        farm_->StartAdd();
    }
    // Sets the stats so one payout is `sum` (every stat of run, the only open training).
    void IdleSum(int level) {
        // One payout is three times the level: level 4 pays 12, or 24 under the boost.
        for (auto* type : {"exercise", "speed", "ability"}) Player("run", type).level = level;
    }
    game::FarmMoney* farm_;
    varasset::BoolAsset pause_{"pause"}, auto_{"auto"};
    varasset::FloatAsset tap_{"tap"}, fill_{"fill"};
};

TEST_F(FarmMoneyTest, PaysTheIdleSumEachCycleDoubledUnderTheBoost) {
    struct Case {
        int level;
        bool x2;
        int perSecond;
    } cases[] = {{4, false, 12}, {4, true, 24}};
    for (const auto& c : cases) {
        IdleSum(c.level);
        x2_.Value(c.x2);
        farm_->StartAdd();
        int start = info().money;
        tick(10);
        // A cycle of one second at 60 frames a second: the frame that finds
        // it complete pays, so about one payout a second.
        int paid = info().money - start;
        EXPECT_GE(paid, 9 * c.perSecond) << c.level << (c.x2 ? " x2" : "");
        EXPECT_LE(paid, 10 * c.perSecond);
        // Only whole payouts may arrive. Under the boost, a single payout left at 12 would show as
        // a remainder of 12 by 24.
        EXPECT_EQ(paid % c.perSecond, 0);
    }
}

TEST_F(FarmMoneyTest, NothingToPayOnlyWarnsEachCycle) {
    // Stage 5 has no rows: nothing is open, nothing earns.
    info().missionInfo.stage = 5;
    int start = info().money;
    log_.Clear();
    // Slightly over three seconds, so the frame that finds the third cycle complete is included
    // but a fourth cycle can't end.
    tick(3.1);
    EXPECT_EQ(info().money, start);
    auto warnings = log_.Texts(LogLevel::Warning);
    EXPECT_EQ(warnings, std::vector<std::string>(3, "Change == 0 ???"));
}

TEST_F(FarmMoneyTest, FillRisesAcrossTheCycleAndIsFullOnThePayout) {
    // The stats must earn something, because the loop below waits for the money to change.
    IdleSum(2);
    int start = info().money;
    float last = -1;
    // 59 frames at 60 a second stay just short of the one-second cycle, so the fill has to rise on
    // each of them.
    for (int i = 0; i < 59; ++i) {
        frame();
        EXPECT_GT(fill_.Value(), last);
        last = fill_.Value();
    }
    EXPECT_LT(last, 1.0f);
    while (info().money == start) frame();
    // The bar stays full for the paying frame and drops only on the next one; resetting it at once
    // would mean it is never seen full.
    EXPECT_EQ(fill_.Value(), 1.0f);
    frame();
    EXPECT_LT(fill_.Value(), 0.1f);
}

TEST_F(FarmMoneyTest, TappingAndAutoTapShortenTheCycleAndThePauseStopsTheTimer) {
    EXPECT_FLOAT_EQ(farm_->GetCurrentTargetCooldown(), 1.0f);
    tap_.Value(1.0f);
    tick(20);  // the smoothed rate catches up
    EXPECT_NEAR(farm_->GetCurrentTargetCooldown(), 0.65f, 1e-3);
    auto_.Value(true);
    // Auto-tap takes over at once, without smoothing, and wins over the tap rate, which is still
    // at 1.
    EXPECT_FLOAT_EQ(farm_->GetCurrentTargetCooldown(), 0.25f);

    IdleSum(2);
    pause_.Value(true);
    int start = info().money;
    float gathered = farm_->m_timeCooldown;
    tick(5);
    // The time gathered under the 0.65 target may already exceed the new 0.25. Then that cycle
    // still completes and the timer returns to 0; otherwise the pause freezes it where it was.
    EXPECT_EQ(farm_->m_timeCooldown, gathered < 0.25f ? gathered : 0.0f);
    if (gathered < 0.25f) {
        EXPECT_EQ(info().money, start);
    }
    // StartAdd also lifts the pause. One second then holds several cycles of 0.25, so money must
    // arrive.
    farm_->StartAdd();
    EXPECT_FALSE(pause_.Value());
    tick(1);
    EXPECT_GT(info().money, start);
}

TEST_F(EconomyTest, SyncCopiesTheTablesIntoEveryStatAndPadsShortLists) {
    ASSERT_TRUE(statData_.FromJson(
        R"([{"trainingId":"run","exercise":{"type":"exercise","trainingId":"run","upgradeTimes":3,"lstStat":[{"level":1,"cost":1,"idleMoney":1}]},)"
        R"("speed":{"type":"speed","trainingId":"run","upgradeTimes":3,"lstStat":[]},)"
        R"("ability":{"type":"ability","trainingId":"run","upgradeTimes":3,"lstStat":[]}}])"));
    // Six blank rows per stat are fewer than the tables' ten, so the sync has to both overwrite
    // rows and add new ones.
    for (auto& entry : *statData_._value)
        for (auto* s : {&entry.exercise, &entry.speed, &entry.ability}) s->lstStat.resize(6);
    game::ListTrainingStatConfigAsset cost("cost"), idle("idle");
    std::string costText = "level\te\ts\ta", idleText = "level\te\ts\ta";
    // Each column gets its own values, so a mix-up of exercise, speed and ability can't pass: row
    // 10 costs 1000, 1001 and 1002.
    for (int r = 1; r <= 10; ++r) {
        costText += fmt::format("\n{}\t{}\t{}\t{}", r, 100 * r, 100 * r + 1, 100 * r + 2);
        idleText += fmt::format("\n{}\t{}\t{}\t{}", r, r, 2 * r, 3 * r);
    }
    ASSERT_TRUE(cost.FromTSV(costText));
    ASSERT_TRUE(idle.FromTSV(idleText));
    game::UpgradeBindingAsset binding("UpgradeBindingAsset");
    binding._value->costConfig = &cost;
    binding._value->idleMoneyConfig = &idle;
    binding._value->lstData = &statData_;
    // Reads through the three pointers set above, so they have to be in place first.
    binding.SyncConfigToData();
    auto& run = (*statData_._value)[0];
    // Stops the test on a wrong size, since the checks below index row 9 directly.
    for (auto* s : {&run.exercise, &run.speed, &run.ability}) ASSERT_EQ(s->lstStat.size(), 10u) << s->type;
    EXPECT_EQ(run.speed.lstStat[9].cost, 1001);
    EXPECT_EQ(run.speed.lstStat[9].level, 10);
    EXPECT_EQ(run.ability.lstStat[9].idleMoney, 30);
    EXPECT_EQ(run.exercise.lstStat[0].cost, 100);
}

}  // namespace
