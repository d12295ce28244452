// The run training's endless track: a short line of pooled chunks (nMap of
// them), each attached at the previous one's "posEnd". When the hero runs
// into the third chunk, the next template in the list is added at the far
// end and the chunk behind him goes back to its pool, so the track never
// ends and never grows.
#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
template <class T>
class ComponentType;
}
namespace corelib {
class PrefabModule;
}

namespace game {

class MapLoop : public engine::Component {
public:
    std::vector<engine::WeakRef<corelib::PrefabModule>> _lstChunk;  // oldest first
    std::vector<std::string> lstMapId;  // chunk template ids, in order (checked at load)
    int nMap = 3;
    int _nMapCurrent = 0;  // index of the next chunk template to use

    void StartComponent();
    // Takes a chunk of template `index` (mod the template count) from its
    // pool and attaches it at the newest chunk's "posEnd".
    void AddArea(int index, bool isRemoveAreaOldest);
    // Adds a chunk once the hero at `posZ` has run into the third one.
    void LoadMap(float posZ);
    // The point `length` along the track: the newest chunk's end, with z
    // no farther than that end.
    glm::vec3 GetPositionByLength(float length) const;

    static void Declare(engine::ComponentType<MapLoop>& t);
};

}  // namespace game
