/*
 * Raises the event asset on entry of a collider whose tag equals id, and does nothing while no
 * asset is set.
 */
#include "game/screens/trigger_event.h"

#include "varasset/vevent.h"

namespace game {

void TriggerEvent::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().tag == id && eventTrigger) eventTrigger->Trigger();
}

void TriggerEvent::Declare(engine::ComponentType<TriggerEvent>& t) {
    t.Field("id", &TriggerEvent::id).Field("eventTrigger", &TriggerEvent::eventTrigger);
}

}  // namespace game
