// Named collections: authored lists of items of one kind (clips, templates,
// pictures, or plain strings such as sound names) that can also be looked up
// by id, the item's name (a template's id). They are declared in
// content/assets.json (collection_assets.h reads them). Most users read `list` directly; Get, IndexOf and
// GetIdAt build the id map on first use. Refresh rebuilds it, warns about empty and duplicated entries (the
// first of a name wins), and sorts the list and the ids alphabetically (letters compare without case first,
// then by code).
#pragma once
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/core/object.h"

namespace engine {
class Texture;
}

namespace corelib {

class CollectorBase : public engine::Object {
public:
    using engine::Object::Object;
    virtual void Refresh() {}
};

namespace detail {
// Alphabetical: case-blind first, then by character code (a stable stand-in
// for a culture-aware order).
bool AlphaLess(std::string_view a, std::string_view b);
void WarnNull(const engine::Object& collection, size_t position);
void WarnDuplicate(const engine::Object& collection, std::string_view id);
int RandomIndex(int count);
}  // namespace detail

// How a collection holds its items: engine objects by weak reference (their
// id is their name), object templates by template id.
template <class T>
struct CollectorItem {
    using Item = engine::WeakRef<T>;
    using Found = T*;
    static const T* Of(const Item& item) { return item.get(); }
    static std::optional<std::string> Id(const T* item) {
        if (!item) return std::nullopt;
        return item->name();
    }
    static Found Find(const Item& item) { return item.get(); }
};
template <>
struct CollectorItem<engine::TemplateId> {
    using Item = engine::TemplateId;
    using Found = const engine::TemplateId*;
    static const engine::TemplateId* Of(const Item& item) { return &item; }
    static std::optional<std::string> Id(const engine::TemplateId* item) {
        if (!item || item->empty()) return std::nullopt;
        return item->id;
    }
    static Found Find(const Item& item) { return &item; }
};

template <class T>
class CollectorT : public CollectorBase {
public:
    using CollectorBase::CollectorBase;
    using Traits = CollectorItem<T>;
    using Item = typename Traits::Item;

    std::vector<std::string> cacheIds;
    std::unordered_map<std::string, Item> cacheMap;
    std::vector<Item> list;

    virtual std::optional<std::string> GetId(const T* item) const { return Traits::Id(item); }

    void Refresh() override {
        cacheMap.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            auto id = GetId(Traits::Of(list[i]));
            if (!id) {
                detail::WarnNull(*this, i);
            } else if (cacheMap.count(*id)) {
                detail::WarnDuplicate(*this, *id);
            } else {
                cacheMap.emplace(*id, list[i]);
            }
        }
        // Empty entries go last rather than breaking the order.
        std::stable_sort(list.begin(), list.end(), [this](const Item& a, const Item& b) {
            auto ia = GetId(Traits::Of(a)), ib = GetId(Traits::Of(b));
            if (!ia || !ib) return ia.has_value() && !ib.has_value();
            return detail::AlphaLess(*ia, *ib);
        });
        cacheIds.clear();
        for (auto& [id, item] : cacheMap) cacheIds.push_back(id);
        std::sort(cacheIds.begin(), cacheIds.end(), detail::AlphaLess);
        built_ = true;
    }

    typename Traits::Found Get(std::string_view id) {
        Build();
        auto it = cacheMap.find(std::string(id));
        return it == cacheMap.end() ? nullptr : Traits::Find(it->second);
    }
    int IndexOf(std::string_view id) {
        Build();
        if (id.empty() || !cacheMap.count(std::string(id))) return -1;
        for (size_t i = 0; i < cacheIds.size(); ++i)
            if (cacheIds[i] == id) return static_cast<int>(i);
        return -1;
    }
    // An index outside the ids is a programming error (std::out_of_range).
    const std::string& GetIdAt(int index) {
        Build();
        return cacheIds.at(static_cast<size_t>(index));
    }

protected:
    void Build() {
        if (!built_) Refresh();
    }
    bool built_ = false;
};

class SoundCollector : public CollectorT<engine::AudioClip> {
public:
    using CollectorT::CollectorT;
    // A clip at random; an empty collection warns "Sound Collector null" and gives none.
    engine::AudioClip* GetRandom() const;
};

// Object templates by id (an effect set, list items...).
class PrefabCollector : public CollectorT<engine::TemplateId> {
public:
    using CollectorT::CollectorT;
};

// A picture of the content folder, named after its file (without the
// extension); loaded on first use.
class TextureFile : public engine::Object {
public:
    TextureFile(std::string name, std::filesystem::path file)
        : engine::Object(std::move(name)), file(std::move(file)) {}
    std::filesystem::path file;  // relative to the content folder
    // None while no renderer is open or when the file does not read.
    std::shared_ptr<engine::Texture> Load() const;
};

class TextureCollector : public CollectorT<TextureFile> {
public:
    using CollectorT::CollectorT;
    // Makes the item for `file` (kept as long as the collection) and lists it.
    TextureFile& Add(const std::filesystem::path& file);

private:
    std::vector<std::unique_ptr<TextureFile>> files_;
};

class StringCollector : public engine::Object {
public:
    using engine::Object::Object;

    std::vector<std::string> _cacheIds;
    std::unordered_map<std::string, std::string> _cacheMap;
    std::vector<std::string> list;

    virtual std::optional<std::string> GetId(const std::string& item) const;
    // As for the item collections, but the list sorts by character code.
    void Refresh();
    std::optional<std::string> Get(std::string_view id);
    int IndexOf(std::string_view id);
    const std::string& GetIdAt(int index);

private:
    void Build() {
        if (!built_) Refresh();
    }
    bool built_ = false;
};

}  // namespace corelib
