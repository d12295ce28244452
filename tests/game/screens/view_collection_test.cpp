// The collection popup on the shipped templates: its tabs (tab 0 active at
// start, a click switching the look and refilling the list), its pooled list
// that scrolls by wheel and drag through the UI and makes only the rows in
// view (a thousand rows included), and its close returning at once.
#include "game/screens/view_collection.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/ui/graphic.h"
#include "game/screens/scroll_view_system.h"
#include "game/screens/tab_view.h"
#include "tests/game/screens/popup_fixture.h"
#include "varasset/vevent.h"

namespace {

class ViewCollectionTest : public testing_support::PopupTest {
protected:
    ~ViewCollectionTest() override { world().Clear(); }  // before the events below go
    game::ViewCollection& Build() {
        auto& c = Screen<game::ViewCollection>("Collection", [](game::ViewCollection& v) {
            v.tab = &v.gameObject().AddComponent<game::TabView>();
            v.scroll = &v.gameObject().AddComponent<game::ScrollViewSystem>();
        });
        c.tab.get()->event_onTabChange = &tabChanged;
        tabChanged.AddListener(this, "count", [this] { ++changes; });
        c.StartController();
        frame();
        return c;
    }
    // Every list item made so far, handed out or idle in the pool.
    int ItemsMade() {
        int n = 0;
        std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
            if (o.name() == "ItemCollection") ++n;
            for (auto& child : o.children()) walk(*child);
        };
        for (auto& root : world().roots()) walk(*root);
        return n;
    }
    std::vector<int> TabStates(game::TabView& tabs) {
        std::vector<int> states;
        for (auto& vs : tabs.lstTab) states.push_back(vs.get() ? vs.get()->state() : -1);
        return states;
    }
    static std::string RowName(corelib::PrefabModule* item) {
        auto* t = item ? item->GetElementT<engine::Text>("txt_name") : nullptr;
        return t ? t->text : "";
    }
    glm::vec2 WindowCentre(game::ViewCollection& c) {
        auto corners =
            c.itemContent()->gameObject().parent()->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    varasset::VEvent tabChanged;
    int changes = 0;
};

TEST_F(ViewCollectionTest, TabZeroIsActiveAtStartAndEveryTabRefillsTheList) {
    ASSERT_TRUE(loaded_);
    auto& c = Build();
    game::TabView& tabs = *c.tab.get();
    game::ScrollViewSystem& list = *c.scroll.get();
    EXPECT_EQ(tabs.activeIndex(), 0);
    EXPECT_EQ(TabStates(tabs), (std::vector<int>{0, 1, 1}));
    EXPECT_GE(list.count(), 8);
    EXPECT_LE(list.count(), 19);
    EXPECT_EQ(RowName(list.lstItem.front().get()), "#1");

    auto buttons = c.view()
                       ->GetElementT<corelib::PrefabModule>("categoryTab")
                       ->GetElementsT<engine::Button>("tabButton");
    ASSERT_TRUE(buttons && buttons->size() == 3);
    changes = 0;
    for (int round = 0; round < 20; ++round) {
        Tap((*buttons)[2]);
        EXPECT_GE(list.count(), 8);
        EXPECT_LE(list.count(), 19);
    }
    EXPECT_EQ(tabs.activeIndex(), 2);
    EXPECT_EQ(TabStates(tabs), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(changes, 1) << "clicking the active tab again changes no tab";
    EXPECT_LE(ItemsMade(), 19) << "the lists reuse the pool's items";
}

TEST_F(ViewCollectionTest, AThousandRowsMakeOnlyTheRowsInViewAndScrollByWheelAndDrag) {
    ASSERT_TRUE(loaded_);
    auto& c = Build();
    game::ScrollViewSystem& list = *c.scroll.get();
    int firstTab = list.count();
    list.StartComponent(1000, c.itemTemplate, c.itemContent()->transform());
    frame();
    auto* window = c.itemContent()->gameObject().parent()->GetComponent<engine::RectTransform>();
    float pitch = list.itemHeight + list.spacing;
    int fit = static_cast<int>(window->rect().h / pitch) + 1;
    const int bound = fit + 3;  // a part row at each end and one spare
    EXPECT_LE(static_cast<int>(list.lstItem.size()), bound);

    glm::vec2 centre = WindowCentre(c);
    // Down the list by wheel, then by drag, then all the way.
    input().InjectWheel(centre, -3);
    frame();
    EXPECT_FLOAT_EQ(list.scroll(), 3 * list.wheelStep);
    // The first tab's items came back to the pool and are the list's again.
    const int most = std::max(firstTab, bound);
    EXPECT_LE(ItemsMade(), most);
    input().Inject({engine::TapPhase::Down, centre});
    input().Inject({engine::TapPhase::Move, centre + glm::vec2(0, 150)});
    input().Inject({engine::TapPhase::Move, centre + glm::vec2(0, 300)});
    input().Inject({engine::TapPhase::Up, centre + glm::vec2(0, 300)});
    frame();
    EXPECT_FLOAT_EQ(list.scroll(), 3 * list.wheelStep + 300);
    EXPECT_LE(ItemsMade(), most);
    // Notch by notch to the end, each turn its own step through the UI (the
    // pool only grows, so one count at the end covers every step).
    for (int i = 0; i < 1200; ++i) input().InjectWheel(centre, -1);
    frame();
    EXPECT_LE(ItemsMade(), most);
    int made = ItemsMade();
    for (int i = 0; i < 40; ++i) input().InjectWheel(centre, 50);  // back to the top in big steps
    frame();
    EXPECT_FLOAT_EQ(list.scroll(), 0);
    EXPECT_EQ(RowName(list.lstItem.front().get()), "#1");
    for (int i = 0; i < 40; ++i) input().InjectWheel(centre, -50);
    frame();
    EXPECT_FLOAT_EQ(list.scroll(), list.maxScroll());
    EXPECT_EQ(RowName(list.lstItem.back().get()), "#1000");
    input().InjectWheel({20, 20}, 50);  // outside the window: the list stays
    frame();
    EXPECT_FLOAT_EQ(list.scroll(), list.maxScroll());
    EXPECT_EQ(ItemsMade(), made) << "scrolling a thousand rows made no new items";
    EXPECT_LE(static_cast<int>(list.lstItem.size()), bound);

    // The rows listed are the ones in order, each placed at its own height.
    for (size_t k = 0; k < list.lstItem.size(); ++k)
        EXPECT_EQ(RowName(list.lstItem[k].get()),
                  "#" + std::to_string(list.firstListed() + 1 + static_cast<int>(k)));
    EXPECT_EQ(Warnings(), 0);
}

// As in the game: built at scene start while hidden, filled when it shows.
TEST_F(ViewCollectionTest, AListFilledWhileHiddenFillsItsWindowWhenShown) {
    ASSERT_TRUE(loaded_);
    auto& c = Screen<game::ViewCollection>("Collection", [](game::ViewCollection& v) {
        v.tab = &v.gameObject().AddComponent<game::TabView>();
        v.scroll = &v.gameObject().AddComponent<game::ScrollViewSystem>();
    });
    engine::View* view = c.gameObject().GetComponent<engine::View>();
    view->Hide();
    frame();
    c.StartController();
    game::ScrollViewSystem& list = *c.scroll.get();
    list.StartComponent(19, c.itemTemplate, c.itemContent()->transform());
    engine::GameEvents::Current().Send("GE_Collection");
    auto* window = c.itemContent()->gameObject().parent()->GetComponent<engine::RectTransform>();
    int fit = static_cast<int>(window->rect().h / (list.itemHeight + list.spacing));
    EXPECT_GE(fit, 5);
    EXPECT_GE(static_cast<int>(list.lstItem.size()), fit)
        << "the rows that fit the window, in the first shown frame";
}

TEST_F(ViewCollectionTest, CloseReturnsToTheMainBaseAtOnce) {
    ASSERT_TRUE(loaded_);
    auto& c = Build();
    Tap(c.btnClose());
    EXPECT_EQ(Sent("GE_Mainbase"), 1);
    engine::GameEvents::Current().Send("GE_Collection");
    frame();
    Escape();
    EXPECT_EQ(Sent("GE_Mainbase"), 2) << "Escape closes it as the button does";
}

}  // namespace
