// Fetches every configuration table of the start-up list through the
// resource loader (and its cache) and hands each text to the table asset of
// the same name, then copies the cost and idle-income tables into the
// training stat data. A table that fails to download, is empty or does not
// parse keeps its authored rows. The load runs once; it is Done when every
// entry has succeeded or failed, at once when the list is empty.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace corelib {
class Loader;
}
namespace varasset {
class VAsset;
}
namespace engine {
template <class T>
class ComponentType;
}

namespace game {

class ListExternalConfigAsset;
class UpgradeBindingAsset;

// Whether a fetched or cached text reads as the table it is for: "tsv": a
// header with columns and every row read by the table's row type; "json":
// the table's list. A text that does not (an error or login page served
// with status 200) fails its download and is not cached; a cached file that
// does not is dropped and fetched again. Other formats pass here and are
// refused when applied.
bool ReadsAsTable(const varasset::VAsset* table, std::string_view format, std::string_view text);

class ConfigSystem : public engine::Component {
public:
    enum class LoadState { Idle = 0, Loading = 1, Done = 2 };

    LoadState status = LoadState::Idle;
    ListExternalConfigAsset* lstConfig = nullptr;
    UpgradeBindingAsset* upgradeBinding = nullptr;
    // The table assets a fetched text may fill; when none are given, every
    // authored table asset of the game.
    std::vector<varasset::VAsset*> lstAssetConfig;

    static void Declare(engine::ComponentType<ConfigSystem>& type);

    void Awake() override;
    void Load();
    std::optional<std::map<std::string, varasset::VAsset*>> DictAsset() const;
    void SetDataConfig(std::string_view format, const std::string& data, varasset::VAsset* asset);
    void SetDataTSV(varasset::VAsset* asset, const std::string& data);
    void SetDataJson(varasset::VAsset* asset, const std::string& data);
    // Ends a load that has taken `waited` seconds, too long: the tables
    // loaded so far are applied, the others keep the rows they have (a
    // warning names them), and the status is Done. Downloads still running
    // go on filling the cache for the next start.
    void StopWaiting(double waited);

private:
    void OnLoadComplete(const std::vector<std::string>& texts);
    std::shared_ptr<void> _ldGroup;  // the loader group of the current load
};

}  // namespace game
