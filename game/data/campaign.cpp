/*
 * Integer arithmetic that carries finite tables on without end: an index is split into a row and a
 * lap, and the row's number is then raised for that lap. Sums and products are formed in a wider
 * type and clamped on the way back to int, so results can be chained without overflow checks
 * between them.
 */
#include "game/data/campaign.h"

#include <algorithm>
#include <cmath>

namespace game::campaign {

namespace {
int ClampToInt(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
}  // namespace

Replay ReplayOf(int mission, int authoredMissions) {
    if (authoredMissions <= 0 || mission <= authoredMissions) return {mission, 0};
    // Missions count from 1 and rows from 0, hence the shift down and back: mission 25 of 10 has
    // index 24, row 4, lap 2, so it replays mission 5.
    Wrap w = WrapRow(static_cast<long long>(mission) - 1, authoredMissions);
    return {w.row + 1, w.lap};
}

Wrap WrapRow(long long index, int rows) {
    if (rows <= 0 || index < 0) return {static_cast<int>(std::max<long long>(index, 0)), 0};
    return {static_cast<int>(index % rows), ClampToInt(index / rows)};
}

int AddLaps(int value, int span, int lap) {
    if (span <= 0 || lap <= 0) return value;
    // Both factors fit in 31 bits, so their product fits in a long long.
    return ClampToInt(static_cast<long long>(value) + static_cast<long long>(span) * lap);
}

int Grow(int value, int first, int last, int lap) {
    if (lap <= 0 || value <= 0 || first <= 0 || last <= first) return value;
    double grown = static_cast<double>(value) *
                   std::pow(static_cast<double>(last) / static_cast<double>(first), static_cast<double>(lap));
    // Tested before the cast, since converting a double outside the int range is undefined and pow
    // can reach infinity.
    if (!std::isfinite(grown) || grown >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(grown);
}

int SaturatingAdd(int a, int b, int most) {
    return std::min(ClampToInt(static_cast<long long>(a) + b), most);
}

int SaturatingMultiply(int a, int b) {
    return ClampToInt(static_cast<long long>(a) * b);
}

int StageIndex(int mission, int stage, int stagesPerMission) {
    return ClampToInt(static_cast<long long>(mission) * stagesPerMission + stage - stagesPerMission);
}

}  // namespace game::campaign
