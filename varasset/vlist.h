// List assets: a variable asset whose value is a whole list (a configuration
// table, the list of fetched tables...), replaced wholesale by each
// successful load; a failed load keeps the previous list.
//
// JSON form: a bare array of elements in the record form of vrecord.h
// (`[{"a":1},{"a":2}]`). TSV form: a header line, then one row per line
// (split at line feeds only, nothing trimmed, every line after the header is
// a row, so an empty last line is handed to the row type too); each row type
// parses itself, normally with Kiv::TryParseTSV.
#pragma once
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "varasset/kiv.h"
#include "varasset/vrecord.h"

namespace varasset {

// Text in and out as tab-separated rows.
class ISupportTSV {
public:
    virtual ~ISupportTSV() = default;
    virtual bool FromTSV(std::string_view tsv) = 0;
    virtual std::string ToTSV() = 0;
};

// Marker of list assets. It also says whether a text would load into the
// list without loading it, so a fetched or cached table can be checked
// before it is trusted.
class IListAssetT {
public:
    virtual ~IListAssetT() = default;
    // Whether FromJson would take the text; nothing is stored or logged.
    virtual bool ReadsJson(std::string_view data) const = 0;
    // Whether FromTSV would take the text; false for a list without TSV form.
    virtual bool ReadsTSV(std::string_view tsv) const = 0;
};

template <class T>
class VListAssetT : public VAssetT<std::shared_ptr<std::vector<T>>>, public IListAssetT {
public:
    using List = std::vector<T>;
    using Element = T;

    VListAssetT() { this->_value = std::make_shared<List>(); }
    explicit VListAssetT(std::string name) : VAssetT<std::shared_ptr<List>>(std::move(name)) {
        this->_value = std::make_shared<List>();
    }

    // The same list object, not an equal one.
    bool IsEqualT(const std::shared_ptr<List>& a, const std::shared_ptr<List>& b) const override {
        return a.get() == b.get();
    }

    // The element at index (throws std::out_of_range outside the list).
    // Writing through it is not announced.
    T& operator[](int index) { return Items().at(static_cast<size_t>(index)); }
    int Count() const { return this->_value ? static_cast<int>(this->_value->size()) : 0; }

    // A none list is first replaced (unannounced) by an empty one.
    RawValue GetRawValue() override {
        Items();
        return RawValue(this->_value);
    }

    // "[]" for an empty or none list.
    virtual std::string ToJson() {
        if constexpr (record_json::HasJsonForm<T>()) {
            std::string out = "[";
            if (this->_value) {
                bool first = true;
                for (const T& item : *this->_value) {
                    if (!first) out.push_back(',');
                    first = false;
                    record_json::Write(out, item);
                }
            }
            out.push_back(']');
            return out;
        } else {
            throw std::logic_error(this->DisplayText() + ": list elements have no JSON form");
        }
    }

    // Reads the array inside the envelope {"data":...}. On bad text: the
    // warning "Invalid Json Array format for: ..." and false, value unchanged.
    // A read-only list refuses any text (the read-only warning, false).
    // Otherwise the new list is stored and always announced (with bubbling).
    virtual bool FromJson(std::string_view data) {
        if constexpr (record_json::HasJsonForm<T>()) {
            if (this->readOnly) {
                this->WarnReadOnly(ValueText(this->_value), std::string(data));
                return false;
            }
            return FromJsonArray(data);
        } else {
            throw std::logic_error(this->DisplayText() + ": list elements have no JSON form");
        }
    }

    bool ReadsJson(std::string_view data) const override {
        if constexpr (record_json::HasJsonForm<T>()) {
            List list;
            std::string error;
            return ReadJson(data, list, error);
        } else {
            return false;
        }
    }
    bool ReadsTSV(std::string_view) const override { return false; }

protected:
    // FromJson of elements with a JSON form; it parses, so it lives in
    // vrecord_json.h.
    bool FromJsonArray(std::string_view data);

    List& Items() {
        if (!this->_value) this->_value = std::make_shared<List>();
        return *this->_value;
    }

private:
    static std::string Envelope(std::string_view data) {
        std::string built = "{\"data\":";
        built.append(data);
        built.push_back('}');
        return built;
    }
    // The elements of the array `data` into `list`, or false with the
    // parse error's text. It parses, so it lives in vrecord_json.h.
    static bool ReadJson(std::string_view data, List& list, std::string& error);
};

// A list loaded from JSON.
template <class T>
class VListAssetJson : public VListAssetT<T>, public ISupportJson {
public:
    using VListAssetT<T>::VListAssetT;
    std::string ToJson() override { return VListAssetT<T>::ToJson(); }
    bool FromJson(std::string_view data) override { return VListAssetT<T>::FromJson(data); }
};

// A row of a TSV table: made without arguments, reads and writes one line.
template <class T>
concept TSVRow = std::default_initializable<T> && requires(T row, std::string_view line) {
    { row.FromTSV(line) } -> std::convertible_to<bool>;
    { row.ToTSV() } -> std::convertible_to<std::string>;
};

template <TSVRow T>
class VListAssetTSV : public VListAssetT<T>, public ISupportTSV {
public:
    using VListAssetT<T>::VListAssetT;

    // Line 0 is a header; a row its type rejects fails the whole text (the
    // previous list stays, nothing announced). The new list is stored as a
    // plain write, so it counts as a change; false when the list is read-only.
    bool FromTSV(std::string_view tsv) override {
        auto list = std::make_shared<std::vector<T>>();
        if (!ReadRows(tsv, *list)) return false;
        // A read-only list refuses the new rows (the read-only warning).
        return this->Value(list);
    }
    bool ReadsTSV(std::string_view tsv) const override {
        std::vector<T> rows;
        return ReadRows(tsv, rows);
    }
    // The rows after the header line, each read by its row type; false at
    // the first row the type rejects.
    static bool ReadRows(std::string_view tsv, std::vector<T>& rows) {
        const char* p = tsv.data();
        const char* end = p + tsv.size();
        const char* nl = static_cast<const char*>(tsv.empty() ? nullptr : std::memchr(p, '\n', tsv.size()));
        if (!nl) return true;
        p = nl + 1;
        while (true) {
            nl = static_cast<const char*>(p == end ? nullptr : std::memchr(p, '\n', end - p));
            std::string_view line(p, (nl ? nl : end) - p);
            if (!rows.emplace_back().FromTSV(line)) return false;
            if (!nl) return true;
            p = nl + 1;
        }
    }
    // Each row's text and a line feed; no header.
    std::string ToTSV() override {
        std::string out;
        if (this->_value)
            for (T& row : *this->_value) {
                out.append(row.ToTSV());
                out.push_back('\n');
            }
        return out;
    }
};

// A TSV list whose row i describes level i + 1.
template <TSVRow T>
class VListLevelAssetT : public VListAssetTSV<T> {
public:
    using VListAssetTSV<T>::VListAssetTSV;

    // None for level <= 0 or beyond the last row.
    T* GetInfo(int level) {
        if (level <= 0 || level > this->Count()) return nullptr;
        return &(*this->_value)[static_cast<size_t>(level - 1)];
    }
    template <class Pred>
    T* Find(Pred&& condition) {
        if (this->_value)
            for (T& row : *this->_value)
                if (condition(row)) return &row;
        return nullptr;
    }
};

}  // namespace varasset
