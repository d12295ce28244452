// The presentation service of a run (one per Context: Graphics::Current()). Open
// picks the backend (a window, or offscreen for headless runs and tests) and
// hooks the render step into the frame loop's render phase: clear, every
// enabled camera with a target texture drawing into it, then every other
// enabled camera, each group in rising depth drawing the 3D world
// painter-style (farthest first), then the overlay layers (the UI canvases) in rising
// order, then any screenshot asked for, then present.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct GraphicsOptions {
    bool window = false;
    std::string title = "stickduel";
    glm::ivec2 windowSize{0, 0};  // 0: fit the display
};

class Camera;

class Graphics {
public:
    static Graphics& Current();

    Graphics();
    ~Graphics();

    // The logical screen every layer draws in.
    static glm::vec2 ScreenSize() { return {540.0f, 960.0f}; }

    bool Open(const GraphicsOptions& options = {});
    void Close();
    bool isOpen() const { return renderer_ != nullptr; }
    Renderer* renderer() const { return renderer_.get(); }
    // Tests and benchmarks may bring their own backend.
    void Open(std::unique_ptr<Renderer> renderer);

    Color background = Color::Hex(0x1d2233);

    using Layer = std::function<void(Renderer&)>;
    int AddLayer(int order, Layer draw);
    void RemoveLayer(int id);

    // When nobody watches (headless runs), only the frames a screenshot is
    // asked of are drawn; the others would cost a software render for nothing.
    bool drawOnlyForScreenshots = false;

    // Written after the next rendered frame.
    void RequestScreenshot(std::filesystem::path file) { screenshot_ = std::move(file); }
    // Renders one frame now (the render phase calls this every frame).
    void Render();
    int framesRendered() const { return frames_; }
    // Draws one camera's view now, outside the frame's render (a portrait
    // taken at the end of a frame); false with no renderer or no target.
    bool RenderCamera(Camera& camera);

    // Shows `text` in a message window of its own and waits until the player
    // closes it: a game that cannot start says why where its window would
    // have opened. False when no such window could be shown.
    static bool ShowMessage(const std::string& title, const std::string& text);

    // Pictures by file, loaded once per run; none while closed or unreadable.
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& file);

private:
    void Install();
    void DrawWorld(Renderer& r);
    bool DrawCamera(Renderer& r, Camera& camera);

    struct LayerEntry {
        int id;
        int order;
        Layer draw;
    };
    std::unique_ptr<Renderer> renderer_;
    std::vector<LayerEntry> layers_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::filesystem::path screenshot_;
    Mesh2D batch_;  // kept between cameras and frames: no allocation per frame
    int nextLayer_ = 1;
    int system_ = 0;
    int frames_ = 0;
};

}  // namespace engine
