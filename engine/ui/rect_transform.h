// Rect transforms: where a UI element sits in its parent's rectangle, in the
// 540x960 screen space (origin bottom-left, y up). Anchors are fractions of
// the parent's rectangle (min and max; equal anchors pin a point, spread
// anchors stretch), the pivot a fraction of the element's own rectangle,
// sizeDelta the size beyond the anchor box and anchoredPosition the pivot's
// offset from the anchor point. The object's Transform adds its local
// position (x, y) to that offset, and its rotation (about z) and scale about
// the pivot, so transform tweens move, turn and scale UI elements too. The UI lays every canvas
// out before it draws or hit-tests, so rect() and the corners always answer
// for the last layout.
#pragma once
#include <array>
#include <glm/vec2.hpp>

#include "engine/core/scene.h"
#include "engine/render/renderer.h"
#include "engine/render/shapes.h"

namespace engine {

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};

    // Fills the parent (anchors 0..1, no offsets).
    RectTransform& Stretch();
    // Pinned at one anchor point with a fixed size.
    RectTransform& Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    // The element's rectangle in its own space (the pivot at the origin).
    const RectF& rect() const { return rect_; }
    // Bottom-left, top-left, top-right, bottom-right, in screen space.
    std::array<glm::vec2, 4> GetWorldCorners() const;
    glm::vec2 ScreenToLocal(glm::vec2 screen) const;
    const shapes::Affine2& toScreen() const { return toScreen_; }

    // Layout, run by the UI: this element inside its parent's rectangle and space.
    void Layout(const RectF& parentRect, const shapes::Affine2& parentToScreen);
    // A root canvas covers the whole screen whatever its anchors say.
    void LayoutAsRoot(glm::vec2 screen);

private:
    RectF rect_{};
    shapes::Affine2 toScreen_{};
};

shapes::Affine2 Compose(const shapes::Affine2& outer, const shapes::Affine2& inner);
shapes::Affine2 Inverse(const shapes::Affine2& m);

}  // namespace engine
