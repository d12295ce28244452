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
// The registry's record once it has been read from the save; none before
// (the screens of a scene started without a loaded record stay quiet).
UserInfo* LoadedUser();
// GlobalVA::GetStatData: none with its warning.
TrainingStat* StatData(std::string_view trainingId, std::string_view type);
ListTrainingRequireAsset* RequireTable();
ListTrainingStatDataAsset* StatDataList();
bool IsX2Money();

}  // namespace game
