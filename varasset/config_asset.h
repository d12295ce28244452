// The key/value asset: a list of primitive assets (integers, floats,
// booleans, strings) addressed by their variable names, filled from a
// dictionary (remote settings) or from key/value text (one "key<TAB>value" a
// line). The asset loader accepts no other kind of entry.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "varasset/vlist.h"

namespace varasset {

// Keys in first-seen order, each once.
using KeyValues = std::vector<std::pair<std::string, std::string>>;

class ConfigAsset : public VListAssetT<VAsset*> {
public:
    using VListAssetT::VListAssetT;

    // Variable name -> asset, built once on first use from the entries then
    // listed (empty entries skipped, the first entry with a name wins).
    const std::unordered_map<std::string, VAsset*>& assetMap();

    // Hands each known key's text to its asset's FromJson; unknown keys are
    // skipped silently, an empty text is the warning "Empty value for key: ",
    // an entry that throws on text is the warning "Can't read value for key: "
    // and skipped. True when at least one asset accepted its text.
    bool FromDictionary(const KeyValues& data);
    bool FromDictionary(const std::map<std::string, std::string>& data);
    // Reads key/value text (tab as delimiter) into FromDictionary; always true.
    bool FromKJson(std::string_view kjson);
    // Each entry's variable name, a tab, its text ("null" for an asset
    // without a text form) and a line feed.
    std::string ToKJson();

private:
    bool FromPair(const std::string& key, const std::string& text);

    std::unordered_map<std::string, VAsset*> _map;
    bool mapped_ = false;
};

namespace VUtils {
// Key/value text: one entry a line, key, delimiter, value, each trimmed; the
// first occurrence of a key wins; delimiters inside a value are dropped.
// The last character of the text always counts as part of the last value.
KeyValues ReadKJson(std::string_view kjson, char delimiter = '\t');
}  // namespace VUtils

}  // namespace varasset
