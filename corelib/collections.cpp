/*
 * Supplies the ordering, warnings and random picks that the collections share, plus the string
 * collection's own id map. StringCollector's lookups go through Build, which runs Refresh the
 * first time; later edits to the list stay unseen by them until Refresh is called again.
 */
#include "corelib/collections.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"

namespace corelib {
namespace detail {

// Compares folded letters, then length, then exact bytes, so "Tap" comes before "tap" and both
// before "Tape". Only identical names tie, which keeps the sorted ids independent of the map's
// iteration order.
bool AlphaLess(std::string_view a, std::string_view b) {
    auto fold = [](unsigned char c) { return std::tolower(c); };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = fold(static_cast<unsigned char>(a[i])), y = fold(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

void WarnNull(const engine::Object& collection, size_t position) {
    engine::LogWarning(collection.name() + " Asset is null at: " + std::to_string(position));
}

void WarnDuplicate(const engine::Object& collection, std::string_view id) {
    engine::LogWarning(collection.name() + " Duplicated asset with name: " + std::string(id));
}

namespace {
// The collections' random picks: one generator per context.
struct CollectionRandom {
    std::minstd_rand rng{std::random_device{}()};
};
}  // namespace

int RandomIndex(int count) {
    // For a count of zero the result 0 is not a valid index, so GetRandom tests for an empty list
    // first.
    if (count <= 1) return 0;
    auto& r = engine::Context::Current().Get<CollectionRandom>();
    return std::uniform_int_distribution<int>(0, count - 1)(r.rng);
}

}  // namespace detail

engine::AudioClip* SoundCollector::GetRandom() const {
    if (list.empty()) {
        engine::LogWarning("Sound Collector null");
        return nullptr;
    }
    return list[static_cast<size_t>(detail::RandomIndex(static_cast<int>(list.size())))].get();
}

std::shared_ptr<engine::Texture> TextureFile::Load() const {
    return engine::Graphics::Current().LoadTexture(engine::Context::Current().paths().content / file);
}

TextureFile& TextureCollector::Add(const std::filesystem::path& file) {
    // files_ owns the item through a unique_ptr, so its address survives growth of the vector, and
    // list refers to it only weakly. The id of pictures/coin.png is "coin", so equal stems from
    // different folders count as duplicates.
    files_.push_back(std::make_unique<TextureFile>(file.stem().string(), file));
    list.emplace_back(files_.back().get());
    return *files_.back();
}

std::optional<std::string> StringCollector::GetId(const std::string& item) const {
    if (item.empty()) return std::nullopt;
    return item;
}

void StringCollector::Refresh() {
    _cacheMap.clear();
    // Empty and repeated strings stay out of the map but remain in list.
    for (size_t i = 0; i < list.size(); ++i) {
        auto id = GetId(list[i]);
        if (!id)
            detail::WarnNull(*this, i);
        else if (_cacheMap.count(*id))
            detail::WarnDuplicate(*this, *id);
        else
            _cacheMap.emplace(*id, list[i]);
    }
    // Plain string order puts "Tap" before "jump", while the ids below have them the other way
    // round, so an index from IndexOf fits GetIdAt and not list.
    std::stable_sort(list.begin(), list.end());
    _cacheIds.clear();
    for (auto& [id, item] : _cacheMap) _cacheIds.push_back(id);
    std::sort(_cacheIds.begin(), _cacheIds.end(), detail::AlphaLess);
    built_ = true;
}

std::optional<std::string> StringCollector::Get(std::string_view id) {
    Build();
    auto it = _cacheMap.find(std::string(id));
    if (it == _cacheMap.end()) return std::nullopt;
    return it->second;
}

int StringCollector::IndexOf(std::string_view id) {
    Build();
    if (id.empty() || !_cacheMap.count(std::string(id))) return -1;
    for (size_t i = 0; i < _cacheIds.size(); ++i)
        if (_cacheIds[i] == id) return static_cast<int>(i);
    return -1;
}

const std::string& StringCollector::GetIdAt(int index) {
    Build();
    // A negative index turns into a huge size_t, so at() throws std::out_of_range for it too.
    return _cacheIds.at(static_cast<size_t>(index));
}

}  // namespace corelib
