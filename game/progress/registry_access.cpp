/*
 * Reads the global registry for the economy code. CurrentUser throws without a record, while
 * LoadedUser, the table getters and the boost test isInited first and answer none or false.
 */
#include "game/progress/registry_access.h"

#include <stdexcept>

#include "game/data/global_va.h"
#include "game/progress/user_info_asset.h"

namespace game {

UserInfo& CurrentUser() {
    UserInfo* user = GlobalVA::userInfo();
    if (!user) throw std::logic_error("the registry has no player record");
    return *user;
}

UserInfo* LoadedUser() {
    if (!GlobalVA::isInited()) return nullptr;
    auto* asset = dynamic_cast<UserInfoAsset*>(GlobalVA::userInfoAsset());
    // The record only counts once its asset reports doneLoad; an asset of another type gives none
    // too.
    return asset && asset->doneLoad ? GlobalVA::userInfo() : nullptr;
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
