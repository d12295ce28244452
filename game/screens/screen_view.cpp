/*
 * Builds a screen once, wires its buttons and delays its opening past an advert, keeping the built
 * module and the waiting routine in the caller's own references.
 */
#include "game/screens/screen_view.h"

#include "corelib/prefab_module.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "services/ads/ad_system.h"

namespace game::screen {

namespace {

// Taken by value: the routine runs on after AfterAdverts has returned, so it must own the
// function.
engine::Routine OpenAfterAdverts(std::function<void()> opening) {
    co_await engine::Until([] { return !services::AdSystem::advertOnScreen(); });
    opening();
}

}  // namespace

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

void AfterAdverts(engine::Component& owner, engine::RoutineHandle& pending, std::function<void()> opening) {
    // Stopped even when the opening runs at once, or an earlier wait would later run its own
    // opening too.
    owner.StopRoutine(pending);
    if (!services::AdSystem::advertOnScreen()) {
        opening();
        return;
    }
    pending = owner.StartRoutine(OpenAfterAdverts(std::move(opening)));
}

}  // namespace game::screen
