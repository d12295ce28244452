#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/log.h"

namespace engine {

Color Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Renderer::SavePng(const std::filesystem::path& file) {
    Pixels img = Capture();
    if (img.width == 0) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.width, img.height, 32,
                                                        img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) LogWarning("Screenshot could not be written: " + file.string() + " (" + IMG_GetError() + ")");
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace engine
