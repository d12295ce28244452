// A two-state button inside an element module (the sound and vibration
// switches of the settings screen derive from it): Setup takes the module's
// "button" and "vs" elements and makes the click reach HandleClickButton;
// SetState shows state 0 when on, 1 when off. Not a component: the screen
// that owns it keeps it; its click handler goes with it.
#pragma once
#include "engine/core/object.h"

namespace engine {
class Button;
}
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

class ToggleButton {
public:
    virtual ~ToggleButton();

    engine::WeakRef<corelib::PrefabModule> module;
    engine::WeakRef<engine::Button> button;
    engine::WeakRef<corelib::VisualState> vs;

    virtual void Setup(corelib::PrefabModule& module);
    virtual void HandleClickButton() {}
    virtual void SetState(bool isActive);
};

}  // namespace game
