/*
 * Turns an element's anchors, pivot, offsets and Transform into a rectangle around its pivot and a
 * map from that space to the screen. Layout works from the parent's results, so parents go before
 * children, starting at LayoutAsRoot; the corner and point queries only read what the last layout
 * stored.
 */
#include "engine/ui/rect_transform.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

// Applies inner first, then outer: inner's axes pass through as directions, without outer's
// origin, and its origin passes through as a point.
shapes::Affine2 Compose(const shapes::Affine2& outer, const shapes::Affine2& inner) {
    return {outer.x * inner.x.x + outer.y * inner.x.y, outer.x * inner.y.x + outer.y * inner.y.y,
            outer.Apply(inner.origin)};
}

shapes::Affine2 Inverse(const shapes::Affine2& m) {
    float det = m.x.x * m.y.y - m.y.x * m.x.y;
    // A zero scale on one axis cannot be inverted; this avoids the division and sends any point to
    // the origin.
    if (det == 0) return {{0, 0}, {0, 0}, {0, 0}};
    glm::vec2 ix{m.y.y / det, -m.x.y / det}, iy{-m.y.x / det, m.x.x / det};
    shapes::Affine2 inv{ix, iy, {0, 0}};
    inv.origin = -(inv.x * m.origin.x + inv.y * m.origin.y);
    return inv;
}

RectTransform& RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
    return *this;
}

RectTransform& RectTransform::Place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
    return *this;
}

void RectTransform::Layout(const RectF& pr, const shapes::Affine2& parentToScreen) {
    glm::vec2 amin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
    glm::vec2 amax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
    glm::vec2 size = amax - amin + sizeDelta;
    const Transform& t = transform();
    // With a parent from x -270 and 540 wide, anchors 0 and 1, sizeDelta.x -20 and pivot 0.5, the
    // width is 520 and the pivot lands at -270 + 540 * 0.5 = 0, leaving 10 free on either side.
    glm::vec2 pivotAt = amin + (amax - amin) * pivot + anchoredPosition + glm::vec2(t.localPosition);
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    glm::vec3 rx = t.localRotation * glm::vec3(t.localScale.x, 0, 0);
    glm::vec3 ry = t.localRotation * glm::vec3(0, t.localScale.y, 0);
    toScreen_ = Compose(parentToScreen, shapes::Affine2{{rx.x, rx.y}, {ry.x, ry.y}, pivotAt});
}

void RectTransform::LayoutAsRoot(glm::vec2 screen) {
    rect_ = {-pivot.x * screen.x, -pivot.y * screen.y, screen.x, screen.y};
    toScreen_ = shapes::Affine2{{1, 0}, {0, 1}, pivot * screen};
}

std::array<glm::vec2, 4> RectTransform::GetWorldCorners() const {
    const RectF& r = rect_;
    return {toScreen_.Apply({r.x, r.y}), toScreen_.Apply({r.x, r.y + r.h}),
            toScreen_.Apply({r.x + r.w, r.y + r.h}), toScreen_.Apply({r.x + r.w, r.y})};
}

glm::vec2 RectTransform::ScreenToLocal(glm::vec2 screen) const {
    return Inverse(toScreen_).Apply(screen);
}

}  // namespace engine
