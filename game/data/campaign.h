// The campaign never ends. The tables describe a number of missions (the
// authored ones); a mission past the last of them replays an authored one,
// in turn, one lap further on. With 10 authored missions: 11 replays 1,
// 12 replays 2, ... 20 replays 10, 21 replays 1 on the second lap.
//
// A replayed mission keeps its authored fights (arena, stages, story line,
// portraits) and every number grows by the tables' own growth, one lap at a
// time:
// - a number that counts levels (the enemy's level, a training's required
//   levels) goes up by the levels one lap of its table spans (the table's
//   highest minus its lowest, plus one), so mission 11 starts right where
//   mission 10 ended;
// - a number that counts money or strength (health, damage, rewards,
//   prices, idle money) is multiplied, per lap, by its column's growth
//   across the whole table (last row over first row; no growth when the
//   column does not grow);
// - a level past a level table's last row reads the row as many rows back
//   as the table is long, grown the same way per lap.
// Every result is a finite int: sums and products stop at the int maximum,
// never wrap. Every table lookup that takes a mission or a level past its
// rows goes through these functions.
//
// The campaign does end somewhere: at the bounds below, which the player
// record's load accepts and which play never raises anything past (so a
// record saved at a bound loads back as it was saved).
#pragma once
#include <climits>

namespace game::campaign {

// The last mission a player reaches: winning its last stage plays that
// stage again.
constexpr int kLastMission = 1'000'000;
// The highest level of a stat. A requirement asks for at most one level
// below it (a stat is at its maximum one level past what is asked), so the
// grown requirements stop there too.
constexpr int kTopLevel = 1'000'000;
constexpr int kTopRequiredLevel = kTopLevel - 1;
// The most steps a level may take. With levels up to kTopLevel, a training's
// step count (levels x steps, over its three stats) stays inside an int.
constexpr int kMostStepsPerLevel = 100;

// The authored mission `mission` replays and the lap it is on (0 for an
// authored mission, and for any mission when no mission is authored).
struct Replay {
    int mission = 0;
    int lap = 0;
};
Replay ReplayOf(int mission, int authoredMissions);

// Row `index` (from 0) of a table of `rows` rows, wrapped: index % rows on
// lap index / rows. Needs rows > 0 and index >= 0.
struct Wrap {
    int row = 0;
    int lap = 0;
};
Wrap WrapRow(long long index, int rows);

// value + span × lap, at most INT_MAX (a negative span adds nothing).
int AddLaps(int value, int span, int lap);
// value × (last / first)^lap, at most INT_MAX. No growth when first <= 0,
// last <= first or value <= 0.
int Grow(int value, int first, int last, int lap);

// a + b and a × b within the int range; a + b also at most `most` (the
// bound of a counter that stops below the int maximum).
int SaturatingAdd(int a, int b, int most = INT_MAX);
int SaturatingMultiply(int a, int b);

// The stage counted across missions, from 1: mission × stages + stage −
// stages (mission 2 stage 1 of four-stage missions is 5); within the int range.
int StageIndex(int mission, int stage, int stagesPerMission = 4);

}  // namespace game::campaign
