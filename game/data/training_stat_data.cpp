#include "game/data/training_stat_data.h"

#include <fmt/core.h>

#include "engine/core/log.h"

namespace game {

TrainingStat* TrainingStatData::GetTrainingStat(std::string_view type) {
    if (type == "exercise") return &exercise;
    if (type == "speed") return &speed;
    if (type == "ability") return &ability;
    engine::LogWarning("Don't have lstConfig for this type " + std::string(type));
    return nullptr;
}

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

TrainingStatData* ListTrainingStatDataAsset::GetTrainingStatConfig(std::string_view trainingId) {
    for (TrainingStatData& entry : Items())
        if (entry.trainingId == trainingId) return &entry;
    return nullptr;
}

}  // namespace game
