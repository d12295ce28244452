/*
 * Builds the panel and connects its buttons to the advert request. A tap goes from the button
 * through its handler to rewardAdShow, and the advert's answer comes back as a bool to the
 * matching RewardAd method, which logs a success and ignores a failure.
 */
#include "game/screens/ad_button_in_game.h"

#include "corelib/prefab_module.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/screens/screen_view.h"

namespace game {

void AdButtonInGame::SetUp() {
    corelib::PrefabModule* panel = screen::Build(*this, _view, viewId.id);
    if (!panel) return;
    // A panel without one of the buttons simply offers the other.
    for (const auto& element : panel->lstElement) {
        // The id is looked for in the panel's own list first, so GetElementT is asked only for
        // buttons the panel has.
        if (element.id == "btn_attack")
            SetupAdBtn(panel->GetElementT<engine::Button>("btn_attack"), [this] { HandleAttackBtn(); });
        else if (element.id == "btn_defense")
            SetupAdBtn(panel->GetElementT<engine::Button>("btn_defense"), [this] { HandleDefenseBtn(); });
    }
}

void AdButtonInGame::SetupAdBtn(engine::Button* button, std::function<void()> callback) {
    screen::Wire(button, *this, std::move(callback));
}

void AdButtonInGame::HandleAttackBtn() {
    if (rewardAdShow)
        rewardAdShow([self = engine::WeakRef<AdButtonInGame>(this)](bool success) {
            // The answer may come after this component is gone; the weak reference then drops it
            // instead of calling into a dead object.
            if (self) self->RewardAdAttack(success);
        });
}

void AdButtonInGame::HandleDefenseBtn() {
    if (rewardAdShow)
        rewardAdShow([self = engine::WeakRef<AdButtonInGame>(this)](bool success) {
            if (self) self->RewardAdDefense(success);
        });
}

void AdButtonInGame::RewardAdAttack(bool success) {
    if (success) engine::LogInfo("RewardAdAttack success");
}

void AdButtonInGame::RewardAdDefense(bool success) {
    if (success) engine::LogInfo("RewardAdDefense success");
}

void AdButtonInGame::Declare(engine::ComponentType<AdButtonInGame>& t) {
    t.Field("viewId", &AdButtonInGame::viewId);
}

}  // namespace game
