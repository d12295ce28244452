/*
 * Maps class names used in content/assets.json to the code that creates and fills each object.
 * Plain tables need one registration under their class name. Two tables with an extra setting are
 * registered a second time, with a configure step that runs the first one and then reads that
 * setting. The registry asset gets a step that links its fields to other assets by key.
 * RegisterGameContent calls this before LoadGameContent reads the asset file, and the table texts
 * are applied after that.
 */
#include "game/data/data_assets.h"

#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/data/training_stat_data.h"

namespace game {

void RegisterDataAssetTypes(varasset::AssetTypes& types) {
    using varasset::AssetEntry;
    using varasset::LinkAsset;
    types.Register<ListPlayerLevelAsset>("ListPlayerLevelAsset");
    types.Register<ListFightInfoAsset>("ListFightInfoAsset");
    types.Register<MissionConfigAsset>("MissionConfigAsset");
    types.Register<ListGiftConfigAsset>("ListGiftConfigAsset");
    types.Register<ListExerciseUpgradeInfoAsset>("ListExerciseUpgradeInfoAsset");
    types.Register<ListNotificationConfigAsset>("ListNotificationConfigAsset");
    types.Register<StoryLineAsset>("StoryLineAsset");
    types.Register<ListTrainingStatConfigAsset>("ListTrainingStatConfigAsset");
    // Copies the entry just registered, so the second registration under the same name can reuse
    // its create and configure functions.
    auto statConfig = *types.Find("ListTrainingStatConfigAsset");
    types.Register("ListTrainingStatConfigAsset",
                   {statConfig.create, [configure = statConfig.configure](engine::Object& o, AssetEntry& e) {
                        configure(o, e);
                        // Without the key, prices stays false and rows with a value of 0 are kept,
                        // as an idle-income table needs. FromTSV depends on the flag, so it has to
                        // be set before the table's text is applied.
                        if (const auto* v = e.Take("prices"))
                            static_cast<ListTrainingStatConfigAsset&>(o).prices = e.Bool(*v, "prices");
                    }});
    types.Register<ListTrainingRequireAsset>("ListTrainingRequireAsset");
    types.Register<ListTrainingStatDataAsset>("ListTrainingStatDataAsset");

    types.Register<ListMiscConfigAsset>("ListMiscConfigAsset");
    auto misc = *types.Find("ListMiscConfigAsset");
    types.Register("ListMiscConfigAsset",
                   {misc.create, [configure = misc.configure](engine::Object& o, AssetEntry& e) {
                        configure(o, e);
                        // FromTSV writes the overrides into this settings asset, so the link
                        // belongs to the asset's setup, ahead of its rows.
                        static_cast<ListMiscConfigAsset&>(o).config =
                            LinkAsset<varasset::ConfigAsset>(e, "config", "settings list");
                    }});

    types.Register<GlobalVA>("GlobalVA");
    auto registry = *types.Find("GlobalVA");
    // Reuses only create: unlike the two tables above, the new step does not run the earlier
    // configure and sets the fields itself.
    types.Register(
        "GlobalVA",
        {registry.create, [](engine::Object& o, AssetEntry& e) {
             auto& g = static_cast<GlobalVA&>(o);
             g._userInfo = LinkAsset<UserInfoRecordAsset>(e, "_userInfo", "player record");
             g.actionUserFightBattle = LinkAsset<varasset::VEvent>(e, "actionUserFightBattle", "event");
             g.listTrainingStatData =
                 LinkAsset<ListTrainingStatDataAsset>(e, "listTrainingStatData", "stat data");
             g._isX2Money = LinkAsset<varasset::BoolAsset>(e, "_isX2Money", "bool asset");
             g._userMoneyOnChange = LinkAsset<varasset::VEvent>(e, "_userMoneyOnChange", "event");
             g._farmMoneyPercentFill =
                 LinkAsset<varasset::FloatAsset>(e, "_farmMoneyPercentFill", "float asset");
             g._userStatusTutorial = LinkAsset<varasset::VEvent>(e, "_userStatusTutorial", "event");
             g._storyLine = LinkAsset<StoryLineAsset>(e, "_storyLine", "story table");
             g._lstPlayerLevelAsset =
                 LinkAsset<ListPlayerLevelAsset>(e, "_lstPlayerLevelAsset", "level table");
             // Same class as the player's levels but a separate key, so the content can name a
             // different table for enemies.
             g._lstEnemyLevelAsset = LinkAsset<ListPlayerLevelAsset>(e, "_lstEnemyLevelAsset", "level table");
             g._lstTraining = LinkAsset<ListTrainingRequireAsset>(e, "_lstTraining", "requirement table");
             g._lstIdleMoney = LinkAsset<ListTrainingStatConfigAsset>(e, "_lstIdleMoney", "idle table");
             // Shares its class with the idle table; only the prices setting of the linked asset
             // makes zero values unacceptable.
             g._lstCostConfig = LinkAsset<ListTrainingStatConfigAsset>(e, "_lstCostConfig", "cost table");
             g._lstFightInfoAsset = LinkAsset<ListFightInfoAsset>(e, "_lstFightInfoAsset", "fight table");
             g._missionInfoAsset = LinkAsset<MissionConfigAsset>(e, "_missionInfoAsset", "mission table");
             g._lstGiftConfig = LinkAsset<ListGiftConfigAsset>(e, "_lstGiftConfig", "gift table");
             g._lstLocalNotiConfig =
                 LinkAsset<ListNotificationConfigAsset>(e, "_lstLocalNotiConfig", "notification table");
             g._exerciseUpgradeRun =
                 LinkAsset<ListExerciseUpgradeInfoAsset>(e, "_exerciseUpgradeRun", "obstacle table");
             g._exerciseUpgradeShoot =
                 LinkAsset<ListExerciseUpgradeInfoAsset>(e, "_exerciseUpgradeShoot", "target table");
         }});
}

}  // namespace game
