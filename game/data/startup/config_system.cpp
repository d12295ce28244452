#include "game/data/startup/config_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "corelib/loader.h"
#include "engine/content/registry.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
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

// The text of every entry, by position; empty for one that has none (yet).
std::vector<std::string> LoadedTexts(const corelib::Loader::LDGroup& g) {
    std::vector<std::string> texts;
    for (int i = 0; i < static_cast<int>(g.list.size()); ++i) {
        const std::string* text = g.GetLoadedDataAt<std::string>(i);
        texts.push_back(text ? *text : std::string());
    }
    return texts;
}

}  // namespace

bool ReadsAsTable(const varasset::VAsset* asset, std::string_view format, std::string_view text) {
    std::string f = FormatName(format);
    if (f != "tsv" && f != "json") return true;  // refused when applied, with its own warning
    auto* list = dynamic_cast<const varasset::IListAssetT*>(asset);
    if (!list) return false;
    if (f == "json") return list->ReadsJson(text);
    // Every table has columns, so its header line has a tab too: a one-line
    // page would otherwise read as a table without rows.
    std::string_view header = text.substr(0, text.find('\n'));
    return header.find('\t') != std::string_view::npos && list->ReadsTSV(text);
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
            if (alive) OnLoadComplete(LoadedTexts(g));
        });
    auto map = DictAsset();
    if (lstConfig)
        for (int i = 0; i < lstConfig->Count(); ++i) {
            const ExternalConfig& entry = (*lstConfig)[i];
            // The text must read as the table it fills; without a table of
            // that name nothing reads it, and any text will do.
            varasset::VAsset* table = nullptr;
            if (map)
                if (auto it = map->find(entry.id); it != map->end()) table = it->second;
            corelib::Loader::Accept accept;
            if (table)
                accept = [format = entry.format, table = engine::WeakRef<varasset::VAsset>(table)](
                             std::string_view text) { return ReadsAsTable(table.get(), format, text); };
            group->Add<std::string>(entry.url, entry.version, std::move(accept));
        }
    // A group with nothing to load completes at once (the loader promises it).
    group->Refresh();
    _ldGroup = group;
}

void ConfigSystem::StopWaiting(double waited) {
    if (status != LoadState::Loading) return;
    auto group = std::static_pointer_cast<corelib::Loader::LDGroup>(_ldGroup);
    std::string missing;
    for (int i = 0; group && i < static_cast<int>(group->list.size()); ++i) {
        if (group->list[i]->isSuccess()) continue;
        const std::string& id =
            lstConfig && i < lstConfig->Count() ? (*lstConfig)[i].id : group->list[i]->url;
        missing += (missing.empty() ? "" : ", ") + id;
    }
    engine::LogWarning(
        fmt::format("Tables not loaded within {} s, keeping the rows they have: {}", waited, missing));
    if (!group) {
        status = LoadState::Done;
        return;
    }
    // The downloads still running finish in the background and fill the
    // cache for the next start; this run has its tables now.
    group->onComplete = nullptr;
    OnLoadComplete(LoadedTexts(*group));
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
