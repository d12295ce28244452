/*
 * Runs a jump's height curve as a routine that writes y once a frame. Jump and StopJump both stop
 * the running routine first, so at most one curve drives y at a time. A stopped routine can't
 * reset y itself, so StopJump does.
 */
#include "game/training/character_jump_offset.h"

#include <algorithm>

#include "corelib/parabol.h"
#include "engine/core/context.h"

namespace game {

void CharacterJumpOffset::Jump() {
    StopAllRoutines();
    StartRoutine(Offset(height, duration));
}

void CharacterJumpOffset::StopJump() {
    StopAllRoutines();
    y = 0;
}

engine::Routine CharacterJumpOffset::Offset(float h, float d) {
    // Zero would divide by zero in t / d; with 0.001 a first frame of 0.016 s ends the jump and y
    // stays 0.
    if (d == 0) d = 0.001f;
    if (h == 0) h = 0.001f;
    const corelib::Parabol curve = corelib::Parabol::Calculate(0, 0, h);
    // Frame steps add up to a hair under the exact time; within this the jump is over.
    constexpr float kSlack = 1e-5f;
    float t = 0;
    y = 0;
    while (true) {
        co_await engine::NextFrame();
        t += engine::Context::Current().time().deltaTime;
        if (t >= d - kSlack) break;
        y = curve.GetY(std::min(1.0f, t / d));
    }
    // The break skips the last curve sample, so landing sets 0 exactly.
    y = 0;
}

void CharacterJumpOffset::Declare(engine::ComponentType<CharacterJumpOffset>& t) {
    t.Custom("lstAnimId", engine::FieldKind::List,
             [](CharacterJumpOffset& j, engine::FieldValue& v) {
                 j.lstAnimId.clear();
                 for (auto& item : v.Items()) j.lstAnimId.push_back(item->String());
             })
        .Field("duration", &CharacterJumpOffset::duration)
        .Field("height", &CharacterJumpOffset::height)
        .Field("y", &CharacterJumpOffset::y);
}

}  // namespace game
