// The collections as authored assets of content/assets.json. Each entry has
// a "list" of names, checked when the file loads (one error naming the file
// and the JSON path, like every other asset fault):
//   {"name": "Sounds.Effects", "type": "SoundCollector", "list": ["Tap", "Jump"]}
//       clip names of content/audio (loaded before the assets)
//   {"name": "jumpSound", "type": "StringCollector", "list": ["Footstep_1"], "clipNames": true}
//       plain strings; with "clipNames" each must also name a clip
//   {"name": "Effects", "type": "PrefabCollector", "list": ["Fx - Coin"]}
//       template ids, checked once the templates are in (RunLateAssetChecks)
//   {"name": "Icons", "type": "TextureCollector", "list": ["pictures/coin.png"]}
//       picture files of the content folder
// Scenes and templates bind a collection by its asset name.
#pragma once
#include "varasset/asset_loader.h"

namespace corelib {

void RegisterCollectionAssetTypes(varasset::AssetTypes& types = varasset::CurrentAssetTypes());

}  // namespace corelib
