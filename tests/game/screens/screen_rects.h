// Where UI elements are on screen, as a screen test reads them: an element's
// bounding box from its laid-out corners (rotation and scale included), and
// whether two boxes share any area (touching edges do not).
#pragma once
#include <algorithm>

#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace testing_support {

inline engine::RectF ScreenRect(const engine::SceneObject& o) {
    engine::UiSystem::Current().Layout();
    auto c = o.GetComponent<engine::RectTransform>()->GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline bool Overlap(const engine::RectF& a, const engine::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

}  // namespace testing_support
