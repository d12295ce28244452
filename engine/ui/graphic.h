// What the UI draws: Graphics (an Image or a Text) on objects under a
// canvas, each filling its rect transform's rectangle (or its parent's, when
// the object has none).
// - Image: a flat colour in a shape (rectangle, rounded rectangle, circle or
//   ellipse filling the rectangle), optionally textured by a sprite or by a
//   camera's render texture (engine/render/render_texture.h); with a
//   fill method it shows only `fillAmount` (0..1) of itself, cut
//   horizontally, vertically or as a pie, from the fill origin.
// - Text: one string drawn with the DejaVu fonts at a pixel size, colour and
//   alignment in its rectangle, wrapped at the rectangle's width unless
//   told not to. The rendered texture is kept until the text, size, weight,
//   wrap width or alignment changes; a colour change only tints it.
// A graphic takes taps (raycastTarget) inside its shape when its canvas has
// an enabled raycaster; images do by default, texts do not.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/render/color.h"
#include "engine/render/renderer.h"
#include "engine/render/shapes.h"

namespace engine {

class RenderTexture;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Set by a button for its pressed and disabled looks; multiplies `color`.
    Color stateTint = Color::White();

    // Makes sure the UI (and the animator properties it registers) exists.
    void Awake() override;

    virtual void Draw(Renderer& r, const RectF& local, const shapes::Affine2& toPixels, float alpha) = 0;
    // `local` point inside the graphic's rectangle space.
    virtual bool HitTest(const RectF& local, glm::vec2 point) const { return local.Contains(point); }

protected:
    Color DrawColor(float alpha) const {
        Color c = color * stateTint;
        c.a *= alpha;
        return c;
    }
};

enum class ImageShape { Rectangle, RoundedRectangle, Ellipse };
enum class FillMethod { None, Horizontal, Vertical, Radial };
// Horizontal: Left or Right; vertical: Bottom or Top; radial: where the pie starts.
enum class FillOrigin { Left, Right, Bottom, Top };

class Image : public Graphic {
public:
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 16;  // rounded rectangle, pixels
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Left;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    // A picture file (relative paths from the content folder), loaded on first draw.
    std::filesystem::path sprite;

    // What a camera draws into; shown instead of the sprite while set.
    std::shared_ptr<RenderTexture> renderTexture;

    void SetSprite(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    const std::shared_ptr<Texture>& spriteTexture() const { return texture_; }

    void Draw(Renderer& r, const RectF& local, const shapes::Affine2& toPixels, float alpha) override;
    bool HitTest(const RectF& local, glm::vec2 point) const override;

    // The triangles of this image in its rectangle space, fill applied (for tests and drawing).
    Mesh2D BuildMesh(const RectF& local, Color color) const;

private:
    std::shared_ptr<Texture> texture_;
    std::filesystem::path loaded_;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    int fontSize = 28;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;

    void Draw(Renderer& r, const RectF& local, const shapes::Affine2& toPixels, float alpha) override;
    // How many times the texture was made: a test's window on the cache.
    int renders() const { return renders_; }
    // Pixel size of the rendered text (after the last draw).
    glm::ivec2 renderedSize() const;
    // Pixel size `s` takes in this text's font, wrapped at `width` as a draw
    // in a rectangle that wide wraps it (or on its own lines when `wrap` is
    // off): what a box must hold to show it whole. Zero while nothing draws.
    glm::ivec2 PreferredSize(std::string_view s, float width) const;

private:
    TextStyle Style(float width) const;

    std::shared_ptr<Texture> texture_;
    std::string cachedText_;
    TextStyle cachedStyle_;
    int renders_ = 0;
};

}  // namespace engine
