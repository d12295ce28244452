// Flat-coloured shapes in the 3D world, the whole look of the game's worlds
// and its stickmen: lines with a width, quads, circles, capsules and convex
// polygons, in the object's local space. Circles and the round parts of
// capsules face the camera; quads and polygons are projected corner by
// corner. Each shape is one painter item at the depth of its centre
// (`sortBias` moves it nearer or farther, for parts that touch).
#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/camera.h"

namespace engine {

enum class ShapeKind { Line, Quad, Circle, Capsule, Polygon };

class WorldShape : public Component, public Drawable3D {
public:
    ShapeKind kind = ShapeKind::Quad;
    Color color;
    std::vector<glm::vec3> points;  // line and capsule: the two ends; polygon: the outline
    float width = 0.1f;             // line width, world units
    float radius = 0.5f;            // circle and capsule
    glm::vec2 size{1, 1};           // quad, in the local x-y plane, centred
    float sortBias = 0;             // added to the depth: negative draws in front

    void SetLine(glm::vec3 a, glm::vec3 b, float lineWidth, Color c);
    void SetCapsule(glm::vec3 a, glm::vec3 b, float r, Color c);
    void SetCircle(float r, Color c);
    void SetQuad(glm::vec2 extent, Color c);
    void SetPolygon(std::vector<glm::vec3> outline, Color c);

    void Collect(const CameraView& view, std::vector<DrawItem>& out) override;
};

}  // namespace engine
