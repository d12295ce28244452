// The first steps every screen of the game takes, in one place: copy its
// screen template under its own object once (a screen that is already built
// keeps its build), wire a button so that setting up again never doubles
// its handler, and hold a screen's opening back while an advert covers the
// game. Screens keep the module and ask it for their elements by id.
#pragma once
#include <functional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"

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

// Runs `opening` (a dialogue starting, a reward counted, a prompt asked) now,
// or, while an advert covers the game, once it has closed: the player sees
// every screen open, and a tap aimed at the advert finds nothing of it live.
// The wait is one of `owner`'s routines, kept in `pending`: a later call
// replaces it, and it ends with its owner.
void AfterAdverts(engine::Component& owner, engine::RoutineHandle& pending, std::function<void()> opening);

}  // namespace game::screen
