// A burst of round sparks drawn on the UI (the engine's particle bursts
// live in the 3D world): the money counter's ring sparkles with one.
#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/content/registry.h"
#include "engine/render/color.h"
#include "engine/ui/graphic.h"

namespace game {

// `count` sparks leave the middle of the element over `emitDuration`, fly
// out at `speed` (pixels a second), fall by `gravity` and fade from the
// graphic's colour to `endColor` over `lifetime`. Real time, so a paused
// game still sparkles. Takes no taps.
class UiParticleBurst : public engine::Graphic {
public:
    UiParticleBurst() { raycastTarget = false; }

    int count = 14;
    float speed = 150;
    float lifetime = 0.55f;
    float emitDuration = 0.12f;
    float size = 5;  // radius at birth, pixels; shrinks to half
    engine::Color endColor = engine::Color::Hex(0xffffff, 0.0f);
    glm::vec2 gravity{0, -160};
    uint32_t seed = 1;

    void Play();
    void Stop();
    bool isPlaying() const { return !sparks_.empty() || left_ > 0; }
    bool isEmitting() const { return left_ > 0; }
    int aliveCount() const { return static_cast<int>(sparks_.size()); }
    int plays() const { return static_cast<int>(plays_); }

    // A new burst with these settings and this rectangle, a sibling of this one.
    UiParticleBurst& CopyBeside() const;

    void Update() override;
    void Draw(engine::Renderer& r, const engine::RectF& local, const engine::shapes::Affine2& toPixels,
              float alpha) override;
    static void Declare(engine::ComponentType<UiParticleBurst>& t);

private:
    struct Spark {
        glm::vec2 position, velocity;
        float age;
    };
    void Emit(int n);
    std::vector<Spark> sparks_;
    int left_ = 0;       // sparks still to leave in this play
    float emitted_ = 0;  // seconds into the emission
    uint32_t plays_ = 0;
};

}  // namespace game
