#include "game/progress/user_info_asset.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "game/data/campaign.h"
#include "game/progress/registry_access.h"
#include "game/progress/save_file.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_properties.h"
#include "varasset/kiv.h"
#include "varasset/vrecord_json.h"

namespace game {

UserPropertyTarget& UserPropertyTarget::Current() {
    return engine::Context::Current().Get<UserPropertyTarget>();
}

using corelib::ApiSystem;

void SetUserProperty(std::string_view name, long long value) {
    if (auto* sink = UserPropertyTarget::Current().sink) sink->SetUserProperty(name, std::to_string(value));
}

UserInfoAsset::UserInfoAsset() = default;
UserInfoAsset::UserInfoAsset(std::string name) : VClassAssetT(std::move(name)) {}
UserInfoAsset::~UserInfoAsset() = default;

std::string UserInfoAsset::SavePath() const {
    return (engine::Context::Current().paths().persistentData / subPath / fileName).string();
}

std::unique_ptr<SaveFile> UserInfoAsset::MakeFile() const {
    // The file makes its folder itself, refusing a link there.
    return std::make_unique<SaveFile>(varasset::Kiv::GetPersistentPath(subPath, fileName, false),
                                      engine::Context::Current().paths().persistentData);
}

SaveFile& UserInfoAsset::File() {
    if (!file_) file_ = MakeFile();
    return *file_;
}

namespace {

// Whether a text that reads as JSON is a player record at all: an object
// naming the money or the mission position. An empty object, or a save whose
// members all carry other names, reads without an error but would load as a
// player with nothing (no money, sound off); it is refused like a text that
// does not parse. Text that does not parse is left to the record's reader,
// which says why.
std::optional<std::string> NotARecord(std::string_view text) {
    auto j = varasset::RecordJson::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    if (!j.is_object()) return std::string("not a player record: expected an object");
    auto named = [&](const char* member) {
        auto it = j.find(member);
        return it != j.end() && !it->is_null();
    };
    if (!named("money") && !named("missionInfo"))
        return std::string("not a player record: it has neither money nor missionInfo");
    return std::nullopt;
}

}  // namespace

void UserInfoAsset::Load() {
    if (doneLoad) return;
    file_ = MakeFile();
    // The main file, else the backup; a file that does not load is kept
    // aside. Only when nothing loads does the player start afresh (rather
    // than playing on with whatever the asset held and saving that over the
    // player's file). Running out of memory is no verdict on a file: it
    // stops the load, and nothing is saved in this run (Save).
    auto loaded = file_->Load(
        [this](const std::string& text) {
            if (auto why = NotARecord(text)) {
                LogInvalidJson(*why, text);
                return false;
            }
            return FromJson(text);
        },
        [](const std::string& text) {
            if (NotARecord(text)) return false;
            try {
                varasset::RecordFromJson<UserInfo>(text);
                return true;
            } catch (const std::bad_alloc&) {
                throw;
            } catch (const std::exception&) {
                return false;
            }
        });
    if (loaded.source != SaveFile::Source::None) {
        RepairRanges();
        info().session = campaign::SaturatingAdd(info().session, 1);
    } else {
        SetDefault();
    }
    OnLoad();
    DelaySave();
    doneLoad = true;
}

namespace {

// The campaign's bounds (game/data/campaign.h): further than any table goes,
// and small enough that the stage index (mission x 4 + stage - 4) and every
// step counted on it stay inside an int. Play raises nothing past them.
constexpr int kStagesPerMission = 4;
constexpr int kTutorialFlags = 511;  // TapTapToRunFaster up to DoneTutorial

// Puts value back to `fixed` when it is outside lo..hi, with a warning
// naming the file and the member.
struct RangeRepair {
    std::string_view file;
    template <class T>
    void Reset(T& value, T lo, T hi, T fixed, const std::string& member) const {
        if (value >= lo && value <= hi) return;
        engine::LogWarning(
            fmt::format("{}: {} = {} is outside {} to {}; set to {}", file, member, value, lo, hi, fixed));
        value = fixed;
    }
    template <class T>
    void Clamp(T& value, T lo, T hi, const std::string& member) const {
        Reset(value, lo, hi, std::clamp(value, lo, hi), member);
    }
};

}  // namespace

void UserInfoAsset::RepairRanges() {
    UserInfo& u = info();
    const RangeRepair fix{fileName};
    fix.Clamp(u.session, 0, INT_MAX, "session");
    fix.Clamp(u.nFullAdsShow, 0, INT_MAX, "nFullAdsShow");
    fix.Clamp(u.nVideoAdsShow, 0, INT_MAX, "nVideoAdsShow");
    fix.Clamp(u.signOutTime, 0, INT_MAX, "signOutTime");
    fix.Clamp(u.totalWin, 0, INT_MAX, "totalWin");
    fix.Clamp(u.totalLose, 0, INT_MAX, "totalLose");
    fix.Clamp(u.money, 0, INT_MAX, "money");
    int flags = static_cast<int>(u.scenaristTutorial);
    fix.Reset(flags, 0, kTutorialFlags, flags & kTutorialFlags, "scenaristTutorial");
    u.scenaristTutorial = static_cast<ScenaristTutorial>(flags);

    UserMissionInfo& m = u.missionInfo;
    fix.Reset(m.maxStage, 1, kStagesPerMission, kStagesPerMission, "missionInfo.maxStage");
    fix.Clamp(m.mission, 1, campaign::kLastMission, "missionInfo.mission");
    fix.Clamp(m.stage, 1, m.maxStage, "missionInfo.stage");
    int status = static_cast<int>(m.statusMission);
    fix.Reset(status, 0, 2, static_cast<int>(EnumMissionStatus::Notification), "missionInfo.statusMission");
    m.statusMission = static_cast<EnumMissionStatus>(status);

    for (size_t t = 0; t < u.lstUserTrainingStat.size(); ++t) {
        auto& stats = u.lstUserTrainingStat[t].lstUserStat;
        for (size_t i = 0; i < stats.size(); ++i) {
            std::string at = fmt::format("lstUserTrainingStat[{}].lstUserStat[{}].", t, i);
            fix.Clamp(stats[i].level, 1, campaign::kTopLevel, at + "level");
            fix.Clamp(stats[i].times, 0, campaign::kMostStepsPerLevel, at + "times");
        }
    }
}

void UserInfoAsset::SetDefault() {
    auto record = std::make_shared<UserInfo>();
    record->session = 1;
    record->enableSound = true;
    record->enableVibration = true;
    record->isShowedRatting = false;
    record->money = 1000;
    record->statusTutorial = 0;
    record->totalWin = 0;
    record->totalLose = 0;
    record->nFullAdsShow = 0;
    record->nVideoAdsShow = 0;
    record->scenaristTutorial = static_cast<ScenaristTutorial>(255);
    _value = std::move(record);
}

void UserInfoAsset::OnLoad() {
    if (!_value) _value = std::make_shared<UserInfo>();
    // The mission record and the training list are held by value: a record
    // without them already has the construction values.
    UserInfo& u = info();
    if (u.statusTutorial < 0 || u.statusTutorial > 3) u.statusTutorial = 0;
    RegisterCommands();
}

void UserInfoAsset::RegisterCommands() {
    ApiSystem::AddCommand(UserInfo::CMD_GetUserMoney, [this] { return info().money; });
    ApiSystem::AddCommand(UserInfo::CMD_ChangeUserMoney, [this](int amount) {
        UserInfo& u = info();
        if (amount == 0) {
            engine::LogWarning("Change == 0 ???");
            return false;
        }
        long long sum = static_cast<long long>(u.money) + amount;
        if (sum < 0) {
            engine::LogWarning(
                fmt::format("Not enough money: current = {0}, trying to subtract {1}!", u.money, amount));
            return false;
        }
        u.money = static_cast<int>(std::min<long long>(sum, INT_MAX));  // saturates, never wraps
        FinishEditValueDirectly();
        DelaySave();
        return true;
    });
    ApiSystem::AddCommand(UserInfo::CMD_HasComfirmMission, [this] { return info().missionInfo.confirm; });
    ApiSystem::AddCommand(UserInfo::CMD_ConfirmMission, [this] {
        info().missionInfo.confirm = true;
        return true;
    });
    ApiSystem::AddCommand(UserInfo::CMD_GetIdleMoney, [this] { return info().GetIdleMoney(); });
    ApiSystem::AddCommand(UserInfo::CMD_GetListUserTrainingStat,
                          [this] { return &info().lstUserTrainingStat; });
    ApiSystem::AddCommand(UserInfo::CMD_GetUserTrainingStat,
                          [this](std::string id) { return &info().GetUserTraining(id); });
    ApiSystem::AddCommand(UserInfo::CMD_GetSoundSetting, [this] { return info().enableSound; });
    ApiSystem::AddCommand(UserInfo::CMD_GetVibrationSetting, [this] { return info().enableVibration; });
    ApiSystem::AddCommand(UserInfo::CMD_ToggleSoundSetting, [this] {
        info().enableSound = !info().enableSound;
        FinishEditValueDirectly();
        DelaySave();
        return info().enableSound;
    });
    ApiSystem::AddCommand(UserInfo::CMD_ToggleVibrationSetting, [this] {
        info().enableVibration = !info().enableVibration;
        FinishEditValueDirectly();
        DelaySave();
        return info().enableVibration;
    });
}

void UserInfoAsset::ScheduleSave(float delay) {
    // The scheduled call may find the save already done (ForceSave at quit).
    corelib::Async::Call(
        [this] {
            if (_needSave) Save();
        },
        delay, fileName);
}

void UserInfoAsset::DelaySave() {
    if (_needSave) return;
    _needSave = true;
    ScheduleSave(0);
}

bool UserInfoAsset::Save() {
    return Save(true);
}

bool UserInfoAsset::Save(bool watch) {
    // A load that stopped half-way (an error, memory exhausted) left the
    // asset with no record of this player: writing it would replace the
    // player's file, and the next start would make it the backup too.
    if (!doneLoad) {
        engine::LogWarning(
            "Not saving " + File().path().string() +
            ": the player record did not finish loading in this run; the file is left as it is");
        return false;
    }
    if (File().CanPost()) {
        File().Post(ToJson());
        _needSave = false;
        if (!watch) return true;
        // The outcome is looked at once the writer is done.
        std::string id = fileName + " written";
        corelib::Async::Kill(id);
        corelib::Async::Wait(
            [this] {
                auto w = File().TakeWritten();
                if (!w) return false;
                writtenOk_ = w->ok;
                writtenError_ = std::move(w->error);
                return true;
            },
            [this] { Written(writtenOk_, writtenError_); }, 0, id);
        return true;
    }
    std::string error;
    bool ok = File().Save(ToJson(), &error);
    Written(ok, error);
    return ok;
}

bool UserInfoAsset::ForceSave() {
    bool posted = File().CanPost();
    if (!Save(false)) return false;
    if (!posted) return true;
    if (corelib::Async::Current()) corelib::Async::Kill(fileName + " written");
    SaveFile::Written w = File().Flush();
    Written(w.ok, w.error);
    return w.ok;
}

void UserInfoAsset::Written(bool ok, const std::string& error) {
    if (ok) {
        if (retryDelay_ > 0) engine::LogInfo("Saved " + File().path().string() + " again");
        _needSave = false;
        retryDelay_ = 0;
        return;
    }
    // Kept pending and tried again, less and less often while it keeps failing.
    retryDelay_ = retryDelay_ == 0 ? 1.0f : std::min(retryDelay_ * 2, 30.0f);
    engine::LogWarning(
        fmt::format("Cannot save {}: {}; trying again in {} s", File().path().string(), error, retryDelay_));
    _needSave = true;
    ScheduleSave(retryDelay_);
}

void UserInfoAsset::TriggerChange(bool bubble) {
    DelaySave();
    VClassAssetT::TriggerChange(bubble);
}

}  // namespace game

namespace game {

void UserInfoAsset::VerifyDataUser() {
    if (!listTrainingInfo || listTrainingInfo->Count() == 0) return;
    CheckDataTrainingMode("run");
    CheckDataTrainingMode("shoot");
}

void UserInfoAsset::CheckDataTrainingMode(std::string_view mode) {
    UserInfo& u = info();
    const TrainingRequire *cur = nullptr, *prev = nullptr;
    if (!GetTrainingRequireRows(*listTrainingInfo, u.missionInfo.mission, u.missionInfo.stage, mode, cur,
                                prev))
        return;
    for (UserStat& stat : u.GetUserTraining(mode).lstUserStat) {
        int a = cur->GetLevelStat(stat.type);
        int b = prev ? prev->GetLevelStat(stat.type) : 0;
        const TrainingStat* data = StatData(mode, stat.type);
        int s = data ? data->upgradeTimes : 0;
        auto what = [&] {
            engine::LogError(
                fmt::format("What what {0} __ {1} __ {2} __ {3}", mode, stat.type, stat.level, stat.times));
        };
        if (stat.level - 1 < b) {
            what();
            stat.level = b + 1;
        }
        if (stat.level - 1 > a) {
            what();
            stat.level = a + 1;
        }
        if (stat.times < 0) {
            what();
            stat.times = 0;
        }
        int done = stat.times + (stat.level - 1 - b) * s;
        int required = s * (a - b);
        if (done > required) {
            what();
            stat.times = s * (a - stat.level + 1);
        }
    }
}

namespace {

// A property's value; none when it cannot be counted (a training's progress
// without its tables).
using PropertyReader = std::optional<long long> (*)(UserInfo&);

std::optional<long long> Known(long long value) {
    return value;
}

std::optional<long long> TrainingDone(std::string_view training) {
    int done = 0, required = 0;
    const auto* table = RequireTable();
    if (table && GetTrainingRequireProgress(*table, training, done, required)) return done;
    return std::nullopt;
}

struct TrackedProperty {
    std::string_view name;
    PropertyReader read;
    bool trainingCount;  // sent with the whole list only when every count can be made
};

// The analytics user properties, in the order the whole list is sent.
constexpr TrackedProperty kTrackedProperties[] = {
    {"level_hp", [](UserInfo&) { return TrainingDone("run"); }, true},
    {"level_power", [](UserInfo&) { return TrainingDone("shoot"); }, true},
    {"session", [](UserInfo& u) { return Known(u.session); }, false},
    {"mission", [](UserInfo& u) { return Known(u.missionInfo.mission); }, false},
    {"stage", [](UserInfo& u) { return Known(u.missionInfo.stage); }, false},
    {"money", [](UserInfo& u) { return Known(u.money); }, false},
    {"fullads_show", [](UserInfo& u) { return Known(u.nFullAdsShow); }, false},
    {"videoads_show", [](UserInfo& u) { return Known(u.nVideoAdsShow); }, false},
    {"user_day", [](UserInfo& u) { return Known(u.userDay()); }, false},
    {"total_win", [](UserInfo& u) { return Known(u.totalWin); }, false},
    {"total_lose", [](UserInfo& u) { return Known(u.totalLose); }, false},
};

}  // namespace

void UserInfoAsset::TrackingUserProperty(std::string_view property) {
    for (const auto& p : kTrackedProperties) {
        if (p.name != property) continue;
        if (auto value = p.read(info())) SetUserProperty(p.name, *value);
        return;
    }
    throw std::invalid_argument("no user property " + std::string(property));
}

void UserInfoAsset::NimbusPushListUserProperties() {
    UserInfo& u = info();
    // The training counts first, all made before any is sent: when one
    // cannot be made, none is.
    std::vector<std::pair<std::string_view, long long>> counts;
    bool counted = true;
    for (const auto& p : kTrackedProperties) {
        if (!p.trainingCount) continue;
        auto value = p.read(u);
        if (!value) {
            counted = false;
            break;
        }
        counts.emplace_back(p.name, *value);
    }
    if (counted)
        for (const auto& [name, value] : counts) SetUserProperty(name, value);
    for (const auto& p : kTrackedProperties)
        if (!p.trainingCount)
            if (auto value = p.read(u)) SetUserProperty(p.name, *value);
}

}  // namespace game
