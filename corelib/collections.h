// Named collections: authored lists of items of one kind (clips, templates,
// or plain strings such as sound names) that can also be looked up by id,
// the item's name. Most users read `list` directly; Get, IndexOf and GetIdAt
// build the id map on first use. Refresh rebuilds it, warns about empty and
// duplicated entries (the first of a name wins), and sorts the list and the
// ids alphabetically (letters compare without case first, then by code).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/object.h"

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

template <class T>
class CollectorT : public CollectorBase {
public:
    using CollectorBase::CollectorBase;

    std::vector<std::string> cacheIds;
    std::unordered_map<std::string, engine::WeakRef<T>> cacheMap;
    std::vector<engine::WeakRef<T>> list;

    virtual std::optional<std::string> GetId(const T* item) const {
        if (!item) return std::nullopt;
        return item->name();
    }

    void Refresh() override {
        cacheMap.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            auto id = GetId(list[i].get());
            if (!id) {
                detail::WarnNull(*this, i);
            } else if (cacheMap.count(*id)) {
                detail::WarnDuplicate(*this, *id);
            } else {
                cacheMap.emplace(*id, list[i]);
            }
        }
        // Empty entries go last rather than breaking the order.
        std::stable_sort(list.begin(), list.end(),
                         [this](const engine::WeakRef<T>& a, const engine::WeakRef<T>& b) {
                             auto ia = GetId(a.get()), ib = GetId(b.get());
                             if (!ia || !ib) return ia.has_value() && !ib.has_value();
                             return detail::AlphaLess(*ia, *ib);
                         });
        cacheIds.clear();
        for (auto& [id, item] : cacheMap) cacheIds.push_back(id);
        std::sort(cacheIds.begin(), cacheIds.end(), detail::AlphaLess);
        built_ = true;
    }

    T* Get(std::string_view id) {
        Build();
        auto it = cacheMap.find(std::string(id));
        return it == cacheMap.end() ? nullptr : it->second.get();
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
