// Particle bursts: a component that throws `count` round particles from its
// object's position in random directions at `speed`, pulls them by
// `gravity`, fades them from `color` to `endColor` over `lifetime` seconds of
// game time and draws them as camera-facing circles in the 3D world. The
// random directions come from `seed`, so a headless run looks the same every
// time.
#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/camera.h"

namespace engine {

class ParticleBurst : public Component, public Drawable3D {
public:
    int count = 24;
    float speed = 3.0f;
    float lifetime = 0.8f;
    Color color = Color::Hex(0xffd23f);
    Color endColor = Color::Hex(0xff6b35, 0.0f);
    float size = 0.08f;  // radius at birth, world units; shrinks to half
    glm::vec3 gravity{0, -6, 0};
    bool planar = false;  // directions only in the local x-y plane
    bool playOnEnable = false;
    uint32_t seed = 1;

    void Play();
    void Stop() { particles_.clear(); }
    bool isPlaying() const { return !particles_.empty(); }
    int aliveCount() const { return static_cast<int>(particles_.size()); }

    void OnEnable() override;
    void Update() override;
    void Collect(const CameraView& view, std::vector<DrawItem>& out) override;

private:
    struct Particle {
        glm::vec3 position, velocity;
        float age;
    };
    std::vector<Particle> particles_;
    uint32_t plays_ = 0;
};

}  // namespace engine
