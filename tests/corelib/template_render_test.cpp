// A template drawn offscreen lands where its authored layout says, in its
// authored colours: the UI fields bind, and the copy is really on screen.
#include "corelib/prefab_module.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "presentation_fixture.h"

namespace {

using presentation_test::PresentationTest;

bool Near(engine::Color a, engine::Color b) {
    const float tol = 0.02f;
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST_F(PresentationTest, ThePopupTemplateDrawsItsPanelAndButtonsInPlace) {
    auto& graphics = ctx_.Get<engine::Graphics>();
    ASSERT_TRUE(graphics.Open());
    auto& canvas = world().CreateObject("canvas");
    canvas.AddComponent<engine::Canvas>();
    ASSERT_NE(corelib::PrefabModule::Load("Popup - Confirm", &canvas.transform()), nullptr);
    frame();
    engine::Pixels shot = graphics.renderer()->Capture();
    // Screen points are y up; the capture's rows run from the top.
    auto at = [&shot](int x, int y) { return shot.At(x, 960 - y); };

    const engine::Color dimmed = {0x1d / 255.0f * 0.4f, 0x22 / 255.0f * 0.4f, 0x33 / 255.0f * 0.4f, 1};
    struct Case {
        int x, y;
        engine::Color expected;
        const char* what;
    };
    const Case cases[] = {
        {20, 100, dimmed, "the full-screen dim behind the popup"},
        {70, 600, engine::Color::Hex(0x24305a), "the panel, 440x300 in the middle"},
        {40, 480, dimmed, "just left of the panel"},
        {370, 410, engine::Color::Hex(0xffd23f), "Ok, right of centre below the title"},
        {170, 410, engine::Color::Hex(0x9fb3d9), "Cancel, left of centre"},
    };
    for (const auto& c : cases) {
        engine::Color got = at(c.x, c.y);
        EXPECT_TRUE(Near(got, c.expected))
            << c.what << " at " << c.x << "," << c.y << ": " << got.r << " " << got.g << " " << got.b;
    }
}

}  // namespace
