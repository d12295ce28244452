// Both fighters' panels of the duel HUD. Each panel follows its fighter's
// health asset (which the duel lowers): the number counts down, the bar
// jumps to the new share of the starting health with a trailing bar easing
// after it, and a red "-N" rises from the panel's "mask" and fades out. Every
// fight request refills the records from the level tables and resets both
// panels to full health. The screen's "infoCharacter" module lists the two
// panels under "arr_prefab_module": the hero's first, the enemy's second.
#pragma once
#include <glm/vec2.hpp>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
}
namespace varasset {
class IntAsset;
class VEvent;
}  // namespace varasset

namespace game {

class DuelPlayerAsset;
class UI_DuelPlayerStat;

// One fighter's panel; the scene pairs it with the fighter's record, health
// asset and bar direction.
struct InfoCharacterControl {
    // The panel's motion, in seconds and units.
    static constexpr float kCountDown = 0.9f;
    static constexpr float kTrailing = 0.75f;
    static constexpr float kLossRise = 60;
    static constexpr float kLossRiseTime = 2.0f;
    static constexpr float kLossFadeDelay = 1.5f;
    static constexpr float kLossFade = 0.5f;

    engine::WeakRef<corelib::PrefabModule> m_player;
    engine::WeakRef<UI_DuelPlayerStat> playerUI;
    engine::WeakRef<engine::RectTransform> _currentHP;
    engine::WeakRef<engine::RectTransform> _currentHP_Bg;
    int _maxHP = 0;
    engine::WeakRef<engine::Text> _textHP;
    engine::WeakRef<engine::Text> _textHPLoss;
    engine::WeakRef<engine::RectTransform> _mask;
    DuelPlayerAsset* playerInfo = nullptr;
    varasset::IntAsset* hpAsset = nullptr;
    bool fillToRight = true;
    varasset::VEvent* actionUserFightBattle = nullptr;
    glm::vec2 _textHPLossBeginAnchosPos{0, 0};
    int _currentValueHp = 0;

    // Only the first call takes the panel.
    void Init(corelib::PrefabModule* module);
    void AddCallBack();
    void RemoveCallBack();
    void ResetUI();
    void HandleUserFightBattle();
    // The fighter's health changed.
    void Refresh();

    // The bar's share of the starting health, 0..1.
    float fill() const;
};

class UI_InfoCharacter : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Screen - InfoCharacter";

    InfoCharacterControl enemyControl;
    InfoCharacterControl heroControl;

    // With exactly two panels in the view's "arr_prefab_module" the first is
    // the hero's and the second the enemy's; any other count sets up nothing.
    void SetUp(corelib::PrefabModule* view);
    // Builds the panels from their own template under this object.
    void StartController();
    corelib::PrefabModule* view() const { return _view.get(); }

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<UI_InfoCharacter>& t);

private:
    engine::WeakRef<corelib::PrefabModule> _view;
};

}  // namespace game
