// Makes the game's table assets and the global registry nameable in
// content/assets.json, each under its class name.
#pragma once
#include "varasset/asset_loader.h"

namespace game {
void RegisterDataAssetTypes(varasset::AssetTypes& types = varasset::CurrentAssetTypes());
}
