// An animator controller: the authored graph an Animator plays, read from
// JSON under content/anim/. States have a length, a loop flag, property
// curves and named events at given times; transitions leave a state (or any
// state) on triggers, bool and float conditions and exit time. A bad file is
// refused with an error that names the file and the JSON path at fault.
//
//   { "parameters": [{"name": "_isShow", "type": "trigger"}],
//     "default": "Idle",
//     "states": [{"name": "Idle", "length": 1, "loop": true},
//                {"name": "Show", "length": 0.5,
//                 "curves": [{"path": "panel", "component": "Transform", "property": "scale",
//                             "interpolation": "smooth", "keys": [[0, [0, 0, 1]], [0.5, [1, 1, 1]]]}],
//                 "events": [{"time": 0.5, "name": "handleShowDone"}],
//                 "transitions": [{"to": "Idle", "exitTime": 1}]}],
//     "anyState": [{"to": "Show", "conditions": [{"param": "_isShow"}]}] }
//
// Conditions: a trigger or bool parameter alone means "set"; "mode" can be
// "true", "false", "greater" or "less" (the last two with "value"). exitTime
// is a fraction of the state's length; a transition without one may fire at
// any time. Transitions are immediate (no cross-fade).
//
// A blend state mixes two other states by a float parameter (clamped to 0..1;
// 0 is the first clip's pose, 1 the second's):
//   {"name": "Run", "loop": true, "blend": {"param": "speed", "clips": ["Jog", "Sprint"]}}
// Both clips play at the same phase; one cycle lasts the mix of their lengths,
// so the cadence follows the parameter. Values mix linearly (rotations as
// their Euler angles), on/off properties and the events come from the
// dominant clip (the second from 0.5 on). A blend state's own length is 1
// (its time is the phase); its own curves and events are not allowed.
//
// An optional top-level "events" list declares every event name the clips
// may raise; a clip event not in it is refused, so a typo fails at load.
#pragma once
#include <filesystem>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimParamType { Float, Bool, Trigger };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0;  // bools: 0 or 1
};

struct AnimKey {
    float time = 0;
    glm::vec4 value{0};
};

struct AnimCurve {
    std::string path;  // child path from the animator's object; "" is the object itself
    std::string component, property;
    bool smooth = false;
    std::vector<AnimKey> keys;  // sorted by time

    // Stepped: each key's value holds until the next key.
    glm::vec4 Evaluate(float time, bool stepped = false) const;
};

struct AnimEventKey {
    float time = 0;
    std::string name;
};

enum class ConditionMode { True, False, Greater, Less };

struct AnimCondition {
    int param = -1;  // index into the controller's parameters
    ConditionMode mode = ConditionMode::True;
    float value = 0;
};

struct AnimTransition {
    int to = -1;
    std::optional<float> exitTime;  // fraction of the source state's length
    std::vector<AnimCondition> conditions;
};

// The mix of a blend state, resolved at load.
struct AnimBlend {
    int param = -1;
    int clips[2] = {-1, -1};
    // Curves of the two clips that drive the same property: indices into
    // each clip's curves, -1 where only the other clip has it.
    std::vector<std::pair<int, int>> pairs;
    // Each clip's events with their times as phases (0..1).
    std::vector<AnimEventKey> events[2];
};

struct AnimState {
    std::string name;
    float length = 0;
    bool loop = false;
    float speed = 1;
    std::vector<AnimCurve> curves;
    std::vector<AnimEventKey> events;  // sorted by time
    std::vector<AnimTransition> transitions;
    std::optional<AnimBlend> blend;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimParam> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> anyState;
    int defaultState = 0;
    std::vector<std::string> declaredEvents;  // empty: any event name

    int FindState(std::string_view state) const;
    int FindParam(std::string_view param) const;

    // Parses the JSON text; on failure none, with `error` naming `source` and the path.
    static std::shared_ptr<const AnimatorController> Parse(std::string_view text, const std::string& source,
                                                           std::string* error);
    static std::shared_ptr<const AnimatorController> Load(const std::filesystem::path& file,
                                                          std::string* error);
};

// The controllers of content/anim/ by name ("fade" is content/anim/fade.json),
// loaded once per context. A file that fails to load logs its error once.
class AnimatorControllers {
public:
    static std::shared_ptr<const AnimatorController> Get(const std::string& name);
    // As Get, but a file that fails hands its error to `error` instead of the log.
    static std::shared_ptr<const AnimatorController> Get(const std::string& name, std::string* error);

private:
    std::vector<std::pair<std::string, std::shared_ptr<const AnimatorController>>> loaded_;
};

}  // namespace engine
