#include "engine/ui/canvas.h"

#include "engine/core/context.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::Awake() {
    Context::Current().Get<UiSystem>();
}

void Canvas::ForceUpdateCanvases() {
    Context::Current().Get<UiSystem>().Layout();
}

}  // namespace engine
