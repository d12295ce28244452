// One offscreen 540x960 frame of 200 UI elements (100 images, 100 texts)
// drawn through the UI, against a bare SDL program in the same process on
// the same kind of software renderer that fills the same 100 rectangles and
// blits the same 100 text textures, the two timed in turns. The "ratio"
// counter is the UI's frame time over the bare one's.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/compare.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr int kPairs = 100;  // an image and a text each
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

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

// The bare program: its own software renderer on its own surface.
class BareSdl {
public:
    BareSdl() {
        TTF_Init();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        r_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        font_ = TTF_OpenFont(kFont, 20);
        cells_ = Cells();
        for (auto& c : cells_) {
            SDL_Surface* s =
                TTF_RenderUTF8_Blended_Wrapped(font_, c.label.c_str(), SDL_Color{255, 255, 255, 255}, 100);
            SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            texts_.push_back(
                {t,
                 {c.rect.x + (100 - s->w) / 2.0f, c.rect.y + (42 - s->h) / 2.0f, float(s->w), float(s->h)}});
            SDL_FreeSurface(s);
        }
    }
    ~BareSdl() {
        for (auto& t : texts_) SDL_DestroyTexture(t.first);
        TTF_CloseFont(font_);
        SDL_DestroyRenderer(r_);
        SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    void Frame() {
        SDL_SetRenderDrawColor(r_, 29, 34, 51, 255);
        SDL_RenderClear(r_);
        for (size_t i = 0; i < cells_.size(); ++i) {
            auto& c = cells_[i];
            SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
            SDL_RenderFillRectF(r_, &c.rect);
            SDL_SetTextureColorMod(texts_[i].first, 255, 255, 255);
            SDL_SetTextureAlphaMod(texts_[i].first, 255);
            SDL_RenderCopyF(r_, texts_[i].first, nullptr, &texts_[i].second);
        }
        SDL_RenderFlush(r_);
        benchmark::DoNotOptimize(surface_->pixels);
    }

private:
    SDL_Surface* surface_;
    SDL_Renderer* r_;
    TTF_Font* font_;
    std::vector<Cell> cells_;
    std::vector<std::pair<SDL_Texture*, SDL_FRect>> texts_;
};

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
    BareSdl bare;
    bench::Compare(
        state, "ratio", 1,
        [&] {
            graphics.Render();
            benchmark::DoNotOptimize(graphics.framesRendered());
        },
        [&] { bare.Frame(); });
}
BENCHMARK(BM_UiFrame);

}  // namespace

BENCHMARK_MAIN();
