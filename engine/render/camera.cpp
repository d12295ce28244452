/*
 * Converts between world space, screen points and renderer pixels for a camera. The view and
 * projection matrices and the pixel viewport are computed afresh on each call, and the point and
 * ray conversions are built from them. Screen points count y upward while PixelViewport counts it
 * downward, so the conversions flip y at the boundary. CameraView keeps the combined matrix and
 * viewport for projecting many points.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    // Unscaled camera frame; z flipped so the left-handed world meets glm's right-handed clip space.
    const Transform& t = transform();
    glm::mat4 frame = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(frame);
}

float Camera::aspect() const {
    RectF px = PixelViewport();
    return px.h > 0 ? px.w / px.h : 1.0f;
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (projection == Projection::Orthographic) {
        // The size is half the height: 5 at an aspect of 0.5625 shows 10 units by 5.625.
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClip, farClip);
}

glm::vec2 Camera::TargetSize() const {
    return targetTexture ? glm::vec2(targetTexture->size()) : Graphics::ScreenSize();
}

bool Camera::Render() {
    return Graphics::Current().RenderCamera(*this);
}

RectF Camera::PixelViewport() const {
    glm::vec2 screen = TargetSize();
    // Turns the bottom-left origin into a top-left one: a viewport with y 0 and h 0.25 on a
    // 960-pixel-high target starts at 720.
    return {viewport.x * screen.x, (1.0f - viewport.y - viewport.h) * screen.y, viewport.w * screen.x,
            viewport.h * screen.y};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    glm::vec3 ndc = clip.w != 0 ? glm::vec3(clip) / clip.w : glm::vec3(clip);
    RectF px = PixelViewport();
    glm::vec2 screen = TargetSize();
    float x = px.x + (ndc.x * 0.5f + 0.5f) * px.w;
    float yDown = px.y + (1.0f - (ndc.y * 0.5f + 0.5f)) * px.h;
    // View space looks along negative z, so the sign is turned to give a positive distance in
    // front of the camera.
    return {x, screen.y - yDown, -view.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    Ray ray = ScreenPointToRay(glm::vec2(screen));
    // Along the ray to the plane at distance z in front of the camera.
    glm::vec3 fwd = transform().forward();
    float along = glm::dot(ray.direction, fwd);
    // The ray starts on the near plane, so the distance already covered is subtracted; dividing by
    // along lengthens slanted rays. For z 10, near 0.1 and a central ray this is 9.9.
    return ray.origin +
           ray.direction *
               (along != 0 ? (screen.z - glm::dot(ray.origin - transform().position(), fwd)) / along : 0.0f);
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    RectF px = PixelViewport();
    glm::vec2 size = TargetSize();
    float yDown = size.y - screen.y;
    glm::vec2 ndc{(screen.x - px.x) / px.w * 2 - 1, 1 - (yDown - px.y) / px.h * 2};
    glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
    glm::vec4 nearP = inv * glm::vec4(ndc, -1, 1), farP = inv * glm::vec4(ndc, 1, 1);
    glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
    return {a, glm::normalize(b - a)};
}

// Holds the camera by reference, so the camera must outlive the view. Matrix and viewport are
// fixed here; a view made before the camera moves projects with the old ones.
CameraView::CameraView(const Camera& camera)
    : camera_(camera),
      viewProjection_(camera.ProjectionMatrix() * camera.ViewMatrix()),
      pixels_(camera.PixelViewport()) {}

std::optional<CameraView::Projected> CameraView::Project(const glm::vec3& world) const {
    glm::vec4 clip = viewProjection_ * glm::vec4(world, 1.0f);
    // In perspective clip.w is the distance along forward; in orthographic it is 1, so the
    // distance is measured directly.
    float depth = camera_.projection == Projection::Perspective
                      ? clip.w
                      : glm::dot(world - camera_.transform().position(), camera_.transform().forward());
    if (depth < camera_.nearClip || depth > camera_.farClip) return std::nullopt;
    glm::vec2 ndc =
        camera_.projection == Projection::Perspective ? glm::vec2(clip) / clip.w : glm::vec2(clip);
    return Projected{
        {pixels_.x + (ndc.x * 0.5f + 0.5f) * pixels_.w, pixels_.y + (0.5f - ndc.y * 0.5f) * pixels_.h},
        depth};
}

// At 60 degrees and depth 10 half the view is about 5.77 units high, so 960 pixels give about 83
// per unit. Orthographic views ignore depth.
float CameraView::PixelsPerUnit(float depth) const {
    if (camera_.projection == Projection::Orthographic) return pixels_.h / (2.0f * camera_.orthographicSize);
    float halfHeight = depth * std::tan(glm::radians(camera_.fieldOfView) * 0.5f);
    return halfHeight > 0 ? pixels_.h / (2.0f * halfHeight) : 0.0f;
}

}  // namespace engine
