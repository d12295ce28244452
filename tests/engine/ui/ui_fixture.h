// A fresh context with the offscreen renderer open and helpers that build
// small layouts in code, read the rendered frame back, and tap the screen.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/render/graphics.h"
#include "engine/render/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/game_test.h"

namespace testing_support {

class UiTest : public GameTest {
protected:
    UiTest() { EXPECT_TRUE(graphics().Open()); }

    engine::Graphics& graphics() { return ctx_.Get<engine::Graphics>(); }
    engine::Input& input() { return ctx_.Get<engine::Input>(); }

    engine::SceneObject& MakeCanvas(const std::string& name, int order = 0, bool raycaster = true) {
        auto& o = world().CreateObject(name);
        o.AddComponent<engine::Canvas>().sortingOrder = order;
        if (raycaster) o.AddComponent<engine::GraphicRaycaster>();
        return o;
    }
    // A rectangle given by its bottom-left corner and size in its parent (anchored bottom-left).
    engine::SceneObject& MakeImage(engine::SceneObject& parent, const std::string& name, glm::vec2 at,
                                   glm::vec2 size, engine::Color color) {
        auto& o = world().CreateObject(name, &parent);
        auto& rt = o.AddComponent<engine::RectTransform>();
        rt.Place({0, 0}, at, size);
        rt.pivot = {0, 0};
        o.AddComponent<engine::Image>().color = color;
        return o;
    }

    // Renders one frame and returns the colour at a screen point (y up).
    engine::Pixels Shot() {
        frame();
        return graphics().renderer()->Capture();
    }
    static engine::Color At(const engine::Pixels& img, float x, float y) {
        return img.At(static_cast<int>(x), static_cast<int>(960 - y));
    }
    void Click(glm::vec2 at) {
        input().InjectClick(at);
        frame();
    }
};

// Colours compared at the byte the renderer writes.
inline bool NearWithin(engine::Color a, engine::Color b, float tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}
inline bool Near(engine::Color a, engine::Color b) {
    return NearWithin(a, b, 0.02f);
}

}  // namespace testing_support

namespace engine {
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
}  // namespace engine
