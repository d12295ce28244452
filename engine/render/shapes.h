// Flat-coloured 2D shapes as triangles, shared by the UI and the 3D painter:
// rectangles (optionally rounded), circles, convex polygons, lines with a
// width, capsules; and clipping a mesh by a half-plane, which is how fill
// amounts cut any shape (or sprite) without a special case per shape.
#pragma once
#include <glm/vec2.hpp>
#include <span>

#include "engine/render/renderer.h"

namespace engine::shapes {

// Corners in the order given; uv 0..1 across the quad.
void AppendQuad(Mesh2D& mesh, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, Color color);
// An axis-aligned rectangle in a local space mapped by `toScreen` (a 2x3 affine matrix as
// three columns). Radius 0: plain corners.
struct Affine2 {
    glm::vec2 x{1, 0}, y{0, 1}, origin{0, 0};
    glm::vec2 Apply(glm::vec2 p) const { return origin + x * p.x + y * p.y; }
    bool axisAligned() const { return x.y == 0 && y.x == 0; }
};
void AppendRect(Mesh2D& mesh, const RectF& local, float radius, Color color, const Affine2& toScreen = {});
void AppendEllipse(Mesh2D& mesh, const RectF& local, Color color, const Affine2& toScreen = {});
void AppendCircle(Mesh2D& mesh, glm::vec2 center, float radius, Color color);
// A convex polygon (a fan from the first point).
void AppendConvex(Mesh2D& mesh, std::span<const glm::vec2> points, Color color);
void AppendLine(Mesh2D& mesh, glm::vec2 a, glm::vec2 b, float width, Color color);
// A stadium around the segment a-b: round ends of radius ra at a and rb at b.
void AppendCapsule(Mesh2D& mesh, glm::vec2 a, glm::vec2 b, float ra, float rb, Color color);

// Keeps the part of every triangle where dot(p - point, normal) >= 0; colours and uvs are
// interpolated along cut edges.
Mesh2D ClipHalfPlane(const Mesh2D& mesh, glm::vec2 point, glm::vec2 normal);

// Segments for a circle of this radius in pixels: round enough, never wasteful.
int CircleSegments(float radius);

}  // namespace engine::shapes
