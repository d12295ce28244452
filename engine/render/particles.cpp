/*
 * Simulates bursts of particles in world space: Play appends them, Update moves and expires them,
 * and Collect turns the visible ones into depth-tagged circles. A second Play adds to the
 * particles still alive.
 */
#include "engine/render/particles.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <random>

#include "engine/core/context.h"
#include "engine/core/math.h"
#include "engine/render/shapes.h"

namespace engine {

void ParticleBurst::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleBurst::Play() {
    // With seed 1 the first play uses 1 and the second 7920, so bursts differ but repeat from run
    // to run.
    std::mt19937 rng(seed + 7919u * plays_++);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    glm::vec3 origin = transform().position();
    glm::quat rot = transform().rotation();
    for (int i = 0; i < count; ++i) {
        glm::vec3 dir;
        float angle = 2 * kPi * unit(rng);
        if (planar) {
            dir = rot * glm::vec3(std::cos(angle), std::sin(angle), 0);
        } else {
            // An even z with a matching ring radius spreads directions evenly over the sphere, so
            // the object's rotation is not needed here.
            float z = 2 * unit(rng) - 1, r = std::sqrt(1 - z * z);
            dir = glm::vec3(r * std::cos(angle), r * std::sin(angle), z);
        }
        float s = speed * (0.5f + 0.5f * unit(rng));
        particles_.push_back({origin, dir * s, 0.0f});
    }
}

void ParticleBurst::Update() {
    float dt = GameTime().deltaTime;
    for (auto& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleBurst::Collect(const CameraView& view, std::vector<DrawItem>& out) {
    for (auto& p : particles_) {
        auto pr = view.Project(p.position);
        if (!pr) continue;
        // A lifetime of zero counts as fully aged, which avoids dividing by it.
        float t = lifetime > 0 ? p.age / lifetime : 1.0f;
        DrawItem item{pr->depth, {}};
        shapes::AppendCircle(item.mesh, pr->pixel, size * (1.0f - 0.5f * t) * view.PixelsPerUnit(pr->depth),
                             Lerp(color, endColor, t));
        out.push_back(std::move(item));
    }
}

}  // namespace engine
