// The Animator component: plays the states of an AnimatorController on its
// scene object, stepped once per frame in the frame's animator phase.
//
// - Play(state) enters a state at once; its time counts from then, so an
//   event at t fires on the frame in which t seconds have passed since Play,
//   never earlier (a state entered during a frame's updates shows its first
//   pose and its time-0 events in that frame's animator step and runs from
//   the next). Looping states fire their events again every cycle.
// - Triggers stay set until a transition uses them (or ResetTrigger).
// - Events are delivered by name to every AnimationEventReceiver component on
//   the animator's object and to the animator's listeners.
// - A disabled animator (or one on an inactive object) stands still.
// - A blend state (controller.h) mixes its two clips by its parameter every
//   step; its time is the phase of the mixed cycle.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/core/scene.h"

namespace engine {

// Implemented by components that want the animation events of the animator
// on their own object.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& name) = 0;
};

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // False (with a warning) when the controller has no such state.
    bool Play(std::string_view state, float normalizedTime = 0);
    bool Play(int stateHash, float normalizedTime = 0);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    // Stops time in the current state (the pose holds) until the next Play.
    void StopPlayback() { stopped_ = true; }

    std::string currentState() const;
    bool IsInState(std::string_view state) const;
    float stateTime() const { return stateTime_; }
    float normalizedTime() const;  // cycles played, e.g. 1.5 halfway through the second loop
    float speed = 1;

    // A stable hash of a state or parameter name (FNV-1a).
    static int StringToHash(std::string_view name);

    int AddEventListener(std::function<void(const std::string&)> listener);
    void RemoveEventListener(int id);

    // One animator step; the animator system calls it every frame.
    void Step(float dt);

    void OnEnable() override;

private:
    void Enter(int state, float time);
    void Apply();
    void ApplyBlend(const AnimState& s);
    float BlendWeight(const AnimState& s) const;
    float BlendRate(const AnimState& s) const;  // phase per second of a blend state
    void FireEvents(float from, float to, bool inclusiveStart);
    void Deliver(const std::string& name);
    bool TryTransitions();
    bool Holds(const AnimTransition& t) const;
    int ParamIndex(std::string_view name, AnimParamType type, const char* what) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> params_;
    int state_ = -1;
    float stateTime_ = 0;
    int cyclesDone_ = 0;  // loops completed since the state was entered
    long enterFrame_ = -1;
    bool fresh_ = false;  // entered and not stepped yet
    bool stopped_ = false;
    std::vector<bool> warnedCurves_;
    struct Listener {
        int id;
        std::function<void(const std::string&)> f;
    };
    std::vector<Listener> listeners_;
    int nextListener_ = 1;
};

}  // namespace engine
