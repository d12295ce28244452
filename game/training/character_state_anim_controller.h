// The animation driver of every stickman (the hero in both trainings, both
// fighters of the duel). It loads the visual model (a template with an
// element module, "stickman" unless told otherwise) under a child
// "WraperTransform", plays its states by name, tweens the two float
// parameters "blendRun" and "blendAim", switches the arms' aim constraints,
// and forwards animation-event callbacks to the model's AnimEvents. With a
// CharacterJumpOffset beside it, playing a jump state starts the jump's
// height curve and any other state stops it.
#pragma once
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/anim/constraints.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "varasset/vevent.h"

namespace corelib {
class PrefabModule;
class StringCollector;
}  // namespace corelib
namespace varasset {
class StringAsset;
}

namespace game {

class AnimEvents;
class CharacterJumpOffset;

class CharacterStateAnimController : public engine::Component {
public:
    engine::WeakRef<engine::Animator> _animator;
    engine::WeakRef<engine::Animator> animTransformWrapper;
    bool _loaded = false;
    engine::WeakRef<CharacterJumpOffset> animOffset;
    corelib::StringCollector* collectionState = nullptr;
    std::string state;
    std::string stateDefault;
    varasset::StringAsset* statusStateCurrent = nullptr;
    std::string modelId = "stickman";  // template id of the visual model
    engine::WeakRef<AnimEvents> animationEvent;
    engine::WeakRef<corelib::PrefabModule> View;
    engine::WeakRef<engine::SceneObject> targetAim;
    engine::WeakRef<engine::SceneObject> targetShot;
    engine::WeakRef<engine::Rig> rig;
    engine::WeakRef<engine::AimConstraint> rightAim, leftAim;
    int _blendRun_AnimHash = 0;
    int _blendAim_AnimHash = 0;
    engine::Tween _tweenBlendRun, _tweenBlendAim;
    float _endBlend = 0;

    engine::Animator* animator() const { return _animator.get(); }

    // Loads the model once (also when it fails: then there is no animator).
    void StartComponent();
    bool IsLoaded() const { return _loaded; }
    void SetAnimState(std::string_view pState, bool check4Changes);
    void Reset();
    // Drops the model; the next StartComponent loads it again.
    void ResetLoad();
    static void ResetTransform(engine::Transform* t);

    void AddEvent(std::string_view eventName, const varasset::Listener& callback);
    void RemoveEvent(std::string_view eventName, const varasset::Listener& callback);
    void RemoveAllEvent(std::string_view eventName);

    void EnableWeightIK() {}
    void DisableWeightIK();
    // The right arm aims when isRight, else the left one.
    void EnableWeightHandIK(bool isRight);

    void SetBlendRun(float end);
    void SetBlendAim(float end);

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(engine::ComponentType<CharacterStateAnimController>& t);

private:
    void Blend(const char* param, float end, engine::Tween& handle);
    void OnStatusStateChange();
};

}  // namespace game
