/*
 * Ties a button's click to a virtual handler and shows on or off through a visual state; Setup
 * must run before either works.
 */
#include "game/screens/toggle_button.h"

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"

namespace game {

ToggleButton::~ToggleButton() {
    // The handler captures this object, so it has to leave the button before the object is gone.
    if (engine::Button* b = button.get()) b->onClick.RemoveListener(module.get());
}

void ToggleButton::Setup(corelib::PrefabModule& m) {
    module = &m;
    button = m.GetElementT<engine::Button>("button");
    vs = m.GetElementT<corelib::VisualState>("vs");
    engine::Button* b = button.get();
    if (!b) {
        engine::LogWarning("Toggle button is null");
        return;
    }
    // Keyed by the module: setting up again replaces the handler.
    b->onClick.AddListener(&m, [this] { HandleClickButton(); });
}

void ToggleButton::SetState(bool isActive) {
    if (corelib::VisualState* v = vs.get()) v->SetState(isActive ? 0 : 1);
}

}  // namespace game
