// Behaviours of animation states. The animator calls none of them in this
// game: StateMachineBase is the empty base, and StateEmitStatus only carries
// the state-report channel (a string asset) that characters listen to; its
// state-entry step does nothing, so the channel changes only when something
// else writes the asset.
#pragma once
#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace varasset {
class StringAsset;
}

namespace game {

class StateMachineBase : public engine::Component {
public:
    virtual void OnStateEnter(engine::Animator& animator, int stateHash, int layerIndex) {
        (void)animator;
        (void)stateHash;
        (void)layerIndex;
    }
};

class StateEmitStatus : public StateMachineBase {
public:
    varasset::StringAsset* statusStateCurrent = nullptr;

    static void Declare(engine::ComponentType<StateEmitStatus>& t);
};

}  // namespace game
