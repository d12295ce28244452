// The shoot training's targets. TargetShoot is one target on a slot of the
// range: it idles, wobbles when a shot strikes its left or right edge and
// breaks when a shot strikes its centre; the break animation's end hands the
// slot back to the manager for a fresh target. TargetShootManger keeps the
// row of slots, fills them from the pool with templates the player's
// "exercise" level has unlocked and knows which slot is being shot at.
// TargetPieces is what a template carries to fly apart: on the break clip's
// "shatter" event its pieces leave the body with a push and fall under
// gravity, bouncing once on the ground; on "assemble" they are back in place.
#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace corelib {
class PrefabModule;
}
namespace varasset {
class VEvent;
}

namespace game {

class AnimEvents;
class VfxAim;

enum class TargetStage : int { Idle = 0, Shot = 1, Breaking = 2 };

struct TargetShootAim {
    engine::WeakRef<engine::SceneObject> center, left, right, outside;
};

class TargetShoot : public engine::Component {
public:
    TargetStage stage = TargetStage::Idle;
    engine::WeakRef<engine::Animator> _animator;
    engine::WeakRef<corelib::PrefabModule> _view;
    engine::WeakRef<corelib::PrefabModule> _aim;
    engine::WeakRef<AnimEvents> _animEvents;
    TargetShootAim _targetShootAim;
    std::function<void()> _onBreakCb;
    engine::RoutineHandle _playAnimShot;
    int _idleHash = engine::Animator::StringToHash("Target Shoot Idle");
    int _leftHash = engine::Animator::StringToHash("Target Shoot Left");
    int _rightHash = engine::Animator::StringToHash("Target Shoot Right");
    int _breakHash = engine::Animator::StringToHash("Target Shoot Break");
    engine::WeakRef<VfxAim> m_vfxAim;

    const TargetShootAim& targetShootAim() const { return _targetShootAim; }

    // `callback` runs once the break animation is over.
    void Init(corelib::PrefabModule* view, std::function<void()> callback);
    void Idle();
    void Hit(bool isRight);
    void Break();
    void Miss() {}
    void HandleBreakCb();
    void SetCrossHairShow();
    void SetCrossHairHide();
    // The centre.
    engine::SceneObject* GetTransTarget() const { return _targetShootAim.center.get(); }
    // The centre for a hit, else the left or the right edge at random; the
    // target breaks or wobbles 0.05 s later.
    engine::SceneObject* GetTransTarget(bool isHit);

private:
    void Play(int hash);
    engine::Routine React(bool isHit, bool isRight);
};

class TargetShootManger : public engine::Component {
public:
    int _currentIndex = 0;
    std::vector<engine::WeakRef<engine::SceneObject>> lstTrans;
    std::vector<engine::WeakRef<TargetShoot>> lstTarget;
    std::vector<std::string> lstTargetId;
    varasset::VEvent* eventOnLevelUp = nullptr;

    // The world's "targetShootTrans" slots, each filled with a target.
    void Init(corelib::PrefabModule* world);
    // The target ids the player's shoot "exercise" level has unlocked.
    void ResetListTargetId();
    // A fresh target in slot `index`; an empty id list or a pool miss leaves
    // the slot as it was.
    void LoadTarget(int index);
    TargetShoot* GetTarget() const;
    // The current target's centre, its crosshair flying in.
    engine::SceneObject* GetTransTarget();
    // The point a shot strikes (see TargetShoot::GetTransTarget).
    engine::SceneObject* GetTransTarget(bool isHit);
    // A centre hit moves on to the next slot.
    void Hit(bool isHit);

    void OnEnable() override;
    void OnDisable() override;

    static void Declare(engine::ComponentType<TargetShootManger>& t);

private:
    TargetShoot* Current();  // replaced first when none or breaking
};

class TargetPieces : public engine::Component, public engine::AnimationEventReceiver {
public:
    engine::WeakRef<engine::SceneObject> pieces;  // their parent; each child one piece
    glm::vec3 centre{0, 0.3f, 0};                 // in the target's space: where they fly from
    float speed = 3.0f;
    float lift = 2.5f;
    float spin = 9.0f;  // radians per second, at most
    float floorY = 0;   // world height of the ground they land on

    void OnAnimationEvent(const std::string& name) override;
    void Awake() override;
    void Update() override;

    static void Declare(engine::ComponentType<TargetPieces>& t);

private:
    void Assemble();
    void Shatter();
    struct Rest {
        engine::WeakRef<engine::SceneObject> piece;
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<Rest> rest_;
    bool flying_ = false;
};

}  // namespace game
