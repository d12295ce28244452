/*
 * Each way to the texture passes through Target(Renderer&), so reading pixels before any drawing
 * creates the target too.
 */
#include "engine/render/render_texture.h"

#include "engine/render/graphics.h"

namespace engine {

const Texture* RenderTexture::Target(Renderer& r) {
    if (size_.x <= 0 || size_.y <= 0) return nullptr;
    // A failed creation leaves the pointer null, and the next call tries again.
    if (!texture_ || !texture_->alive()) texture_ = r.CreateTarget(size_);
    return texture_.get();
}

const Texture* RenderTexture::Target() {
    Renderer* r = Graphics::Current().renderer();
    return r ? Target(*r) : nullptr;
}

Pixels RenderTexture::ReadPixels() {
    Renderer* r = Graphics::Current().renderer();
    const Texture* t = r ? Target(*r) : nullptr;
    return t ? r->ReadTarget(*t) : Pixels{};
}

}  // namespace engine
