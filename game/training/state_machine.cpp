/*
 * Exposes the state-report asset to content under the field name "statusStateCurrent".
 */
#include "game/training/state_machine.h"

#include "varasset/vasset.h"

namespace game {

void StateEmitStatus::Declare(engine::ComponentType<StateEmitStatus>& t) {
    t.Field("statusStateCurrent", &StateEmitStatus::statusStateCurrent);
}

}  // namespace game
