#include "game/progress/registry_access.h"

#include <stdexcept>

#include "game/data/global_va.h"

namespace game {

UserInfo& CurrentUser() {
    UserInfo* user = GlobalVA::userInfo();
    if (!user) throw std::logic_error("the registry has no player record");
    return *user;
}

TrainingStat* StatData(std::string_view trainingId, std::string_view type) {
    return GlobalVA::GetStatData(trainingId, type);
}

ListTrainingRequireAsset* RequireTable() {
    return GlobalVA::isInited() ? GlobalVA::lstTraining() : nullptr;
}
ListTrainingStatDataAsset* StatDataList() {
    return GlobalVA::isInited() ? GlobalVA::ListTrainingStatData() : nullptr;
}
bool IsX2Money() {
    return GlobalVA::isInited() && GlobalVA::isX2Money();
}

}  // namespace game
