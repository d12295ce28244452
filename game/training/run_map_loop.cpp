/*
 * Lays pooled chunks end to end and moves the line forward one chunk at a time as the hero
 * advances. StartComponent has to fill the queue first, since LoadMap only walks chunks already in
 * it. Both add through AddArea, and _nMapCurrent carries the running template index between them,
 * counting up without wrapping.
 */
#include "game/training/run_map_loop.h"

#include <algorithm>

#include "corelib/easy_pool.h"
#include "corelib/prefab_module.h"
#include "engine/content/registry.h"

namespace game {
namespace {

// The chunk's "posEnd" object, or none. A chunk without one is a content
// fault: the lookup warns.
engine::SceneObject* End(const corelib::PrefabModule* chunk) {
    return chunk ? chunk->GetElementT<engine::SceneObject>("posEnd") : nullptr;
}

}  // namespace

void MapLoop::StartComponent() {
    if (lstMapId.empty()) return;
    for (int i = 0; i < nMap; ++i) AddArea(i, false);
    _nMapCurrent = nMap;
}

void MapLoop::AddArea(int index, bool isRemoveAreaOldest) {
    if (lstMapId.empty()) return;
    int count = static_cast<int>(lstMapId.size());
    // Folds any index into the list, negative ones too: with 3 templates, 7 gives 1 and -1 gives
    // 2.
    const std::string& id = lstMapId[((index % count) + count) % count];
    auto* chunk = corelib::EasyPool::Get<corelib::PrefabModule>(engine::TemplateId{id}, &transform());
    if (!chunk) return;
    // Read before the push, which makes the new chunk the back of the queue. The first chunk has
    // no previous one and is not moved.
    corelib::PrefabModule* previous = _lstChunk.empty() ? nullptr : _lstChunk.back().get();
    _lstChunk.push_back(chunk);
    if (engine::SceneObject* end = End(previous)) {
        chunk->transform().SetPosition(end->transform().position());
        chunk->transform().SetRotation(end->transform().rotation());
    }
    if (isRemoveAreaOldest) {
        if (corelib::PrefabModule* oldest = _lstChunk.front().get())
            corelib::EasyPool::Return(&oldest->gameObject());
        _lstChunk.erase(_lstChunk.begin());
    }
}

void MapLoop::LoadMap(float posZ) {
    for (size_t i = 0; i < _lstChunk.size(); ++i) {
        engine::SceneObject* end = End(_lstChunk[i].get());
        if (!end || end->transform().position().z < posZ) continue;
        // The first chunk ending at or past posZ is the one he is in. With ends at 20, 40 and 60,
        // posZ 45 gives i = 2 and a swap; he is then in chunk 1, and nothing more happens until he
        // passes its end.
        if (i >= 2) {
            AddArea(_nMapCurrent, true);
            _nMapCurrent += 1;
        }
        return;
    }
}

glm::vec3 MapLoop::GetPositionByLength(float length) const {
    engine::SceneObject* end = _lstChunk.empty() ? nullptr : End(_lstChunk.back().get());
    if (!end) return {0, 0, length};
    glm::vec3 e = end->transform().position();
    return {e.x, e.y, std::min(length, e.z)};
}

void MapLoop::Declare(engine::ComponentType<MapLoop>& t) {
    t.Custom("lstMapId", engine::FieldKind::List,
             [](MapLoop& m, engine::FieldValue& v) {
                 m.lstMapId.clear();
                 for (auto& item : v.Items()) m.lstMapId.push_back(item->Template().id);
             })
        .Field("nMap", &MapLoop::nMap)
        .Field("_nMapCurrent", &MapLoop::_nMapCurrent);
}

}  // namespace game
