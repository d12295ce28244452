/*
 * Fills a list of assets from key/value text or a dictionary, and writes the list back as text.
 * Text is first split into pairs by ReadKJson; each pair then goes through FromPair, which finds
 * the asset by variable name and lets it read its own text. A refused pair does not stop the ones
 * after it. The lookup table is built at the first pair and kept, so the entry list has to be in
 * place before that.
 */
#include "varasset/config_asset.h"

#include <exception>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/text.h"

namespace varasset {

const std::unordered_map<std::string, VAsset*>& ConfigAsset::assetMap() {
    if (!mapped_) {
        // Set even when the list is still null, so entries assigned after the first lookup are not
        // found by key.
        mapped_ = true;
        if (_value)
            for (VAsset* asset : *_value)
                if (asset) _map.emplace(asset->variableName(), asset);
    }
    return _map;
}

bool ConfigAsset::FromPair(const std::string& key, const std::string& text) {
    const auto& map = assetMap();
    auto it = map.find(key);
    if (it == map.end()) return false;
    if (text.empty()) {
        engine::LogWarning("Empty value for key: " + key);
        return false;
    }
    // The map holds VAsset pointers, so the text interface is reached by a cross-cast, null for an
    // entry that lacks it.
    auto* json = dynamic_cast<ISupportJson*>(it->second);
    if (!json) return false;
    // Remote text is outside input: an entry that cannot take it is skipped,
    // it never stops the start-up.
    try {
        return json->FromJson(text);
    } catch (const std::exception& e) {
        engine::LogWarning("Can't read value for key: " + key + " (" + e.what() + ")");
        return false;
    }
}

bool ConfigAsset::FromDictionary(const KeyValues& data) {
    int accepted = 0;
    for (const auto& [key, text] : data) accepted += FromPair(key, text) ? 1 : 0;
    return accepted > 0;
}

bool ConfigAsset::FromDictionary(const std::map<std::string, std::string>& data) {
    int accepted = 0;
    for (const auto& [key, text] : data) accepted += FromPair(key, text) ? 1 : 0;
    return accepted > 0;
}

bool ConfigAsset::FromKJson(std::string_view kjson) {
    FromDictionary(VUtils::ReadKJson(kjson, '\t'));
    return true;
}

std::string ConfigAsset::ToKJson() {
    std::string out;
    if (!_value) return out;
    for (VAsset* asset : *_value) {
        if (!asset) continue;
        out.append(asset->variableName());
        out.push_back('\t');
        auto* json = dynamic_cast<ISupportJson*>(asset);
        out.append(json ? json->ToJson() : std::string("null"));
        out.push_back('\n');
    }
    return out;
}

namespace VUtils {

KeyValues ReadKJson(std::string_view kjson, char delimiter) {
    KeyValues result;
    std::unordered_set<std::string> seen;
    std::string key, value;
    bool inKey = true;
    auto finish = [&] {
        std::string k(engine::Trim(key));
        // The insert fails for a key already seen, which drops the later line.
        if (seen.insert(k).second) result.emplace_back(std::move(k), std::string(engine::Trim(value)));
        key.clear();
        value.clear();
        inKey = true;
    };
    for (size_t i = 0; i < kjson.size(); ++i) {
        char c = kjson[i];
        if (i + 1 == kjson.size()) {
            // Closes the last entry without needing a final line feed; if there is one, it lands
            // in the value and is trimmed off.
            value.push_back(c);
            finish();
        } else if (c == '\n') {
            finish();
        } else if (c == delimiter) {
            inKey = false;
        } else if (inKey) {
            key.push_back(c);
        } else {
            value.push_back(c);
        }
    }
    return result;
}
}  // namespace VUtils

}  // namespace varasset
