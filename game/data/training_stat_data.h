// The stat data of each training (JSON): for "run" and "shoot", each of the
// three stats with its steps per level and, per level, the price of a step
// and the idle money the level adds. Only the ids, types and steps per level
// come from the text in practice: prices and idle money are copied in from
// the cost and idle-income tables after loading (by the progress code).
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "varasset/vlist.h"
#include "varasset/vrecord.h"

namespace game {

struct Stat {
    int level = 0;  // the level the entry describes: its position from 1
    int cost = 0;
    int idleMoney = 0;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("level", &Stat::level), varasset::Field("cost", &Stat::cost),
                          varasset::Field("idleMoney", &Stat::idleMoney)};
    }
};

// One stat of a training. The player-facing operations on it (price of the
// next step, buying a step) are the progress code's.
struct TrainingStat {
    std::string type;  // "exercise", "speed" or "ability"
    std::string trainingId;
    int upgradeTimes = 0;       // steps per level
    std::vector<Stat> lstStat;  // entry i is level i + 1
    // Entries of the levels past lstStat, grown by the campaign's rule
    // (game/data/campaign.h) when asked for; not saved, each stays where it is.
    mutable std::map<int, Stat> grown;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("type", &TrainingStat::type),
                          varasset::Field("trainingId", &TrainingStat::trainingId),
                          varasset::Field("upgradeTimes", &TrainingStat::upgradeTimes),
                          varasset::Field("lstStat", &TrainingStat::lstStat)};
    }
};

struct TrainingStatData {
    std::string trainingId;
    TrainingStat exercise;
    TrainingStat speed;
    TrainingStat ability;
    static constexpr auto Fields() {
        return std::tuple{varasset::Field("trainingId", &TrainingStatData::trainingId),
                          varasset::Field("exercise", &TrainingStatData::exercise),
                          varasset::Field("speed", &TrainingStatData::speed),
                          varasset::Field("ability", &TrainingStatData::ability)};
    }

    // "exercise", "speed" or "ability"; none with a warning for another type.
    TrainingStat* GetTrainingStat(std::string_view type);
    // 0 exercise, 1 speed, 2 ability; none with a warning for another index.
    TrainingStat* GetTrainingStat(int index);
};

// Read from a JSON array of TrainingStatData records.
class ListTrainingStatDataAsset : public varasset::VListAssetJson<TrainingStatData> {
public:
    using VListAssetJson::VListAssetJson;
    // A text with a price or an idle income below 0 (a purchase that would
    // pay, an income that would drain), or steps per level outside 0 to
    // campaign::kMostStepsPerLevel, is refused like one that does not
    // parse: the "Invalid Json Array format for: " warning naming the value,
    // false, and the list keeps its earlier entries.
    bool FromJson(std::string_view data) override;
    // The first entry for that training, or none (no message).
    TrainingStatData* GetTrainingStatConfig(std::string_view trainingId);
};

}  // namespace game

// Compiled once, in training_stat_data.cpp (see varasset/vrecord_json.h).
extern template class varasset::VListAssetT<game::TrainingStatData>;
