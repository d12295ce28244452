// The windowed backend on SDL's dummy video driver (no display needed):
// letterboxed frames can be captured and saved, mouse and finger events turn
// into taps in the 540x960 space (y up), and closing the window asks the
// world to quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/graphics.h"
#include "engine/render/input.h"
#include "support/game_test.h"

using namespace engine;

namespace {

class Window : public testing_support::GameTest {
protected:
    Window() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        GraphicsOptions options;
        options.window = true;
        options.windowSize = {540, 960};
        opened_ = ctx_.Get<Graphics>().Open(options);
    }
    bool opened_;
};

TEST_F(Window, FramesAreCapturedAndSavedAsInTheOffscreenMode) {
    ASSERT_TRUE(opened_);
    auto& g = ctx_.Get<Graphics>();
    g.background = Color::Hex(0x336699);
    auto file = TempFolder() / "window.png";
    g.RequestScreenshot(file);
    frame();
    EXPECT_TRUE(std::filesystem::exists(file));
    auto px = g.renderer()->Capture();
    ASSERT_EQ(px.width, 540);
    EXPECT_NEAR(px.At(10, 10).b, 0x99 / 255.0f, 0.01);
}

TEST_F(Window, MouseAndFingerEventsBecomeTapsAndCloseAsksToQuit) {
    ASSERT_TRUE(opened_);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;  // a finger's mouse copy: dropped
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    frame();
    auto& taps = ctx_.Get<Input>().taps();
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps[0].phase, TapPhase::Down);
    EXPECT_EQ(taps[0].position, glm::vec2(100, 760));
    EXPECT_EQ(taps[1].phase, TapPhase::Up);
    EXPECT_GE(taps[2].pointer, 1);
    EXPECT_NEAR(taps[2].position.x, 270, 1);
    EXPECT_NEAR(taps[2].position.y, 720, 1);
    EXPECT_FALSE(world().quitRequested());
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    frame();
    EXPECT_TRUE(world().quitRequested());
}

}  // namespace
