/*
 * Fills a component registry with the trainings' types, pairing each C++ type with the name
 * content uses for it. The overload without an argument fetches the current registry and hands it
 * to the other one, so the list is kept in a single place. Registration has to come before loading
 * content that uses these names.
 */
#include "game/training/components.h"

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "game/training/anim_events.h"
#include "game/training/character_jump_offset.h"
#include "game/training/character_state_anim_controller.h"
#include "game/training/effects.h"
#include "game/training/look_at.h"
#include "game/training/photo_avatar.h"
#include "game/training/rig_import.h"
#include "game/training/state_machine.h"
#include "game/training/tap_control.h"
#include "game/training/training_keys.h"
#include "game/training/training_manager.h"
#include "game/training/training_music.h"

namespace game {

void RegisterTrainingComponents(engine::ComponentRegistry& registry) {
    // Content refers to the string, not to the C++ type, so renaming a class must leave its string
    // alone unless the content changes with it.
    registry.Add<AnimEvents>("AnimEvents");
    registry.Add<CharacterJumpOffset>("CharacterJumpOffset");
    registry.Add<CharacterStateAnimController>("CharacterStateAnimController");
    registry.Add<LookAt>("LookAt");
    registry.Add<PhotoAvatar>("PhotoAvatar");
    registry.Add<MultiAimConstraintImport>("MultiAimConstraintImport");
    registry.Add<TwoBoneIKConstraintImport>("TwoBoneIKConstraintImport");
    registry.Add<StateMachineBase>("StateMachineBase");
    registry.Add<StateEmitStatus>("StateEmitStatus");
    registry.Add<ControlTapTap>("ControlTapTap");
    registry.Add<MiniTrainingManager>("MiniTrainingManager");
    registry.Add<TrainingMBG>("TrainingMBG");
    registry.Add<TrainingKeys>("TrainingKeys");
    registry.Add<EffectControl>("EffectControl");
    registry.Add<VFXElement>("VFXElement");
    registry.Add<VFXTouchControl>("VFXTouchControl");
    registry.Add<EffectTraining>("EffectTraining");
    registry.Add<EffectTrigger>("EffectTrigger");
    registry.Add<EffectUpgradeTrigger>("EffectUpgradeTrigger");
}

void RegisterTrainingComponents() {
    // The registry is looked up on each call, so the context that should receive the types must be
    // current by then.
    RegisterTrainingComponents(engine::ComponentRegistry::Current());
}

}  // namespace game
