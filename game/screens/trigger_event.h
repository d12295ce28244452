// A trigger volume that raises an event asset when a collider tagged `id`
// ("Player" unless set) enters it. It sits on an object with a trigger
// collider (a sphere or box with isTrigger) and hears the physics through
// its object's collider.
#pragma once
#include <string>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"

namespace varasset {
class VEvent;
}

namespace game {

class TriggerEvent : public engine::Component, public engine::TriggerListener {
public:
    std::string id = "Player";
    varasset::VEvent* eventTrigger = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Declare(engine::ComponentType<TriggerEvent>& t);
};

}  // namespace game
