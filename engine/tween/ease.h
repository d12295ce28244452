// The standard easing curves every tween and animated blend of the game uses.
// EaseValue maps a normalised time 0..1 (clamped) to progress; the back,
// elastic and spring curves overshoot outside 0..1 on purpose. Out-quad is
// the default wherever a caller does not choose one. Punch names a shake,
// not a transition: as a curve it is linear, and a blend that is asked for
// it says so.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Spring,
    Punch,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease ease, float t);

// "OutBack", "outBack", "out_back" or "easeOutBack" (case, underscores and a
// leading "ease" ignored), for content files.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace engine
