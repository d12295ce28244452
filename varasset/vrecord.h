// Record assets: a variable asset whose value is one record (the player
// record, a reference group...), whose fields child assets can mirror.
//
// A record type declares its fields once, in declaration order, in a static
// table:
//     struct UserStat {
//         std::string type;
//         int level = 0;
//         static constexpr auto Fields() {
//             return std::tuple{varasset::Field("type", &UserStat::type),
//                               varasset::Field("level", &UserStat::level)};
//         }
//     };
// Every field in the table is saved in the record's JSON unless marked
// `varasset::NotSaved`; the fields of a bindable type (bool, int, float,
// std::string, object references) can also be mirrored by child assets.
//
// JSON form: one object, members named as the fields in declaration order,
// nested records as objects, vectors as arrays, enumerations as integers, no
// white space; floats in the shortest text that reads back the same (NaN and
// infinities, which JSON cannot hold, are written as null). Reading starts
// from a default record and sets each member found; missing members (and
// null ones) keep the default, unknown members are ignored, a member of the
// wrong kind fails the whole read.
//
// The JSON type is only declared here: reading (RecordFromJson, a record
// asset's FromJson) needs the whole parser and lives in vrecord_json.h.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "varasset/vasset.h"

namespace varasset {

inline constexpr bool NotSaved = false;

template <class C, class M>
struct Field {
    using Class = C;
    using Member = M;
    constexpr Field(const char* n, M C::*m, bool s = true) : name(n), member(m), saved(s) {}
    const char* name;
    M C::*member;
    bool saved;
};

template <class T>
concept RecordType = requires {
    T::Fields();
};

// Object references a record field may hold; further handle types (the
// transform handle) add their own specialisation.
template <class M>
struct IsObjectRef : std::false_type {};
template <class X>
struct IsObjectRef<engine::WeakRef<X>> : std::true_type {};

template <class M>
inline constexpr bool IsBindable =
    std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float> ||
    std::is_same_v<M, std::string> || IsObjectRef<M>::value;

// The JSON document type records are read with (members kept in order,
// floats as float).
using RecordJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, float>;

// "/" + segment of a JSON pointer (built without operator+, which makes
// GCC 12 warn falsely about overlapping copies).
inline std::string Slash(std::string_view segment) {
    std::string out;
    out.reserve(segment.size() + 1);
    out.push_back('/');
    out.append(segment);
    return out;
}

namespace record_json {

// A member that does not fit its field; `path` is a JSON pointer.
class Mismatch : public std::runtime_error {
public:
    Mismatch(std::string path, const std::string& what)
        : std::runtime_error(what), path_(std::move(path)), what_(path_ + ": " + what) {}
    const char* what() const noexcept override { return what_.c_str(); }
    const std::string& path() const { return path_; }
    std::string reason() const { return std::runtime_error::what(); }
    Mismatch Under(std::string_view segment) const {
        return Mismatch(Slash(segment) + path_, std::runtime_error::what());
    }

private:
    std::string path_;
    std::string what_;
};

void WriteString(std::string& out, std::string_view text);
void WriteInt(std::string& out, long long v);
void WriteFloat(std::string& out, double v, bool single);
long long ReadInteger(const RecordJson& j, long long min, long long max);

template <class M>
struct IsVector : std::false_type {};
template <class X, class A>
struct IsVector<std::vector<X, A>> : std::true_type {};

template <class M>
constexpr bool HasJsonForm() {
    if constexpr (std::is_same_v<M, bool> || std::is_arithmetic_v<M> || std::is_enum_v<M> ||
                  std::is_same_v<M, std::string> || std::is_same_v<M, std::optional<std::string>> ||
                  RecordType<M>)
        return true;
    else if constexpr (IsVector<M>::value)
        return HasJsonForm<typename M::value_type>();
    else
        return false;
}

template <RecordType T>
void WriteRecord(std::string& out, const T& record);

template <class M>
void Write(std::string& out, const M& v) {
    if constexpr (std::is_same_v<M, bool>) {
        out.append(v ? "true" : "false");
    } else if constexpr (std::is_enum_v<M>) {
        WriteInt(out, static_cast<long long>(v));
    } else if constexpr (std::is_integral_v<M>) {
        WriteInt(out, static_cast<long long>(v));
    } else if constexpr (std::is_floating_point_v<M>) {
        WriteFloat(out, v, std::is_same_v<M, float>);
    } else if constexpr (std::is_same_v<M, std::string>) {
        WriteString(out, v);
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        if (v)
            WriteString(out, *v);
        else
            out.append("null");
    } else if constexpr (RecordType<M>) {
        WriteRecord(out, v);
    } else {
        static_assert(IsVector<M>::value, "no JSON form for this field type");
        out.push_back('[');
        bool first = true;
        for (const auto& item : v) {
            if (!first) out.push_back(',');
            first = false;
            Write(out, item);
        }
        out.push_back(']');
    }
}

template <RecordType T>
void WriteRecord(std::string& out, const T& record) {
    out.push_back('{');
    bool first = true;
    auto one = [&](const auto& field) {
        using M = typename std::decay_t<decltype(field)>::Member;
        if constexpr (HasJsonForm<M>()) {
            if (!field.saved) return;
            if (!first) out.push_back(',');
            first = false;
            WriteString(out, field.name);
            out.push_back(':');
            Write(out, record.*(field.member));
        }
    };
    std::apply([&](const auto&... fields) { (one(fields), ...); }, T::Fields());
    out.push_back('}');
}

}  // namespace record_json

// The first kLogExcerpt bytes of a text quoted in a log line.
inline constexpr size_t kLogExcerpt = 512;
inline std::string_view LogExcerpt(std::string_view text) {
    return text.substr(0, kLogExcerpt);
}

// A record as its JSON text.
template <RecordType T>
std::string RecordToJson(const T& record) {
    std::string out;
    record_json::WriteRecord(out, record);
    return out;
}

// The bindable fields of a record type, in declaration order.
template <class TClass>
class VClass {
public:
    struct Accessor {
        std::function<RawValue(const TClass&)> get;
        std::function<void(TClass&, const RawValue&)> set;
        const std::type_info* type;
    };

    void Scan() {
        fieldMap.clear();
        fieldIds.clear();
        auto one = [&](const auto& field) {
            using M = typename std::decay_t<decltype(field)>::Member;
            if constexpr (IsBindable<M>) {
                auto member = field.member;
                fieldMap.emplace(
                    field.name, Accessor{[member](const TClass& c) { return RawTraits<M>::ToRaw(c.*member); },
                                         [member](TClass& c, const RawValue& raw) {
                                             c.*member = RawTraits<M>::FromRaw(raw);
                                         },
                                         &RawTraits<M>::Type()});
                fieldIds.emplace_back(field.name);
            }
        };
        std::apply([&](const auto&... fields) { (one(fields), ...); }, TClass::Fields());
        scanned_ = true;
    }

    // A name not in the table does nothing; a raw value of the wrong type throws.
    void SetFieldValue(std::string_view id, TClass& record, const RawValue& value) {
        if (const Accessor* a = Find(id)) a->set(record, value);
    }
    // None for a name not in the table.
    RawValue GetFieldValue(std::string_view id, const TClass& record) {
        const Accessor* a = Find(id);
        return a ? a->get(record) : RawValue();
    }
    const Accessor* Find(std::string_view id) {
        if (!scanned_) Scan();
        auto it = fieldMap.find(std::string(id));
        return it == fieldMap.end() ? nullptr : &it->second;
    }
    bool scanned() const { return scanned_; }

    std::unordered_map<std::string, Accessor> fieldMap;
    std::vector<std::string> fieldIds;

private:
    bool scanned_ = false;
};

// The child assets of a record asset. Empty slots are allowed (and warned
// about); the lookup by field is built once, on first use.
class VContainer {
public:
    std::vector<VAsset*> children;

    void RefreshCache();
    VAsset* GetChild(std::string_view id);

private:
    std::unordered_map<std::string, VAsset*> _cache;
    bool cached_ = false;
};

// Marker of record assets.
class IClassAssetT : public ISupportJson {};

template <RecordType TClass>
class VClassAssetT : public VAssetT<std::shared_ptr<TClass>>, public IParentAsset, public IClassAssetT {
public:
    using Record = TClass;
    using Base = VAssetT<std::shared_ptr<TClass>>;

    VClassAssetT() { this->_value = std::make_shared<TClass>(); }
    explicit VClassAssetT(std::string name) : Base(std::move(name)) {
        this->_value = std::make_shared<TClass>();
    }

    VClass<TClass> classInfo;
    VContainer container;
    float labelWPercent = 0.5f;  // authoring layout only

    // The same record object, not an equal one.
    bool IsEqualT(const std::shared_ptr<TClass>& a, const std::shared_ptr<TClass>& b) const override {
        return a.get() == b.get();
    }

    void Init() {
        if (!classInfo.scanned()) classInfo.Scan();
    }
    VContainer& GetContainer() { return container; }

    // Pushes every mirrored field into its child; a child that really
    // changes announces it, but does not bubble back here.
    void CopyClassValue2Asset() {
        Init();
        if (!this->_value) return;
        for (const std::string& id : classInfo.fieldIds) {
            VAsset* child = container.GetChild(id);
            if (!child) continue;
            child->SetRawValue(classInfo.GetFieldValue(id, *this->_value), true, false, true);
        }
    }
    // Pulls every child's value into its field; nothing is announced.
    void CopyAssetValue2Class() {
        Init();
        if (!this->_value) return;
        for (VAsset* child : container.children)
            if (child) classInfo.SetFieldValue(child->idFromParent, *this->_value, child->GetRawValue());
    }

    void OnChildAssetChange(VAsset& child) override {
        Init();
        if (!this->_value) return;
        classInfo.SetFieldValue(child.idFromParent, *this->_value, child.GetRawValue());
        this->TriggerChange(true);
    }
    void CopyChangesToChildren() override { CopyClassValue2Asset(); }
    const std::type_info* FieldRawType(std::string_view id) override {
        const auto* a = classInfo.Find(id);
        return a ? a->type : nullptr;
    }
    void AddChild(VAsset* child) override { container.children.push_back(child); }
    IParentAsset* AsParent() override { return this; }

    // On bad text: the warning "Invalid json for: ..." and false, value
    // unchanged. Otherwise the new record always replaces the old one, is
    // pushed into the children and announced, without bubbling. Running out
    // of memory is not bad text: it is thrown on.
    bool FromJson(std::string_view json) override;
    // A none record writes the empty text.
    std::string ToJson() override { return this->_value ? RecordToJson(*this->_value) : std::string(); }

    bool DestroyChild(VAsset& child) {
        LogDestroyChild(child);
        return true;
    }

    // The warning of a text that is not this record. The file behind it may
    // be huge or not a save at all, so the log gets only the head of the
    // text (and of the reader's error, which can quote it).
    void LogInvalidJson(std::string_view error, std::string_view json) {
        this->LogWarning("Invalid json for: " + this->variableName() + "\n" + std::string(LogExcerpt(error)) +
                         "\n\n" + std::string(LogExcerpt(json)));
    }

private:
    static void LogDestroyChild(VAsset& child);
};

void LogChildBeingDestroyed(const std::string& childName);

template <RecordType TClass>
void VClassAssetT<TClass>::LogDestroyChild(VAsset& child) {
    LogChildBeingDestroyed(child.name());
}

}  // namespace varasset
