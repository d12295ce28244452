// Cameras drawing into render textures: the picture gets the camera's view
// in the texture's own pixels and the screen does not, the pixels read back
// as drawn, a texture outlives a closed renderer by being made again, and
// the PNG encoder gives a file that decodes to the same pixels.
#include "engine/render/render_texture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/world_shape.h"
#include "support/game_test.h"

using namespace engine;

namespace {

const Color kRed = Color::Hex(0xe03030);
const Color kScreen = Color::Hex(0x1d2233);

bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f &&
           std::abs(a.a - b.a) < 0.02f;
}

class RenderTextureTest : public testing_support::GameTest {
protected:
    RenderTextureTest() {
        EXPECT_TRUE(graphics().Open());
        graphics().background = kScreen;
        auto& o = world().CreateObject("portrait camera");
        o.transform().localPosition = {0, 0, -10};
        camera = &o.AddComponent<Camera>();
        camera->projection = Projection::Orthographic;
        camera->orthographicSize = 1;  // 100 px tall: 50 px per unit
        camera->backgroundColor = Color::Clear();
        picture = std::make_shared<RenderTexture>(100, 100);
        camera->targetTexture = picture;
        // The upper right quarter of the picture.
        auto& q = world().CreateObject("quad");
        q.transform().localPosition = {0.5f, 0.5f, 0};
        q.AddComponent<WorldShape>().SetQuad({1, 1}, kRed);
    }
    Graphics& graphics() { return ctx_.Get<Graphics>(); }

    Camera* camera;
    std::shared_ptr<RenderTexture> picture;
};

TEST_F(RenderTextureTest, TheCameraDrawsIntoItsPictureAndNotOnTheScreen) {
    frame();
    Pixels px = picture->ReadPixels();
    ASSERT_EQ(px.width, 100);
    ASSERT_EQ(px.height, 100);
    EXPECT_PRED2(Near, px.At(75, 25), kRed);
    EXPECT_PRED2(Near, px.At(52, 48), kRed);
    EXPECT_PRED2(Near, px.At(47, 25), Color::Clear());  // the clear colour keeps its transparency
    EXPECT_PRED2(Near, px.At(75, 52), Color::Clear());
    Pixels screen = graphics().renderer()->Capture();
    ASSERT_EQ(screen.width, 540);
    EXPECT_PRED2(Near, screen.At(75, 25), kScreen);
    EXPECT_PRED2(Near, screen.At(270, 480), kScreen);
    // Screen points of a picture's camera are its pixels (y up).
    glm::vec3 p = camera->WorldToScreenPoint({0.5f, 0.5f, 0});
    EXPECT_NEAR(p.x, 75, 1e-3);
    EXPECT_NEAR(p.y, 75, 1e-3);
}

TEST_F(RenderTextureTest, RenderDrawsAtOnceEvenWhenNoFrameIsDrawn) {
    graphics().drawOnlyForScreenshots = true;
    frame();
    EXPECT_PRED2(Near, picture->ReadPixels().At(75, 25), Color::Clear());  // made on first use, empty
    EXPECT_TRUE(camera->Render());
    EXPECT_PRED2(Near, picture->ReadPixels().At(75, 25), kRed);
    // Without a picture that can be made, nothing is drawn.
    camera->targetTexture = std::make_shared<RenderTexture>(0, 0);
    EXPECT_FALSE(camera->Render());
}

TEST_F(RenderTextureTest, APictureIsMadeAgainOnANewRenderer) {
    frame();
    graphics().Close();
    EXPECT_TRUE(picture->ReadPixels().rgba.empty());
    EXPECT_FALSE(camera->Render());
    ASSERT_TRUE(graphics().Open());
    frame();
    EXPECT_PRED2(Near, picture->ReadPixels().At(75, 25), kRed);
}

TEST_F(RenderTextureTest, ThePngOfAPictureDecodesToItsPixels) {
    frame();
    Pixels px = picture->ReadPixels();
    std::string png = EncodePng(px);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
    ASSERT_NE(s, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 100);
    EXPECT_EQ(rgba->h, 100);
    auto* bytes = static_cast<const uint8_t*>(rgba->pixels);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = bytes + y * rgba->pitch + x * 4;
        return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    };
    EXPECT_PRED2(Near, pixel(75, 25), kRed);
    EXPECT_PRED2(Near, pixel(25, 75), Color::Clear());
    SDL_FreeSurface(rgba);
    std::string error;
    EXPECT_TRUE(EncodePng(Pixels{}, &error).empty());
    EXPECT_FALSE(error.empty());
}

}  // namespace
