/*
 * Switches a list of recorded properties between states, either by writing each value once or by
 * blending over game time. The public setters store the old and new index and call Refresh, which
 * goes on to ApplyNow or StartAnimated. An animated change keeps linear progress per state in
 * `amounts` and joins the helper's list; the helper's Update then calls OnUpdate, which moves the
 * amounts, turns them into eased weights and passes those to each property's SetValueAmount.
 * Easing happens only in WeightsOf, so the amounts must stay linear. A property parses its
 * recorded texts on demand and needs its accessor resolved by field() first.
 */
#include "corelib/visual_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/context.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/core/world.h"

namespace corelib {
namespace {

// A recorded number; one that does not read is 0, with a warning.
template <class N>
N NumberOrZero(const std::string& text, const char* typeName) {
    N n = 0;
    if (!engine::ParseNumber(text, n))
        engine::LogWarning(std::string("Invalid <") + typeName + "> value: " + text);
    return n;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Decides how a property blends: these types take a weighted sum, the others switch whole. Enum is
// left out although its values are parsed to ints, since a number between two enumerators would
// name an unrelated one.
bool Summable(VSType t) {
    switch (t) {
        case VSType::Int:
        case VSType::Long:
        case VSType::Float:
        case VSType::Double:
        case VSType::Vector2:
        case VSType::Vector3:
        case VSType::Vector4:
        case VSType::Color:
        case VSType::Quaternion:
            return true;
        default:
            return false;
    }
}

// Brings a sum worked out in double back to the property's own type. Whole numbers are rounded,
// not cut: 10 and 21 at half weight each give 15.5, written as 16.
VSValue FromNumber(VSType t, double n) {
    switch (t) {
        case VSType::Int:
            return static_cast<int>(std::lround(n));
        case VSType::Long:
            return static_cast<long long>(std::llround(n));
        case VSType::Float:
            return static_cast<float>(n);
        default:
            return n;
    }
}

void Step(std::vector<AmountData>& amounts, float d) {
    int down = 0;
    // Counted before the loop below, which turns emptied states Idle; counting along the way would
    // change the divisor between states.
    for (auto& a : amounts) down += a.type == AmountTweenType::Down;
    for (auto& a : amounts) {
        if (a.type == AmountTweenType::Up) {
            a.amount += d;
        } else if (a.type == AmountTweenType::Down) {
            // The loss is split so that the sum holds: with d = 0.1 and two states going down,
            // each loses 0.05 while the entering one gains 0.1. An amount that runs out goes Idle,
            // and the next step divides by the smaller count.
            a.amount -= d / static_cast<float>(down);
            if (a.amount <= 0) a = {0, AmountTweenType::Idle};
        }
    }
}

// The states being left are done when the change ends.
void Settle(std::vector<AmountData>& amounts) {
    // The Up amount is left alone even when the last frame took it past 1: at 1.2 it is then the
    // whole sum, and WeightsOf divides it by itself to get 1.
    for (auto& a : amounts)
        if (a.type == AmountTweenType::Down) a = {0, AmountTweenType::Idle};
}

// Starts a change from its beginning, the left state full and the entered one empty. An index out
// of range gets no amount, and when both are the same state the second write wins, so it starts
// from 0.
void Fresh(std::vector<AmountData>& amounts, int n, int from, int to) {
    amounts.assign(static_cast<size_t>(n), {});
    if (from >= 0 && from < n) amounts[from] = {1, AmountTweenType::Down};
    if (to >= 0 && to < n) amounts[to] = {0, AmountTweenType::Up};
}

// The part of this frame's progress [prev, now] inside the window [min, max],
// as a share of the window.
float WindowStep(float prev, float now, float min, float max) {
    // A window without width has no share to measure and would divide by zero. With min = max =
    // 0.5 the whole step of 1 falls in the frame whose progress reaches 0.5.
    if (max <= min) return prev < min && now >= min ? 1.0f : 0.0f;
    // For a window of 0.25 to 0.75 and a frame going from 0.2 to 0.5, the overlap is 0.25 to 0.5,
    // which is half the window, so the step is 0.5.
    float lo = std::max(prev, min), hi = std::min(now, max);
    return hi > lo ? (hi - lo) / (max - min) : 0.0f;
}

// Holds the helper weakly within the engine context, so the slot does not keep it alive and
// Current() can tell when a new one is needed.
struct HelperSlot {
    engine::WeakRef<VisualStateHelper> helper;
};

// Punch has no transition curve: refused with a warning, and blended along
// its linear stand-in.
engine::Ease TransitionCurve(engine::Ease ease) {
    if (ease == engine::Ease::Punch)
        engine::LogWarning("Ease type punch has no transition curve: linear is used");
    return ease;
}

}  // namespace

// ---- One recorded property

const VSAccessor* VSPropertyBase::field() {
    if (!resolved_ && target) {
        // Set before the lookup, so a path that resolves to nothing is not searched for again on
        // each call. It also means that a target or path changed after the first lookup is not
        // picked up. While the target is null nothing is marked, and a target set later still
        // resolves.
        resolved_ = true;
        _field = VSProperties::Current().Resolve(target.get(), property);
    } else if (!resolved_) {
        engine::LogWarning("Target is null !");
    }
    return _field ? &*_field : nullptr;
}

// Turns one recorded text into a value of the accessor's type. It dereferences _field unchecked,
// so it may only run after the check in States().
VSValue VSPropertyBase::Parse(const PropertyItem& item) {
    const VSAccessor& a = *_field;
    if (isReference || a.type == VSType::Reference) return item.referenceValue;
    const std::string& text = item.jsonValue;
    bool vector = a.type == VSType::Vector2 || a.type == VSType::Vector3 || a.type == VSType::Vector4 ||
                  a.type == VSType::Color || a.type == VSType::Quaternion;
    if (isStructValue && vector) {
        // The nesting is checked before parsing to bound the parser's depth. Parsing runs without
        // exceptions, so malformed text gives a discarded value, which fails the object test below
        // just as a null one does.
        auto j =
            engine::JsonNestingWithin(text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
        bool unitW = a.type == VSType::Color || a.type == VSType::Quaternion;
        // Components missing from the text keep these defaults, so a colour is opaque unless told
        // otherwise: {"r": 1, "g": 0.5} becomes (1, 0.5, 0, 1).
        glm::vec4 v(0.0f, 0.0f, 0.0f, unitW ? 1.0f : 0.0f);
        if (!j.is_object()) {
            engine::LogWarning("Invalid <" + a.typeName + "> value: " + text);
            return vs::FromVector(a.type, glm::vec4(0.0f));
        }
        static const char* xyzw[] = {"x", "y", "z", "w"};
        static const char* rgba[] = {"r", "g", "b", "a"};
        // Both spellings are accepted for each vector type. The rgba key is read second, so it
        // wins if a text has both.
        for (int i = 0; i < 4; ++i)
            for (const char* key : {xyzw[i], rgba[i]})
                if (auto it = j.find(key); it != j.end() && it->is_number()) v[i] = it->get<float>();
        return vs::FromVector(a.type, v);
    }
    switch (a.type) {
        case VSType::String:
            return text;
        case VSType::Enum: {
            int n = 0;
            // A number is taken as the enumeration value without a range check. Otherwise the
            // trimmed text must match a name exactly, and the value is that name's position in
            // enumNames.
            if (engine::ParseNumber(text, n)) return n;
            for (size_t i = 0; i < a.enumNames.size(); ++i)
                if (a.enumNames[i] == engine::Trim(text)) return static_cast<int>(i);
            engine::LogWarning("Invalid <" + a.typeName + "> value: " + text);
            return 0;
        }
        case VSType::Int:
            return NumberOrZero<int>(text, "int");
        case VSType::Long:
            return NumberOrZero<long long>(text, "long");
        case VSType::Float:
            return NumberOrZero<float>(text, "float");
        case VSType::Double:
            return NumberOrZero<double>(text, "double");
        case VSType::Bool:
            if (text.size() == 1) return text == "1";
            if (EqualsNoCase(text, "true")) return true;
            // Anything else reads as false; only a text that is not "False" is worth a warning.
            if (!EqualsNoCase(text, "false")) engine::LogWarning("Invalid <bool> value: " + text);
            return false;
        case VSType::Class:
            return std::monostate{};
        default:
            engine::LogWarning("Unsupported type: " + a.typeName);
            return std::monostate{};
    }
}

const std::vector<VSValue>& VSPropertyBase::States() {
    // A changed count is noticed here, but an item edited in place is not: that needs SetDirty(),
    // or the old parsed value stays in use. Without an accessor the cache stays dirty, so each
    // call tries again and warns again.
    if (dirty || _states.size() != stateValues.size()) {
        _states.clear();
        if (!_field) {
            engine::LogWarning("Field is null ! " + DescribeTarget(target.get()) + ":" + property);
            return _states;
        }
        for (auto& item : stateValues) _states.push_back(Parse(item));
        dirty = false;
    }
    return _states;
}

void VSPropertyBase::SetState(int state) {
    engine::Object* t = target.get();
    if (!t) {
        engine::LogWarning("Target is null !");
        return;
    }
    const VSAccessor* f = field();
    if (!f) {
        engine::LogWarning("Property not found (might only exist in Editor) : VSPropertyBase:" +
                           DescribeTarget(t) + ":" + property);
        return;
    }
    bool inRange = state >= 0 && state < static_cast<int>(stateValues.size());
    // Outside the recorded range a reference falls back to defaultValue, while other types are
    // left as they stand on the target.
    if (isReference) {
        f->set(*t, inRange ? stateValues[state].referenceValue : defaultValue.referenceValue);
    } else {
        const auto& values = States();
        if (state >= 0 && state < static_cast<int>(values.size())) f->set(*t, values[state]);
    }
    // The UI lays out and draws every frame, so a graphic needs no redraw
    // mark; a nested switcher's "state" re-applies through its own setter.
}

void VSPropertyBase::SetValueAmount(const std::vector<float>& weights, int fromState, int toState) {
    engine::Object* t = target.get();
    if (!t) return;
    const VSAccessor* f = field();
    if (!f) return;
    // References are not parsed, so their count comes straight from the recorded items. For the
    // rest, this call also fills the cache that the code below reads.
    int n = static_cast<int>(isReference ? stateValues.size() : States().size());
    if (n == 0) return;
    auto write = [&](int s) {
        if (s < 0 || s >= n) return;
        f->set(*t, isReference ? VSValue(stateValues[s].referenceValue) : States()[s]);
    };
    auto weight = [&](int s) { return s >= 0 && s < static_cast<int>(weights.size()) ? weights[s] : 0.0f; };

    if (animOverrideData.type == OverrideType::PercentOnLifeTime) {
        // Switches whole, at a threshold on the eased weight and not on elapsed time: with 0.5 the
        // old value stays until the entered state weighs at least half.
        write(weight(toState) >= animOverrideData.PercentOnLifeTime ? toState : fromState);
        return;
    }
    if (isReference || !Summable(f->type)) {
        int best = 0;
        for (int s = 1; s < n; ++s)
            if (weight(s) > weight(best)) best = s;
        write(best);
        return;
    }
    const auto& values = States();
    if (f->type == VSType::Int || f->type == VSType::Long || f->type == VSType::Float ||
        f->type == VSType::Double) {
        // Summed in double and converted once at the end, so that an integer is rounded once and
        // not per state.
        double sum = 0;
        for (int s = 0; s < n; ++s) sum += vs::Number(values[s]) * weight(s);
        f->set(*t, FromNumber(f->type, sum));
    } else {
        glm::vec4 sum(0.0f);
        for (int s = 0; s < n; ++s) {
            glm::vec4 v = vs::Vector(values[s]);
            // q and -q are one rotation: each joins the sum on the side of what is summed so far.
            if (f->type == VSType::Quaternion && glm::dot(sum, v) < 0) v = -v;
            sum += v * weight(s);
        }
        f->set(*t, vs::FromVector(f->type, sum));
    }
}

VSValue VSPropertyBase::GetStateValue(int state) {
    // The call also resolves the accessor, which States() relies on but does not do itself.
    if (!field()) return std::monostate{};
    if (isReference)
        return state >= 0 && state < static_cast<int>(stateValues.size()) ? stateValues[state].referenceValue
                                                                          : defaultValue.referenceValue;
    const auto& values = States();
    return state >= 0 && state < static_cast<int>(values.size()) ? values[state] : VSValue{};
}

VSValue VSPropertyBase::GetStateValuePercent(int state, float percent) {
    VSValue v = GetStateValue(state);
    // _field can be read directly because GetStateValue has just tried to resolve it. Types that
    // cannot be scaled come back whole, whatever the percent.
    if (!_field || !Summable(_field->type)) return v;
    if (std::holds_alternative<glm::vec2>(v) || std::holds_alternative<glm::vec3>(v) ||
        std::holds_alternative<glm::vec4>(v))
        return vs::FromVector(_field->type, vs::Vector(v) * percent);
    return FromNumber(_field->type, vs::Number(v) * percent);
}

void VSPropertyBase::SetValue(const VSValue& value) {
    engine::Object* t = target.get();
    if (const VSAccessor* f = t ? field() : nullptr) f->set(*t, value);
}

void VSPropertyBase::Resize(int n) {
    // Never goes below nStates: Resize(1) still leaves two values. The added ones are empty items.
    stateValues.resize(static_cast<size_t>(std::max(n, nStates)));
    dirty = true;
}

void VSPropertyBase::AddState(const PropertyItem& stateClone) {
    stateValues.push_back(stateClone);
    dirty = true;
}

void VSPropertyBase::RemoveState(int index) {
    if (index < 0 || index >= static_cast<int>(stateValues.size())) return;
    stateValues.erase(stateValues.begin() + index);
    dirty = true;
}

// ---- The switcher

void VisualState::SetState(int state) {
    if (state == _state) return;
    oldState = _state;
    _state = state;
    // Clears what an earlier forced change left behind; otherwise Refresh would apply this one at
    // once even with useAnim.
    forceSet = false;
    Refresh();
}

void VisualState::SetState(int stateIndex, bool force) {
    if (stateIndex == _state && !force) return;
    // Forcing the current state makes oldState equal to it, so the state left earlier is
    // forgotten.
    oldState = _state;
    _state = stateIndex;
    forceSet = force;
    Refresh();
}

void VisualState::SetState(std::string_view stateName) {
    auto it = std::find(stateNames.begin(), stateNames.end(), stateName);
    if (it == stateNames.end()) {
        engine::LogWarning("Invalid State: -1");
        return;
    }
    int index = static_cast<int>(it - stateNames.begin());
    if (index != _state) SetState(index);
}

void VisualState::state(int value) {
    oldState = _state;
    _state = value;
    forceSet = true;
    Refresh();
}

void VisualState::Start() {
    // A change asked for before the first frame keeps the state it leaves.
    if (!isTweening) oldState = _state;
    if (useAnim && playOnFirstFrame && toState != _state) SetState(toState);
}

void VisualState::Refresh() {
    // The indices are already updated here, so a listener sees the new state in state() and the
    // one being left in oldState.
    OnBeforeChange.Invoke(*this);
    if (!useAnim || forceSet) {
        ApplyNow();
        OnAfterChange.Invoke(*this);
        return;
    }
    StartAnimated();
}

void VisualState::ApplyNow() {
    // Leaves the running blend before writing, so the helper has no step left that could overwrite
    // the values set below.
    if (isTweening) {
        isTweening = false;
        VisualStateHelper::Current().Remove(*this);
    }
    amounts.assign(static_cast<size_t>(nStates()), {});
    if (_state >= 0 && _state < nStates()) amounts[_state] = {1, AmountTweenType::Idle};
    for (auto& p : listValue)
        if (!p.isIgnore) p.SetState(_state);
}

void VisualState::StartAnimated() {
    _ease = TransitionCurve(easeType);
    haveDelay = false;
    // The bounds alone decide this, whatever the override's type. One windowed property is enough
    // to make all of them step their own amounts.
    for (auto& p : listValue)
        if (!p.isIgnore && (p.animOverrideData.min > 0 || p.animOverrideData.max < 1)) haveDelay = true;

    int n = nStates();
    if (static_cast<int>(amounts.size()) != n) amounts.resize(static_cast<size_t>(n));
    // With windows the clock restarts at 0 even in mid-change, because each window is measured
    // against the change's whole progress.
    if (!isTweening || haveDelay) {
        countTime = 0;
        Fresh(amounts, n, oldState, _state);
    } else {
        // Continue from where the weights are: the new target's amount is its progress.
        for (int i = 0; i < n; ++i) {
            auto& a = amounts[i];
            if (i == _state)
                a.type = AmountTweenType::Up;
            else if (i == oldState)
                a.type = AmountTweenType::Down;
            else
                a.type = a.amount != 0 ? AmountTweenType::Down : AmountTweenType::Idle;
        }
        // Turning back from B to A when A still has 0.7 sets the clock to 0.7 of animTime, so only
        // the remaining 0.3 has to run. A third state with no amount yet gets the full time.
        countTime = _state >= 0 && _state < n ? animTime * amounts[_state].amount : 0;
    }
    if (haveDelay)
        for (auto& p : listValue) Fresh(p._amounts, n, oldState, _state);

    changeFrame_ = engine::GameTime().frameCount;
    if (!isTweening) {
        isTweening = true;
        VisualStateHelper::Current().Add(*this);
    }
}

std::vector<float> VisualState::WeightsOf(const std::vector<AmountData>& a) const {
    // The curve stored by the last animated start goes first, so a new easeType takes effect at
    // the next start and not during a running change.
    engine::Ease ease = _ease ? *_ease : TransitionCurve(easeType);
    std::vector<float> w(a.size(), 0.0f);
    float sum = 0;
    for (auto& x : a) sum += x.amount;
    // With nothing to share out the weights stay 0, which also avoids dividing by zero.
    if (sum <= 0) return w;
    auto up = std::find_if(a.begin(), a.end(), [](auto& x) { return x.type == AmountTweenType::Up; });
    if (up != a.end()) {
        // The state being entered takes the eased share of the progress, the
        // ones being left share the rest by their amounts.
        size_t u = static_cast<size_t>(up - a.begin());
        // With amounts of 0.2 and 0.3 going down, 0.5 going up and an InQuad curve, the entered
        // state gets 0.25 and the others split 0.75 into 0.3 and 0.45. If a curve goes past 1, the
        // rest turns negative and the sum still holds.
        float wu = engine::EaseValue(ease, up->amount / sum);
        float rest = sum - up->amount;
        for (size_t i = 0; i < a.size(); ++i)
            w[i] = i == u ? wu : rest > 0 ? (1 - wu) * a[i].amount / rest : 0;
        return w;
    }
    // No state is going up when the amounts were set directly. Each is eased by itself and the
    // results are scaled to sum to 1: 0.75 and 0.25 under InQuad give 0.5625 and 0.0625, then 0.9
    // and 0.1.
    float total = 0;
    for (size_t i = 0; i < a.size(); ++i) total += w[i] = engine::EaseValue(ease, a[i].amount / sum);
    if (total > 0)
        for (auto& x : w) x /= total;
    return w;
}

std::vector<float> VisualState::Weights() const {
    return WeightsOf(amounts);
}

void VisualState::ApplyBlend() {
    auto w = Weights();
    for (auto& p : listValue)
        if (!p.isIgnore) p.SetValueAmount(w, oldState, _state);
}

// Bypasses Refresh, so no event fires and no animation starts. The second amount is added, not
// assigned, so that from == to ends at 1.
void VisualState::SetStateAmount(int from, int to, float amount) {
    int n = nStates();
    amounts.assign(static_cast<size_t>(n), {});
    if (from >= 0 && from < n) amounts[from].amount = 1 - amount;
    if (to >= 0 && to < n) amounts[to].amount += amount;
    oldState = from;
    _state = to;
    ApplyBlend();
}

void VisualState::SetAmountForAll(float amount) {
    for (auto& a : amounts) a = {amount, AmountTweenType::Idle};
    ApplyBlend();
}

void VisualState::OnUpdate() {
    if (!isTweening) return;
    // Taken before the clock moves, so d is this frame's share: 0.1 s of a 0.5 s change is 0.2.
    // Without a duration it runs from 0 to 1 in one step.
    float previous = animTime > 0 ? countTime / animTime : 0;
    countTime += engine::GameTime().deltaTime * static_cast<float>(tweenDir);
    float progress = animTime > 0 ? countTime / animTime : 1;
    float d = progress - previous;
    bool finished = countTime >= animTime;

    Step(amounts, d);
    if (finished) Settle(amounts);
    if (!haveDelay) {
        ApplyBlend();
    } else {
        for (auto& p : listValue) {
            if (p.isIgnore) continue;
            Step(p._amounts, WindowStep(previous, progress, p.animOverrideData.min, p.animOverrideData.max));
            if (finished) Settle(p._amounts);
            p.SetValueAmount(WeightsOf(p._amounts), oldState, _state);
        }
    }
    OnUpdateChange.Invoke(*this);

    if (!finished) return;
    isTweening = false;
    // The switcher leaves the list before looping, because a new animated leg sees isTweening
    // false, starts fresh and adds itself again.
    VisualStateHelper::Current().Remove(*this);
    if (loopType == LoopType::Restart) {
        int target = _state;
        // Forced, so the starting state is written at once; the call after it then animates to the
        // same target again. The target is saved first because this call overwrites _state.
        SetState(oldState, true);
        SetState(target);
    } else if (loopType == LoopType::Pingpong) {
        // The last change left oldState at the other end, so each leg swaps the two. OnAfterChange
        // fires below with the next leg already set up.
        SetState(oldState);
    }
    OnAfterChange.Invoke(*this);
}

// ---- The helper

VisualStateHelper& VisualStateHelper::Current() {
    auto& slot = engine::Context::Current().Get<HelperSlot>();
    // A reference may still resolve while its object is marked destroyed, so both are checked
    // before the helper is reused.
    if (auto* h = slot.helper.get(); h && !h->gameObject().destroyed()) return *h;
    auto& world = engine::CurrentWorld();
    auto& o = world.CreateObject("@VSHelper");
    world.DontDestroyOnLoad(o);
    auto& h = o.AddComponent<VisualStateHelper>();
    slot.helper = &h;
    return h;
}

void VisualStateHelper::Add(VisualState& state) {
    // A second entry would step the switcher twice in a frame and run its change at double speed.
    for (auto& r : running_)
        if (r.get() == &state) return;
    running_.emplace_back(&state);
}

void VisualStateHelper::Remove(VisualState& state) {
    std::erase_if(running_, [&state](auto& r) { return r.get() == &state; });
}

void VisualStateHelper::Update() {
    long frame = engine::GameTime().frameCount;
    // Steps run over a copy, since OnUpdate and its listeners can add or remove switchers and so
    // invalidate iterators into running_. For the same reason isTweening is tested again for each
    // entry: an earlier one may have stopped it.
    auto now = running_;
    for (auto& r : now)
        if (VisualState* s = r.get(); s && s->isTweening && s->changeFrame() != frame) s->OnUpdate();
    // Also drops the references of switchers that no longer exist, which nobody removed by hand.
    std::erase_if(running_, [](auto& r) { return !r || !r->isTweening; });
}

}  // namespace corelib
