// The game's random numbers: one generator per context
// (engine::Random::Current()), seeded by the app from --seed,
// so a run (a bot game, a bug report) can be played again exactly.
#pragma once
#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static Random& Current();

    void Seed(uint32_t seed) { engine_.seed(seed); }
    // In [0, 1).
    float Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_); }
    // In [min, max) for integers; min when the range is empty.
    int Range(int min, int max) {
        return max <= min ? min : std::uniform_int_distribution<int>(min, max - 1)(engine_);
    }
    float Range(float min, float max) { return min + (max - min) * Value(); }
    std::mt19937& generator() { return engine_; }

private:
    std::mt19937 engine_{5489u};
};

}  // namespace engine
