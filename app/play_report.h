// What a long run tells about itself: with --until "M-S" the game ends once
// the player's record reaches mission M stage S; with --play-report FILE it
// writes, at the end, a Markdown report of the run: for every mission
// reached, the game time, machine time and frames it took, the logic cost
// of its frames (median, 99th percentile, max; headless runs draw nothing,
// so this is the game's logic alone), the objects alive and idle in pools and
// the peak memory as it began, and for the whole run the peak memory and
// every warning and error by text with its count. The soak (`make soak`)
// reads it. The report's own memory stays small however long the run: a
// mission's frame costs are kept only until it ends, the whole run's as a
// count per microsecond.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct MissionStage {
    int mission = 0, stage = 0;
    bool operator<(const MissionStage& o) const {
        return mission != o.mission ? mission < o.mission : stage < o.stage;
    }
};

class PlayReport {
public:
    PlayReport(std::string file, std::optional<MissionStage> until);
    ~PlayReport();

    void BeforeFrame();
    // After the frame: true when the run has reached its goal.
    bool AfterFrame();
    // Writes the report (when a file was asked for).
    void Finish();

private:
    struct Mission {
        int mission = 0;
        double gameSeconds = 0, machineSeconds = 0;
        long frames = 0;
        long objects = 0, pooled = 0, peakMB = 0;
        float median = 0, p99 = 0, max = 0;
    };
    void StartMission(int mission);
    void EndMission();  // the figures of the mission being played

    std::vector<float> missionMicros_;  // the current mission's frames
    std::vector<long> allMicros_;       // frames per whole microsecond, the last for longer ones
    float allMax_ = 0;
    std::string file_;
    std::optional<MissionStage> until_;
    std::vector<Mission> missions_;
    double frameStart_ = 0;
    double gameAtMission_ = 0, machineAtMission_ = 0;
    std::map<std::string, int> lines_;  // "warning: text" -> count
    int sink_ = 0;
};

// "M-S" as a mission and stage, both 1 or more; none when malformed.
std::optional<MissionStage> ParseMissionStage(const std::string& text);

}  // namespace app
