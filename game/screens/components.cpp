#include "game/screens/components.h"

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "game/screens/view_loading.h"

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Add<ViewLoading>("ViewLoading");
}

void RegisterScreenComponents() {
    RegisterScreenComponents(engine::ComponentRegistry::Current());
}

}  // namespace game
