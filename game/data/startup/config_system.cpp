#include "game/data/startup/config_system.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "corelib/loader.h"
#include "engine/content/registry.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "game/data/startup/external_config.h"
#include "game/data/table_files.h"
#include "game/progress/training_stat.h"
#include "varasset/vrecord_json.h"

namespace game {
namespace {

// "tsv" or "json" whatever the case and the blanks around it.
std::string FormatName(std::string_view format) {
    std::string f(engine::Trim(format));
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return std::tolower(c); });
    return f;
}

}  // namespace

bool LooksLikeTable(std::string_view format, std::string_view text) {
    std::string f = FormatName(format);
    if (f == "tsv") return text.find('\t') != std::string_view::npos;  // every table has columns
    if (f == "json") {
        if (!engine::JsonNestingWithin(text)) return false;
        auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        return !json.is_discarded() && json.is_array();
    }
    return true;  // an unknown format is refused when applied, with its own warning
}

void ConfigSystem::Declare(engine::ComponentType<ConfigSystem>& type) {
    type.Field("lstConfig", &ConfigSystem::lstConfig).Field("upgradeBinding", &ConfigSystem::upgradeBinding);
}

void ConfigSystem::Awake() {
    if (!lstAssetConfig.empty()) return;
    auto& assets = engine::Assets::Current();
    for (const TableFile& t : AuthoredTables())
        if (auto* a = assets.FindAs<varasset::VAsset>(t.asset)) lstAssetConfig.push_back(a);
}

void ConfigSystem::Load() {
    if (status != LoadState::Idle) return;
    status = LoadState::Loading;
    auto group = corelib::Loader::CreateGroup(
        [this, alive = engine::WeakRef<ConfigSystem>(this)](corelib::Loader::LDGroup& g) {
            if (!alive) return;
            std::vector<std::string> texts;
            for (int i = 0; i < static_cast<int>(g.list.size()); ++i) {
                const std::string* text = g.GetLoadedDataAt<std::string>(i);
                texts.push_back(text ? *text : std::string());
            }
            OnLoadComplete(texts);
        });
    if (lstConfig)
        for (int i = 0; i < lstConfig->Count(); ++i) {
            const ExternalConfig& entry = (*lstConfig)[i];
            group->Add<std::string>(entry.url, entry.version, [format = entry.format](std::string_view text) {
                return LooksLikeTable(format, text);
            });
        }
    // A group with nothing to load completes at once (the loader promises it).
    group->Refresh();
    _ldGroup = group;
}

void ConfigSystem::OnLoadComplete(const std::vector<std::string>& texts) {
    if (auto map = DictAsset()) {
        for (int i = 0; lstConfig && i < lstConfig->Count(); ++i) {
            const ExternalConfig& entry = (*lstConfig)[i];
            auto it = map->find(entry.id);
            if (it == map->end() || i >= static_cast<int>(texts.size()) || texts[i].empty()) continue;
            SetDataConfig(entry.format, texts[i], it->second);
        }
        if (upgradeBinding) upgradeBinding->SyncConfigToData();
    }
    status = LoadState::Done;
}

std::optional<std::map<std::string, varasset::VAsset*>> ConfigSystem::DictAsset() const {
    if (lstAssetConfig.empty()) return std::nullopt;
    std::map<std::string, varasset::VAsset*> map;
    for (auto* asset : lstAssetConfig)
        if (asset) map.emplace(asset->name(), asset);  // the first of a name stays
    return map;
}

void ConfigSystem::SetDataConfig(std::string_view format, const std::string& data, varasset::VAsset* asset) {
    std::string lower = FormatName(format);
    if (lower == "tsv")
        SetDataTSV(asset, data);
    else if (lower == "json")
        SetDataJson(asset, data);
    else
        engine::LogWarning("Unsupported format " + std::string(format));
}

void ConfigSystem::SetDataTSV(varasset::VAsset* asset, const std::string& data) {
    if (auto* tsv = dynamic_cast<varasset::ISupportTSV*>(asset)) tsv->FromTSV(data);
}

void ConfigSystem::SetDataJson(varasset::VAsset* asset, const std::string& data) {
    if (auto* json = dynamic_cast<varasset::ISupportJson*>(asset)) json->FromJson(data);
}

}  // namespace game

template class varasset::VListAssetT<game::ExternalConfig>;
