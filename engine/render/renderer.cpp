/*
 * Turns pixels into PNG bytes in memory and writes captured frames to disk. EncodePng wraps the
 * caller's pixels in an SDL surface and has SDL_image write through stream callbacks that grow a
 * string. The stream's state lives on EncodePng's stack, so the stream must be closed before that
 * function returns.
 */
#include "engine/render/renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// An SDL stream that appends what is written to a string.
struct StringStream {
    std::string* out;
    Sint64 at = 0;
};

Sint64 StreamSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<StringStream*>(rw->hidden.unknown.data1)->out->size());
}

Sint64 StreamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<StringStream*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->at : StreamSize(rw);
    // Only positions before the start are refused; after a seek past the end, the next write fills
    // the gap with zero bytes.
    if (base + offset < 0) return -1;
    s->at = base + offset;
    return s->at;
}

size_t StreamRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t StreamWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* s = static_cast<StringStream*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    size_t end = static_cast<size_t>(s->at) + n;
    // Writing 3 bytes at 4 into a 10-byte string overwrites bytes 4 to 6 and leaves its length
    // alone.
    if (s->out->size() < end) s->out->resize(end);
    s->out->replace(static_cast<size_t>(s->at), n, static_cast<const char*>(data), n);
    s->at = static_cast<Sint64>(end);
    return count;
}

int StreamClose(SDL_RWops* rw) {
    // Frees the SDL handle only; the string belongs to EncodePng.
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

Color Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // At width 10, pixel (3, 2) is number 23 and starts at byte 92.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::string EncodePng(const Pixels& img, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::string();
    };
    // The byte count must match the size exactly, because SDL reads the buffer by width and height
    // alone.
    if (img.width <= 0 || img.height <= 0 ||
        img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4)
        return fail("no pixels");
    // SDL only reads the pixels; the surface merely borrows them.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.rgba.data()), img.width, img.height, 32,
                                           img.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return fail(SDL_GetError());
    std::string png;
    StringStream stream{&png};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return fail(SDL_GetError());
    }
    rw->size = StreamSize;
    rw->seek = StreamSeek;
    rw->read = StreamRead;
    rw->write = StreamWrite;
    rw->close = StreamClose;
    rw->hidden.unknown.data1 = &stream;
    // The 1 makes SDL_image close the stream, which frees rw, so rw must not be touched
    // afterwards.
    bool ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    SDL_FreeSurface(s);
    if (!ok || png.empty()) return fail(IMG_GetError());
    return png;
}

bool Renderer::SavePng(const std::filesystem::path& file) {
    Pixels img = Capture();
    if (img.width == 0) return false;
    std::string error;
    std::string png = EncodePng(img, &error);
    // Either step may fill error, so the warning below covers both encoding and writing.
    if (!png.empty() && WriteFileAtomic(file, png, &error)) return true;
    LogWarning("Screenshot could not be written: " + file.string() + " (" + error + ")");
    return false;
}

}  // namespace engine
