// Constants the engine and the game compute angles and curves with.
#pragma once
#include <numbers>

namespace engine {

inline constexpr float kPi = std::numbers::pi_v<float>;

}  // namespace engine
