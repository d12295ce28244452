/*
 * Reads animator controllers from JSON, checks them, and evaluates their curves. Parse checks the
 * nesting, parses the text and hands the document to Build, which resolves state and parameter
 * names to indices. Build's order matters: parameters and state names come first, then state
 * bodies, then blends, which read finished clips. A failed check throws with the place in the
 * document, and Parse turns that into a null result and a message. AnimatorControllers keeps each
 * outcome by name, failures included.
 */
#include "engine/anim/controller.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/anim/properties.h"
#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/json_limits.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using nlohmann::json;

// Carries a message that already names the faulty place. It never leaves Parse, which catches it
// together with the JSON library's own exceptions.
struct BadContent : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers use the checked value on the next line without an else. A
// typical message is "states[0].length: must not be negative".
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw BadContent(path + ": " + what);
}

// The check must come before the lookup, because operator[] on a const json is undefined for a
// missing key. The returned reference points into `obj`, so the document has to outlive it.
const json& Need(const json& obj, const char* key, const std::string& path) {
    if (!obj.is_object() || !obj.contains(key)) Fail(path, std::string("missing \"") + key + "\"");
    return obj[key];
}

float Number(const json& j, const std::string& path) {
    if (!j.is_number()) Fail(path, "expected a number");
    return j.get<float>();
}

std::string Text(const json& j, const std::string& path) {
    if (!j.is_string()) Fail(path, "expected a string");
    return j.get<std::string>();
}

// Gives every value the same four-component form, so one curve type serves scalars, flags and
// vectors: 2 becomes (2, 0, 0, 0), true becomes (1, 0, 0, 0) and [1, 2] becomes (1, 2, 0, 0).
glm::vec4 Value(const json& j, const std::string& path) {
    glm::vec4 v(0);
    if (j.is_number()) return glm::vec4(j.get<float>(), 0, 0, 0);
    if (j.is_boolean()) return glm::vec4(j.get<bool>() ? 1.0f : 0.0f, 0, 0, 0);
    if (!j.is_array() || j.empty() || j.size() > 4)
        Fail(path, "expected a number or an array of 1 to 4 numbers");
    for (size_t i = 0; i < j.size(); ++i)
        v[static_cast<int>(i)] = Number(j[i], path + "[" + std::to_string(i) + "]");
    return v;
}

}  // namespace

// Relies on keys in ascending time order, which Build enforces. Times outside the curve hold the
// first or last value, and a curve without keys gives zero.
glm::vec4 AnimCurve::Evaluate(float time, bool stepped) const {
    if (keys.empty()) return glm::vec4(0);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly inside the curve, so i is at least 1 and both
    // neighbours exist. Of several keys at one time, upper_bound passes them all and `a` is the
    // last, which makes an instant jump possible.
    size_t i = std::upper_bound(keys.begin(), keys.end(), time,
                                [](float t, const AnimKey& k) { return t < k.time; }) -
               keys.begin();
    const AnimKey& a = keys[i - 1];
    const AnimKey& b = keys[i];
    if (stepped) return a.value;
    float span = b.time - a.time;
    // Keys at 1 s and 3 s sampled at 2 s give u = 0.5, so values 10 and 20 mix to 15.
    float u = span > 0 ? (time - a.time) / span : 1.0f;
    if (!smooth) return a.value + (b.value - a.value) * u;
    // Cubic Hermite with Catmull-Rom slopes (flat at the ends of the curve).
    auto slope = [&](size_t k) -> glm::vec4 {
        // With only two keys both slopes are flat, so the curve eases in and out instead of
        // running straight.
        if (k == 0 || k + 1 >= keys.size()) return glm::vec4(0);
        float dt = keys[k + 1].time - keys[k - 1].time;
        return dt > 0 ? (keys[k + 1].value - keys[k - 1].value) / dt : glm::vec4(0);
    };
    // Slopes are per second while u runs from 0 to 1, hence the factor span. For values 0, 1, 4 at
    // 0, 1, 2 s the middle slope is 2; halfway through the first span the result is 0.5 - 0.125 *
    // 2 = 0.25, where a linear curve gives 0.5.
    glm::vec4 m0 = slope(i - 1) * span, m1 = slope(i) * span;
    float u2 = u * u, u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.value +
           (u3 - u2) * m1;
}

// Exact, case-sensitive match; -1 means not found. Build uses that answer both to reject duplicate
// names and to detect references to states that don't exist.
int AnimatorController::FindState(std::string_view state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParam(std::string_view param) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == param) return static_cast<int>(i);
    return -1;
}

namespace {

// Serves both a state's own list and the anyState list. Targets and parameters are stored as
// indices into `c`, so all parameters and state names must be in place before the call, and
// neither list may be reordered afterwards.
std::vector<AnimTransition> Transitions(const json& list, const AnimatorController& c,
                                        const std::string& path) {
    std::vector<AnimTransition> out;
    if (!list.is_array()) Fail(path, "expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = path + "[" + std::to_string(i) + "]";
        const json& t = list[i];
        AnimTransition tr;
        std::string to = Text(Need(t, "to", at), at + ".to");
        tr.to = c.FindState(to);
        if (tr.to < 0) Fail(at + ".to", "no state named \"" + to + "\"");
        if (t.contains("exitTime")) tr.exitTime = Number(t["exitTime"], at + ".exitTime");
        if (t.contains("conditions")) {
            const json& conds = t["conditions"];
            if (!conds.is_array()) Fail(at + ".conditions", "expected an array");
            for (size_t k = 0; k < conds.size(); ++k) {
                std::string cat = at + ".conditions[" + std::to_string(k) + "]";
                AnimCondition cond;
                std::string param = Text(Need(conds[k], "param", cat), cat + ".param");
                cond.param = c.FindParam(param);
                if (cond.param < 0) Fail(cat + ".param", "no parameter named \"" + param + "\"");
                AnimParamType type = c.parameters[cond.param].type;
                // Without a mode, a float is tested with "greater" and a bool or trigger with
                // "true", so a condition may consist of its parameter alone.
                std::string mode = conds[k].value("mode", type == AnimParamType::Float ? "greater" : "true");
                if (mode == "true")
                    cond.mode = ConditionMode::True;
                else if (mode == "false")
                    cond.mode = ConditionMode::False;
                else if (mode == "greater")
                    cond.mode = ConditionMode::Greater;
                else if (mode == "less")
                    cond.mode = ConditionMode::Less;
                else
                    Fail(cat + ".mode", "unknown mode \"" + mode + "\"");
                // Mode and parameter type are matched here, at load, so a float never reaches the
                // controller with a true/false test, nor a bool or trigger with a threshold.
                if (type == AnimParamType::Float &&
                    (cond.mode == ConditionMode::True || cond.mode == ConditionMode::False))
                    Fail(cat + ".mode", "a float parameter needs \"greater\" or \"less\"");
                if (type != AnimParamType::Float && cond.mode != ConditionMode::True &&
                    cond.mode != ConditionMode::False)
                    Fail(cat + ".mode", "a bool or trigger parameter needs \"true\" or \"false\"");
                if (type == AnimParamType::Trigger && cond.mode == ConditionMode::False)
                    Fail(cat + ".mode", "a trigger condition can only be \"true\"");
                if (conds[k].contains("value")) cond.value = Number(conds[k]["value"], cat + ".value");
                tr.conditions.push_back(cond);
            }
        }
        out.push_back(std::move(tr));
    }
    return out;
}

// Resolves the blend of state `index` once every state is built.
void Blend(const json& states, AnimatorController& c, size_t index, const std::string& at) {
    // The caller has checked that "blend" is present. The references into c.states stay valid
    // because nothing is added to that list here.
    const json& js = states[index];
    const json& b = js["blend"];
    std::string bat = at + ".blend";
    AnimState& s = c.states[index];
    // Refused rather than ignored, since these values would have no effect on a blend. Loop, speed
    // and transitions are still taken from the blend state itself.
    if (js.contains("curves") || js.contains("events") || js.contains("length"))
        Fail(bat, "a blend state takes its curves, events and length from its clips");
    AnimBlend blend;
    std::string param = Text(Need(b, "param", bat), bat + ".param");
    blend.param = c.FindParam(param);
    if (blend.param < 0) Fail(bat + ".param", "no parameter named \"" + param + "\"");
    if (c.parameters[blend.param].type != AnimParamType::Float)
        Fail(bat + ".param", "a blend needs a float parameter");
    const json& clips = Need(b, "clips", bat);
    if (!clips.is_array() || clips.size() != 2) Fail(bat + ".clips", "expected two state names");
    for (int k = 0; k < 2; ++k) {
        std::string cat = bat + ".clips[" + std::to_string(k) + "]";
        std::string name = Text(clips[k], cat);
        blend.clips[k] = c.FindState(name);
        if (blend.clips[k] < 0) Fail(cat, "no state named \"" + name + "\"");
        // Looks at the JSON, not at the built state, because a blend later in the list has not
        // been resolved yet. This also stops a blend from naming itself.
        if (states[blend.clips[k]].contains("blend")) Fail(cat, "a blend clip must be a plain state");
    }
    const AnimState& a = c.states[blend.clips[0]];
    const AnimState& z = c.states[blend.clips[1]];
    auto same = [](const AnimCurve& x, const AnimCurve& y) {
        return x.path == y.path && x.component == y.component && x.property == y.property;
    };
    // Pairs curves that drive the same property, with -1 for a side that has none. If the first
    // clip drives position and rotation and the second rotation and scale, the pairs become (0,
    // -1), (1, 0) and, from the loop below, (-1, 1).
    for (size_t i = 0; i < a.curves.size(); ++i) {
        int match = -1;
        for (size_t k = 0; k < z.curves.size(); ++k)
            if (same(a.curves[i], z.curves[k])) match = static_cast<int>(k);
        blend.pairs.emplace_back(static_cast<int>(i), match);
    }
    for (size_t k = 0; k < z.curves.size(); ++k) {
        bool paired = false;
        for (size_t i = 0; i < a.curves.size(); ++i) paired = paired || same(a.curves[i], z.curves[k]);
        if (!paired) blend.pairs.emplace_back(-1, static_cast<int>(k));
    }
    for (int k = 0; k < 2; ++k) {
        const AnimState& clip = c.states[blend.clips[k]];
        // Works on copies, so the clip keeps its own times in seconds when played alone. The
        // blend's copies hold phases: an event at 0.6 s in a 1.2 s clip lands at 0.5, and a clip
        // of zero length puts all its events at 0.
        for (auto e : clip.events) {
            e.time = clip.length > 0 ? e.time / clip.length : 0.0f;
            blend.events[k].push_back(std::move(e));
        }
    }
    // A length of 1 makes the state's time a phase from 0 to 1, the same unit as the event times
    // above.
    s.length = 1;
    s.blend = std::move(blend);
}

// Expects `root` to be an object, which Parse has checked. Any error throws, so a half-built
// controller is never returned.
std::shared_ptr<AnimatorController> Build(const json& root, const std::string& source) {
    auto c = std::make_shared<AnimatorController>();
    // Without a "name", the file name stands in: a source of "anim/hero.json" gives "hero".
    c->name = root.value("name", std::filesystem::path(source).stem().string());
    if (root.contains("parameters")) {
        const json& params = root["parameters"];
        if (!params.is_array()) Fail("parameters", "expected an array");
        for (size_t i = 0; i < params.size(); ++i) {
            std::string at = "parameters[" + std::to_string(i) + "]";
            AnimParam p;
            p.name = Text(Need(params[i], "name", at), at + ".name");
            std::string type = params[i].value("type", "float");
            if (type == "float")
                p.type = AnimParamType::Float;
            else if (type == "bool")
                p.type = AnimParamType::Bool;
            else if (type == "trigger")
                p.type = AnimParamType::Trigger;
            else
                Fail(at + ".type", "unknown type \"" + type + "\"");
            // Only the first component is kept, so true is stored as 1 and [3, 4] as 3.
            if (params[i].contains("default"))
                p.defaultValue = Value(params[i]["default"], at + ".default").x;
            // Tested before the push, or the parameter would find itself.
            if (c->FindParam(p.name) >= 0) Fail(at + ".name", "a second parameter named \"" + p.name + "\"");
            c->parameters.push_back(std::move(p));
        }
    }
    // Optional: once this list has names, each state event must be one of them, which catches
    // misspellings at load. With no list or an empty one, any event name is accepted.
    if (root.contains("events")) {
        const json& events = root["events"];
        if (!events.is_array()) Fail("events", "expected an array of event names");
        for (size_t i = 0; i < events.size(); ++i)
            c->declaredEvents.push_back(Text(events[i], "events[" + std::to_string(i) + "]"));
    }
    const json& states = Need(root, "states", "");
    if (!states.is_array() || states.empty()) Fail("states", "expected a non-empty array");
    // Names first, so transitions may point forward.
    for (size_t i = 0; i < states.size(); ++i) {
        std::string at = "states[" + std::to_string(i) + "]";
        AnimState s;
        s.name = Text(Need(states[i], "name", at), at + ".name");
        if (c->FindState(s.name) >= 0) Fail(at + ".name", "a second state named \"" + s.name + "\"");
        c->states.push_back(std::move(s));
    }
    // The pass above has added all the states, so c->states no longer grows and the reference `s`
    // stays valid throughout the body.
    for (size_t i = 0; i < states.size(); ++i) {
        std::string at = "states[" + std::to_string(i) + "]";
        const json& js = states[i];
        AnimState& s = c->states[i];
        // The length is not derived from the curves: a state whose last key is at 2 s still has
        // length 0 unless the file gives one.
        s.length = js.contains("length") ? Number(js["length"], at + ".length") : 0.0f;
        if (s.length < 0) Fail(at + ".length", "must not be negative");
        s.loop = js.value("loop", false);
        if (js.contains("speed")) s.speed = Number(js["speed"], at + ".speed");
        if (js.contains("curves")) {
            const json& curves = js["curves"];
            if (!curves.is_array()) Fail(at + ".curves", "expected an array");
            for (size_t k = 0; k < curves.size(); ++k) {
                std::string cat = at + ".curves[" + std::to_string(k) + "]";
                AnimCurve curve;
                curve.path = curves[k].value("path", "");
                curve.component = curves[k].value("component", "Transform");
                curve.property = Text(Need(curves[k], "property", cat), cat + ".property");
                std::string interp = curves[k].value("interpolation", "linear");
                if (interp != "linear" && interp != "smooth")
                    Fail(cat + ".interpolation", "linear or smooth");
                curve.smooth = interp == "smooth";
                const json& keys = Need(curves[k], "keys", cat);
                if (!keys.is_array() || keys.empty()) Fail(cat + ".keys", "expected a non-empty array");
                for (size_t n = 0; n < keys.size(); ++n) {
                    std::string kat = cat + ".keys[" + std::to_string(n) + "]";
                    if (!keys[n].is_array() || keys[n].size() != 2) Fail(kat, "expected [time, value]");
                    AnimKey key{Number(keys[n][0], kat + "[0]"), Value(keys[n][1], kat + "[1]")};
                    // Equal times pass, which is how a curve jumps at one moment; only a step
                    // backwards is refused, since Evaluate's binary search needs ascending times.
                    if (!curve.keys.empty() && key.time < curve.keys.back().time)
                        Fail(kat, "keys out of time order");
                    curve.keys.push_back(key);
                }
                s.curves.push_back(std::move(curve));
            }
        }
        if (js.contains("events")) {
            const json& events = js["events"];
            if (!events.is_array()) Fail(at + ".events", "expected an array");
            for (size_t k = 0; k < events.size(); ++k) {
                std::string eat = at + ".events[" + std::to_string(k) + "]";
                AnimEventKey e{Number(Need(events[k], "time", eat), eat + ".time"),
                               Text(Need(events[k], "name", eat), eat + ".name")};
                if (!c->declaredEvents.empty() &&
                    std::find(c->declaredEvents.begin(), c->declaredEvents.end(), e.name) ==
                        c->declaredEvents.end())
                    Fail(eat + ".name", "event \"" + e.name + "\" is not in the declared \"events\"");
                s.events.push_back(std::move(e));
            }
            // Events may be listed in any order in the file. The stable sort keeps those with the
            // same time in the order they were written.
            std::stable_sort(s.events.begin(), s.events.end(),
                             [](const AnimEventKey& a, const AnimEventKey& b) { return a.time < b.time; });
        }
        if (js.contains("transitions"))
            s.transitions = Transitions(js["transitions"], *c, at + ".transitions");
    }
    // A separate pass, because a blend may name clips that come after it and copies their curve
    // layout and sorted events.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].contains("blend")) Blend(states, *c, i, "states[" + std::to_string(i) + "]");
    if (root.contains("anyState")) c->anyState = Transitions(root["anyState"], *c, "anyState");
    if (root.contains("default")) {
        std::string def = Text(root["default"], "default");
        c->defaultState = c->FindState(def);
        if (c->defaultState < 0) Fail("default", "no state named \"" + def + "\"");
    }
    return c;
}

}  // namespace

// Returns either a complete controller or null. `error` may be null and is written only on
// failure, so a caller that reads it should pass an empty string.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(std::string_view text,
                                                                    const std::string& source,
                                                                    std::string* error) {
    try {
        // Runs before json::parse, so text nested too deeply is turned away before any document is
        // built from it.
        if (!JsonNestingWithin(text)) throw BadContent(std::string(kJsonTooDeep));
        json root = json::parse(text);
        if (!root.is_object()) Fail("", "expected an object");
        return Build(root, source);
    } catch (const std::exception& e) {
        if (error) *error = "Animator controller " + source + ": " + e.what();
        return nullptr;
    }
}

// A file that can't be read is reported like a parse error, through `error` and a null result.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::filesystem::path& file,
                                                                   std::string* error) {
    auto text = ReadFile(file);
    if (!text) {
        if (error) *error = "Animator controller " + file.string() + ": cannot be read";
        return nullptr;
    }
    return Parse(*text, file.string(), error);
}

// Logs a broken controller once: later requests for the same name find the stored null and leave
// `error` empty, so callers must still check the result.
std::shared_ptr<const AnimatorController> AnimatorControllers::Get(const std::string& name) {
    std::string error;
    auto c = Get(name, &error);
    if (!error.empty()) LogError(error);
    return c;
}

// The cache belongs to the current Context and matches the name exactly as given. Callers asking
// for the same name share one controller.
std::shared_ptr<const AnimatorController> AnimatorControllers::Get(const std::string& name,
                                                                   std::string* error) {
    auto& self = Context::Current().Get<AnimatorControllers>();
    for (auto& [n, c] : self.loaded_)
        if (n == name) return c;
    std::string why;
    auto c = AnimatorController::Load(Context::Current().paths().content / "anim" / (name + ".json"), &why);
    // Only the first ask reports the failure.
    if (!c && error) *error = why;
    // A null is stored as well, so a missing or faulty file is read once and not again on each
    // request; changes to it on disk are not picked up here.
    self.loaded_.emplace_back(name, c);
    return c;
}

}  // namespace engine
