// The first steps every screen of the game takes, in one place: copy its
// screen template under its own object once (a screen that is already built
// keeps its build), and wire a button so that setting up again never doubles
// its handler. Screens keep the module and ask it for their elements by id.
#pragma once
#include <functional>
#include <string_view>

#include "engine/core/object.h"

namespace engine {
class Component;
class Button;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game::screen {

// The screen's module: the one in `view` when it is built already, else a
// new copy of the template `id` under `owner`'s transform, kept in `view`.
// None (with the loader's warning) when the template cannot be copied.
corelib::PrefabModule* Build(engine::Component& owner, engine::WeakRef<corelib::PrefabModule>& view,
                             std::string_view id);

// `handler` becomes `receiver`'s click handler of `button`, replacing the one
// it set before; a missing button is skipped.
void Wire(engine::Button* button, const engine::Object& receiver, std::function<void()> handler);

}  // namespace game::screen
