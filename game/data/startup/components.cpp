/*
 * Ties the start-up classes to the names that content uses for them, components in one registry
 * and the table list asset in another. It must run before content is loaded, because the loaders
 * look types up by these strings.
 */
#include "game/data/startup/components.h"

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "game/data/startup/app_control.h"
#include "game/data/startup/config_system.h"
#include "game/data/startup/external_config.h"
#include "game/data/startup/initialization_control.h"
#include "services/notifications/easy_local_notification.h"
#include "services/sound/audio_mixer_controller.h"
#include "services/sound/easy_sound.h"
#include "varasset/asset_loader.h"

namespace game {

void RegisterStartupComponents() {
    auto& registry = engine::ComponentRegistry::Current();
    registry.Add<InitializationControl>("InitializationControl");
    registry.Add<ConfigSystem>("ConfigSystem");
    registry.Add<AppControl>("AppControl");
    registry.Add<services::EasyLocalNotification>("EasyLocalNotification");
    registry.Add<services::EasySound>("EasySound");
    registry.Add<services::AudioMixerController>("AudioMixerController");
    // An asset type, not a component, so it goes to the asset loader's own table.
    varasset::CurrentAssetTypes().Register<ListExternalConfigAsset>("ListExternalConfigAsset");
}

}  // namespace game
