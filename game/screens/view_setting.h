// The settings popup of the main base: two switches, sound and vibration,
// each showing and flipping the setting kept in the player record. Sound
// really switches the mixer's master channel; vibration is only kept (a
// computer has nothing to vibrate, and the popup says so). Built once by the
// main game controller; the main base's settings button shows it
// (showViewSettings), its close button hides it and returns to the main
// base ("GE_Mainbase") once the hide animation is over.
#pragma once
#include <memory>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/screens/toggle_button.h"

namespace varasset {
class VEvent;
}
namespace engine {
class Animator;
class Button;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class AnimEvents;

// State 0 and "EnableSound" when on, state 1 and "DisableSound" when off.
class ToggleSoundSetting : public ToggleButton {
public:
    void Setup(corelib::PrefabModule& module) override;
    void HandleClickButton() override;
    void SetState(bool isActive) override;
};

class ToggleVibrationSetting : public ToggleButton {
public:
    void Setup(corelib::PrefabModule& module) override;
    void HandleClickButton() override;
};

class ViewSetting : public engine::Component {
public:
    engine::TemplateId templateId{"Screen - Setting"};
    varasset::VEvent* showViewSettings = nullptr;
    std::unique_ptr<ToggleSoundSetting> toggleSound = std::make_unique<ToggleSoundSetting>();
    std::unique_ptr<ToggleVibrationSetting> vibration = std::make_unique<ToggleVibrationSetting>();

    static void Declare(engine::ComponentType<ViewSetting>& t);

    void StartController();
    void ShowView();
    void HandleClickClose();
    void HandleClose();

    void OnEnable() override;
    void OnDisable() override;

    corelib::PrefabModule* view() const { return view_.get(); }
    engine::Button* closeBtn() const { return closeBtn_.get(); }
    engine::Animator* animator() const { return m_viewAnimator.get(); }

private:
    engine::WeakRef<corelib::PrefabModule> view_;
    engine::WeakRef<engine::Button> closeBtn_;
    engine::WeakRef<engine::Animator> m_viewAnimator;
    engine::WeakRef<AnimEvents> m_animEvents;
};

}  // namespace game
