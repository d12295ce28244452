#include "game/data/training_stat_data.h"

#include <fmt/core.h>

#include <optional>

#include "engine/core/log.h"
#include "game/data/campaign.h"
#include "varasset/vrecord_json.h"

namespace game {

TrainingStat* TrainingStatData::GetTrainingStat(std::string_view type) {
    if (type == "exercise") return &exercise;
    if (type == "speed") return &speed;
    if (type == "ability") return &ability;
    engine::LogWarning("Don't have lstConfig for this type " + std::string(type));
    return nullptr;
}

// The numbers follow the same order as the names in the overload above; code that loops from 0 to
// 2 relies on it.
TrainingStat* TrainingStatData::GetTrainingStat(int index) {
    switch (index) {
        case 0:
            return &exercise;
        case 1:
            return &speed;
        case 2:
            return &ability;
        default:
            engine::LogWarning(fmt::format("Don't have lstConfig for this index {0}", index));
            return nullptr;
    }
}

namespace {

// Where the first value the game cannot play is, as a path into the text
// ("/data/0/speed/lstStat/2/cost: -5 is below 0"), or none: steps per level
// outside 0 to the campaign's most (a button would draw and walk billions of
// step marks), a price or an idle income below 0 (a purchase that pays, an
// income that drains). The prices themselves come from the cost table, which
// refuses 0 too.
std::optional<std::string> Unplayable(const std::vector<TrainingStatData>& list) {
    for (size_t d = 0; d < list.size(); ++d) {
        const TrainingStatData& entry = list[d];
        const std::pair<const char*, const TrainingStat*> stats[] = {
            {"exercise", &entry.exercise}, {"speed", &entry.speed}, {"ability", &entry.ability}};
        for (const auto& [member, stat] : stats) {
            if (stat->upgradeTimes < 0 || stat->upgradeTimes > campaign::kMostStepsPerLevel)
                return fmt::format("/data/{}/{}/upgradeTimes: {} is outside 0 to {}", d, member,
                                   stat->upgradeTimes, campaign::kMostStepsPerLevel);
            for (size_t i = 0; i < stat->lstStat.size(); ++i) {
                const Stat& s = stat->lstStat[i];
                for (auto [name, value] : {std::pair{"cost", s.cost}, std::pair{"idleMoney", s.idleMoney}})
                    if (value < 0)
                        return fmt::format("/data/{}/{}/lstStat/{}/{}: {} is below 0", d, member, i, name,
                                           value);
            }
        }
    }
    return std::nullopt;
}

}  // namespace

bool ListTrainingStatDataAsset::FromJson(std::string_view data) {
    std::string built = "{\"data\":";
    built.append(data);
    built.push_back('}');
    std::vector<TrainingStatData> list;
    try {
        auto j = varasset::RecordJson::parse(built);
        if (const auto& items = j.at("data"); !items.is_null()) varasset::record_json::Read(items, list);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return VListAssetJson::FromJson(data);  // which says what is wrong with the text
    }
    if (auto where = Unplayable(list)) {
        LogWarning("Invalid Json Array format for: " + variableName() + "\n" + *where + "\n\n" +
                   std::string(varasset::LogExcerpt(built)));
        return false;
    }
    return VListAssetJson::FromJson(data);
}

TrainingStatData* ListTrainingStatDataAsset::GetTrainingStatConfig(std::string_view trainingId) {
    for (TrainingStatData& entry : Items())
        if (entry.trainingId == trainingId) return &entry;
    return nullptr;
}

}  // namespace game

// Pairs with the extern template line in the header, which stops other files from instantiating
// the list themselves; without this definition they could fail to link.
template class varasset::VListAssetT<game::TrainingStatData>;
