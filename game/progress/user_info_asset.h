// The player record asset: it owns the record's persistence and its commands.
//
// Load (once per run) reads "Kiv/UserInfo.dat" under the persistent data
// folder, or makes a new player's record, repairs the record, registers the
// record's eleven commands and schedules a save. Every announced change of
// the record schedules one deferred save (id "UserInfo.dat") that runs on the
// scheduler's next pass, so any burst of changes in a frame writes once.
//
// The save never loses progress: it is written atomically with the previous
// good file kept as "UserInfo.dat.bak"; a file that does not load is kept
// aside and the backup is played; a write that fails (full disk, read-only
// folder) logs a warning, stays pending and is tried again on a later pass.
// A file that reads as JSON but is no player record (neither money nor the
// mission position) does not load either; numbers outside what the record may
// hold are put back with a warning; a run whose load did not finish never
// writes the file. Money never wraps: a sum above the 32-bit maximum stays at
// the maximum.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "game/progress/user_info.h"
#include "varasset/vrecord.h"

namespace game {

class ListTrainingRequireAsset;
class SaveFile;

class UserInfoAsset : public varasset::VClassAssetT<UserInfo> {
public:
    UserInfoAsset();
    explicit UserInfoAsset(std::string name);
    ~UserInfoAsset() override;

    // The training-requirement table the stats are verified against.
    ListTrainingRequireAsset* listTrainingInfo = nullptr;
    bool _needSave = false;                 // a save is pending
    std::string fileName = "UserInfo.dat";  // also the id of the pending save
    std::string subPath = "Kiv";
    bool doneLoad = false;

    // The current record (never none once loaded).
    UserInfo& info() { return *Value(); }

    void Load();
    void SetDefault();
    void OnLoad();
    void DelaySave();
    // Writes the file now; false (with a warning, the save kept pending and
    // tried again later) when the write fails. Nothing is written in a run
    // whose load did not finish (false, with a warning). When the game saves
    // off the frame, the text goes to the file's writer thread and a failed
    // write is met the same way a pass later.
    bool Save();
    // Saves and waits until the record is on disk (quitting, pausing).
    bool ForceSave();
    void TriggerChange(bool bubble = true) override;

    void VerifyDataUser();
    void CheckDataTrainingMode(std::string_view mode);

    // Every analytics user property, in the order of the table in
    // user_info_asset.cpp; the training counts only when both can be made.
    void NimbusPushListUserProperties();
    // Just that one property ("session", "level_hp"...); naming one the
    // table does not hold is a programming error. The named forms below are
    // the same call.
    void TrackingUserProperty(std::string_view property);
    void TrackingUserProperty_Session() { TrackingUserProperty("session"); }
    void TrackingUserProperty_Mission() { TrackingUserProperty("mission"); }
    void TrackingUserProperty_Stage() { TrackingUserProperty("stage"); }
    void TrackingUserProperty_Money() { TrackingUserProperty("money"); }
    void TrackingUserProperty_LevelHp() { TrackingUserProperty("level_hp"); }
    void TrackingUserProperty_LevelPower() { TrackingUserProperty("level_power"); }
    void TrackingUserProperty_FullAdsShow() { TrackingUserProperty("fullads_show"); }
    void TrackingUserProperty_VideoAdsShow() { TrackingUserProperty("videoads_show"); }
    void TrackingUserProperty_UserDay() { TrackingUserProperty("user_day"); }
    void TrackingUserProperty_TotalWin() { TrackingUserProperty("total_win"); }
    void TrackingUserProperty_TotalLose() { TrackingUserProperty("total_lose"); }

    // The save path ("Kiv/UserInfo.dat" under the persistent data folder).
    std::string SavePath() const;

private:
    // Puts every number of a loaded record back inside what it may hold
    // (money and counters never negative, the mission position and the stat
    // levels within bounds), each fix with a warning naming the member.
    void RepairRanges();
    void RegisterCommands();
    void ScheduleSave(float delay);
    bool Save(bool watch);  // watch: look at the writer's outcome a pass later
    // After a write: the warning and the next try when it failed.
    void Written(bool ok, const std::string& error);
    SaveFile& File();
    std::unique_ptr<SaveFile> MakeFile() const;

    std::unique_ptr<SaveFile> file_;
    float retryDelay_ = 0;   // seconds before the next try after a failed write
    bool writtenOk_ = true;  // the writer's last outcome, being looked at
    std::string writtenError_;
};

// Sets one analytics user property (nothing when no sink is plugged in).
void SetUserProperty(std::string_view name, long long value);

}  // namespace game
