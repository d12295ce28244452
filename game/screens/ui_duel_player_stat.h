// A fighter's numbers on a panel: the avatar, the health and the damage of
// his duel record, refilled from the level tables for the current stage on
// every Refresh. The duel HUD adds one to each fighter's panel; the mission
// brief and the search screen show a fighter through it too. The panel's
// optional "textLevel" text shows the record's level.
#pragma once
#include <memory>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
class Image;
class Text;
class Texture;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class DuelPlayerAsset;

class UI_DuelPlayerStat : public engine::Component {
public:
    engine::WeakRef<corelib::PrefabModule> view;
    DuelPlayerAsset* asset = nullptr;
    engine::WeakRef<engine::Text> textHP;
    engine::WeakRef<engine::Text> textDamage;
    engine::WeakRef<engine::Text> textLevel;
    engine::WeakRef<engine::Image> imageAvatar;
    std::shared_ptr<engine::Texture> spriteAvatar;

    // The first call keeps the module and the record and takes the panel's
    // elements; every call refreshes.
    void Init(corelib::PrefabModule* panel, DuelPlayerAsset* record);
    // Refills the record and shows its maxHp, damage and level, and its
    // avatar when there is a picture (else the previous one stays).
    void Refresh();
    // Given figures; a 0 shows as "????".
    void Refresh(std::shared_ptr<engine::Texture> avatar, int hp, int power);

    static void Declare(engine::ComponentType<UI_DuelPlayerStat>& t);

private:
    void ShowAvatar(std::shared_ptr<engine::Texture> avatar);
    bool initialised_ = false;
};

}  // namespace game
