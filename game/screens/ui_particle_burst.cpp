/*
 * Releases sparks in batches, moves them in the element's own space and draws them as one mesh.
 * Play sends the first batch at once; Update then ages and moves the living sparks, drops the
 * expired ones and releases what the emission schedule asks for. Emit counts left_ down, and the
 * schedule takes from it how many sparks are already out. Draw changes none of this state.
 */
#include "game/screens/ui_particle_burst.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/shapes.h"
#include "engine/ui/rect_transform.h"

namespace game {

void UiParticleBurst::Play() {
    sparks_.clear();
    left_ = std::max(0, count);
    emitted_ = 0;
    // Raised before Emit, which mixes it into the random seed so that successive plays differ. Of
    // 14 sparks, 14 / 4 = 3 leave at once; with no emission time all do.
    ++plays_;
    // The first sparks leave on the frame of the play, so it answers at once.
    Emit(emitDuration > 0 ? std::max(1, left_ / 4) : left_);
}

void UiParticleBurst::Stop() {
    sparks_.clear();
    left_ = 0;
}

void UiParticleBurst::Emit(int n) {
    // The request can be zero or negative while the first batch is ahead of the schedule, and is
    // capped so that left_ does not fall below 0.
    n = std::min(n, left_);
    if (n <= 0) return;
    // One sequence per play: a headless run sparkles the same every time.
    std::mt19937 rng(seed + 7919u * plays_ + 104729u * static_cast<uint32_t>(left_));
    // left_ is part of the seed and shrinks with each batch, so the batches of one play do not
    // repeat the same directions.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        float angle = 6.2831853f * unit(rng);
        // Speeds spread from 55 % to 100 % of the setting: 82.5 to 150 for a speed of 150.
        float s = speed * (0.55f + 0.45f * unit(rng));
        sparks_.push_back({{0, 0}, {std::cos(angle) * s, std::sin(angle) * s}, 0});
    }
    left_ -= n;
}

void UiParticleBurst::Update() {
    float dt = engine::GameTime().unscaledDeltaTime;
    for (auto& s : sparks_) {
        s.age += dt;
        s.velocity += gravity * dt;
        s.position += s.velocity * dt;
    }
    std::erase_if(sparks_, [this](const Spark& s) { return s.age >= lifetime; });
    // Emission follows the ageing, so a new spark is first drawn in the middle with age 0.
    if (left_ > 0) {
        emitted_ += dt;
        // The schedule's total less the sparks already out: with 14 over 0.12 s, at 0.05 s
        // ceil(5.83) = 6 should have left, and if 3 have, 3 more go. Once the time is up the whole
        // rest leaves; that branch also keeps a zero emitDuration out of the division.
        int due = emitted_ >= emitDuration
                      ? left_
                      : static_cast<int>(std::ceil(count * emitted_ / emitDuration)) - (count - left_);
        Emit(due);
    }
}

void UiParticleBurst::Draw(engine::Renderer& r, const engine::RectF& local,
                           const engine::shapes::Affine2& toPixels, float alpha) {
    if (sparks_.empty()) return;
    glm::vec2 centre{local.x + local.w / 2, local.y + local.h / 2};
    // The root of the determinant is the mean scale, which keeps the sparks round when the axes
    // differ: 2 by 8 gives 4. The absolute value allows for mirrored elements.
    float scale = std::sqrt(std::abs(toPixels.x.x * toPixels.y.y - toPixels.x.y * toPixels.y.x));
    engine::Mesh2D mesh;
    for (const auto& s : sparks_) {
        float t = lifetime > 0 ? s.age / lifetime : 1;
        // endColor is given the element's alpha too, so late sparks fade along with the element.
        engine::Color c = engine::Lerp(DrawColor(alpha), endColor * engine::Color{1, 1, 1, alpha}, t);
        if (c.a <= 0) continue;
        engine::shapes::AppendCircle(mesh, toPixels.Apply(centre + s.position), size * (1 - 0.5f * t) * scale,
                                     c);
    }
    r.Draw(mesh, nullptr);
}

// Copies settings and placement but no running state: the new burst has no sparks and no plays
// until its own Play. A setting added to the class must be added to this list by hand.
UiParticleBurst& UiParticleBurst::CopyBeside() const {
    auto& o = gameObject().world().CreateObject(gameObject().name(), gameObject().parent());
    if (auto* from = gameObject().GetComponent<engine::RectTransform>()) {
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.anchorMin = from->anchorMin;
        rt.anchorMax = from->anchorMax;
        rt.pivot = from->pivot;
        rt.anchoredPosition = from->anchoredPosition;
        rt.sizeDelta = from->sizeDelta;
    }
    o.transform().localPosition = transform().localPosition;
    o.transform().localRotation = transform().localRotation;
    o.transform().localScale = transform().localScale;
    auto& copy = o.AddComponent<UiParticleBurst>();
    copy.color = color;
    copy.count = count;
    copy.speed = speed;
    copy.lifetime = lifetime;
    copy.emitDuration = emitDuration;
    copy.size = size;
    copy.endColor = endColor;
    copy.gravity = gravity;
    // A different seed keeps the copy from mirroring the original spark for spark when both play
    // together.
    copy.seed = seed + 1;
    return copy;
}

void UiParticleBurst::Declare(engine::ComponentType<UiParticleBurst>& t) {
    auto color = [](engine::FieldValue& v) {
        glm::vec4 c = v.Color();
        return engine::Color{c.r, c.g, c.b, c.a};
    };
    t.Custom("color", engine::FieldKind::Color,
             [color](UiParticleBurst& b, engine::FieldValue& v) { b.color = color(v); })
        .Custom("endColor", engine::FieldKind::Color,
                [color](UiParticleBurst& b, engine::FieldValue& v) { b.endColor = color(v); })
        .Field("count", &UiParticleBurst::count)
        .Field("speed", &UiParticleBurst::speed)
        .Field("lifetime", &UiParticleBurst::lifetime)
        .Field("emitDuration", &UiParticleBurst::emitDuration)
        .Field("size", &UiParticleBurst::size)
        .Field("gravity", &UiParticleBurst::gravity)
        .Field("seed", &UiParticleBurst::seed);
}

}  // namespace game
