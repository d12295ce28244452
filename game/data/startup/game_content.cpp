#include "game/data/startup/game_content.h"

#include <algorithm>
#include <vector>

#include "corelib/collection_assets.h"
#include "corelib/components.h"
#include "engine/audio/audio.h"
#include "engine/content/templates.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/ui/navigation.h"
#include "game/battle/components.h"
#include "game/battle/controller_components.h"
#include "game/data/data_assets.h"
#include "game/data/startup/components.h"
#include "game/data/table_files.h"
#include "game/progress/components.h"
#include "game/progress/progress_assets.h"
#include "game/screens/components.h"
#include "game/screens/game_events.h"
#include "game/training/components.h"
#include "game/training/run_components.h"
#include "game/training/shoot_components.h"
#include "services/ads/components.h"
#include "services/cutscene/cutscene.h"
#include "varasset/asset_loader.h"

namespace game {

void RegisterGameContent() {
    corelib::RegisterComponents();
    corelib::RegisterCollectionAssetTypes();
    RegisterStartupComponents();
    RegisterDataAssetTypes();
    RegisterProgressAssetTypes();
    RegisterProgressComponents();
    RegisterScreenComponents();
    RegisterTrainingComponents();
    RegisterRunComponents();
    RegisterBattleComponents();
    RegisterBattleAssetTypes();
    RegisterShootTrainingComponents();
    RegisterGameControllerComponents();
    services::RegisterAdComponents();
    services::RegisterCutsceneComponents();
}

namespace {

// The clips first: the sound collections of the shared assets name them.
void LoadAudio(const std::filesystem::path& folder) {
    auto& audio = engine::AudioSystem::Current();
    audio.LoadRecipes(folder);
    auto text = engine::ReadFile(folder / "mixer.json");
    if (!text) {
        engine::LogError((folder / "mixer.json").string() + ": cannot be read");
        return;
    }
    std::string error;
    if (auto mixer = engine::AudioMixer::FromJson(*text, &error))
        audio.SetMixer(std::move(mixer));
    else
        engine::LogError((folder / "mixer.json").string() + ": " + error);
}

}  // namespace

bool LoadGameContent(const std::filesystem::path& contentFolder) {
    auto& assets = engine::Assets::Current();
    LoadAudio(contentFolder / "audio");
    if (!varasset::LoadAssetFile(contentFolder / "assets.json", assets)) {
        engine::LogError("The shared assets did not load: " + (contentFolder / "assets.json").string());
        return false;
    }
    if (LoadAuthoredTables(assets, contentFolder / "tables") > 0)
        engine::LogWarning("Some authored tables did not load; the game goes on with what it has");
    // Broken templates are logged and left out; the rest serve the scenes.
    // The top folder holds what the core library alone can build; each
    // sub-folder (the characters...) needs the game's components too.
    engine::Templates::Current().LoadFolder(contentFolder / "templates");
    std::vector<std::filesystem::path> parts;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(contentFolder / "templates", ec))
        if (e.is_directory()) parts.push_back(e.path());
    std::sort(parts.begin(), parts.end());
    for (auto& part : parts) engine::Templates::Current().LoadFolder(part);
    // The template ids the shared assets name can only be checked now.
    if (!varasset::RunLateAssetChecks()) {
        engine::LogError("The shared assets name content that does not exist: " +
                         (contentFolder / "assets.json").string());
        return false;
    }
    // Without its graph no screen would ever show: a graph that does not
    // load (an event outside the game's twelve among them) stops the start.
    auto& navigation = engine::Navigation::Current();
    navigation.SetGameEvents({GE::all.begin(), GE::all.end()});
    navigation.SetViewNames({Screens::all.begin(), Screens::all.end()});
    return navigation.Load(contentFolder / "ui" / "navigation.json");
}

}  // namespace game
