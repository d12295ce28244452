/*
 * Maps progress from 0 to 1 onto an eased value, and converts easings to and from their names.
 * EaseValue clamps its input and picks a formula, with small helpers for the power and bounce
 * families. The name functions share one table indexed by the enum's value, so table and enum must
 * stay in the same order. Back and elastic curves leave the range 0 to 1 on the way, so callers
 * must cope with values outside it.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/math.h"

namespace engine {
namespace {

// Sets how far the back curves overshoot: InBack dips to about -0.1 near t = 0.42 before it rises.
constexpr float kBack = 1.70158f;

// Four parabolas, split at t = 0.364, 0.727 and 0.909. Each of the later ones is centred by its
// subtraction and lifted by its constant. They join at 1 because n is d squared: at t = 1/d the
// first gives 1 and the second 0.25 + 0.75. Changing one number breaks the joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In, out and in-out of a power curve.
float InPow(float t, int p) {
    return std::pow(t, static_cast<float>(p));
}
float OutPow(float t, int p) {
    return 1 - std::pow(1 - t, static_cast<float>(p));
}
// The factor 2^(p-1) brings the first half to 0.5 at the middle, where the second takes over. For
// p = 3, t = 0.25 gives 4 * 0.0156 = 0.0625 and t = 0.75 gives 0.9375.
float InOutPow(float t, int p) {
    return t < 0.5f ? std::pow(2.0f, static_cast<float>(p - 1)) * std::pow(t, static_cast<float>(p))
                    : 1 - std::pow(-2 * t + 2, static_cast<float>(p)) / 2;
}

// Position is meaning: entry i names the easing with value i. Add or move an entry together with
// its enumerator.
constexpr const char* kNames[] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce", "Spring",    "Punch",
};

// Makes spellings comparable: "Ease_In-Out Sine" becomes "inoutsine". The cast to unsigned char is
// needed because tolower is undefined for negative values.
std::string Folded(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '_' && c != '-' && c != ' ')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Done after the folding, so "EASE-" and "ease_" prefixes go as well.
    if (out.starts_with("ease")) out.erase(0, 4);
    return out;
}

}  // namespace

float EaseValue(Ease ease, float t) {
    // Besides holding late or early callers at the ends, this keeps the square roots and the
    // fractional power below from getting negative arguments.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // The power alone gives 2^-10, about 0.001, at t = 0, so the end is set exactly. The
            // other exponential and elastic cases do likewise.
            return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack:
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, which turns InBack's dip into an overshoot to about 1.1 before
            // settling at 1.
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            // The larger constant makes up for the halving below: it doubles the dip to about 0.2,
            // which halves back to 0.1.
            constexpr float c = kBack * 1.525f;
            return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            // One swing takes 0.225 of the progress. With the 11.125 shift the sine is -1 at t =
            // 0.5, so both halves meet at 0.5.
            constexpr float c = 2 * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::InBounce:
            // OutBounce run backwards and upside down, so the small bounces come first.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Spring:
            // The power fades the wobble out while the last factor falls from 2.2 to 1, so the
            // curve ends at exactly 1.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                   (1 + 1.2f * (1 - t));
        case Ease::Punch:
            return t;
    }
    // A value outside the enum acts as Linear, matching the fallback in EaseName.
    return t;
}

// Both sides are folded, so "ease_out_back" finds "OutBack". An empty name, or a bare "ease",
// matches nothing.
std::optional<Ease> EaseFromName(std::string_view name) {
    std::string want = Folded(name);
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (Folded(kNames[i]) == want) return static_cast<Ease>(i);
    return std::nullopt;
}

const char* EaseName(Ease ease) {
    // Unsigned, so a negative value becomes huge and the single comparison below rejects it too.
    auto i = static_cast<size_t>(ease);
    return i < std::size(kNames) ? kNames[i] : "Linear";
}

}  // namespace engine
