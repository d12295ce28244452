// A picture cameras draw into instead of the screen: a camera whose
// `targetTexture` is set draws its part of the world into it (before the
// screen's cameras, so UI images show this frame's picture), and an Image
// whose `renderTexture` is set shows it. The backend's texture is made on
// first use, cleared to transparent, and made again when the renderer it
// belonged to has closed. Its pixels can be read back as RGBA8 and encoded
// as PNG (the screenshots' encoder).
#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace engine {

class RenderTexture {
public:
    RenderTexture(int width, int height) : size_(width, height) {}

    int width() const { return size_.x; }
    int height() const { return size_.y; }
    glm::ivec2 size() const { return size_; }

    // The backend's texture on `r`, made on the first call; none when the
    // size is empty or the backend has no render targets.
    const Texture* Target(Renderer& r);
    // The texture on the open renderer (made when needed); none while closed.
    const Texture* Target();
    // The picture as drawn so far, top row first; empty while it has none.
    Pixels ReadPixels();

private:
    glm::ivec2 size_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
