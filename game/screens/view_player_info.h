// The player-info popup of the main base: the hero's portrait and the
// player's current health and damage, the figures he fights with
// (game/progress/player_figures.h). Built on its first show
// (showViewPlayerInfo); refreshed on every show; its close button hides it
// and returns to the main base once the hide animation is over.
#pragma once
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class VEvent;
class IntAsset;
}  // namespace varasset
namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class AnimEvents;

class ViewPlayerInfo : public engine::Component {
public:
    engine::TemplateId templateId;
    varasset::VEvent* showViewPlayerInfo = nullptr;
    varasset::IntAsset* nUpgradeHP = nullptr;
    varasset::IntAsset* nUpgradePower = nullptr;

    static void Declare(engine::ComponentType<ViewPlayerInfo>& t);

    // Builds the popup once; false when its template does not load.
    bool Setup();
    void ResetUI();
    void ShowView();
    void HandleClickClose();
    void HandleClose();

    void OnEnable() override;
    void OnDisable() override;

    corelib::PrefabModule* view() const { return m_view.get(); }
    engine::Text* hpText() const { return m_hpText.get(); }
    engine::Text* damageText() const { return m_damageText.get(); }
    engine::Button* closeBtn() const { return m_closeBtn.get(); }
    engine::Image* avatarImg() const { return m_avatarImg.get(); }
    void ShowPortrait(std::string_view heroId);
    engine::Animator* animator() const { return m_animator.get(); }

private:
    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Animator> m_animator;
    engine::WeakRef<engine::Button> m_closeBtn;
    engine::WeakRef<engine::Image> m_avatarImg;
    engine::WeakRef<engine::Text> m_hpText;
    engine::WeakRef<engine::Text> m_damageText;
    engine::WeakRef<AnimEvents> m_animEvent;
};

}  // namespace game
