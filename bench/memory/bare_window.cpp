// The memory floor of a windowed game: a bare SDL program that opens its
// window the way the game opens its own (540x960 in logical pixels, shrunk to
// fit the display, the same flags, the same renderer choice and logical
// size), then clears and presents for N frames at 60 frames a second, the
// pace the game keeps. run-memory.sh compares the game's peak RSS to this.
// With --draw each frame also makes the kinds of SDL calls the game's frames
// make (rectangles, a texture copied tinted, coloured and textured triangle
// lists), so the driver loads the drawing paths a game needs as well.
//   bare_window [--draw] [FRAMES]   (300 frames unless given)
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    bool draw = argc > 1 && std::strcmp(argv[1], "--draw") == 0;
    long frames = argc > 1 + draw ? std::atol(argv[1 + draw]) : 300;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: no video: %s\n", SDL_GetError());
        return 1;
    }
    int w = 540, h = 960;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        float fit = std::min(1.0f, 0.92f * usable.h / h);
        w = static_cast<int>(w * fit);
        h = static_cast<int>(h * fit);
    }
    SDL_Window* window = SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "bare_window: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "bare_window: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_RenderSetLogicalSize(renderer, 540, 960);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (pixels) SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 255, 255, 255, 200));
    SDL_Texture* texture = pixels ? SDL_CreateTextureFromSurface(renderer, pixels) : nullptr;
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(pixels);
    const SDL_Vertex triangle[3] = {
        {{100, 700}, {200, 80, 80, 255}, {0, 0}},
        {{440, 700}, {80, 200, 80, 255}, {1, 0}},
        {{270, 900}, {80, 80, 200, 160}, {0.5f, 1}},
    };
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::printf("bare_window: video driver %s, renderer %s, window %dx%d\n", SDL_GetCurrentVideoDriver(),
                info.name, w, h);
    for (long frame = 0; frame < frames; ++frame) {
        Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetRenderDrawColor(renderer, 36, 48, 90, 255);
        SDL_RenderClear(renderer);
        if (draw) {
            SDL_SetRenderDrawColor(renderer, 255, 210, 60, 200);
            SDL_FRect bar{24, 24, 492, 72};
            SDL_RenderFillRectF(renderer, &bar);
            SDL_SetTextureColorMod(texture, 200, 220, 255);
            SDL_FRect card{135, 200, 270, 270};
            SDL_RenderCopyF(renderer, texture, nullptr, &card);
            SDL_RenderGeometry(renderer, nullptr, triangle, 3, nullptr, 0);
            SDL_RenderGeometry(renderer, texture, triangle, 3, nullptr, 0);
        }
        SDL_RenderPresent(renderer);
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
