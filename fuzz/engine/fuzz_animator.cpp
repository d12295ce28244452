// Animator controllers (content/anim/*.json): whatever the text, it is
// refused with an error or read into a graph whose every index points inside
// it and whose keys and events are in time order; an animator then plays
// the graph, with every trigger set, for a few seconds of game time.
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/world.h"
#include "fuzz/varasset/fuzz_common.h"

namespace {

void CheckTransitions(const engine::AnimatorController& c, const std::vector<engine::AnimTransition>& list) {
    for (const auto& t : list) {
        FUZZ_CHECK(t.to >= 0 && t.to < static_cast<int>(c.states.size()));
        for (const auto& condition : t.conditions)
            FUZZ_CHECK(condition.param >= 0 && condition.param < static_cast<int>(c.parameters.size()));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto controller = engine::AnimatorController::Parse(AsText(data, size), "fuzz.json", &error);
    if (!controller) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    const auto& c = *controller;
    FUZZ_CHECK(c.states.empty() ||
               (c.defaultState >= 0 && c.defaultState < static_cast<int>(c.states.size())));
    CheckTransitions(c, c.anyState);
    for (const auto& state : c.states) {
        CheckTransitions(c, state.transitions);
        FUZZ_CHECK(std::is_sorted(state.events.begin(), state.events.end(),
                                  [](const auto& a, const auto& b) { return a.time < b.time; }));
        for (const auto& curve : state.curves) {
            FUZZ_CHECK(std::is_sorted(curve.keys.begin(), curve.keys.end(),
                                      [](const auto& a, const auto& b) { return a.time < b.time; }));
            for (float t : {-1.0f, 0.0f, 0.5f, state.length, 1e9f}) {
                curve.Evaluate(t);
                curve.Evaluate(t, true);
            }
        }
    }

    engine::Context ctx;
    auto& object = ctx.world().CreateObject("Animated");
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(controller);
    for (int frame = 0; frame < 120; ++frame) {
        if (frame % 30 == 0)
            for (const auto& p : c.parameters)
                if (p.type == engine::AnimParamType::Trigger) animator.SetTrigger(p.name);
        static_cast<engine::ManualClock&>(ctx.clock()).Advance(1.0 / 30);
        ctx.world().Frame();
    }
    return 0;
}
