/*
 * Builds a screen's module on the first call and hands back that same one while it lives, and ties
 * each click handler to its receiver so that it goes in under that key.
 */
#include "game/screens/screen_view.h"

#include "corelib/prefab_module.h"
#include "engine/ui/button.h"

namespace game::screen {

corelib::PrefabModule* Build(engine::Component& owner, engine::WeakRef<corelib::PrefabModule>& view,
                             std::string_view id) {
    if (auto* built = view.get()) return built;
    view = corelib::PrefabModule::Load(id, &owner.transform());
    return view.get();
}

void Wire(engine::Button* button, const engine::Object& receiver, std::function<void()> handler) {
    if (!button) return;
    button->onClick.AddListener(&receiver, std::move(handler));
}

}  // namespace game::screen
