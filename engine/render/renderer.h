// The renderer seam: everything the engine draws goes through this small
// interface in screen pixels (origin top-left, y down, the logical 540x960
// phone-portrait space). Shapes arrive as coloured, optionally textured
// triangles, with two fast paths for the common axis-aligned rectangle and
// texture blit. Backends: the SDL one (a window, or offscreen on a software
// surface); see sdl_renderer.h.
#pragma once
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"

namespace engine {

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

struct Vertex {
    glm::vec2 position{0};
    Color color;
    glm::vec2 uv{0};
};

// Triangles by index into vertices.
struct Mesh2D {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
};

class Texture {
public:
    virtual ~Texture() = default;
    virtual glm::ivec2 size() const = 0;
    // False once the renderer that made it has closed.
    virtual bool alive() const { return true; }
};

enum class TextAlignH { Left, Center, Right };

struct TextStyle {
    int size = 24;
    bool bold = false;
    int wrapWidth = 0;  // 0: one line per '\n'; else lines wrap at this width in pixels
    TextAlignH align = TextAlignH::Left;
    bool operator==(const TextStyle&) const = default;
};

// RGBA8 pixels, row-major, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Color At(int x, int y) const;
};

// The pixels as PNG file bytes; empty (and `error` says why) when they cannot be encoded.
std::string EncodePng(const Pixels& pixels, std::string* error = nullptr);

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual glm::ivec2 logicalSize() const = 0;
    virtual void BeginFrame(Color clear) = 0;
    // Fills a part of the frame (a camera's viewport) without blending.
    virtual void ClearRect(const RectF& rect, Color color) = 0;
    virtual void Draw(const Mesh2D& mesh, const Texture* texture = nullptr) = 0;
    virtual void FillRect(const RectF& rect, Color color) = 0;
    // `source` in texture pixels; none: the whole texture.
    virtual void DrawTexture(const Texture& texture, const RectF& dest, Color tint,
                             const std::optional<RectF>& source = std::nullopt) = 0;
    virtual void EndFrame() = 0;
    // Later draws keep inside `rect` (pixels); none: the whole frame again.
    virtual void SetClip(const std::optional<RectF>& rect) { (void)rect; }

    // None when the file cannot be read (a warning names it).
    virtual std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& file) = 0;
    // White text on a transparent texture (tinted when drawn); none for empty text.
    virtual std::shared_ptr<Texture> RenderText(std::string_view utf8, const TextStyle& style) = 0;
    // Pixel size the text would take on one line.
    virtual glm::ivec2 MeasureText(std::string_view utf8, const TextStyle& style) = 0;

    // The frame drawn so far, in logical pixels (the window's letterbox removed).
    virtual Pixels Capture() = 0;
    bool SavePng(const std::filesystem::path& file);

    // Render targets (see render_texture.h). A backend without them makes
    // none, and cameras meant to draw into one draw nothing.
    virtual std::shared_ptr<Texture> CreateTarget(glm::ivec2 /*size*/) { return nullptr; }
    // Where the next draws go: a texture made by CreateTarget, or none for the frame.
    virtual void SetTarget(const Texture* /*target*/) {}
    virtual Pixels ReadTarget(const Texture& /*target*/) { return {}; }
    // A plain texture holding a copy of the pixels; none when they are empty.
    virtual std::shared_ptr<Texture> CreateTexture(const Pixels& /*pixels*/) { return nullptr; }
};

}  // namespace engine
