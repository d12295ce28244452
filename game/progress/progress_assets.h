// The asset types of the player's progress, by the names content/assets.json
// declares them with:
//   {"name": "UserInfoAsset", "type": "UserInfoAsset", "onChange": "...",
//    "listTrainingInfo": "<ListTrainingRequireAsset name>"}
//   {"name": "UpgradeBindingAsset", "type": "UpgradeBindingAsset",
//    "costConfig": "<cost table>", "idleMoneyConfig": "<idle table>",
//    "lstData": "<training stat data>"}
// Call once per context before the asset file loads.
#pragma once
#include "varasset/asset_loader.h"

namespace game {

void RegisterProgressAssetTypes(varasset::AssetTypes& types = varasset::CurrentAssetTypes());

}  // namespace game
