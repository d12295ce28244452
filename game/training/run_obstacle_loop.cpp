/*
 * Keeps a ring of obstacles in which _obstacleCurrent marks both the one to jump next and the slot
 * to refill next. StartComponent sizes the ring, loads the ids and fills it. After that
 * CheckStatusObstacle watches the current slot, while AddObstacle puts a new obstacle there and
 * steps on. _endTrans remembers the far end, so each new gap is added to the last one.
 */
#include "game/training/run_obstacle_loop.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "corelib/easy_pool.h"
#include "engine/content/registry.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/data/global_va.h"
#include "game/training/run_stats.h"
#include "varasset/vevent.h"

namespace game {

void ObstacleLoop::StartComponent() {
    _endTrans = transform().position();
    m_lstObstacle.assign(static_cast<size_t>(std::max(0, nObstacle)), nullptr);
    _obstacleCurrent = 0;
    ResetListObstacleId();
    if (!lstObstacleId.empty()) {
        AddObstacle(nObstacle);
        // A complete fill wraps back to 0 by itself; if the pool gave nothing for some, the index
        // stops short, yet the nearest obstacle is still in slot 0.
        _obstacleCurrent = 0;
    }
}

void ObstacleLoop::ResetListObstacleId() {
    int level = RunStatLevel("exercise");
    ListExerciseUpgradeInfoAsset* table = GlobalVA::isInited() ? GlobalVA::exerciseUpgradeRun() : nullptr;
    auto ids = table ? table->GetObstacleId(level) : std::nullopt;
    lstObstacleId = ids ? std::move(*ids) : std::vector<std::string>{};
    // Every level must put something on the track; without ids the run goes
    // on past the obstacles already placed.
    if (lstObstacleId.empty())
        engine::LogWarning(fmt::format("No obstacle for exercise level {0} of the run training", level));
}

void ObstacleLoop::AddObstacle(int count) {
    if (m_lstObstacle.empty() || lstObstacleId.empty()) return;
    auto& random = engine::Random::Current();
    for (int i = 0; i < count; ++i) {
        engine::WeakRef<engine::SceneObject>& slot = m_lstObstacle[static_cast<size_t>(_obstacleCurrent)];
        engine::SceneObject* occupant = slot.get();
        const std::string& id =
            lstObstacleId[static_cast<size_t>(random.Range(0, int(lstObstacleId.size())))];
        engine::SceneObject* obstacle = corelib::EasyPool::Get(engine::TemplateId{id}, &transform());
        // Nothing has changed yet, so a failed take leaves the slot, the far end and the index as
        // they were.
        if (!obstacle) continue;
        slot = obstacle;
        // Only z moves, so the obstacles stay in one line: from z 0 with gaps of 8 to 14, the
        // fourth stands between 32 and 56.
        _endTrans.z += random.Range(distanceObstacle_Min, distanceObstacle_Max);
        obstacle->transform().SetPosition(_endTrans);
        _obstacleCurrent = (_obstacleCurrent + 1) % static_cast<int>(m_lstObstacle.size());
        // The replaced obstacle has already left the ring, so its countdown is what brings it back
        // to the pool.
        if (occupant) {
            auto* countdown = occupant->GetComponent<corelib::AutoReturnPool>();
            if (!countdown) countdown = &occupant->AddComponent<corelib::AutoReturnPool>();
            countdown->StartCountDown(timeHideObstacle);
        }
    }
}

void ObstacleLoop::CheckStatusObstacle(engine::Transform& targetTrans, bool isCheckJump, float velocity) {
    if (!isCheckJump || m_lstObstacle.empty()) return;
    engine::SceneObject* nearest = m_lstObstacle[static_cast<size_t>(_obstacleCurrent)].get();
    if (!nearest) return;
    float d = glm::distance(nearest->transform().position(), targetTrans.position());
    // The trigger distance grows with speed: 0.3 seconds at 6 units per second gives 1.8 units, at
    // 24 it gives 7.2. The event is raised on each call within range until AddObstacle moves the
    // ring on.
    if (d <= timeAnimJump * velocity && eventTriggerJump) eventTriggerJump->Trigger();
}

void ObstacleLoop::OnEnable() {
    if (!eventOnLevelUp) return;
    // Removing first keeps a single registration if this runs twice in a row.
    eventOnLevelUp->RemoveListener<&ObstacleLoop::ResetListObstacleId>(this);
    eventOnLevelUp->AddListener<&ObstacleLoop::ResetListObstacleId>(this);
}

void ObstacleLoop::OnDisable() {
    if (eventOnLevelUp) eventOnLevelUp->RemoveListener<&ObstacleLoop::ResetListObstacleId>(this);
}

void ObstacleLoop::Declare(engine::ComponentType<ObstacleLoop>& t) {
    t.Field("nObstacle", &ObstacleLoop::nObstacle)
        .Field("distanceObstacle_Min", &ObstacleLoop::distanceObstacle_Min)
        .Field("distanceObstacle_Max", &ObstacleLoop::distanceObstacle_Max)
        .Field("eventTriggerJump", &ObstacleLoop::eventTriggerJump)
        .Field("timeHideObstacle", &ObstacleLoop::timeHideObstacle)
        .Field("timeAnimJump", &ObstacleLoop::timeAnimJump)
        .Field("eventOnLevelUp", &ObstacleLoop::eventOnLevelUp);
}

}  // namespace game
