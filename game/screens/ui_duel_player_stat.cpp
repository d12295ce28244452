/*
 * Puts a fighter's figures and picture on a panel, either from his duel record or from values
 * handed in. Init takes the panel's elements once and then runs the record refresh; both refreshes
 * end in ShowAvatar, which keeps the last picture it was given. The elements are weak references
 * checked at each use, so a panel may lack some of them.
 */
#include "game/screens/ui_duel_player_stat.h"

#include <string>

#include "corelib/prefab_module.h"
#include "engine/ui/graphic.h"
#include "game/battle/duel_player.h"

namespace game {
namespace {

void Show(engine::Text* text, std::string value) {
    if (text) text->text = std::move(value);
}

// Only an exact 0 is masked: 120 gives "120", and a negative number is printed as it is.
std::string OrUnknown(int value) {
    return value == 0 ? "????" : std::to_string(value);
}

}  // namespace

void UI_DuelPlayerStat::Init(corelib::PrefabModule* panel, DuelPlayerAsset* record) {
    if (!initialised_) {
        initialised_ = true;
        view = panel;
        asset = record;
        if (panel) {
            textHP = panel->GetElementT<engine::Text>("textHP");
            textDamage = panel->GetElementT<engine::Text>("textDamage");
            imageAvatar = panel->GetElementT<engine::Image>("imageAvatar");
            // The level is shown where the panel has room for it.
            for (const auto& element : panel->lstElement)
                if (element.id == "textLevel") textLevel = panel->GetElementT<engine::Text>("textLevel");
        }
    }
    Refresh();
}

void UI_DuelPlayerStat::Refresh() {
    if (!asset) return;
    // The refill has to come before Value is read, or the panel would show the figures of an
    // earlier stage.
    asset->ResetInfo();
    const auto& record = asset->Value();
    if (!record) return;
    Show(textHP.get(), std::to_string(record->maxHp));
    Show(textDamage.get(), std::to_string(record->damage));
    Show(textLevel.get(), "LV " + std::to_string(record->level));
    ShowAvatar(asset->GetSprite());
}

void UI_DuelPlayerStat::Refresh(std::shared_ptr<engine::Texture> avatar, int hp, int power) {
    Show(textHP.get(), OrUnknown(hp));
    Show(textDamage.get(), OrUnknown(power));
    ShowAvatar(std::move(avatar));
}

void UI_DuelPlayerStat::ShowAvatar(std::shared_ptr<engine::Texture> avatar) {
    if (!avatar) return;
    spriteAvatar = avatar;
    if (auto* image = imageAvatar.get()) {
        // The picture lies over the panel's placeholder figure, which shows
        // through until there is one.
        image->SetSprite(std::move(avatar));
        // White tints nothing, so the picture appears in its own colours.
        image->color = engine::Color::White();
    }
}

void UI_DuelPlayerStat::Declare(engine::ComponentType<UI_DuelPlayerStat>& t) {
    t.Field("asset", &UI_DuelPlayerStat::asset);
}

}  // namespace game
