// The visual state switcher: a component that gives a piece of the scene a
// few named states ("locked", "unlocked", "selected"...) and switches between
// them. Each state is a recorded set of property values of objects under it
// (shown or not, a colour, a position, a text, a nested switcher's state);
// SetState applies one at once, or blends to it from the previous one over
// `animTime` seconds of game time along an easing curve, continuing from the
// current weights when a change is already running.
//
// What it promises, beyond the obvious:
// - An animated change started during a frame takes its first step in the
//   next frame (as tweens do).
// - Blend weights always sum to 1: the state being entered gets the eased
//   share of the progress and the states being left share the rest by their
//   amounts, so a value equal in both states never moves during a blend.
// - A change applied at once (forced, or without animation) ends a running
//   blend, which would otherwise overwrite it on its next frame.
// - A property with its own time window moves by the part of each frame's
//   progress that falls inside the window, so it always ends on its value.
// - Values that cannot be summed (bool, text, enumeration, reference) take
//   the value of the state with the greatest weight (the first on a tie).
// - A change asked for before the switcher's first frame keeps the state it
//   leaves (the first frame only records the current state when idle).
// - A recorded bool other than "1", "0", "True" or "False" (any case) reads
//   as false, with a warning; Punch has no curve and blends linearly, with a
//   warning.
// The curves are the tweens' (engine/tween/ease.h); the authored names
// ("easeOutBack") and numbers (0 to 32, in the authoring tool's order) of
// `easeType` are read in visual_state_schema.cpp.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corelib/vs_properties.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/core/signal.h"
#include "engine/tween/ease.h"

namespace corelib {

class VisualState;

enum class LoopType { None = 0, Pingpong = 1, Restart = 2 };
enum class AmountTweenType { Idle = 0, Up = 1, Down = 2, UpToZero = 3 };
enum class OverrideType { None = 0, Curve = 1, PercentOnLifeTime = 2, MinMax = 3 };

struct AmountData {
    float amount = 0;
    AmountTweenType type = AmountTweenType::Idle;
};

struct AnimOverrideData {
    float PercentOnLifeTime = 0;
    OverrideType type = OverrideType::None;
    float min = 0, max = 1;  // the property's time window within the change
};

struct PropertyItem {
    std::string jsonValue;
    engine::WeakRef<engine::Object> referenceValue;
};

// Listeners of a state change; each gets the switcher. A listener added for
// a receiver is never called once the receiver is destroyed.
using StateChangeEvent = engine::Signal<VisualState&>;

// One recorded property: a target, a property path on it, a value per state.
class VSPropertyBase {
public:
    static constexpr int nStates = 2;  // the fewest values a recorded property keeps

    int objectIndex = 0;
    engine::WeakRef<engine::Object> target;
    std::vector<PropertyItem> stateValues;
    AnimOverrideData animOverrideData;
    PropertyItem defaultValue;
    bool isIgnore = false;
    bool isReference = false;
    bool isStructValue = false;
    std::string property;
    bool dirty = true;

    // Writes the value of `state` at once.
    void SetState(int state);
    // Writes the blend of the states under `weights` (one per state).
    void SetValueAmount(const std::vector<float>& weights, int fromState, int toState);
    VSValue GetStateValue(int state);
    VSValue GetStateValuePercent(int state, float percent);
    void SetValue(const VSValue& value);
    void SetDirty() { dirty = true; }
    // Authoring operations.
    void Resize(int n);
    void AddState(const PropertyItem& stateClone);
    void RemoveState(int index);

    // The accessor, resolved on first use (none when the path resolves to nothing).
    const VSAccessor* field();

private:
    friend class VisualState;
    const std::vector<VSValue>& States();
    VSValue Parse(const PropertyItem& item);

    std::optional<VSAccessor> _field;
    bool resolved_ = false;
    std::vector<AmountData> _amounts;  // own weights while it animates in its own window
    std::vector<VSValue> _states;
};

class VisualState : public engine::Component {
public:
    StateChangeEvent OnBeforeChange;
    StateChangeEvent OnUpdateChange;
    StateChangeEvent OnAfterChange;

    bool useAnim = false;
    engine::Ease easeType = engine::Ease::Linear;
    LoopType loopType = LoopType::None;
    bool recordChildrenOnly = true;
    bool skipChildrenOfOtherVS = true;
    bool playOnFirstFrame = false;
    int toState = 0;
    std::vector<std::string> stateNames;
    std::vector<AmountData> amounts;
    std::vector<VSPropertyBase> listValue;
    int oldState = 0;
    bool forceSet = false;
    bool haveDelay = false;
    float animTime = 1;
    float countTime = 0;
    bool isTweening = false;
    int tweenDir = 1;

    // To that state unless it is current (animated when useAnim).
    void SetState(int state);
    // When it differs or `force` is set; `force` applies it at once.
    void SetState(int stateIndex, bool force);
    // The first state of that name; a warning when there is none.
    void SetState(std::string_view stateName);
    int state() const { return _state; }
    // Writing the state always re-applies it, at once.
    void state(int value);
    int nStates() const { return static_cast<int>(stateNames.size()); }

    // Direct control of the blend (sliders): `amount` of the way from one state to another.
    void SetStateAmount(int from, int to, float amount);
    void SetAmountForAll(float amount);
    void ApplyBlend();
    // The weight of each state under the current amounts.
    std::vector<float> Weights() const;

    // One frame of an animated change (VisualStateHelper calls it).
    void OnUpdate();
    long changeFrame() const { return changeFrame_; }

    void Start() override;
    static void Declare(engine::ComponentType<VisualState>& t);

private:
    void Refresh();
    void ApplyNow();
    void StartAnimated();
    std::vector<float> WeightsOf(const std::vector<AmountData>& a) const;

    int _state = 0;
    std::optional<engine::Ease> _ease;  // the curve of the change under way
    long changeFrame_ = -1;
};

// Steps every animating switcher once per frame; one per run, on a scene
// object "@VSHelper" made on first use and kept across scene loads.
class VisualStateHelper : public engine::Component {
public:
    static VisualStateHelper& Current();
    void Add(VisualState& state);
    void Remove(VisualState& state);
    void Update() override;

private:
    std::vector<engine::WeakRef<VisualState>> running_;
};

}  // namespace corelib
