#include "game/training/components.h"

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "game/training/anim_events.h"
#include "game/training/character_jump_offset.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/look_at.h"
#include "game/training/rig_import.h"
#include "game/training/state_machine.h"

namespace game {

void RegisterTrainingComponents(engine::ComponentRegistry& registry) {
    registry.Add<AnimEvents>("AnimEvents");
    registry.Add<CharacterJumpOffset>("CharacterJumpOffset");
    registry.Add<CharacterStateAnimController>("CharacterStateAnimController");
    registry.Add<LookAt>("LookAt");
    registry.Add<MultiAimConstraintImport>("MultiAimConstraintImport");
    registry.Add<TwoBoneIKConstraintImport>("TwoBoneIKConstraintImport");
    registry.Add<StateMachineBase>("StateMachineBase");
    registry.Add<StateEmitStatus>("StateEmitStatus");
}

void RegisterTrainingComponents() {
    RegisterTrainingComponents(engine::Context::Current().Get<engine::ComponentRegistry>());
}

}  // namespace game
