// The few things the economy reads from the global registry (the current
// player record, the stat data, the requirement table, the double-money
// boost), in one place.
#pragma once
#include <string_view>

namespace game {

struct UserInfo;
struct TrainingStat;
class ListTrainingRequireAsset;
class ListTrainingStatDataAsset;

UserInfo& CurrentUser();
// GlobalVA::GetStatData: none with its warning.
TrainingStat* StatData(std::string_view trainingId, std::string_view type);
ListTrainingRequireAsset* RequireTable();
ListTrainingStatDataAsset* StatDataList();
bool IsX2Money();

}  // namespace game
