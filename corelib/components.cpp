#include "corelib/components.h"

#include "corelib/async.h"
#include "corelib/attach.h"
#include "corelib/camera_follow.h"
#include "corelib/env_system.h"
#include "engine/content/registry.h"
#include "engine/core/context.h"

namespace corelib {

void RegisterComponents(engine::ComponentRegistry& registry) {
    registry.Add<Async>("Async");
    registry.Add<Attach>("Attach");
    registry.Add<CameraFollow>("CameraFollow");
    registry.Add<EnvSystem>("EnvSystem");
}

void RegisterComponents() {
    RegisterComponents(engine::Context::Current().Get<engine::ComponentRegistry>());
}

}  // namespace corelib
