/*
 * Builds assets from JSON text in two passes and hands them to an asset collection only when the
 * whole file is valid. The first pass creates an object for each entry, the second configures it
 * through an AssetEntry, which records the keys that were read so that leftovers can be reported.
 * Any fault found on the way is thrown as a LoadError and ends as one log line in LoadAssets.
 * Checks that must wait are kept in the current context until RunLateAssetChecks is called.
 */
#include "varasset/asset_loader.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "varasset/vref_kinds.h"

namespace varasset {
namespace {

// Not derived from std::exception, so it passes handlers for that type and is caught by
// LoadAssets. The path is a place inside the JSON, such as /assets/2/type; empty means the
// document as a whole.
struct LoadError {
    std::string path;
    std::string reason;
};

}  // namespace

// Reading a key through here is also what marks it as known. Code that looks at a key in another
// way leaves it to be reported by Unknown. An absent key gives null and is not marked.
const RecordJson* AssetEntry::Take(std::string_view key) {
    auto it = json_.find(std::string(key));
    if (it == json_.end()) return nullptr;
    taken_.emplace_back(key);
    return &*it;
}

// Always throws, so callers go on without a return or an else after it.
void AssetEntry::Fail(std::string_view subPath, std::string_view reason) const {
    throw LoadError{path_ + std::string(subPath), std::string(reason)};
}

// Gives the first key nobody has taken, so it is meaningful only after all readers of the entry
// have run.
std::optional<std::string> AssetEntry::Unknown() const {
    for (auto it = json_.begin(); it != json_.end(); ++it)
        if (std::find(taken_.begin(), taken_.end(), it.key()) == taken_.end()) return it.key();
    return std::nullopt;
}

// The check runs long after this entry is gone, so whatever it captures must live until then. It
// returns an empty string for success and otherwise the reason.
void AssetEntry::Later(std::string_view subPath, std::function<std::string()> check) {
    later.push_back({path_ + std::string(subPath), std::move(check)});
}

bool AssetEntry::Bool(const RecordJson& v, std::string_view key) const {
    if (!v.is_boolean()) Fail(Slash(key), "expected true or false");
    return v.get<bool>();
}

std::string AssetEntry::String(const RecordJson& v, std::string_view key) const {
    if (!v.is_string()) Fail(Slash(key), "expected a string");
    return v.get<std::string>();
}

namespace asset_loading {

int Int(const AssetEntry& e, const RecordJson& v) {
    try {
        return static_cast<int>(record_json::ReadInteger(v, INT32_MIN, INT32_MAX));
    } catch (const record_json::Mismatch& m) {
        // Adds the place to a mismatch that knows only its reason; with Fail throwing, the
        // function needs no return here.
        e.Fail("/value", m.reason());
    }
}

float Number(const AssetEntry& e, const RecordJson& v) {
    if (!v.is_number()) e.Fail("/value", "expected a number");
    return v.get<float>();
}

Color ColorValue(const AssetEntry& e, const RecordJson& v) {
    // The size is tested along with the element types before any indexing: [1, 0, 0] is refused
    // for its length and [1, 0, 0, "1"] for its last element.
    if (!v.is_array() || v.size() != 4 ||
        !std::all_of(v.begin(), v.end(), [](auto& c) { return c.is_number(); }))
        e.Fail("/value", "expected [r, g, b, a] numbers");
    return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

}  // namespace asset_loading

// The strings are the exact spellings that an entry's "type" may use; a type missing from the
// registry makes the whole file fail.
AssetTypes::AssetTypes() {
    Register<VEvent>("VEvent");
    Register<BoolAsset>("BoolAsset");
    Register<IntAsset>("IntAsset");
    Register<FloatAsset>("FloatAsset");
    Register<StringAsset>("StringAsset");
    Register<ColorAsset>("ColorAsset");
    Register<ConfigAsset>("ConfigAsset");
    Register<VRefGroupAsset>("VRefGroupAsset");
    Register<VRef_AnyObject>("VRef_AnyObject");
    Register<VRef_SceneItem>("VRef_SceneItem");
    Register<VRef_AnimationClip>("VRef_AnimationClip");
    Register<VRef_AnimatorController>("VRef_AnimatorController");
    Register<VRef_AudioClip>("VRef_AudioClip");
    Register<VRef_TextAsset>("VRef_TextAsset");
    Register<VRef_Animator>("VRef_Animator");
    Register<VRef_AudioSource>("VRef_AudioSource");
    Register<VRef_Camera>("VRef_Camera");
    Register<VRef_Collider>("VRef_Collider");
    Register<VRef_Light>("VRef_Light");
    Register<VRef_ScriptPart>("VRef_ScriptPart");
    Register<VRef_Renderer>("VRef_Renderer");
    Register<VRef_Rigidbody>("VRef_Rigidbody");
    Register<VRef_Image>("VRef_Image");
    Register<VRef_RectTransform>("VRef_RectTransform");
    Register<VRef_Text>("VRef_Text");
    Register<VRef_Transform>("VRef_Transform");
}

// LoadAssets keeps the returned pointers across both passes, so the registry must not change
// during a load.
const AssetTypes::Type* AssetTypes::Find(std::string_view typeName) const {
    auto it = types_.find(typeName);
    return it == types_.end() ? nullptr : &it->second;
}

AssetTypes& CurrentAssetTypes() {
    return engine::Context::Current().Get<AssetTypes>();
}

namespace {

// The late checks of every file loaded in this context, with their place.
struct LateAssetChecks {
    // Filled only by files that loaded without a fault, and emptied by RunLateAssetChecks.
    std::vector<AssetEntry::LateCheck> pending;
};

void ApplyCommon(VAsset& asset, AssetEntry& e, std::vector<std::pair<VAsset*, VAsset*>>& links) {
    std::pair<const char*, bool VAsset::*> flags[] = {
        {"readOnly", &VAsset::readOnly},           {"debugChange", &VAsset::debugChange},
        {"check4Changes", &VAsset::check4Changes}, {"bubbleEvents", &VAsset::bubbleEvents},
        {"drawDefault", &VAsset::drawDefault},     {"allowDelete", &VAsset::allowDelete},
        {"pauseOnChange", &VAsset::pauseOnChange}};
    // An absent flag leaves the member at the value that construction or configure gave it.
    for (auto [key, member] : flags)
        if (auto* v = e.Take(key)) asset.*member = e.Bool(*v, key);
    if (auto* v = e.Take("variableName")) asset._variableName = e.String(*v, "variableName");
    if (auto* v = e.Take("subName")) asset.subName = e.String(*v, "subName");
    if (auto* v = e.Take("onChange")) {
        std::string name = e.String(*v, "onChange");
        // The cast of a null result is null as well, so one test covers both an unknown name and
        // an asset that is not an event.
        auto* evt = dynamic_cast<VEvent*>(e.Find(name));
        if (!evt) e.Fail("/onChange", "no event named \"" + name + "\"");
        asset.onChange = evt;
    }
    const RecordJson* parent = e.Take("parent");
    const RecordJson* id = e.Take("idFromParent");
    // The two keys come as a pair. With neither, the asset stands alone; with just one, the error
    // points at the key that is present.
    if (!parent && !id) return;
    if (!parent) e.Fail("/idFromParent", "idFromParent without a parent");
    if (!id) e.Fail("/parent", "a parent without idFromParent");
    std::string parentName = e.String(*parent, "parent");
    asset.idFromParent = e.String(*id, "idFromParent");
    auto* record = dynamic_cast<VAsset*>(e.Find(parentName));
    if (!record || !record->AsParent()) e.Fail("/parent", "no record asset named \"" + parentName + "\"");
    const std::type_info* field = record->AsParent()->FieldRawType(asset.idFromParent);
    if (!field)
        e.Fail("/idFromParent",
               "the record of \"" + parentName + "\" has no bindable field \"" + asset.idFromParent + "\"");
    // The types must be identical, with no conversion: an asset holding an int cannot be bound to
    // a float field.
    if (*field != asset.RawType())
        e.Fail("/idFromParent", "field \"" + asset.idFromParent + "\" holds " + TypeName(*field) +
                                    ", this asset holds " + TypeName(asset.RawType()));
    asset.parent = record;
    // The child is only noted here. LoadAssets attaches it once all entries are configured, so a
    // later faulty entry cannot leave a parent from an earlier file pointing at an object that is
    // about to be destroyed.
    links.emplace_back(record, &asset);
}

}  // namespace

bool LoadAssets(std::string_view text, std::string_view fileName, engine::Assets& into) {
    try {
        RecordJson root;
        try {
            // The depth is measured on the raw text, before parsing. The error thrown here is
            // caught just below together with syntax errors, so both are logged with the path "/".
            if (!engine::JsonNestingWithin(text)) throw std::runtime_error(std::string(engine::kJsonTooDeep));
            root = RecordJson::parse(text);
        } catch (const std::exception& e) {
            throw LoadError{"", e.what()};
        }
        if (!root.is_object()) throw LoadError{"", "expected an object with an \"assets\" array"};
        for (const auto& [key, value] : root.items())
            if (key != "assets") throw LoadError{Slash(key), "unknown key"};
        auto list = root.find("assets");
        if (list == root.end() || !list->is_array()) throw LoadError{"/assets", "expected an array"};

        const AssetTypes& types = CurrentAssetTypes();
        std::vector<std::unique_ptr<engine::Object>> made;
        std::vector<const AssetTypes::Type*> madeTypes;
        // These pointers do not own; made does until the end. They stay valid when ownership moves
        // to the collection, since moving a unique_ptr leaves the object where it is.
        std::unordered_map<std::string, engine::Object*> byName;
        for (size_t i = 0; i < list->size(); ++i) {
            std::string path = "/assets/" + std::to_string(i);
            const auto& entry = (*list)[i];
            if (!entry.is_object()) throw LoadError{path, "expected an object"};
            auto name = entry.find("name");
            if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
                throw LoadError{path + "/name", "expected a non-empty name"};
            auto type = entry.find("type");
            if (type == entry.end() || !type->is_string())
                throw LoadError{path + "/type", "expected a type name"};
            const AssetTypes::Type* t = types.Find(type->get_ref<const std::string&>());
            if (!t) throw LoadError{path + "/type", "unknown type \"" + type->get<std::string>() + "\""};
            const std::string& n = name->get_ref<const std::string&>();
            // Names must be unique within the file and against what earlier loads added, because
            // references are resolved by name alone.
            if (byName.count(n) || into.Find(n))
                throw LoadError{path + "/name", "a second asset named \"" + n + "\""};
            made.push_back(t->create(n));
            madeTypes.push_back(t);
            byName.emplace(n, made.back().get());
        }

        auto find = [&](std::string_view name) -> engine::Object* {
            auto it = byName.find(std::string(name));
            return it != byName.end() ? it->second : into.Find(name);
        };
        std::vector<std::pair<VAsset*, VAsset*>> links;
        std::vector<AssetEntry::LateCheck> later;
        // All objects exist by now, so references may point forward: entry 0 can name entry 3 as
        // its parent or event.
        for (size_t i = 0; i < made.size(); ++i) {
            AssetEntry e((*list)[i], "/assets/" + std::to_string(i), find);
            // Both keys were read directly in the first pass; taking them here keeps Unknown from
            // rejecting them.
            e.Take("name");
            e.Take("type");
            madeTypes[i]->configure(*made[i], e);
            if (auto* asset = dynamic_cast<VAsset*>(made[i].get())) ApplyCommon(*asset, e, links);
            if (auto key = e.Unknown()) e.Fail(Slash(*key), "unknown key");
            for (auto& check : e.later) later.push_back(std::move(check));
        }
        // From here on the load changes things outside its own locals. Every LoadError raised in
        // the passes above comes earlier, so such a failure adds no asset, child or late check.
        for (auto [record, child] : links) record->AsParent()->AddChild(child);
        for (auto& object : made) into.Add(std::move(object));
        auto& pending = engine::Context::Current().Get<LateAssetChecks>().pending;
        for (auto& check : later)
            pending.push_back({std::string(fileName) + ": " + check.path, std::move(check.check)});
        return true;
    } catch (const LoadError& e) {
        engine::LogError(std::string(fileName) + ": " + (e.path.empty() ? "/" : e.path) + ": " + e.reason);
        return false;
    }
}

bool RunLateAssetChecks() {
    // The list is taken out before any check runs, so a check that loads more assets adds to a new
    // list instead of the one being walked, and each check runs once.
    auto pending = std::move(engine::Context::Current().Get<LateAssetChecks>().pending);
    engine::Context::Current().Get<LateAssetChecks>().pending.clear();
    bool ok = true;
    for (auto& c : pending) {
        std::string error = c.check();
        // A failed check does not stop the loop, so one call logs all the failures. With nothing
        // pending the result is true.
        if (error.empty()) continue;
        engine::LogError(c.path + ": " + error);
        ok = false;
    }
    return ok;
}

bool LoadAssetFile(const std::filesystem::path& file, engine::Assets& into) {
    auto text = engine::ReadFile(file);
    if (!text) {
        engine::LogError(file.string() + ": cannot be read");
        return false;
    }
    return LoadAssets(*text, file.string(), into);
}

}  // namespace varasset

// Explicit instantiation: the members of this template for VRefGroup are compiled in this
// translation unit, which needs their definitions to be visible here.
template class varasset::VClassAssetT<varasset::VRefGroup>;
