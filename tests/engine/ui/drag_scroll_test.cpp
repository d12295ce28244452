// Drags, the mouse wheel and masks: what a scrolling list stands on. A press
// that moves past the threshold becomes a drag of the list above the button
// pressed and never clicks that button; a small wobble still clicks; the
// wheel goes to the list under the pointer; a mask hides and shields what
// lies outside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_fixture.h"

using namespace engine;
using testing_support::Near;

namespace {

// Notes every drag and scroll call it hears.
class Dragged : public Component, public DragHandler, public ScrollHandler {
public:
    std::vector<std::string> calls;
    glm::vec2 moved{0};
    float wheel = 0;
    void OnBeginDrag(const PointerEvent&) override { calls.push_back("begin"); }
    void OnDrag(const PointerEvent& e) override {
        calls.push_back("drag");
        moved += e.delta;
    }
    void OnEndDrag(const PointerEvent&) override { calls.push_back("end"); }
    void OnScroll(const PointerEvent& e) override { wheel += e.wheel; }
};

class DragScroll : public testing_support::UiTest {
protected:
    DragScroll() {
        graphics().background = Color::Black();
        auto& canvas = MakeCanvas("canvas");
        auto& list = MakeImage(canvas, "list", {100, 100}, {300, 400}, Color::Hex(0x1b2340));
        dragged = &list.AddComponent<Dragged>();
        auto& item = MakeImage(list, "item", {0, 0}, {300, 100}, Color::White());
        button = &item.AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    void Press(std::vector<glm::vec2> path) {
        input().Inject({TapPhase::Down, path.front()});
        for (size_t i = 1; i < path.size(); ++i) input().Inject({TapPhase::Move, path[i]});
        input().Inject({TapPhase::Up, path.back()});
        frame();
    }
    Dragged* dragged = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

TEST_F(DragScroll, AMovePastTheThresholdDragsTheListAndNeverClicksTheItem) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> path;
        int clicks;
        std::vector<std::string> calls;
        glm::vec2 moved;
    } cases[] = {
        {"a wobble under the threshold is a click", {{150, 150}, {154, 156}, {152, 153}}, 1, {}, {0, 0}},
        {"a drag up the list",
         {{150, 150}, {150, 170}, {150, 230}},
         0,
         {"begin", "drag", "drag", "end"},
         {0, 80}},
        {"a drag ending off the list still ends",
         {{150, 150}, {150, 90}, {20, 20}},
         0,
         {"begin", "drag", "drag", "end"},
         {-130, -130}},
        {"a drag that starts between items", {{150, 350}, {150, 300}}, 0, {"begin", "drag", "end"}, {0, -50}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        dragged->calls.clear();
        dragged->moved = {0, 0};
        Press(c.path);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(dragged->calls, c.calls);
        EXPECT_EQ(dragged->moved, c.moved) << "the whole move, from where it went down";
        EXPECT_FALSE(button->pressed()) << "the press gave way to the drag";
    }
}

TEST_F(DragScroll, TheWheelReachesTheListUnderThePointerOnly) {
    input().InjectWheel({200, 200}, 1);  // over the item: the list above it scrolls
    input().InjectWheel({200, 400}, -3);
    input().InjectWheel({20, 20}, 5);  // off the list
    frame();
    EXPECT_FLOAT_EQ(dragged->wheel, -2);
    EXPECT_EQ(clicks, 0) << "a wheel turn presses nothing";
    EXPECT_FALSE(input().pointerDown());
}

TEST_F(DragScroll, AMaskHidesAndShieldsWhatLiesOutsideIt) {
    auto& canvas = MakeCanvas("masked", 1);
    auto& window = MakeImage(canvas, "window", {100, 600}, {200, 100}, Color::Hex(0x1b2340));
    window.AddComponent<RectMask>();
    // Half inside the window, half above it.
    auto& row = MakeImage(window, "row", {0, 50}, {200, 100}, Color::Hex(0xffd23f));
    int rowClicks = 0;
    row.AddComponent<Button>().onClick.AddListener([&] { ++rowClicks; });

    auto img = Shot();
    EXPECT_PRED2(Near, At(img, 200, 680), Color::Hex(0xffd23f)) << "inside the window";
    EXPECT_PRED2(Near, At(img, 200, 620), Color::Hex(0x1b2340)) << "the window itself";
    EXPECT_PRED2(Near, At(img, 200, 720), Color::Black()) << "outside: not drawn";
    Click({200, 720});
    EXPECT_EQ(rowClicks, 0) << "outside: takes no tap";
    Click({200, 680});
    EXPECT_EQ(rowClicks, 1);
}

}  // namespace
