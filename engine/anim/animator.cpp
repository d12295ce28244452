/*
 * Plays a state machine of animation clips on a scene object, stepped once per frame by a system
 * kept in the current Context. A step advances the state's time, fires the events it passed,
 * writes the pose and then tests the transitions, in that order. Entering a state goes through
 * Enter, which raises fresh_; Step and FireEvents read that flag to notice that an event handler
 * switched states under them. Parameter values are floats in params_, in the same order as the
 * controller's parameter list, so conditions and blends address them by index.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/anim/properties.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Float frame steps add up to a hair under the exact time; an event or exit
// time reached to within this counts as reached on that frame.
constexpr float kSlack = 1e-5f;

// Every live animator of the context, stepped in the animator phase.
class AnimatorSystem {
public:
    // The callback captures this, so the system must stay at its address for as long as the world
    // can run the phase.
    AnimatorSystem() {
        Context::Current().world().AddSystem(Phase::Animators, [this] { Step(); });
    }
    void Add(Animator* a) { animators_.emplace_back(a); }
    // Empties the slot instead of erasing it, because an event handler may destroy an animator
    // while Step is walking the vector; Step erases empty slots after its loop.
    void Remove(Animator* a) {
        for (auto& w : animators_)
            if (w.get() == a) w = nullptr;
    }
    void Step() {
        float dt = Context::Current().time().deltaTime;
        // Animators added during the loop wait for the next Step. Access is by index because such
        // an addition can reallocate the vector and would invalidate iterators.
        size_t n = animators_.size();
        for (size_t i = 0; i < n && i < animators_.size(); ++i) {
            Animator* a = animators_[i].get();
            if (a && a->isActiveAndEnabled() && !a->gameObject().destroyed()) a->Step(dt);
        }
        std::erase_if(animators_, [](const WeakRef<Animator>& w) { return !w; });
    }

private:
    std::vector<WeakRef<Animator>> animators_;
};

}  // namespace

Animator::Animator() {
    Context::Current().Get<AnimatorSystem>().Add(this);
}

Animator::~Animator() {
    // At shutdown the context or the system may be gone before the animator, so both are checked.
    if (Context::HasCurrent())
        if (auto* s = Context::Current().Find<AnimatorSystem>()) s->Remove(this);
}

// Starts over with the new controller's default parameter values and lets its curves warn afresh.
// Without a controller state_ stays -1, which the other methods test before indexing into the
// states.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.clear();
    warnedCurves_.clear();
    state_ = -1;
    if (!controller_) return;
    for (auto& p : controller_->parameters) params_.push_back(p.defaultValue);
    Enter(controller_->defaultState, 0);
}

void Animator::OnEnable() {
    // Coming back enabled starts the default state again, as a fresh object does.
    if (controller_ && state_ >= 0) Enter(controller_->defaultState, 0);
}

// A 32-bit FNV-1a hash: each byte is xored in before the multiplication, which wraps modulo 2^32.
// Reading unsigned char keeps bytes above 127 from being sign-extended, and the result may be
// negative as an int.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool Animator::Play(std::string_view state, float normalizedTime) {
    int index = controller_ ? controller_->FindState(state) : -1;
    if (index < 0) {
        LogWarning("Animator " + gameObject().name() + ": no state named " + std::string(state));
        return false;
    }
    // The start is given as a fraction of the length, so 0.5 on a 2 second state starts at 1
    // second. An unknown name has returned by now, leaving the current state running.
    Enter(index, normalizedTime * controller_->states[index].length);
    return true;
}

bool Animator::Play(int stateHash, float normalizedTime) {
    // Hashes the state names one after another and plays the first that matches.
    if (controller_)
        for (auto& s : controller_->states)
            if (StringToHash(s.name) == stateHash) return Play(s.name, normalizedTime);
    LogWarning("Animator " + gameObject().name() + ": no state with hash " + std::to_string(stateHash));
    return false;
}

int Animator::ParamIndex(std::string_view name, AnimParamType type, const char* what) const {
    int i = controller_ ? controller_->FindParam(name) : -1;
    // The test for a negative index must come first, as it also covers a null controller. An
    // unknown name and a wrong type both give -1, on which setters do nothing and getters return
    // false or 0.
    if (i < 0 || controller_->parameters[i].type != type) {
        LogWarning("Animator " + gameObject().name() + ": no " + what + " parameter " + std::string(name));
        return -1;
    }
    return i;
}

void Animator::SetTrigger(std::string_view name) {
    // A trigger stays at 1 until a transition that names it is taken or ResetTrigger clears it, so
    // it may be set before any transition can use it.
    if (int i = ParamIndex(name, AnimParamType::Trigger, "trigger"); i >= 0) params_[i] = 1;
}
void Animator::ResetTrigger(std::string_view name) {
    if (int i = ParamIndex(name, AnimParamType::Trigger, "trigger"); i >= 0) params_[i] = 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (int i = ParamIndex(name, AnimParamType::Bool, "bool"); i >= 0) params_[i] = value ? 1.0f : 0.0f;
}
void Animator::SetFloat(std::string_view name, float value) {
    if (int i = ParamIndex(name, AnimParamType::Float, "float"); i >= 0) params_[i] = value;
}
bool Animator::GetBool(std::string_view name) const {
    int i = ParamIndex(name, AnimParamType::Bool, "bool");
    return i >= 0 && params_[i] > 0.5f;
}
float Animator::GetFloat(std::string_view name) const {
    int i = ParamIndex(name, AnimParamType::Float, "float");
    return i >= 0 ? params_[i] : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
    return controller_ && controller_->FindParam(name) >= 0;
}

std::string Animator::currentState() const {
    return state_ >= 0 ? controller_->states[state_].name : std::string();
}
bool Animator::IsInState(std::string_view state) const {
    return state_ >= 0 && controller_->states[state_].name == state;
}

// Completed cycles count: two cycles plus 0.5 seconds into a 2 second state give 4.5 / 2 = 2.25. A
// state without length reports 1, as if finished.
float Animator::normalizedTime() const {
    if (state_ < 0) return 0;
    float len = controller_->states[state_].length;
    return len > 0 ? (cyclesDone_ * len + stateTime_) / len : 1.0f;
}

int Animator::AddEventListener(std::function<void(const std::string&)> listener) {
    listeners_.push_back({nextListener_, std::move(listener)});
    return nextListener_++;
}

void Animator::RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

// Negative start times become 0. The frame number is stored with fresh_ so that Step can tell a
// state entered this frame, which must not advance yet, from one entered earlier.
void Animator::Enter(int state, float time) {
    state_ = state;
    stateTime_ = std::max(0.0f, time);
    cyclesDone_ = 0;
    enterFrame_ = Context::Current().time().frameCount;
    fresh_ = true;
    stopped_ = false;
}

void Animator::Step(float dt) {
    if (!controller_ || state_ < 0) return;
    // Transitions (or an event handler's Play) may chain a few states within
    // one step; each shows its first pose and fires its time-0 events.
    for (int hops = 0; hops < 8; ++hops) {
        int state = state_;
        const AnimState& s = controller_->states[state];
        // fresh_ catches a handler that replays the current state, where the index does not
        // change. After events this must be asked before s is used again, since s lies in a
        // controller the handler may have dropped.
        auto replaced = [&] { return !controller_ || state_ != state || fresh_; };
        float from = stateTime_;
        bool first = fresh_;
        // Entered during this frame: show the first pose now, run from the next frame.
        bool runs = !fresh_ || enterFrame_ != Context::Current().time().frameCount;
        if (runs && !stopped_) stateTime_ += dt * speed * s.speed * BlendRate(s);
        // Cleared before any event fires, so that from here on a raised flag can only mean a new
        // Enter.
        fresh_ = false;
        bool gone = false;
        if (s.loop && s.length > 0) {
            // Events of every cycle passed, then the time wraps.
            while (!gone && stateTime_ >= s.length - kSlack) {
                // With length 1, a step from 0.9 to 1.2 fires the events from 0.9 to 1, wraps to
                // 0.2 and then fires those from 0 to 0.2. The start of a new cycle is inclusive,
                // or an event at time 0 would be skipped.
                FireEvents(from, s.length, first);
                gone = replaced();
                if (gone) break;
                from = 0;
                first = true;
                // The loop also accepts a time up to kSlack short of the end, which would wrap to
                // slightly below zero without the max.
                stateTime_ = std::max(0.0f, stateTime_ - s.length);
                ++cyclesDone_;
            }
        }
        if (!gone) {
            FireEvents(from, stateTime_, first);
            gone = replaced();
        }
        if (!controller_ || state_ < 0) return;
        if (gone) {
            // The frame's time is already spent, so the state the handler chose must not advance
            // by it again.
            dt = 0;
            continue;
        }
        Apply();
        if (!TryTransitions()) return;
        dt = 0;
    }
}

float Animator::BlendWeight(const AnimState& s) const {
    return s.blend ? std::clamp(params_[s.blend->param], 0.0f, 1.0f) : 0.0f;
}

// Converts seconds into progress through the mixed clip length: clips of 1 and 3 seconds at weight
// 0.5 mix to 2 seconds, a rate of 0.5 per second. If the mixed length is 0, the time stands still.
float Animator::BlendRate(const AnimState& s) const {
    if (!s.blend) return 1;
    float w = BlendWeight(s);
    float length = controller_->states[s.blend->clips[0]].length * (1 - w) +
                   controller_->states[s.blend->clips[1]].length * w;
    return length > 0 ? 1 / length : 0.0f;
}

// Normally the start is exclusive and the end inclusive, so an event at 0.5 fires in the step that
// ends there and not again in the one that starts there. inclusiveStart is for the first step of a
// state or cycle.
void Animator::FireEvents(float from, float to, bool inclusiveStart) {
    const AnimState& s = controller_->states[state_];
    auto keep = controller_;  // a handler may drop the controller
    int state = state_;
    // A blend fires the events of the heavier clip, the second one from weight 0.5 up. The list is
    // chosen once, so a handler that changes the parameter does not switch lists halfway.
    const auto& events = s.blend ? s.blend->events[BlendWeight(s) >= 0.5f ? 1 : 0] : s.events;
    for (size_t i = 0; i < events.size(); ++i) {
        const AnimEventKey& e = events[i];
        bool after = inclusiveStart ? e.time >= from - kSlack : e.time > from + kSlack;
        if (!after || e.time > to + kSlack) continue;
        Deliver(e.name);
        // A handler may have played another state or dropped the controller.
        if (!controller_ || state_ != state || fresh_) return;
    }
}

void Animator::Deliver(const std::string& name) {
    auto receivers = gameObject().GetComponents<AnimationEventReceiver>();
    std::vector<WeakRef<Component>> alive;
    // A receiver may destroy another one, so each is watched through a weak reference and skipped
    // if it is gone when its turn comes. Exceptions are caught per call so that one failure does
    // not silence the rest.
    for (auto* r : receivers) alive.emplace_back(dynamic_cast<Component*>(r));
    for (size_t i = 0; i < receivers.size(); ++i) {
        if (!alive[i]) continue;
        try {
            receivers[i]->OnAnimationEvent(name);
        } catch (const std::exception& e) {
            LogError("Animation event " + name + " on " + gameObject().name() + " failed: " + e.what());
        }
    }
    // Iterates over a copy because a listener may add or remove listeners. One removed during this
    // event is still called if its turn had not come, and one added waits for the next event.
    auto listeners = listeners_;
    for (auto& l : listeners) {
        try {
            l.f(name);
        } catch (const std::exception& e) {
            LogError("Animation event " + name + " on " + gameObject().name() + " failed: " + e.what());
        }
    }
}

void Animator::Apply() {
    const AnimState& s = controller_->states[state_];
    if (s.blend) return ApplyBlend(s);
    auto& props = AnimProperties::Current();
    // One flag per curve index limits a failing curve to a single warning instead of one each
    // frame.
    if (warnedCurves_.size() < s.curves.size()) warnedCurves_.resize(s.curves.size(), false);
    for (size_t i = 0; i < s.curves.size(); ++i) {
        const AnimCurve& c = s.curves[i];
        // Looked up anew on each call, so a child that appears later is animated from then on; an
        // empty path means the animator's own object.
        SceneObject* target = c.path.empty() ? &gameObject() : gameObject().FindChild(c.path);
        const AnimProperty* p = props.Find(c.component, c.property);
        bool ok = target && p && p->set(*target, c.Evaluate(stateTime_, p->stepped));
        if (!ok && !warnedCurves_[i]) {
            warnedCurves_[i] = true;
            LogWarning("Animator " + gameObject().name() + " state " + s.name + ": cannot animate " +
                       (c.path.empty() ? std::string(".") : c.path) + " " + c.component + "." + c.property);
        }
    }
}

void Animator::ApplyBlend(const AnimState& s) {
    const AnimBlend& b = *s.blend;
    const AnimState* clip[2] = {&controller_->states[b.clips[0]], &controller_->states[b.clips[1]]};
    float w = BlendWeight(s);
    // Both clips are sampled at the same phase rather than the same second: at phase 0.5, clips of
    // 1 and 3 seconds are read at 0.5 and 1.5 seconds, which keeps their cycles in line.
    float phase = s.length > 0 ? stateTime_ / s.length : 0.0f;
    auto& props = AnimProperties::Current();
    if (warnedCurves_.size() < b.pairs.size()) warnedCurves_.resize(b.pairs.size(), false);
    for (size_t i = 0; i < b.pairs.size(); ++i) {
        int index[2] = {b.pairs[i].first, b.pairs[i].second};
        // A negative index marks a curve that clip lacks, so at least one index of each pair must
        // be valid. Target and property are taken from the first clip's curve if there is one.
        const AnimCurve& c = index[0] >= 0 ? clip[0]->curves[index[0]] : clip[1]->curves[index[1]];
        SceneObject* target = c.path.empty() ? &gameObject() : gameObject().FindChild(c.path);
        const AnimProperty* p = props.Find(c.component, c.property);
        bool ok = target && p;
        if (ok) {
            glm::vec4 value[2];
            for (int k = 0; k < 2; ++k) {
                int at = index[k] >= 0 ? k : 1 - k;  // a curve only one clip has holds for both
                value[k] = clip[at]->curves[index[at]].Evaluate(phase * clip[at]->length, p->stepped);
            }
            // Stepped values cannot be mixed, so the heavier clip's is used, split at 0.5 as in
            // FireEvents. Others are interpolated: 2 and 6 at weight 0.25 give 3.
            glm::vec4 v = p->stepped ? value[w >= 0.5f ? 1 : 0] : value[0] + (value[1] - value[0]) * w;
            ok = p->set(*target, v);
        }
        if (!ok && !warnedCurves_[i]) {
            warnedCurves_[i] = true;
            LogWarning("Animator " + gameObject().name() + " state " + s.name + ": cannot animate " +
                       (c.path.empty() ? std::string(".") : c.path) + " " + c.component + "." + c.property);
        }
    }
}

// The exit time and all conditions must hold together; a transition with neither is taken at the
// first test.
bool Animator::Holds(const AnimTransition& t) const {
    const AnimState& s = controller_->states[state_];
    if (t.exitTime) {
        // Measured in cycles since the state was entered, so an exit time of 2.5 on a looping
        // state waits for two and a half rounds.
        float reached = s.length > 0 ? (cyclesDone_ * s.length + stateTime_) / s.length : 1.0f;
        if (reached < *t.exitTime - kSlack) return false;
    }
    for (auto& c : t.conditions) {
        float v = params_[c.param];
        switch (c.mode) {
            case ConditionMode::True:
                if (v <= 0.5f) return false;
                break;
            case ConditionMode::False:
                if (v > 0.5f) return false;
                break;
            case ConditionMode::Greater:
                // The comparisons are strict, so a value equal to the threshold satisfies neither
                // Greater nor Less. NaN fails both as well.
                if (!(v > c.value)) return false;
                break;
            case ConditionMode::Less:
                if (!(v < c.value)) return false;
                break;
        }
    }
    return true;
}

bool Animator::TryTransitions() {
    auto take = [&](const AnimTransition& t) {
        // Triggers are used up only by the transition actually taken; one whose other conditions
        // fail leaves them set.
        for (auto& c : t.conditions)
            if (controller_->parameters[c.param].type == AnimParamType::Trigger) params_[c.param] = 0;
        Enter(t.to, 0);
        return true;
    };
    // Any-state transitions take precedence, and within each list the first that holds wins.
    // Skipping the current state stops one whose conditions stay true from restarting its own
    // target over and over.
    for (auto& t : controller_->anyState)
        if (t.to != state_ && Holds(t)) return take(t);
    for (auto& t : controller_->states[state_].transitions)
        if (Holds(t)) return take(t);
    return false;
}

}  // namespace engine
