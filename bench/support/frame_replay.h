// What the frame benchmarks share: a game context opened headless on the
// engine's offscreen 540x960 SDL backend with the game content loaded, a
// renderer wrapper that writes down one engine frame's SDL calls, and a
// bare SDL program replaying them on its own software renderer with its own
// copies of the textures. A drawn frame's "bare_ratio" is its time over the
// replay's: how much the engine costs above the SDL calls it makes.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corelib/easy_pool.h"
#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/render/graphics.h"
#include "engine/render/sdl_renderer.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"

namespace bench {

using Clock = std::chrono::steady_clock;

constexpr double kFrameBudget = 1.0 / 60;

// How a texture was made, so the bare program can make its own copy.
struct TextureRecipe {
    std::string file;  // a picture; else a text
    std::string text;
    engine::TextStyle style;
};

// One SDL call sequence of the engine's SDL backend, with its data already in
// SDL's form.
struct DrawOp {
    enum Kind { Clear, ClearRect, Geometry, FillRect, Copy } kind = Clear;
    SDL_Color color{};
    SDL_FRect rect{};
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const engine::Texture* texture = nullptr;
    std::optional<SDL_Rect> source;
};

inline DrawOp Op(DrawOp::Kind kind, SDL_Color color, SDL_FRect rect = {}) {
    DrawOp op;
    op.kind = kind;
    op.color = color;
    op.rect = rect;
    return op;
}

inline Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
inline SDL_Color ToSdl(engine::Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
inline SDL_FRect ToSdl(const engine::RectF& r) {
    return {r.x, r.y, r.w, r.h};
}

// The engine's offscreen SDL backend, passed through; while `recording` it
// also writes down each call it is given.
class RecordingRenderer : public engine::Renderer {
public:
    explicit RecordingRenderer(std::unique_ptr<engine::SdlRenderer> sdl) : sdl_(std::move(sdl)) {}
    bool recording = false;
    std::vector<DrawOp> ops;
    std::map<const engine::Texture*, TextureRecipe> recipes;
    SDL_Renderer* sdl() const { return sdl_->sdl(); }

    glm::ivec2 logicalSize() const override { return sdl_->logicalSize(); }
    void BeginFrame(engine::Color clear) override {
        if (recording) ops.push_back(Op(DrawOp::Clear, ToSdl(clear)));
        sdl_->BeginFrame(clear);
    }
    void ClearRect(const engine::RectF& rect, engine::Color color) override {
        if (recording) ops.push_back(Op(DrawOp::ClearRect, ToSdl(color), ToSdl(rect)));
        sdl_->ClearRect(rect, color);
    }
    void Draw(const engine::Mesh2D& mesh, const engine::Texture* texture) override {
        if (recording && !mesh.empty()) {
            DrawOp op = Op(DrawOp::Geometry, {});
            op.indices = mesh.indices;
            op.texture = texture;
            for (auto& v : mesh.vertices)
                op.vertices.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
            ops.push_back(std::move(op));
        }
        sdl_->Draw(mesh, texture);
    }
    void FillRect(const engine::RectF& rect, engine::Color color) override {
        if (recording) ops.push_back(Op(DrawOp::FillRect, ToSdl(color), ToSdl(rect)));
        sdl_->FillRect(rect, color);
    }
    void DrawTexture(const engine::Texture& texture, const engine::RectF& dest, engine::Color tint,
                     const std::optional<engine::RectF>& source) override {
        if (recording) {
            DrawOp op = Op(DrawOp::Copy, ToSdl(tint), ToSdl(dest));
            op.texture = &texture;
            if (source)
                op.source =
                    SDL_Rect{static_cast<int>(source->x), static_cast<int>(source->y),
                             static_cast<int>(std::ceil(source->w)), static_cast<int>(std::ceil(source->h))};
            ops.push_back(std::move(op));
        }
        sdl_->DrawTexture(texture, dest, tint, source);
    }
    void EndFrame() override { sdl_->EndFrame(); }
    std::shared_ptr<engine::Texture> LoadTexture(const std::filesystem::path& file) override {
        auto t = sdl_->LoadTexture(file);
        if (t) recipes[t.get()].file = file.string();
        return t;
    }
    std::shared_ptr<engine::Texture> RenderText(std::string_view utf8,
                                                const engine::TextStyle& style) override {
        auto t = sdl_->RenderText(utf8, style);
        if (t) recipes[t.get()] = {"", std::string(utf8), style};
        return t;
    }
    glm::ivec2 MeasureText(std::string_view utf8, const engine::TextStyle& style) override {
        return sdl_->MeasureText(utf8, style);
    }
    engine::Pixels Capture() override { return sdl_->Capture(); }

private:
    std::unique_ptr<engine::SdlRenderer> sdl_;
};

// Readies `ctx` as the game's headless runs are: the content folder, a
// 60 fps hand clock, the recording offscreen renderer (drawing only for
// screenshots), silent audio, the game content and its registries. Returns
// the renderer, or null with `error` set.
inline RecordingRenderer* OpenGame(engine::Context& ctx, const char* contentDir, const char* dataName,
                                   std::string& error) {
    using namespace engine;
    ctx.paths().content = contentDir;
    ctx.paths().persistentData = std::filesystem::temp_directory_path() / dataName;
    ctx.SetClock(std::make_unique<ManualClock>(kFrameBudget));
    auto sdl = SdlRenderer::Create(SdlOptions{});
    if (!sdl) {
        error = "no offscreen renderer";
        return nullptr;
    }
    auto recorder = std::make_unique<RecordingRenderer>(std::move(sdl));
    RecordingRenderer* renderer = recorder.get();
    Graphics::Current().Open(std::move(recorder));
    Graphics::Current().drawOnlyForScreenshots = true;
    AudioSystem::Current().SetBackend(MakeSilentAudioBackend());
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) {
        error = "the game content did not load";
        return nullptr;
    }
    if (auto* registry = Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    corelib::EasyPool::Initialize();
    return renderer;
}

// One drawn frame's calls and the making of their textures.
struct CapturedFrame {
    std::vector<DrawOp> ops;
    std::map<const engine::Texture*, TextureRecipe> recipes;
};

// The world as it stands drawn once through `renderer` and written down;
// with `shot` set, the same frame is also written to that PNG.
inline CapturedFrame CaptureFrame(RecordingRenderer& renderer, const char* shot) {
    auto& graphics = engine::Graphics::Current();
    graphics.drawOnlyForScreenshots = false;
    renderer.recording = true;
    graphics.Render();
    renderer.recording = false;
    CapturedFrame frame{std::move(renderer.ops), renderer.recipes};
    renderer.ops.clear();
    if (shot) {
        graphics.RequestScreenshot(shot);
        graphics.Render();
    }
    graphics.drawOnlyForScreenshots = true;
    return frame;
}

// The mean time of `body` over the benchmark's iterations.
template <class F>
double TimeLoop(benchmark::State& state, F&& body) {
    double total = 0;
    long iterations = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        body();
        total += std::chrono::duration<double>(Clock::now() - start).count();
        ++iterations;
    }
    return iterations ? total / static_cast<double>(iterations) : 0;
}

// No engine here: its own surface and renderer, its own textures made the
// same way, and the captured calls replayed. Returns the time of one replay
// and sets the counters "budget", "calls" and "triangles".
inline double ReplayBare(benchmark::State& state, const CapturedFrame& frame) {
    TTF_Init();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    std::map<const engine::Texture*, SDL_Texture*> textures;
    std::vector<TTF_Font*> fonts;
    for (auto& op : frame.ops) {
        if (!op.texture || textures.count(op.texture)) continue;
        auto recipe = frame.recipes.find(op.texture);
        SDL_Surface* pixels = nullptr;
        if (recipe == frame.recipes.end()) {
            state.SkipWithError("a texture of unknown making");
            break;
        }
        if (!recipe->second.file.empty()) {
            pixels = IMG_Load(recipe->second.file.c_str());
        } else {
            const auto& style = recipe->second.style;
            TTF_Font* font = TTF_OpenFont(style.bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                                     : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                          std::clamp(style.size, 4, 400));
            fonts.push_back(font);
            TTF_SetFontWrappedAlign(font, style.align == engine::TextAlignH::Center ? TTF_WRAPPED_ALIGN_CENTER
                                          : style.align == engine::TextAlignH::Right
                                              ? TTF_WRAPPED_ALIGN_RIGHT
                                              : TTF_WRAPPED_ALIGN_LEFT);
            pixels = TTF_RenderUTF8_Blended_Wrapped(font, recipe->second.text.c_str(),
                                                    SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, style.wrapWidth)));
        }
        SDL_Texture* texture = pixels ? SDL_CreateTextureFromSurface(r, pixels) : nullptr;
        if (pixels) SDL_FreeSurface(pixels);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures[op.texture] = texture;
    }
    double seconds = TimeLoop(state, [&] {
        for (auto& op : frame.ops) {
            const SDL_Color& c = op.color;
            switch (op.kind) {
                case DrawOp::Clear:
                    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
                    SDL_RenderClear(r);
                    break;
                case DrawOp::ClearRect:
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
                    SDL_RenderFillRectF(r, &op.rect);
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    break;
                case DrawOp::Geometry:
                    SDL_RenderGeometry(r, op.texture ? textures[op.texture] : nullptr, op.vertices.data(),
                                       static_cast<int>(op.vertices.size()), op.indices.data(),
                                       static_cast<int>(op.indices.size()));
                    break;
                case DrawOp::FillRect:
                    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
                    SDL_RenderFillRectF(r, &op.rect);
                    break;
                case DrawOp::Copy: {
                    SDL_Texture* texture = textures[op.texture];
                    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
                    SDL_SetTextureAlphaMod(texture, c.a);
                    SDL_RenderCopyF(r, texture, op.source ? &*op.source : nullptr, &op.rect);
                    break;
                }
            }
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(surface->pixels);
    });
    state.counters["budget"] = seconds / kFrameBudget;
    long triangles = 0;
    for (auto& op : frame.ops) triangles += static_cast<long>(op.indices.size() / 3);
    state.counters["calls"] = static_cast<double>(frame.ops.size());
    state.counters["triangles"] = static_cast<double>(triangles);
    for (auto& [key, texture] : textures)
        if (texture) SDL_DestroyTexture(texture);
    for (TTF_Font* font : fonts)
        if (font) TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    TTF_Quit();
    return seconds;
}

}  // namespace bench
