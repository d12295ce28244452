// The SDL2 backend: a resizable window letterboxed to the logical 540x960
// (SDL_RenderSetLogicalSize), or an offscreen software surface of exactly the
// logical size that needs no display at all. Texts are drawn with SDL2_ttf
// (the DejaVu fonts), pictures loaded and screenshots written with SDL2_image.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct _TTF_Font;

namespace engine {

class Input;
class World;

struct SdlOptions {
    bool window = false;  // false: offscreen, headless
    std::string title = "stickduel";
    glm::ivec2 logicalSize{540, 960};
    glm::ivec2 windowSize{0, 0};  // 0: the logical size, shrunk to fit the display
    std::filesystem::path fontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path fontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

class SdlRenderer : public Renderer {
public:
    // None (and an error line) when SDL cannot give what was asked.
    static std::unique_ptr<SdlRenderer> Create(const SdlOptions& options);
    ~SdlRenderer() override;

    glm::ivec2 logicalSize() const override { return logical_; }
    void BeginFrame(Color clear) override;
    void ClearRect(const RectF& rect, Color color) override;
    void Draw(const Mesh2D& mesh, const Texture* texture) override;
    void FillRect(const RectF& rect, Color color) override;
    void DrawTexture(const Texture& texture, const RectF& dest, Color tint,
                     const std::optional<RectF>& source) override;
    void EndFrame() override;
    void SetClip(const std::optional<RectF>& rect) override;
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& file) override;
    std::shared_ptr<Texture> RenderText(std::string_view utf8, const TextStyle& style) override;
    glm::ivec2 MeasureText(std::string_view utf8, const TextStyle& style) override;
    Pixels Capture() override;
    std::shared_ptr<Texture> CreateTarget(glm::ivec2 size) override;
    void SetTarget(const Texture* target) override;
    Pixels ReadTarget(const Texture& target) override;
    std::shared_ptr<Texture> CreateTexture(const Pixels& pixels) override;

    // Window events: mouse and touch become taps, a close request asks the world to quit.
    void PumpEvents(Input& input, World& world);
    bool windowed() const { return window_ != nullptr; }
    SDL_Renderer* sdl() const { return renderer_; }

private:
    SdlRenderer() = default;
    _TTF_Font* Font(int size, bool bold);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    glm::ivec2 logical_{540, 960};
    SdlOptions options_;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<char> scratch_;
    bool ttf_ = false;
    bool video_ = false;
};

}  // namespace engine
