/*
 * Builds the duel screen from its template once and passes its parts on, stopping early when the
 * template gives no screen.
 */
#include "game/screens/view_ingame.h"

#include "corelib/prefab_module.h"
#include "game/screens/ad_button_in_game.h"
#include "game/screens/screen_view.h"
#include "game/screens/ui_info_character.h"
#include "services/ads/ad_system.h"

namespace game {

void ViewIngame::StartController() {
    corelib::PrefabModule* screen = screen::Build(*this, view, viewId.id);
    if (!screen) return;
    contentPowerUpAds = screen->GetElementT<engine::SceneObject>("contentPowerUpAds");
    if (auto* ads = contentPowerUpAds.get()) {
        ads->SetActive(false);
        if (auto* powerUps = ads->GetComponent<AdButtonInGame>())
            powerUps->rewardAdShow = &services::AdSystem::RewardAd_Show;
    }
    // The panels are a separate component set through Declare; without one the module is left
    // unused, and the rest of the screen still works.
    if (auto* info = infoCharacter.get())
        info->SetUp(screen->GetElementT<corelib::PrefabModule>("infoCharacter"));
}

void ViewIngame::Declare(engine::ComponentType<ViewIngame>& t) {
    t.Field("viewId", &ViewIngame::viewId).Field("infoCharacter", &ViewIngame::infoCharacter);
}

}  // namespace game
