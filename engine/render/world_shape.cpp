/*
 * Projects a shape from its object's local space to pixels and hands the painter a flat mesh with
 * a depth. The setters choose the kind and fill just the fields that kind reads, leaving the
 * others, `sortBias` included, as they were. Collect then reads those fields, builds the mesh with
 * the shapes functions and appends at most one item to `out`.
 */
#include "engine/render/world_shape.h"

#include <glm/geometric.hpp>

#include "engine/render/shapes.h"

namespace engine {

void WorldShape::SetLine(glm::vec3 a, glm::vec3 b, float lineWidth, Color c) {
    kind = ShapeKind::Line;
    points = {a, b};
    width = lineWidth;
    color = c;
}

void WorldShape::SetCapsule(glm::vec3 a, glm::vec3 b, float r, Color c) {
    kind = ShapeKind::Capsule;
    points = {a, b};
    radius = r;
    color = c;
}

void WorldShape::SetCircle(float r, Color c) {
    kind = ShapeKind::Circle;
    radius = r;
    color = c;
}

void WorldShape::SetQuad(glm::vec2 extent, Color c) {
    kind = ShapeKind::Quad;
    size = extent;
    color = c;
}

// The points must run in order round a convex outline, because they are filled as a fan. With
// fewer than three, Collect draws nothing.
void WorldShape::SetPolygon(std::vector<glm::vec3> outline, Color c) {
    kind = ShapeKind::Polygon;
    points = std::move(outline);
    color = c;
}

void WorldShape::Collect(const CameraView& view, std::vector<DrawItem>& out) {
    const Transform& t = transform();
    glm::vec3 scale = t.lossyScale();
    // Line widths and radii have no direction of their own, so the largest axis scale applies:
    // scale (1, 3, 2) turns width 0.1 into 0.3. Quad and polygon corners get their scale through
    // TransformPoint instead.
    float unit = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    DrawItem item{0, {}};
    // Fills `px` and sets the item's depth to the mean over the points, so corners at 4, 4, 6 and
    // 6 sort at 5. On false, `px` may be half filled and the caller must drop the shape.
    auto projectAll = [&](const std::vector<glm::vec3>& local, std::vector<glm::vec2>& px) {
        float depth = 0;
        for (auto& p : local) {
            auto pr = view.Project(t.TransformPoint(p));
            if (!pr) return false;  // a shape reaching behind the camera is skipped whole
            px.push_back(pr->pixel);
            depth += pr->depth;
        }
        item.depth = local.empty() ? 0 : depth / local.size();
        return !local.empty();
    };
    std::vector<glm::vec2> px;
    switch (kind) {
        case ShapeKind::Line:
        case ShapeKind::Capsule: {
            if (points.size() < 2) return;
            auto a = view.Project(t.TransformPoint(points[0]));
            auto b = view.Project(t.TransformPoint(points[1]));
            if (!a || !b) return;
            item.depth = (a->depth + b->depth) * 0.5f;
            // A line has one width, taken at its middle depth, while a capsule sizes each end at
            // its own depth and so tapers with perspective.
            if (kind == ShapeKind::Line) {
                shapes::AppendLine(item.mesh, a->pixel, b->pixel,
                                   width * unit * view.PixelsPerUnit(item.depth), color);
            } else {
                shapes::AppendCapsule(item.mesh, a->pixel, b->pixel,
                                      radius * unit * view.PixelsPerUnit(a->depth),
                                      radius * unit * view.PixelsPerUnit(b->depth), color);
            }
            break;
        }
        case ShapeKind::Circle: {
            // Centred on the object's position; `points` is not read, and rotation has no effect.
            auto c = view.Project(t.position());
            if (!c) return;
            item.depth = c->depth;
            shapes::AppendCircle(item.mesh, c->pixel, radius * unit * view.PixelsPerUnit(c->depth), color);
            break;
        }
        case ShapeKind::Quad: {
            glm::vec2 h = size * 0.5f;
            std::vector<glm::vec3> corners{{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {h.x, h.y, 0}, {-h.x, h.y, 0}};
            if (!projectAll(corners, px)) return;
            shapes::AppendQuad(item.mesh, px[0], px[1], px[2], px[3], color);
            break;
        }
        case ShapeKind::Polygon:
            if (points.size() < 3 || !projectAll(points, px)) return;
            shapes::AppendConvex(item.mesh, px, color);
            break;
    }
    // Added last, after the depth has served for sizing, so the bias changes the drawing order but
    // not the thickness of a line.
    item.depth += sortBias;
    // AppendLine adds nothing when both ends land on the same pixel position or the width is zero,
    // and such a shape yields no item.
    if (!item.mesh.empty()) out.push_back(std::move(item));
}

}  // namespace engine
