/*
 * Draws triangles, rectangles, textures and text through SDL, into a window or an offscreen
 * software surface, and turns window events into taps and key names. Create sets up SDL and the
 * destructor takes it down in dependency order. Textures watch alive_ through a weak pointer to
 * learn whether the renderer still exists. The draw colour, clip and render target are state
 * shared by the calls on one renderer, so methods set the colour they need and put back a target
 * they switch only for a moment.
 */
#include "engine/render/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/input.h"

namespace engine {
namespace {

// Clamping keeps values outside 0..1 from wrapping around as bytes; 0.5 gives 127.5, which rounds
// to 128.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

class SdlTexture : public Texture {
public:
    SdlTexture(SDL_Texture* texture, glm::ivec2 size, std::weak_ptr<bool> rendererAlive)
        : texture_(texture), size_(size), alive_(std::move(rendererAlive)) {}
    ~SdlTexture() override {
        // The renderer frees its textures itself when it goes first.
        if (!alive_.expired()) SDL_DestroyTexture(texture_);
    }
    glm::ivec2 size() const override { return size_; }
    bool alive() const override { return !alive_.expired(); }
    SDL_Texture* sdl() const { return texture_; }

private:
    SDL_Texture* texture_;
    glm::ivec2 size_;
    std::weak_ptr<bool> alive_;
};

// The cast is unchecked, so the texture must come from this backend. Null stays null, which SDL
// takes as untextured geometry or as the default render target.
SDL_Texture* Native(const Texture* t) {
    return t ? static_cast<const SdlTexture*>(t)->sdl() : nullptr;
}

// A blending texture of `renderer` made from `surface`, which it frees; none
// when the renderer refuses it.
std::shared_ptr<Texture> TextureFrom(SDL_Renderer* renderer, SDL_Surface* surface,
                                     const std::shared_ptr<bool>& rendererAlive) {
    // The surface must not be null, since its size is read even when no texture came out of it.
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, surface);
    glm::ivec2 size{surface->w, surface->h};
    SDL_FreeSurface(surface);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return std::make_shared<SdlTexture>(t, size, rendererAlive);
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::Create(const SdlOptions& options) {
    // Owned from the start, so an early return below lets the destructor release the parts made so
    // far.
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->options_ = options;
    r->logical_ = options.logicalSize;
    if (TTF_Init() != 0) {
        LogError(std::string("Fonts could not be started: ") + TTF_GetError());
        return nullptr;
    }
    // Records that TTF_Quit is owed; video_ does the same for the video subsystem.
    r->ttf_ = true;
    // Asks for linear filtering. SDL reads the hint when a texture is created, so it is set before
    // the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (options.window) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            LogError(std::string("The window could not be opened: ") + SDL_GetError());
            return nullptr;
        }
        r->video_ = true;
        glm::ivec2 size = options.windowSize;
        if (size.x <= 0 || size.y <= 0) {
            size = options.logicalSize;
            SDL_Rect usable;
            if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
                // Shrinks the window to 92% of the usable height but never enlarges it: 960 on a
                // usable 800 gives a factor of about 0.77, while 1200 would exceed 1 and is held
                // there.
                float fit = std::min(1.0f, 0.92f * usable.h / size.y);
                size = glm::ivec2(glm::vec2(size) * fit);
            }
        }
        r->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!r->window_) {
            LogError(std::string("The window could not be opened: ") + SDL_GetError());
            return nullptr;
        }
        r->renderer_ =
            SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Falls back to software drawing when no accelerated renderer with vsync can be had.
        if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
        if (!r->renderer_) {
            LogError(std::string("No renderer for the window: ") + SDL_GetError());
            return nullptr;
        }
        // SDL now scales and letterboxes the logical area, and reports mouse button and motion
        // events in its coordinates, which PumpEvents relies on.
        SDL_RenderSetLogicalSize(r->renderer_, options.logicalSize.x, options.logicalSize.y);
    } else {
        r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, options.logicalSize.x, options.logicalSize.y, 32,
                                                     SDL_PIXELFORMAT_RGBA32);
        // Without a surface renderer_ stays unset, so the one check below catches both failures.
        if (r->surface_) r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
        if (!r->renderer_) {
            LogError(std::string("No offscreen renderer: ") + SDL_GetError());
            return nullptr;
        }
    }
    // This mode applies to fills; textures carry a blend mode of their own, set when they are
    // made.
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    return r;
}

SdlRenderer::~SdlRenderer() {
    *alive_ = false;
    // Expires the textures' weak pointers before the renderer goes, so those that outlive it do
    // not destroy a handle SDL has already freed.
    alive_.reset();
    // Fonts have to be closed while SDL_ttf is still running, ahead of TTF_Quit.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    // The renderer goes before the surface or window it draws on.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (ttf_) TTF_Quit();
}

void SdlRenderer::BeginFrame(Color clear) {
    // Drops a clip left over from the last frame, which would otherwise cut off this one's draws.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_Color c = ToSdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::ClearRect(const RectF& rect, Color color) {
    SDL_Color c = ToSdl(color);
    // With blending off the colour replaces the pixels, alpha included. Blended, a fill of alpha 0
    // would change nothing and could not clear a target to transparent. FillRect counts on
    // blending being restored afterwards.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Draw(const Mesh2D& mesh, const Texture* texture) {
    if (mesh.empty()) return;
    // Pins the layout to position, four colour bytes and uv without padding: 8 + 4 + 8 = 20 bytes.
    static_assert(sizeof(SDL_Vertex) == 2 * sizeof(float) + 4 + 2 * sizeof(float));
    // Sized in bytes, as a member buffer whose capacity is reused by later draws.
    scratch_.resize(mesh.vertices.size() * sizeof(SDL_Vertex));
    auto* out = reinterpret_cast<SDL_Vertex*>(scratch_.data());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        out[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
    }
    SDL_RenderGeometry(renderer_, Native(texture), out, static_cast<int>(mesh.vertices.size()),
                       mesh.indices.data(), static_cast<int>(mesh.indices.size()));
}

void SdlRenderer::FillRect(const RectF& rect, Color color) {
    SDL_Color c = ToSdl(color);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
}

void SdlRenderer::DrawTexture(const Texture& texture, const RectF& dest, Color tint,
                              const std::optional<RectF>& source) {
    SDL_Texture* t = Native(&texture);
    SDL_Color c = ToSdl(tint);
    // The tint stays on the SDL texture after the draw, so it is set each time, even for white;
    // otherwise the previous caller's colour would carry over.
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_FRect d{dest.x, dest.y, dest.w, dest.h};
    if (source) {
        // SDL takes whole source pixels: an x of 10.7 becomes 10 and a width of 20.2 becomes 21.
        SDL_Rect s{static_cast<int>(source->x), static_cast<int>(source->y),
                   static_cast<int>(std::ceil(source->w)), static_cast<int>(std::ceil(source->h))};
        SDL_RenderCopyF(renderer_, t, &s, &d);
    } else {
        SDL_RenderCopyF(renderer_, t, nullptr, &d);
    }
}

void SdlRenderer::SetClip(const std::optional<RectF>& rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Edges round outwards so partly covered pixels stay visible: x 10.4 with width 5.2 ends at
    // 15.6 and clips from 10 to 16.
    int x0 = static_cast<int>(std::floor(rect->x)), y0 = static_cast<int>(std::floor(rect->y));
    int x1 = static_cast<int>(std::ceil(rect->x + rect->w)),
        y1 = static_cast<int>(std::ceil(rect->y + rect->h));
    // A negative size becomes an empty clip, which hides what is drawn.
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::EndFrame() {
    // Offscreen there is nothing to present; the frame stays with the software surface for Capture
    // to read.
    if (window_) SDL_RenderPresent(renderer_);
}

std::shared_ptr<Texture> SdlRenderer::LoadTexture(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) {
        LogWarning("Picture could not be loaded: " + file.string() + " (" + IMG_GetError() + ")");
        return nullptr;
    }
    return TextureFrom(renderer_, s, alive_);
}

TTF_Font* SdlRenderer::Font(int size, bool bold) {
    // Clamped before the lookup, so sizes 1 and 4 share one cached font.
    size = std::clamp(size, 4, 400);
    auto key = std::make_pair(size, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    const auto& path = bold ? options_.fontBold : options_.fontRegular;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) LogWarning("Font could not be opened: " + path.string() + " (" + TTF_GetError() + ")");
    fonts_[key] = font;  // a failed font is remembered as none, and warned about once
    return font;
}

std::shared_ptr<Texture> SdlRenderer::RenderText(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return nullptr;
    TTF_Font* font = Font(style.size, style.bold);
    if (!font) return nullptr;
    int align = style.align == TextAlignH::Center  ? TTF_WRAPPED_ALIGN_CENTER
                : style.align == TextAlignH::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                   : TTF_WRAPPED_ALIGN_LEFT;
    // The alignment is stored in the cached font, which other styles of the same size and weight
    // share, so it is set before each render.
    TTF_SetFontWrappedAlign(font, align);
    // SDL_ttf needs a terminating zero, which a string_view does not promise.
    std::string text(utf8);
    // White multiplied by a tint gives the tint itself, so one texture serves any colour. A
    // negative wrap width counts as 0, which breaks lines only at newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, style.wrapWidth)));
    if (!s) return nullptr;
    return TextureFrom(renderer_, s, alive_);
}

glm::ivec2 SdlRenderer::MeasureText(std::string_view utf8, const TextStyle& style) {
    TTF_Font* font = Font(style.size, style.bold);
    // The font is looked up first, so even empty text opens and caches it.
    if (!font || utf8.empty()) return {0, 0};
    std::string text(utf8);
    int w = 0, h = 0;
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    return {w, h};
}

Pixels SdlRenderer::Capture() {
    Pixels img;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // The viewport is in logical units and the scale turns it into output pixels: 540x960 at 0.75
    // reads back as 405x720.
    img.width = static_cast<int>(std::lround(viewport.w * sx));
    img.height = static_cast<int>(std::lround(viewport.h * sy));
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4) !=
        0) {
        LogWarning(std::string("The frame could not be read: ") + SDL_GetError());
        // The zero width of an empty result is what SavePng checks for.
        return {};
    }
    return img;
}

std::shared_ptr<Texture> SdlRenderer::CreateTarget(glm::ivec2 size) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, size.x, size.y);
    if (!t) {
        LogWarning(std::string("No render target of ") + std::to_string(size.x) + "x" +
                   std::to_string(size.y) + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A target may be made while another one is being drawn into, so the current one is remembered
    // and put back.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, t);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    // A new target's contents are undefined until this clear makes them transparent.
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    return std::make_shared<SdlTexture>(t, size, alive_);
}

void SdlRenderer::SetTarget(const Texture* target) {
    // SDL keeps the frame's logical size and scale aside while a texture is the target.
    if (SDL_SetRenderTarget(renderer_, Native(target)) != 0)
        LogWarning(std::string("The render target could not be set: ") + SDL_GetError());
}

Pixels SdlRenderer::ReadTarget(const Texture& target) {
    Pixels img;
    img.width = target.size().x;
    img.height = target.size().y;
    img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
    // SDL reads pixels from the current target only, so this one is switched in for the read.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, Native(&target));
    int failed =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), img.width * 4);
    // Restored before the result is checked, so a failed read does not leave later draws going
    // into this texture.
    SDL_SetRenderTarget(renderer_, previous);
    if (failed != 0) {
        LogWarning(std::string("The render target could not be read: ") + SDL_GetError());
        return {};
    }
    return img;
}

std::shared_ptr<Texture> SdlRenderer::CreateTexture(const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) return nullptr;
    // The surface borrows the pixels; the texture takes a copy.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width,
                                           pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    return TextureFrom(renderer_, s, alive_);
}

void SdlRenderer::PumpEvents(Input& input, World& world) {
    // An offscreen renderer leaves the event queue alone; its input comes from Inject calls.
    if (!window_) return;
    // Flips y from SDL's top-left origin to the taps' bottom-left one: at a logical height of 960,
    // y 100 becomes 860. The coordinates passed in must already be logical.
    auto toScreen = [this](float x, float y) { return glm::vec2(x, logical_.y - y); };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                world.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) world.RequestQuit();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Fingers arrive as finger events too; their mouse copies are dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                input.Inject({e.type == SDL_MOUSEBUTTONDOWN ? TapPhase::Down : TapPhase::Up,
                              toScreen(float(e.button.x), float(e.button.y)), 0});
                break;
            case SDL_MOUSEMOTION:
                // Moves count only while the left button is held, so plain hovering queues
                // nothing.
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
                input.Inject({TapPhase::Move, toScreen(float(e.motion.x), float(e.motion.y)), 0});
                break;
            case SDL_MOUSEWHEEL: {
                // A purely sideways turn has y 0 and is ignored.
                if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // The window's mouse position, mapped into the logical area like the buttons' events.
                float lx = 0, ly = 0;
                SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
                // A flipped wheel reports the opposite sign, so it is negated to keep positive
                // meaning away from the player.
                float notches = float(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                input.InjectWheel(toScreen(lx, ly), notches);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // The renderer has already mapped finger positions into its logical area (0..1).
                TapPhase phase = e.type == SDL_FINGERDOWN ? TapPhase::Down
                                 : e.type == SDL_FINGERUP ? TapPhase::Up
                                                          : TapPhase::Move;
                // Finger id 0 becomes pointer 1 and 1234 becomes 235, which keeps pointer 0 for
                // the mouse.
                input.Inject({phase, toScreen(e.tfinger.x * logical_.x, e.tfinger.y * logical_.y),
                              static_cast<int>(e.tfinger.fingerId % 1000) + 1});
                break;
            }
            case SDL_KEYDOWN: {
                // Holding a key down makes SDL send repeats; only the first press is passed on.
                if (e.key.repeat) break;
                // By name, lower case: "space", "1", "escape", "f1".
                std::string name = SDL_GetKeyName(e.key.keysym.sym);
                // The unsigned cast matters for names with non-ASCII bytes, because tolower is
                // undefined for negative values.
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Keys SDL has no name for are dropped, as handlers could not tell them apart.
                if (!name.empty()) input.InjectKey(std::move(name));
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace engine
