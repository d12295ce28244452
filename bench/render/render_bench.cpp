// One offscreen 540x960 frame of 200 UI elements (100 images, 100 texts)
// drawn through the UI, against a bare SDL program in the same process on
// the same kind of software renderer that fills the same 100 rectangles and
// blits the same 100 text textures. The "ratio" counter of the UI run is its
// frame time over the bare one's.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr int kPairs = 100;  // an image and a text each
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
double g_bareSeconds = 0;

struct Cell {
    SDL_FRect rect;
    SDL_Color color;
    std::string label;
};

std::vector<Cell> Cells() {
    std::vector<Cell> cells;
    for (int i = 0; i < kPairs; ++i) {
        float x = 10.0f + (i % 5) * 105, y = 10.0f + (i / 5) * 47;
        Uint8 shade = static_cast<Uint8>(80 + (i * 37) % 160);
        cells.push_back({{x, y, 100, 42}, {shade, 120, 200, 255}, "Item " + std::to_string(i)});
    }
    return cells;
}

void BM_BareSdlFrame(benchmark::State& state) {
    TTF_Init();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    TTF_Font* font = TTF_OpenFont(kFont, 20);
    auto cells = Cells();
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> texts;
    for (auto& c : cells) {
        SDL_Surface* s =
            TTF_RenderUTF8_Blended_Wrapped(font, c.label.c_str(), SDL_Color{255, 255, 255, 255}, 100);
        SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        texts.push_back(
            {t, {c.rect.x + (100 - s->w) / 2.0f, c.rect.y + (42 - s->h) / 2.0f, float(s->w), float(s->h)}});
        SDL_FreeSurface(s);
    }
    double total = 0;
    long iterations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        SDL_SetRenderDrawColor(r, 29, 34, 51, 255);
        SDL_RenderClear(r);
        for (size_t i = 0; i < cells.size(); ++i) {
            auto& c = cells[i];
            SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(r, &c.rect);
            SDL_SetTextureColorMod(texts[i].first, 255, 255, 255);
            SDL_SetTextureAlphaMod(texts[i].first, 255);
            SDL_RenderCopyF(r, texts[i].first, nullptr, &texts[i].second);
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(surface->pixels);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
    }
    g_bareSeconds = total / static_cast<double>(iterations);
    for (auto& t : texts) SDL_DestroyTexture(t.first);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
    TTF_Quit();
}
BENCHMARK(BM_BareSdlFrame);

void BM_UiFrame(benchmark::State& state) {
    engine::Context ctx;
    auto& graphics = engine::Graphics::Current();
    if (!graphics.Open()) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    auto& canvas = ctx.world().CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    for (auto& c : Cells()) {
        // The same pixel rectangles, given in the UI's space (y up).
        auto& o = ctx.world().CreateObject(c.label, &canvas);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.Place({0, 0}, {c.rect.x, 960 - c.rect.y - c.rect.h}, {c.rect.w, c.rect.h});
        rt.pivot = {0, 0};
        o.AddComponent<engine::Image>().color = {c.color.r / 255.0f, c.color.g / 255.0f, c.color.b / 255.0f,
                                                 1};
        auto& label = ctx.world().CreateObject("label", &o);
        label.AddComponent<engine::RectTransform>().Stretch();
        auto& text = label.AddComponent<engine::Text>();
        text.text = c.label;
        text.fontSize = 20;
    }
    graphics.Render();  // text textures are made once, as in the bare program
    double total = 0;
    long iterations = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        graphics.Render();
        benchmark::DoNotOptimize(graphics.framesRendered());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++iterations;
    }
    if (g_bareSeconds > 0) state.counters["ratio"] = total / static_cast<double>(iterations) / g_bareSeconds;
}
BENCHMARK(BM_UiFrame);

}  // namespace

BENCHMARK_MAIN();
