/*
 * Moves a set of streaks through a box in local space and draws each as a line whose ends are
 * projected to the screen. Play fills the set, Update moves it and recycles streaks while playing_
 * is set, and Collect only reads it. After Stop the set shrinks as streaks leave.
 */
#include "game/training/run_speed_lines.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "engine/render/shapes.h"

namespace game {

void SpeedLines::Play() {
    if (playing_) return;
    playing_ = true;
    // Reseeding makes each start draw the same random sequence. Streaks still in the air from an
    // earlier run stay and count toward the total.
    random_.seed(seed);
    // Spread the first streaks along the whole depth, so the stream is there at once.
    std::uniform_real_distribution<float> z(nearFar.x, nearFar.y);
    while (static_cast<int>(streaks_.size()) < count) streaks_.push_back(Spawn(z(random_)));
}

glm::vec3 SpeedLines::Spawn(float z) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    glm::vec2 p;
    // Outside the hole in the middle, where the hero runs.
    do {
        // A point is redrawn only when it is inside the hole on both axes, so clearHole must be
        // smaller than halfSize on at least one axis or the loop never ends.
        p = {unit(random_) * halfSize.x, unit(random_) * halfSize.y};
    } while (std::abs(p.x) < clearHole.x && std::abs(p.y) < clearHole.y);
    return {p.x, p.y, z};
}

void SpeedLines::Update() {
    float dt = engine::GameTime().deltaTime;
    for (auto& s : streaks_) s.z -= speed * dt;
    // A streak that passed the near end is born again far ahead while playing.
    std::vector<glm::vec3> kept;
    kept.reserve(streaks_.size());
    // A streak lives until its far end passes nearFar.x, and the overshoot carries over to keep
    // the spacing: with range 2.5 to 14 and length 1.6, one at z 0.7 is reborn at 13.8.
    for (auto& s : streaks_) {
        if (s.z + length >= nearFar.x)
            kept.push_back(s);
        else if (playing_)
            kept.push_back(Spawn(nearFar.y + (s.z + length - nearFar.x)));
    }
    streaks_.swap(kept);
}

void SpeedLines::Collect(const engine::CameraView& view, std::vector<engine::DrawItem>& out) {
    const engine::Transform& t = transform();
    float span = std::max(0.001f, nearFar.y - nearFar.x);
    for (auto& s : streaks_) {
        auto a = view.Project(t.TransformPoint(s));
        auto b = view.Project(t.TransformPoint(s + glm::vec3(0, 0, length)));
        if (!a || !b) continue;
        // Faint where it is born and where it leaves, full in between.
        float u = std::clamp((s.z - nearFar.x) / span, 0.0f, 1.0f);
        // Full strength holds for u from 0.25 to 0.75; at u = 0.1 the fade is 0.4.
        float fade = std::min(1.0f, std::min(u, 1.0f - u) * 4.0f);
        engine::DrawItem item{(a->depth + b->depth) * 0.5f, {}};
        // The width shrinks with depth but stays at least one pixel, so far streaks don't vanish.
        engine::shapes::AppendLine(item.mesh, a->pixel, b->pixel,
                                   std::max(1.0f, width * view.PixelsPerUnit(item.depth)),
                                   color.WithAlpha(color.a * fade));
        out.push_back(std::move(item));
    }
}

void SpeedLines::Declare(engine::ComponentType<SpeedLines>& t) {
    t.Field("count", &SpeedLines::count)
        .Field("speed", &SpeedLines::speed)
        .Field("length", &SpeedLines::length)
        .Field("width", &SpeedLines::width)
        .Field("nearFar", &SpeedLines::nearFar)
        .Field("halfSize", &SpeedLines::halfSize)
        .Field("clearHole", &SpeedLines::clearHole)
        .Custom("color", engine::FieldKind::Color,
                [](SpeedLines& l, engine::FieldValue& v) {
                    glm::vec4 c = v.Color();
                    l.color = {c.r, c.g, c.b, c.a};
                })
        .Field("seed", &SpeedLines::seed);
}

}  // namespace game
