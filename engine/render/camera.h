// Cameras over the 3D world. The world is left-handed as the game's scenes
// are authored: x right, y up, z forward; a camera looks along its
// transform's forward. Screen points are in the 540x960 screen space (origin
// bottom-left, y up), z being the distance in front of the camera; a camera
// with a target texture draws into it instead, and its screen space is the
// texture's pixels.
#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>

#include "engine/core/scene.h"
#include "engine/render/renderer.h"

namespace engine {

class RenderTexture;

enum class Projection { Perspective, Orthographic };
enum class CameraClear { SolidColor, Nothing };

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view's height in world units
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    int depth = 0;  // cameras draw in rising depth
    CameraClear clear = CameraClear::SolidColor;
    Color backgroundColor = Color::Hex(0x2b3145);
    RectF viewport{0, 0, 1, 1};  // normalized, origin bottom-left
    uint32_t cullingMask = ~0u;  // bit n draws objects of layer n
    // Draw into this picture instead of the screen (see render_texture.h).
    std::shared_ptr<RenderTexture> targetTexture;

    // Draws the camera's view now (into its target texture, or the screen);
    // false when nothing could be drawn (no renderer, no target).
    bool Render();
    // The size of what the camera draws into: its target texture, or the screen.
    glm::vec2 TargetSize() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    // The viewport in screen pixels (origin top-left, y down), as the renderer draws.
    RectF PixelViewport() const;
    float aspect() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    Ray ScreenPointToRay(glm::vec2 screen) const;
};

// What a drawable needs from the camera it is drawn by.
class CameraView {
public:
    explicit CameraView(const Camera& camera);
    struct Projected {
        glm::vec2 pixel;  // renderer pixels, y down
        float depth;      // distance in front of the camera
    };
    // None behind the near plane.
    std::optional<Projected> Project(const glm::vec3& world) const;
    // How many pixels one world unit spans at this depth.
    float PixelsPerUnit(float depth) const;
    const Camera& camera() const { return camera_; }

private:
    const Camera& camera_;
    glm::mat4 viewProjection_;
    RectF pixels_;
};

// Anything drawn in the 3D world: it appends its triangles, each batch with a depth,
// and the painter draws farthest first.
struct DrawItem {
    float depth;
    Mesh2D mesh;
};

class Drawable3D {
public:
    virtual ~Drawable3D() = default;
    virtual void Collect(const CameraView& view, std::vector<DrawItem>& out) = 0;
};

}  // namespace engine
