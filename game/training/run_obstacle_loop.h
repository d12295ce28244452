// The obstacles of the run training: a ring of nObstacle pooled obstacles
// laid out ahead of the hero at random gaps, and the jump trigger. Every
// frame the loop measures the hero's distance to the nearest obstacle and
// raises `eventTriggerJump` once he would reach it within `timeAnimJump`
// seconds; the jumped obstacle is then replaced by a new one at the far end
// and goes back to its pool after `timeHideObstacle` seconds, once it is
// behind him. Which obstacles appear follows the player's "exercise" level
// in the run training.
#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {
template <class T>
class ComponentType;
}
namespace varasset {
class VEvent;
}

namespace game {

class ObstacleLoop : public engine::Component {
public:
    std::vector<std::string> lstObstacleId;  // the ids in play at the current exercise level
    std::vector<engine::WeakRef<engine::SceneObject>> m_lstObstacle;  // the ring, nObstacle slots
    int nObstacle = 4;
    float distanceObstacle_Min = 8;
    float distanceObstacle_Max = 14;
    varasset::VEvent* eventTriggerJump = nullptr;
    float timeHideObstacle = 1;
    float timeAnimJump = 0.3f;
    varasset::VEvent* eventOnLevelUp = nullptr;
    int _obstacleCurrent = 0;  // the nearest obstacle's slot, the next to be replaced
    glm::vec3 _endTrans{0};    // where the farthest obstacle stands

    void StartComponent();
    // The ids of the run training's exercise table at the player's level;
    // only obstacles placed afterwards use them.
    void ResetListObstacleId();
    void AddObstacle(int count);
    void CheckStatusObstacle(engine::Transform& targetTrans, bool isCheckJump, float velocity);

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(engine::ComponentType<ObstacleLoop>& t);
};

}  // namespace game
