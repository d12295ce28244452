/*
 * Waking a canvas reaches for the current UiSystem; a forced update runs its Layout.
 */
#include "engine/ui/canvas.h"

#include "engine/core/context.h"
#include "engine/ui/ui_system.h"

namespace engine {

void Canvas::Awake() {
    UiSystem::Current();
}

void Canvas::ForceUpdateCanvases() {
    UiSystem::Current().Layout();
}

}  // namespace engine
