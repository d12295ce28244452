// The command line of stickduel, parsed once at start.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace app {

// A tap the run makes by itself at the start of one frame, at a point of
// the 540x960 screen counted from its top-left corner (as in a screenshot).
struct ScriptedTap {
    long frame = 1;
    float x = 0, y = 0;
};

struct Options {
    bool headless = false;
    std::string dataDir;
    long frames = 0;  // 0 (not given): run until closed
    std::optional<double> fixedDt;
    std::string configUrl;
    std::string remoteConfigUrl;
    bool autoplay = false;
    std::string screenshot;
    long screenshotFrame = 1;
    std::string logFile;   // "" (not given): stickduel.log in the data folder
    bool verbose = false;  // every log line on the terminal, not only warnings and errors
    std::optional<unsigned> seed;
    std::optional<std::chrono::system_clock::time_point> clock;  // the date the game starts at
    std::string until;       // "M-S": end once the record reaches mission M stage S ("" never)
    std::string playReport;  // the report of the run, written at its end
    std::vector<ScriptedTap> taps;
};

// Parses argv. Returns the exit status to leave with when the run must not
// start (0 after --help or --version, 2 on a bad option), else nothing.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
