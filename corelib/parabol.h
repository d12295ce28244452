// The vertical profile of a jump between two heights over normalised time
// t in [0, 1]: y(t) = y0 + v0*t + g*t*t/2, with y(0) = hA, y(1) = hB and the
// top exactly at max(hA, hB) + hJump. hJump must be >= 0 (a negative jump
// can leave no real curve); pass a tiny value for an almost flat one.
#pragma once

namespace corelib {

struct Parabol {
    float g = 0;
    float v0 = 0;
    float y0 = 0;

    static Parabol Calculate(float hA, float hB, float hJump);
    float GetY(float t) const { return y0 + v0 * t + g * t * t / 2; }
};

}  // namespace corelib
