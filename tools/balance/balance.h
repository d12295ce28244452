// The economy's balance, played out: the real player record, prices, idle
// income and requirement checks over a folder of tables (content/tables),
// on the hand-driven clock at 60 frames a second. A simple player buys the
// cheapest step it can afford among the stats still below the stage's
// requirement, fights as soon as the fight opens (winning the stage's
// reward) and goes on; once idle only, once tapping half the time (10 s on,
// 10 s off). The campaign never ends (game/data/campaign.h), so a play goes
// through the authored missions and then a given number of laps past them.
// One row per stage: minutes to reach the fight, money at that moment,
// purchases made, and the longest wait with nothing affordable.
#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace balance {

struct StageRow {
    int mission = 0, stage = 0;
    int lap = 0;      // 0 for an authored mission
    int replays = 0;  // the authored mission it plays again (itself on lap 0)
    double minutes = 0;
    int money = 0, purchases = 0;
    double longestWait = 0;
    bool stuck = false;  // the fight never opened: the play stops there
};

// A new player from mission 1 through the authored missions and `laps` laps
// past them, saving in `dataFolder`; none when the tables do not load.
std::optional<std::vector<StageRow>> Play(const std::filesystem::path& tablesFolder,
                                          const std::filesystem::path& dataFolder, bool taps, int laps);

void Print(std::FILE* out, const char* policy, const std::vector<StageRow>& rows);

}  // namespace balance
