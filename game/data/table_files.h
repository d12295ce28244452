// The authored design data: which table asset holds which file of
// content/tables, and the load of those files at start, before any fetched
// text replaces them. A file that is missing or does not load is an error
// line naming the file; its asset keeps what it held.
#pragma once
#include <filesystem>
#include <span>
#include <string_view>

#include "engine/core/assets.h"
#include "varasset/vasset.h"

namespace game {

struct TableFile {
    std::string_view asset;  // the table asset's name in content/assets.json
    std::string_view file;   // under content/tables; ".json" files are read as JSON, others as TSV
};

// Every authored table of the game.
std::span<const TableFile> AuthoredTables();

// Reads one table file into its asset; false (with the error line) when the
// file cannot be read, the asset takes no text of that kind, or the text
// does not load.
bool LoadTableFile(varasset::VAsset& asset, const std::filesystem::path& file);

// Loads every authored table whose asset is in `assets` from `folder`
// (normally content/tables). A table asset missing from `assets` is an error
// too. Returns the number of tables that failed.
int LoadAuthoredTables(engine::Assets& assets, const std::filesystem::path& folder);

}  // namespace game
