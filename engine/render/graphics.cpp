/*
 * Drives drawing for a run: it owns the renderer and, once per frame, paints the enabled cameras'
 * views and then the layers on top. Opening installs one step in the world's render phase, and
 * that step does nothing while no renderer is held. World and camera drawing walk the scene tree
 * through the same active-only helper, and a camera's triangles are gathered, sorted by depth and
 * sent as one mesh. Closing drops the cached textures and the renderer but keeps layers and the
 * installed step, so a later open resumes with them.
 */
#include "engine/render/graphics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/input.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_renderer.h"

namespace engine {

Graphics& Graphics::Current() {
    return Context::Current().Get<Graphics>();
}
namespace {

template <class F>
void ForEachActive(SceneObject& o, F& f) {
    // Returning here prunes the whole subtree: children of an inactive or destroyed object are not
    // visited, even if active themselves.
    if (!o.activeSelf() || o.destroyed()) return;
    f(o);
    for (auto& child : o.children()) ForEachActive(*child, f);
}

template <class F>
void ForEachActive(World& world, F&& f) {
    for (auto& root : world.roots()) ForEachActive(*root, f);
}

}  // namespace

Graphics::Graphics() = default;

bool Graphics::ShowMessage(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

Graphics::~Graphics() {
    Close();
}

bool Graphics::Open(const GraphicsOptions& options) {
    SdlOptions sdl;
    sdl.window = options.window;
    sdl.title = options.title;
    sdl.windowSize = options.windowSize;
    auto r = SdlRenderer::Create(sdl);
    if (!r) return false;
    // Kept because ownership moves into renderer_ on the next line; the pump below holds this bare
    // pointer, so Close unhooks the pump before it frees the renderer.
    SdlRenderer* raw = r.get();
    Open(std::unique_ptr<Renderer>(std::move(r)));
    if (raw->windowed()) {
        World* world = &Context::Current().world();
        Input::Current().SetPump([raw, world](Input& in) { raw->PumpEvents(in, *world); });
    }
    return true;
}

void Graphics::Open(std::unique_ptr<Renderer> renderer) {
    Close();
    renderer_ = std::move(renderer);
    Install();
}

void Graphics::Install() {
    // World ids start at 1, so 0 means not installed yet; reopening must not add a second step,
    // which would render twice a frame.
    if (system_) return;
    system_ = Context::Current().world().AddSystem(Phase::Render, [this] { Render(); });
}

void Graphics::Close() {
    if (!renderer_) return;
    if (Context::HasCurrent()) {
        if (auto* input = Context::Current().Find<Input>()) input->SetPump(nullptr);
    }
    textures_.clear();
    renderer_.reset();
}

int Graphics::AddLayer(int order, Layer draw) {
    layers_.push_back({nextLayer_, order, std::move(draw)});
    // Stable, so layers of equal order draw in the order they were added.
    std::stable_sort(layers_.begin(), layers_.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return nextLayer_++;
}

void Graphics::RemoveLayer(int id) {
    std::erase_if(layers_, [id](const LayerEntry& e) { return e.id == id; });
}

void Graphics::Render() {
    if (!renderer_ || (drawOnlyForScreenshots && screenshot_.empty())) return;
    Renderer& r = *renderer_;
    r.BeginFrame(background);
    DrawWorld(r);
    // Iterates over a copy, so a layer may add or remove layers while drawing; such changes show
    // from the next frame.
    auto layers = layers_;
    for (auto& l : layers) l.draw(r);
    if (!screenshot_.empty()) {
        // Taking the path out first makes the request one-shot, even when saving fails.
        auto file = std::exchange(screenshot_, {});
        if (r.SavePng(file)) LogInfo("Screenshot saved: " + file.string());
    }
    r.EndFrame();
    ++frames_;
}

void Graphics::DrawWorld(Renderer& r) {
    World& world = Context::Current().world();
    std::vector<Camera*> cameras;
    ForEachActive(world, [&](SceneObject& o) {
        for (auto* c : o.GetComponents<Camera>())
            if (c->enabled()) cameras.push_back(c);
    });
    // Pictures first, so what shows them this frame shows this frame's view.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
        bool pa = a->targetTexture != nullptr, pb = b->targetTexture != nullptr;
        // A textured camera of depth 5 thus goes before a screen camera of depth -1; depth decides
        // only within a group.
        return pa != pb ? pa : a->depth < b->depth;
    });
    for (Camera* cam : cameras) DrawCamera(r, *cam);
}

bool Graphics::RenderCamera(Camera& camera) {
    return renderer_ && DrawCamera(*renderer_, camera);
}

bool Graphics::DrawCamera(Renderer& r, Camera& cam) {
    const Texture* target = nullptr;
    if (cam.targetTexture) {
        target = cam.targetTexture->Target(r);
        if (!target) return false;
        r.SetTarget(target);
    }
    if (cam.clear == CameraClear::SolidColor) r.ClearRect(cam.PixelViewport(), cam.backgroundColor);
    World& world = Context::Current().world();
    CameraView view(cam);
    std::vector<DrawItem> items;
    ForEachActive(world, [&](SceneObject& o) {
        // The range test comes first because shifting a 32-bit value by a negative count or by 32
        // and more is undefined.
        if (o.layer < 0 || o.layer > 31 || !(cam.cullingMask & (1u << o.layer))) return;
        for (auto& c : o.components())
            if (auto* d = dynamic_cast<Drawable3D*>(c.get()); d && c->enabled()) d->Collect(view, items);
    });
    std::stable_sort(items.begin(), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    // One batch keeps the painter's order: triangles are drawn as listed.
    Mesh2D& batch = batch_;
    batch.Clear();
    for (auto& item : items) {
        // Indices count from each item's own first vertex: after an item of 4 vertices, the next
        // one's 0, 1, 2 become 4, 5, 6.
        int base = static_cast<int>(batch.vertices.size());
        batch.vertices.insert(batch.vertices.end(), item.mesh.vertices.begin(), item.mesh.vertices.end());
        for (int i : item.mesh.indices) batch.indices.push_back(base + i);
    }
    r.Draw(batch);
    // Back to the screen, or the cameras and layers that follow would draw into this texture.
    if (target) r.SetTarget(nullptr);
    return true;
}

std::shared_ptr<Texture> Graphics::LoadTexture(const std::filesystem::path& file) {
    if (!renderer_) return nullptr;
    auto key = file.string();
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    auto t = renderer_->LoadTexture(file);
    // A null result is cached too, so a file that failed is not tried again until Close empties
    // the cache.
    textures_[key] = t;
    return t;
}

}  // namespace engine
