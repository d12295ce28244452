#include "corelib/parabol.h"

#include <algorithm>
#include <cmath>

namespace corelib {

Parabol Parabol::Calculate(float hA, float hB, float hJump) {
    Parabol p;
    p.y0 = hA;
    float h = std::max(hA, hB) + hJump - hA;  // the top above the start
    float d = hB - hA;
    p.v0 = 2 * h + 2 * std::sqrt(h * (h - d));
    p.g = 2 * (d - p.v0);
    return p;
}

}  // namespace corelib
