// A laser beam between two points, fired on request: when `action_StartLaser`
// fires (or StartLaser is called) and no beam is under way, the beam object
// is switched on the next frame, laid from `start` toward `end` and
// stretched along its z to their distance; the frame after, the beam is done
// and `event_OnLaserEnd` fires.
#pragma once
#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "varasset/vevent.h"

namespace game {

class LaserControl : public engine::Component {
public:
    bool _isReady = true;
    varasset::VEvent* action_StartLaser = nullptr;
    engine::WeakRef<engine::SceneObject> end;
    varasset::VEvent* event_OnLaserEnd = nullptr;
    engine::WeakRef<engine::SceneObject> laser;
    engine::WeakRef<engine::SceneObject> start;

    void StartLaser();
    // Between start and end; 0 when either is missing.
    float Distance() const;

    void Start() override { _isReady = true; }
    void OnEnable() override;
    void OnDisable() override;

    static void Declare(engine::ComponentType<LaserControl>& t);

private:
    engine::Routine Fire();
};

}  // namespace game
