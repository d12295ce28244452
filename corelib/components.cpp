/*
 * Adds the library's component classes to a component registry under text names. Some are added
 * directly and the UI and animation groups through their own functions; the overload without
 * arguments applies the same set to the current registry.
 */
#include "corelib/components.h"

#include "corelib/anim_components.h"
#include "corelib/async.h"
#include "corelib/attach.h"
#include "corelib/camera_follow.h"
#include "corelib/easy_pool.h"
#include "corelib/env_system.h"
#include "corelib/prefab_module.h"
#include "corelib/ui_components.h"
#include "corelib/visual_state.h"
#include "engine/content/registry.h"
#include "engine/core/context.h"

namespace corelib {

void RegisterComponents(engine::ComponentRegistry& registry) {
    // The text name is separate from the class identifier, so renaming a class does not by itself
    // change its registered name.
    registry.Add<Async>("Async");
    registry.Add<Attach>("Attach");
    registry.Add<CameraFollow>("CameraFollow");
    registry.Add<EnvSystem>("EnvSystem");
    registry.Add<PrefabModule>("PrefabModule");
    registry.Add<PrefabLoader>("PrefabLoader");
    registry.Add<EasyPool>("EasyPool");
    registry.Add<AutoReturnPool>("AutoReturnPool");
    registry.Add<VisualState>("VisualState");
    RegisterUiComponents(registry);
    RegisterAnimComponents(registry);
}

void RegisterComponents() {
    RegisterComponents(engine::ComponentRegistry::Current());
}

}  // namespace corelib
