// The list of configuration tables to fetch at start: which table asset each
// text fills, its version for the loader's cache, where it comes from and
// whether it is TSV or JSON. The list is itself a JSON list asset, so a remote
// setting can replace it before the tables are fetched.
#pragma once
#include <string>
#include <tuple>

#include "varasset/vlist.h"

namespace game {

struct ExternalConfig {
    std::string id;  // name of the table asset to fill
    int version = 0;
    std::string url;
    std::string format;  // "tsv" or "json"; case and surrounding blanks do not matter

    static constexpr auto Fields() {
        return std::tuple{
            varasset::Field("id", &ExternalConfig::id), varasset::Field("version", &ExternalConfig::version),
            varasset::Field("url", &ExternalConfig::url), varasset::Field("format", &ExternalConfig::format)};
    }
};

class ListExternalConfigAsset : public varasset::VListAssetJson<ExternalConfig> {
public:
    using VListAssetJson::VListAssetJson;
};

}  // namespace game

// Compiled once, in config_system.cpp (see varasset/vrecord_json.h).
extern template class varasset::VListAssetT<game::ExternalConfig>;
