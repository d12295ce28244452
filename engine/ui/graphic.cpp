/*
 * Draws images and texts into the rectangles they are given. Each Draw first brings its texture up
 * to date, then takes one of two ways: a plain upright rectangle goes straight to the renderer,
 * and anything rotated, shaped or partly filled becomes a mesh in local space that is mapped to
 * pixels. Local y runs up while pixel y runs down, which is why corners and texture rows are
 * flipped along the way.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/context.h"
#include "engine/core/math.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// The pixel rectangle when the mapping only scales and moves (y flipped), the fast path.
bool AxisAligned(const shapes::Affine2& m, const RectF& local, RectF& out) {
    // No cross terms means no rotation or skew; x must grow to the right and y must flip. With
    // scales 2 and -2 a 100 by 50 rectangle becomes 200 by 100 pixels, placed by its top left
    // corner, which is the high y edge in local space.
    if (m.x.y != 0 || m.y.x != 0 || m.x.x <= 0 || m.y.y >= 0) return false;
    glm::vec2 topLeft = m.Apply({local.x, local.y + local.h});
    out = {topLeft.x, topLeft.y, local.w * m.x.x, local.h * -m.y.y};
    return true;
}

void MapToPixels(Mesh2D& mesh, const shapes::Affine2& m) {
    for (auto& v : mesh.vertices) v.position = m.Apply(v.position);
}

// Direction at `angle` clockwise from up.
glm::vec2 Clockwise(float angle) {
    return {std::sin(angle), std::cos(angle)};
}

// The part of the mesh swept clockwise from angle a0 to a1 (a1 - a0 at most half a turn).
Mesh2D Wedge(const Mesh2D& mesh, glm::vec2 c, float a0, float a1) {
    glm::vec2 d0 = Clockwise(a0), d1 = Clockwise(a1);
    // ClipHalfPlane keeps the side its normal points to. From 0 to a quarter turn the normals are
    // right and up, which leaves the upper right quarter. Two half planes can't enclose more than
    // half a turn, hence the limit on the angles.
    Mesh2D m = shapes::ClipHalfPlane(mesh, c, {d0.y, -d0.x});
    return shapes::ClipHalfPlane(m, c, {-d1.y, d1.x});
}

void Append(Mesh2D& into, const Mesh2D& from) {
    // Taken before the insert, as the appended indices must be shifted by the old vertex count.
    int base = static_cast<int>(into.vertices.size());
    into.vertices.insert(into.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (int i : from.indices) into.indices.push_back(base + i);
}

}  // namespace

void Graphic::Awake() {
    UiSystem::Current();
}

Mesh2D Image::BuildMesh(const RectF& local, Color c) const {
    Mesh2D mesh;
    if (fillMethod != FillMethod::None && fillAmount <= 0) return mesh;
    switch (shape) {
        case ImageShape::Rectangle:
            shapes::AppendRect(mesh, local, 0, c);
            break;
        case ImageShape::RoundedRectangle:
            shapes::AppendRect(mesh, local, cornerRadius, c);
            break;
        case ImageShape::Ellipse:
            shapes::AppendEllipse(mesh, local, c);
            break;
    }
    // Texture rows run top to bottom; the rectangle's y runs up.
    for (auto& v : mesh.vertices) v.uv.y = 1.0f - v.uv.y;
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::None || f >= 1) return mesh;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            // At a fill of 0.25 and a width of 200, a right origin keeps what lies beyond x + 150
            // and a left one what lies before x + 50.
            if (fillOrigin == FillOrigin::Right)
                return shapes::ClipHalfPlane(mesh, {local.x + (1 - f) * local.w, 0}, {1, 0});
            return shapes::ClipHalfPlane(mesh, {local.x + f * local.w, 0}, {-1, 0});
        case FillMethod::Vertical:
            if (fillOrigin == FillOrigin::Top)
                return shapes::ClipHalfPlane(mesh, {0, local.y + (1 - f) * local.h}, {0, 1});
            return shapes::ClipHalfPlane(mesh, {0, local.y + f * local.h}, {0, -1});
        case FillMethod::Radial: {
            glm::vec2 centre{local.x + local.w / 2, local.y + local.h / 2};
            float start = fillOrigin == FillOrigin::Top      ? 0
                          : fillOrigin == FillOrigin::Right  ? kPi / 2
                          : fillOrigin == FillOrigin::Bottom ? kPi
                                                             : 3 * kPi / 2;
            float sweep = f * 2 * kPi;
            // Counter-clockwise from the origin is clockwise towards it.
            if (!fillClockwise) start -= sweep;
            // A fill of 0.75 sweeps one and a half times kPi: the first wedge covers kPi and the
            // second the remaining half of kPi.
            Mesh2D out = Wedge(mesh, centre, start, start + std::min(sweep, kPi));
            if (sweep > kPi) Append(out, Wedge(mesh, centre, start + kPi, start + sweep));
            return out;
        }
        case FillMethod::None:
            break;
    }
    return mesh;
}

bool Image::HitTest(const RectF& local, glm::vec2 p) const {
    if (!local.Contains(p)) return false;
    // An empty rectangle returns here, before the divisions by its width and height below.
    if (shape != ImageShape::Ellipse || local.w <= 0 || local.h <= 0) return true;
    // Maps the rectangle to -1..1 on both axes, where the ellipse is the unit circle. A corner
    // gives 1 + 1 = 2 and misses; the middle of an edge gives 1 and still hits.
    glm::vec2 d{(p.x - local.x) / local.w * 2 - 1, (p.y - local.y) / local.h * 2 - 1};
    return d.x * d.x + d.y * d.y <= 1.0f;
}

void Image::Draw(Renderer& r, const RectF& local, const shapes::Affine2& toPixels, float alpha) {
    if (!sprite.empty() && sprite != loaded_) {
        // Noted before the load, so a path is tried once and not again on each draw, whatever the
        // load returns.
        loaded_ = sprite;
        auto path = sprite.is_absolute() ? sprite : Context::Current().paths().content / sprite;
        texture_ = Graphics::Current().LoadTexture(path);
    }
    Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    const Texture* texture = renderTexture ? renderTexture->Target(r) : texture_.get();
    bool whole = fillMethod == FillMethod::None || fillAmount >= 1;
    RectF px;
    if (shape == ImageShape::Rectangle && whole && AxisAligned(toPixels, local, px)) {
        if (texture)
            r.DrawTexture(*texture, px, c);
        else
            r.FillRect(px, c);
        return;
    }
    Mesh2D mesh = BuildMesh(local, c);
    MapToPixels(mesh, toPixels);
    r.Draw(mesh, texture);
}

glm::ivec2 Text::renderedSize() const {
    return texture_ ? texture_->size() : glm::ivec2(0);
}

TextStyle Text::Style(float width) const {
    TextStyle style;
    style.size = fontSize;
    style.bold = bold;
    // At least 1, because 0 is the value used for text that does not wrap.
    style.wrapWidth = wrap ? std::max(1, static_cast<int>(std::floor(width))) : 0;
    // TextAnchor lists three columns for each of three rows, so the remainder is the column and
    // the quotient the row. LowerCenter is 7: column 1, row 2.
    int column = static_cast<int>(alignment) % 3;
    style.align = column == 0 ? TextAlignH::Left : column == 1 ? TextAlignH::Center : TextAlignH::Right;
    return style;
}

glm::ivec2 Text::PreferredSize(std::string_view s, float width) const {
    Renderer* r = Graphics::Current().renderer();
    if (!r) return glm::ivec2(0);
    auto rendered = r->RenderText(s, Style(width));
    return rendered ? rendered->size() : glm::ivec2(0);
}

void Text::Draw(Renderer& r, const RectF& local, const shapes::Affine2& toPixels, float alpha) {
    TextStyle style = Style(local.w);
    int column = static_cast<int>(alignment) % 3;
    // Colour is left out of the comparison, since it is applied when drawing. The check comes
    // before the alpha test, so a fully transparent text still has its rendered size kept current.
    if (text != cachedText_ || style != cachedStyle_) {
        cachedText_ = text;
        cachedStyle_ = style;
        texture_ = r.RenderText(text, style);
        ++renders_;
    }
    Color c = DrawColor(alpha);
    if (!texture_ || c.a <= 0) return;
    glm::vec2 size = texture_->size();
    int row = static_cast<int>(alignment) / 3;
    float x = column == 0   ? local.x
              : column == 1 ? local.x + (local.w - size.x) / 2
                            : local.x + local.w - size.x;
    // Row 0 is the upper one and y runs up, so its text hangs from the top edge, its own height
    // below it.
    float y = row == 0 ? local.y + local.h - size.y : row == 1 ? local.y + (local.h - size.y) / 2 : local.y;
    // Whole pixels keep the glyphs sharp.
    RectF box{std::round(x), std::round(y), size.x, size.y};
    RectF px;
    if (AxisAligned(toPixels, box, px)) {
        // Rounded again because the mapping can scale or shift the whole local values back to
        // fractions.
        px.x = std::round(px.x);
        px.y = std::round(px.y);
        r.DrawTexture(*texture_, px, c);
        return;
    }
    Mesh2D mesh;
    shapes::AppendRect(mesh, box, 0, c);
    for (auto& v : mesh.vertices) v.uv.y = 1.0f - v.uv.y;
    MapToPixels(mesh, toPixels);
    r.Draw(mesh, texture_.get());
}

}  // namespace engine
