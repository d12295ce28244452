// The game's design tables from content/tables, each in the asset the game
// keeps it in, loaded once per test: for tests that check what the shipped
// tables hold or what the game makes of them.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/assets.h"
#include "game/data/config_tables.h"
#include "game/data/table_files.h"
#include "game/data/training_stat_data.h"
#include "tests/support/game_test.h"

namespace testing_support {

// Where the shipped tables are (the source tree, given to the tests).
inline std::filesystem::path AuthoredTablesFolder() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content" / "tables";
}

class AuthoredTablesTest : public GameTest {
protected:
    template <class A>
    A* Make(const char* name) {
        auto asset = std::make_unique<A>(name);
        A* raw = asset.get();
        assets.Add(std::move(asset));
        return raw;
    }
    AuthoredTablesTest() {
        player = Make<game::ListPlayerLevelAsset>("PlayerLevel");
        enemy = Make<game::ListPlayerLevelAsset>("EnemyLevel");
        fights = Make<game::ListFightInfoAsset>("FightInfo");
        missions = Make<game::MissionConfigAsset>("MissionConfig");
        gifts = Make<game::ListGiftConfigAsset>("GiftConfig");
        run = Make<game::ListExerciseUpgradeInfoAsset>("ExerciseUpgradeRun");
        shoot = Make<game::ListExerciseUpgradeInfoAsset>("ExerciseUpgradeShoot");
        notifications = Make<game::ListNotificationConfigAsset>("NotificationConfig");
        story = Make<game::StoryLineAsset>("StoryLine");
        cost = Make<game::ListTrainingStatConfigAsset>("CostConfig");
        idle = Make<game::ListTrainingStatConfigAsset>("IdleMoneyConfig");
        statData = Make<game::ListTrainingStatDataAsset>("TrainingStatData");
        require = Make<game::ListTrainingRequireAsset>("TrainingRequire");
        misc = Make<game::ListMiscConfigAsset>("MiscConfig");
        failed = game::LoadAuthoredTables(assets, AuthoredTablesFolder());
    }
    engine::Assets assets;
    game::ListPlayerLevelAsset *player, *enemy;
    game::ListFightInfoAsset* fights;
    game::MissionConfigAsset* missions;
    game::ListGiftConfigAsset* gifts;
    game::ListExerciseUpgradeInfoAsset *run, *shoot;
    game::ListNotificationConfigAsset* notifications;
    game::StoryLineAsset* story;
    game::ListTrainingStatConfigAsset *cost, *idle;
    game::ListTrainingStatDataAsset* statData;
    game::ListTrainingRequireAsset* require;
    game::ListMiscConfigAsset* misc;
    int failed = 0;  // tables that did not load
};

}  // namespace testing_support
