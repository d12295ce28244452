/*
 * Turns shapes into indexed triangles appended to a caller's mesh, so several shapes can share one
 * mesh. An append function notes the current vertex count, pushes its outline points in order and
 * lets Fan index them from that base. Rectangles and ellipses are outlined in local space and
 * mapped by a matrix on the way in, while the other shapes take their points as final positions.
 * Clipping works differently: it reads a finished mesh and returns a new one.
 */
#include "engine/render/shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/math.h"

namespace engine::shapes {
namespace {

constexpr float kTau = 2.0f * kPi;

// Expects `count` vertices already pushed in a row from `first`, forming a convex outline. It adds
// count - 2 triangles, so 4 points give (0,1,2) and (0,2,3) relative to `first`, and fewer than 3
// give none.
void Fan(Mesh2D& mesh, int first, int count) {
    for (int i = 1; i + 1 < count; ++i) {
        mesh.indices.push_back(first);
        mesh.indices.push_back(first + i);
        mesh.indices.push_back(first + i + 1);
    }
}

// Points of a rounded rectangle outline, counter-clockwise in local space.
void RoundedOutline(std::vector<glm::vec2>& out, const RectF& r, float radius, int segments) {
    glm::vec2 centers[4] = {{r.x + r.w - radius, r.y + r.h - radius},
                            {r.x + radius, r.y + r.h - radius},
                            {r.x + radius, r.y + radius},
                            {r.x + r.w - radius, r.y + radius}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= segments; ++s) {
            // Each corner sweeps a quarter turn from where the last one stopped: corner 1 runs
            // from 90 to 180 degrees. Both ends are emitted, so the straight sides appear between
            // neighbouring corners.
            float angle = (corner + float(s) / segments) * kTau / 4;
            out.push_back(centers[corner] + radius * glm::vec2(std::cos(angle), std::sin(angle)));
        }
    }
}

void AppendOutline(Mesh2D& mesh, const std::vector<glm::vec2>& local, const RectF& bounds, Color color,
                   const Affine2& m) {
    int first = static_cast<int>(mesh.vertices.size());
    for (auto p : local) {
        // The uv comes from the local point before the matrix is applied, so it stays fixed to the
        // shape when that is rotated or scaled. A side of zero length gets 0 instead of a division
        // by zero.
        glm::vec2 uv{bounds.w > 0 ? (p.x - bounds.x) / bounds.w : 0,
                     bounds.h > 0 ? (p.y - bounds.y) / bounds.h : 0};
        mesh.vertices.push_back({m.Apply(p), color, uv});
    }
    Fan(mesh, first, static_cast<int>(local.size()));
}

}  // namespace

// One segment per pixel of radius within limits: 5 gives 16, 40 gives 40, 500 gives 128.
int CircleSegments(float radius) {
    return std::clamp(static_cast<int>(radius), 16, 128);
}

void AppendQuad(Mesh2D& mesh, glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d, Color color) {
    int first = static_cast<int>(mesh.vertices.size());
    mesh.vertices.push_back({a, color, {0, 0}});
    mesh.vertices.push_back({b, color, {1, 0}});
    mesh.vertices.push_back({c, color, {1, 1}});
    mesh.vertices.push_back({d, color, {0, 1}});
    Fan(mesh, first, 4);
}

void AppendRect(Mesh2D& mesh, const RectF& r, float radius, Color color, const Affine2& m) {
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    std::vector<glm::vec2> pts;
    if (radius <= 0.5f) {
        pts = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    } else {
        // The longer matrix column turns the local radius into its largest size after mapping, so
        // magnified corners stay smooth. Radius 10 at scale 4 gives 40 / 3 = 13 segments per
        // corner.
        float scale = std::max(glm::length(m.x), glm::length(m.y));
        RoundedOutline(pts, r, radius, std::max(4, CircleSegments(radius * scale) / 3));
    }
    AppendOutline(mesh, pts, r, color, m);
}

void AppendEllipse(Mesh2D& mesh, const RectF& r, Color color, const Affine2& m) {
    float scale = std::max(glm::length(m.x), glm::length(m.y));
    int n = CircleSegments(std::max(r.w, r.h) * 0.5f * scale);
    glm::vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    std::vector<glm::vec2> pts;
    pts.reserve(n);
    // Stops before a full turn, because repeating the first point would only add an empty
    // triangle.
    for (int i = 0; i < n; ++i) {
        float angle = kTau * i / n;
        pts.push_back(c + glm::vec2(std::cos(angle) * r.w / 2, std::sin(angle) * r.h / 2));
    }
    AppendOutline(mesh, pts, r, color, m);
}

void AppendCircle(Mesh2D& mesh, glm::vec2 center, float radius, Color color) {
    AppendEllipse(mesh, {center.x - radius, center.y - radius, 2 * radius, 2 * radius}, color);
}

void AppendConvex(Mesh2D& mesh, std::span<const glm::vec2> points, Color color) {
    int first = static_cast<int>(mesh.vertices.size());
    for (auto p : points) mesh.vertices.push_back({p, color, {0, 0}});
    Fan(mesh, first, static_cast<int>(points.size()));
}

void AppendLine(Mesh2D& mesh, glm::vec2 a, glm::vec2 b, float width, Color color) {
    glm::vec2 d = b - a;
    float len = glm::length(d);
    // Returning here also protects the division by `len` below.
    if (len <= 0 || width <= 0) return;
    // Half the width, at right angles to the line. From (0,0) to (10,0) with width 4 this is
    // (0,2), so the quad spans y from -2 to 2.
    glm::vec2 n = glm::vec2(-d.y, d.x) / len * (width * 0.5f);
    AppendQuad(mesh, a + n, b + n, b - n, a - n, color);
}

void AppendCapsule(Mesh2D& mesh, glm::vec2 a, glm::vec2 b, float ra, float rb, Color color) {
    glm::vec2 d = b - a;
    float len = glm::length(d);
    // Without a usable direction the two ends merge into one circle of the larger radius.
    if (len < 1e-4f) {
        AppendCircle(mesh, a, std::max(ra, rb), color);
        return;
    }
    // Two half circles joined by straight sides: one convex outline, no overdraw.
    float base = std::atan2(d.y, d.x);
    int half = std::max(4, CircleSegments(std::max(ra, rb)) / 2);
    std::vector<glm::vec2> pts;
    pts.reserve(2 * half + 2);
    for (int i = 0; i <= half; ++i) {
        // Starts a quarter turn before the direction a to b and goes round the far side of b; the
        // second loop carries on from there round a. The order matters, since the fan needs one
        // continuous outline.
        float angle = base - kTau / 4 + kPi * i / half;
        pts.push_back(b + rb * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    for (int i = 0; i <= half; ++i) {
        float angle = base + kTau / 4 + kPi * i / half;
        pts.push_back(a + ra * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    AppendConvex(mesh, pts, color);
}

// Walks the edges of each triangle, keeping corners on the inner side and adding a point wherever
// an edge crosses the line. Only the sign and ratio of the distances count, so `normal` need not
// have unit length. Output vertices are not shared between triangles.
Mesh2D ClipHalfPlane(const Mesh2D& mesh, glm::vec2 point, glm::vec2 normal) {
    Mesh2D out;
    auto side = [&](const Vertex& v) { return glm::dot(v.position - point, normal); };
    auto lerp = [](const Vertex& a, const Vertex& b, float t) {
        return Vertex{a.position + (b.position - a.position) * t, Lerp(a.color, b.color, t),
                      a.uv + (b.uv - a.uv) * t};
    };
    std::vector<Vertex> poly;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex* tri[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]],
                                &mesh.vertices[mesh.indices[i + 2]]};
        poly.clear();
        for (int k = 0; k < 3; ++k) {
            const Vertex& cur = *tri[k];
            const Vertex& next = *tri[(k + 1) % 3];
            float sc = side(cur), sn = side(next);
            if (sc >= 0) poly.push_back(cur);
            // The signs differ here, so the divisor cannot be zero. Distances 3 and -1 give t =
            // 0.75, three quarters of the way to `next`.
            if ((sc >= 0) != (sn >= 0)) poly.push_back(lerp(cur, next, sc / (sc - sn)));
        }
        // A triangle wholly outside leaves no points; one with a single corner cut off leaves
        // four, which become two triangles.
        if (poly.size() < 3) continue;
        int first = static_cast<int>(out.vertices.size());
        out.vertices.insert(out.vertices.end(), poly.begin(), poly.end());
        Fan(out, first, static_cast<int>(poly.size()));
    }
    return out;
}

}  // namespace engine::shapes
