/*
 * Fills the table assets from their authored text files. A fixed list pairs asset names with file
 * names; LoadAuthoredTables walks it, finds each asset and hands it to LoadTableFile, which picks
 * the JSON or TSV reader by the file's extension. A failure is logged and counted and the walk
 * goes on, so one bad table does not keep the later ones from loading.
 */
#include "game/data/table_files.h"

#include <array>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "varasset/vlist.h"

namespace game {

namespace {

constexpr std::array kTables{
    TableFile{"PlayerLevel", "player_level.tsv"},
    TableFile{"EnemyLevel", "enemy_level.tsv"},
    TableFile{"FightInfo", "fight_info.tsv"},
    TableFile{"MissionConfig", "mission_config.tsv"},
    TableFile{"GiftConfig", "gift_config.tsv"},
    TableFile{"ExerciseUpgradeRun", "exercise_upgrade_run.tsv"},
    TableFile{"ExerciseUpgradeShoot", "exercise_upgrade_shoot.tsv"},
    TableFile{"NotificationConfig", "notification_config.tsv"},
    TableFile{"StoryLine", "story_line.tsv"},
    TableFile{"CostConfig", "cost_config.tsv"},
    TableFile{"IdleMoneyConfig", "idle_money_config.tsv"},
    TableFile{"TrainingStatData", "training_stat_data.json"},
    TableFile{"TrainingRequire", "training_require.tsv"},
    TableFile{"MiscConfig", "misc_config.tsv"},
};

}  // namespace

std::span<const TableFile> AuthoredTables() {
    // The span views static storage, so a caller may keep it.
    return kTables;
}

bool LoadTableFile(varasset::VAsset& asset, const std::filesystem::path& file) {
    // Gives each failure the same log line, with file and asset, and returns false so that a check
    // can fail and leave in one statement.
    auto fail = [&](std::string_view why) {
        engine::LogError("Table file " + file.string() + " did not load into " + asset.name() + ": " +
                         std::string(why));
        return false;
    };
    std::optional<std::string> text = engine::ReadFile(file);
    if (!text) return fail("cannot read the file");
    if (file.extension() == ".json") {
        // The cast asks at run time whether this asset reads JSON; an asset paired with the wrong
        // kind of file stops here, before any parsing.
        auto* json = dynamic_cast<varasset::ISupportJson*>(&asset);
        if (!json) return fail("the asset takes no JSON text");
        if (!json->FromJson(*text)) return fail("the text does not parse");
    } else {
        auto* tsv = dynamic_cast<varasset::ISupportTSV*>(&asset);
        if (!tsv) return fail("the asset takes no TSV text");
        if (!tsv->FromTSV(*text)) return fail("a row does not parse");
    }
    return true;
}

int LoadAuthoredTables(engine::Assets& assets, const std::filesystem::path& folder) {
    int failed = 0;
    for (const TableFile& table : kTables) {
        auto* asset = assets.FindAs<varasset::VAsset>(table.asset);
        if (!asset) {
            engine::LogError("Table file " + (folder / table.file).string() + ": no table asset named " +
                             std::string(table.asset));
            // A missing asset counts like a failed file: two absent assets and one unreadable file
            // return 3.
            ++failed;
            continue;
        }
        if (!LoadTableFile(*asset, folder / table.file)) ++failed;
    }
    return failed;
}

}  // namespace game
