// Reading records from JSON: the half of vrecord.h (and of vlist.h's JSON
// lists) that needs the whole JSON parser. Only the .cpp files that read
// records, or that make a record asset or JSON list type of their own,
// include it; every other file sees the JSON type declared only.
//
// A class template's virtual reader is compiled wherever its vtable is, so
// each record asset and JSON list type of the game is compiled once, in its
// own .cpp, with this header: its header declares
//     extern template class varasset::VClassAssetT<UserInfo>;
// and its .cpp holds the matching `template class ...;`.
#pragma once
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/json_limits.h"
#include "varasset/vlist.h"
#include "varasset/vrecord.h"

namespace varasset {
namespace record_json {

template <RecordType T>
void ReadRecord(const RecordJson& j, T& record);

template <class M>
void Read(const RecordJson& j, M& out) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) throw Mismatch("", "expected true or false");
        out = j.template get<bool>();
    } else if constexpr (std::is_enum_v<M>) {
        using U = std::underlying_type_t<M>;
        // Every integer of the underlying type is then a valid value.
        static_assert(
            requires(U u) { M{u}; }, "give record enumerations a fixed underlying type");
        out = static_cast<M>(ReadInteger(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max()));
    } else if constexpr (std::is_integral_v<M>) {
        static_assert(sizeof(M) <= sizeof(long long) && std::is_signed_v<M>, "signed integers only");
        out = static_cast<M>(ReadInteger(j, std::numeric_limits<M>::min(), std::numeric_limits<M>::max()));
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number()) throw Mismatch("", "expected a number");
        out = j.template get<M>();
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!j.is_string()) throw Mismatch("", "expected a string");
        out = j.template get_ref<const std::string&>();
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        if (!j.is_string()) throw Mismatch("", "expected a string");
        out = j.template get_ref<const std::string&>();
    } else if constexpr (RecordType<M>) {
        ReadRecord(j, out);
    } else {
        static_assert(IsVector<M>::value, "no JSON form for this field type");
        if (!j.is_array()) throw Mismatch("", "expected an array");
        out.clear();
        out.reserve(j.size());
        size_t index = 0;
        for (const auto& item : j) {
            auto& element = out.emplace_back();
            if (!item.is_null()) {
                try {
                    Read(item, element);
                } catch (const Mismatch& e) {
                    throw e.Under(std::to_string(index));
                }
            }
            ++index;
        }
    }
}

template <RecordType T>
void ReadRecord(const RecordJson& j, T& record) {
    if (!j.is_object()) throw Mismatch("", "expected an object");
    auto one = [&](const auto& field) {
        using M = typename std::decay_t<decltype(field)>::Member;
        if constexpr (HasJsonForm<M>()) {
            if (!field.saved) return;
            auto it = j.find(field.name);
            if (it == j.end() || it->is_null()) return;
            try {
                Read(*it, record.*(field.member));
            } catch (const Mismatch& e) {
                throw e.Under(field.name);
            }
        }
    };
    std::apply([&](const auto&... fields) { (one(fields), ...); }, T::Fields());
}

}  // namespace record_json

// Reads a record from JSON text; throws nlohmann::json::exception on bad
// text, std::runtime_error on text nested too deep to be a record and
// record_json::Mismatch on a member that does not fit.
template <RecordType T>
T RecordFromJson(std::string_view json) {
    if (!engine::JsonNestingWithin(json)) throw std::runtime_error(std::string(engine::kJsonTooDeep));
    RecordJson j = RecordJson::parse(json);
    T record{};
    record_json::ReadRecord(j, record);
    return record;
}

template <RecordType TClass>
bool VClassAssetT<TClass>::FromJson(std::string_view json) {
    std::shared_ptr<TClass> record;
    try {
        record = std::make_shared<TClass>(RecordFromJson<TClass>(json));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        LogInvalidJson(e.what(), json);
        return false;
    }
    this->SetValue(record, false, false);
    return true;
}

template <class T>
bool VListAssetT<T>::ReadJson(std::string_view data, List& list, std::string& error) {
    try {
        std::string built = Envelope(data);
        if (!engine::JsonNestingWithin(built)) throw std::runtime_error(std::string(engine::kJsonTooDeep));
        RecordJson j = RecordJson::parse(built);
        const auto& items = j.at("data");
        if (!items.is_null()) {
            try {
                record_json::Read(items, list);
            } catch (const record_json::Mismatch& e) {
                throw e.Under("data");
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

template <class T>
bool VListAssetT<T>::FromJsonArray(std::string_view data) {
    auto list = std::make_shared<List>();
    std::string error;
    if (!ReadJson(data, *list, error)) {
        this->LogWarning("Invalid Json Array format for: " + this->variableName() + "\n" + error + "\n\n" +
                         Envelope(data));
        return false;
    }
    this->_value = std::move(list);
    this->FinishEditValueDirectly();
    return true;
}

}  // namespace varasset
