// Loads the authored shared assets (content/assets.json) into engine::Assets
// before any game code runs, and keeps the registry of asset types by name so
// later layers add their own (UserInfoAsset, the table assets...).
//
// File format: one object with an "assets" array; each entry is an object:
//   "name"        the asset's authored name (unique), required
//   "type"        a registered type name, required
//   for variable assets, all optional:
//   "readOnly", "debugChange", "check4Changes", "bubbleEvents",
//   "drawDefault", "allowDelete", "pauseOnChange"   booleans
//   "variableName", "subName"                       strings
//   "onChange"    name of a VEvent entry
//   "parent"      name of a record asset; with "idFromParent", the record
//                 field this asset mirrors (it must exist and have the
//                 asset's value type)
//   "value"       the authored value, by type:
//                 BoolAsset true/false; IntAsset an integer; FloatAsset a
//                 number; StringAsset a string or null; ColorAsset [r,g,b,a];
//                 enumeration assets an integer; record assets an object in
//                 the record form; JSON lists an array in the list form; TSV
//                 lists a string of TSV text (header line first)
//   type-specific keys: StringAsset "notNull", "notEmpty"; enumeration
//   assets "valueEvents" {"<integer>": "<VEvent name>"}; ConfigAsset
//   "entries" [names of primitive assets]; reference assets "globalId".
// Entries may refer to each other in any order, and to assets loaded
// earlier. Any fault (bad JSON, unknown type or key, unknown or wrong-kind
// reference, bad value) is one error line "FILE: /json/path: reason", and
// nothing of that file is added.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/assets.h"
#include "varasset/config_asset.h"
#include "varasset/vlist.h"
#include "varasset/vrecord_json.h"
#include "varasset/vref.h"

namespace varasset {

// What a type's loader sees of its entry.
class AssetEntry {
public:
    AssetEntry(const RecordJson& json, std::string path,
               std::function<engine::Object*(std::string_view)> find)
        : json_(json), path_(std::move(path)), find_(std::move(find)) {}

    // The member under key, or none; marks the key as understood.
    const RecordJson* Take(std::string_view key);
    // An asset by name (this file's or one loaded before), or none.
    engine::Object* Find(std::string_view name) const { return find_(name); }
    // Ends the load with an error at this entry's path + `subPath`.
    [[noreturn]] void Fail(std::string_view subPath, std::string_view reason) const;
    const std::string& path() const { return path_; }
    // The first key nobody took, or none.
    std::optional<std::string> Unknown() const;
    // A check that needs content loaded after the assets (template ids):
    // `check` gives an error text, or empty when all is well, for this
    // entry's path + `subPath`. RunLateAssetChecks runs it.
    void Later(std::string_view subPath, std::function<std::string()> check);
    struct LateCheck {
        std::string path;
        std::function<std::string()> check;
    };
    std::vector<LateCheck> later;  // what Later() queued

    // Typed reads of a member that must have that kind (else Fail).
    bool Bool(const RecordJson& v, std::string_view key) const;
    std::string String(const RecordJson& v, std::string_view key) const;

private:
    const RecordJson& json_;
    std::string path_;
    std::function<engine::Object*(std::string_view)> find_;
    std::vector<std::string> taken_;
};

// The asset named by the string member `key` of an entry, which must be an
// A (`kind` names it in the error); none when the key is absent.
template <class A>
A* LinkAsset(AssetEntry& e, std::string_view key, std::string_view kind) {
    const auto* v = e.Take(key);
    if (!v) return nullptr;
    std::string name = e.String(*v, key);
    auto* found = dynamic_cast<A*>(e.Find(name));
    if (!found) e.Fail(Slash(key), "no " + std::string(kind) + " named \"" + name + "\"");
    return found;
}

class AssetTypes {
public:
    using Create = std::function<std::unique_ptr<engine::Object>(std::string name)>;
    using Configure = std::function<void(engine::Object&, AssetEntry&)>;
    struct Type {
        Create create;
        Configure configure;
    };

    // The built-in types: VEvent, BoolAsset, IntAsset, FloatAsset,
    // StringAsset, ColorAsset, ConfigAsset, VRefGroupAsset and every VRef_*.
    AssetTypes();

    // Registers A under `typeName`; how its "value" reads follows from what
    // A is (see the file format above). A second registration of a name
    // replaces the first.
    template <class A>
    void Register(std::string typeName);
    void Register(std::string typeName, Type type) { types_[std::move(typeName)] = std::move(type); }
    const Type* Find(std::string_view typeName) const;

private:
    std::map<std::string, Type, std::less<>> types_;
};

// The current context's registry.
AssetTypes& CurrentAssetTypes();

// Creates every asset of the text (`fileName` names it in errors) into
// `into`; false (and one error line) on any fault, with nothing added.
bool LoadAssets(std::string_view text, std::string_view fileName, engine::Assets& into);
bool LoadAssetFile(const std::filesystem::path& file, engine::Assets& into);
// Runs the checks the loaded files left for later (AssetEntry::Later), once
// the content they need is in; each failure is one error line
// "FILE: /json/path: reason". False when any failed.
bool RunLateAssetChecks();

namespace asset_loading {

template <class A, class = void>
struct HasRecord : std::false_type {};
template <class A>
struct HasRecord<A, std::void_t<typename A::Record>> : std::is_base_of<VClassAssetT<typename A::Record>, A> {
};

template <class A, class = void>
struct HasElement : std::false_type {};
template <class A>
struct HasElement<A, std::void_t<typename A::Element>>
    : std::is_base_of<VListAssetT<typename A::Element>, A> {};

template <class A>
constexpr bool IsJsonList() {
    if constexpr (HasElement<A>::value)
        return record_json::HasJsonForm<typename A::Element>();
    else
        return false;
}

int Int(const AssetEntry& e, const RecordJson& v);
float Number(const AssetEntry& e, const RecordJson& v);
Color ColorValue(const AssetEntry& e, const RecordJson& v);

// Reads a value in the record form, reporting a misfit at its JSON path.
template <class M>
M RecordForm(const AssetEntry& e, const RecordJson& v) {
    M out{};
    try {
        record_json::Read(v, out);
    } catch (const record_json::Mismatch& m) {
        e.Fail("/value" + m.path(), m.reason());
    }
    return out;
}

template <class A>
void Configure(A& asset, AssetEntry& e) {
    if constexpr (std::is_base_of_v<IVRef, A>) {
        if (auto* id = e.Take("globalId")) asset.globalId = e.String(*id, "globalId");
    }
    if constexpr (std::is_same_v<A, ConfigAsset>) {
        if (auto* entries = e.Take("entries")) {
            if (!entries->is_array()) e.Fail("/entries", "expected an array of asset names");
            auto list = std::make_shared<std::vector<VAsset*>>();
            for (size_t i = 0; i < entries->size(); ++i) {
                std::string sub = "/entries/" + std::to_string(i);
                const auto& item = (*entries)[i];
                if (!item.is_string()) e.Fail(sub, "expected an asset name");
                auto* target = e.Find(item.template get_ref<const std::string&>());
                if (!target) e.Fail(sub, "unknown asset \"" + item.template get<std::string>() + "\"");
                // The primitives, and the lists that read themselves from JSON
                // (the list of tables to fetch can be replaced by a remote
                // setting): both refuse remote text they cannot read with a
                // warning. A colour or a record would turn a remote key into a
                // failure at start.
                bool primitive = dynamic_cast<IPrimityT*>(target) != nullptr;
                bool jsonList = dynamic_cast<IListAssetT*>(target) && dynamic_cast<ISupportJson*>(target);
                if (!(primitive || jsonList) || !dynamic_cast<VAsset*>(target))
                    e.Fail(sub, "\"" + target->name() +
                                    "\" is not an integer, float, boolean, string or JSON list asset");
                list->push_back(static_cast<VAsset*>(dynamic_cast<VAsset*>(target)));
            }
            asset._value = list;
        }
        return;
    }
    const RecordJson* value = nullptr;
    if constexpr (std::is_same_v<A, StringAsset>) {
        if (auto* v = e.Take("notNull")) asset.notNull = e.Bool(*v, "notNull");
        if (auto* v = e.Take("notEmpty")) asset.notEmpty = e.Bool(*v, "notEmpty");
    }
    value = e.Take("value");
    using V = typename A::ValueType;
    if constexpr (std::is_enum_v<V>) {
        if (auto* events = e.Take("valueEvents")) {
            if (!events->is_object()) e.Fail("/valueEvents", "expected an object of integer -> event name");
            for (const auto& [key, name] : events->items()) {
                std::string sub = "/valueEvents/" + key;
                int v = 0;
                if (!ParseInt(key, v)) e.Fail(sub, "expected an integer key");
                if (!name.is_string()) e.Fail(sub, "expected an event name");
                auto* evt = dynamic_cast<VEvent*>(e.Find(name.template get_ref<const std::string&>()));
                if (!evt) e.Fail(sub, "no event named \"" + name.template get<std::string>() + "\"");
                asset.AttachHandler(static_cast<V>(v), evt);
            }
        }
    }
    if (!value) return;
    if constexpr (std::is_same_v<V, bool>) {
        asset._value = e.Bool(*value, "value");
    } else if constexpr (std::is_same_v<V, int>) {
        asset._value = Int(e, *value);
    } else if constexpr (std::is_same_v<V, float>) {
        asset._value = Number(e, *value);
    } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
        if (value->is_null())
            asset._value.reset();
        else
            asset._value = e.String(*value, "value");
    } else if constexpr (std::is_same_v<V, Color>) {
        asset._value = ColorValue(e, *value);
    } else if constexpr (std::is_enum_v<V>) {
        asset._value = static_cast<V>(Int(e, *value));
    } else if constexpr (HasRecord<A>::value) {
        asset._value = std::make_shared<typename A::Record>(RecordForm<typename A::Record>(e, *value));
    } else if constexpr (HasElement<A>::value && std::is_base_of_v<ISupportTSV, A>) {
        // Values are read before the asset's flags and links are set, so
        // this store announces nothing.
        if (!asset.FromTSV(e.String(*value, "value")))
            e.Fail("/value", "a row of the TSV text does not read");
    } else if constexpr (IsJsonList<A>()) {
        asset._value = std::make_shared<typename A::List>(RecordForm<typename A::List>(e, *value));
    } else {
        e.Fail("/value", "this type takes no authored value");
    }
}

}  // namespace asset_loading

template <class A>
void AssetTypes::Register(std::string typeName) {
    static_assert(std::is_base_of_v<engine::Object, A>);
    Type type;
    type.create = [](std::string name) -> std::unique_ptr<engine::Object> {
        auto a = std::make_unique<A>();
        a->SetName(std::move(name));
        return a;
    };
    if constexpr (std::is_base_of_v<VAsset, A>)
        type.configure = [](engine::Object& o, AssetEntry& e) {
            asset_loading::Configure(static_cast<A&>(o), e);
        };
    else
        type.configure = [](engine::Object&, AssetEntry&) {};
    Register(std::move(typeName), std::move(type));
}

}  // namespace varasset
