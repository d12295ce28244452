// The game's authored content put in place for a run: every component type
// and asset type the content names is registered, then content/assets.json
// and the authored tables are loaded. The app does this at start; tests that
// load the shipped scenes do the same.
#pragma once
#include <filesystem>

namespace game {

// Once per context, before any content loads.
void RegisterGameContent();

// The sound clips and the mixer of content/audio, content/assets.json, the
// authored tables of content/tables, the templates of content/templates
// (then the template ids the assets name are checked), then the navigation
// graph of content/ui/navigation.json, checked against the game's events.
// False (with the error logged) when the shared assets or the graph do not
// load; a table that does not load is logged and the game goes on without
// its rows.
bool LoadGameContent(const std::filesystem::path& contentFolder);

}  // namespace game
