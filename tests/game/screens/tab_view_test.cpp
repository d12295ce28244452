// The tab strip: tab 0 is chosen when it starts, the active tab's look is
// state 0 and the others' state 1, a change is announced once, and clicking
// the active tab again only calls the screen back.
#include "game/screens/tab_view.h"

#include <gtest/gtest.h>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/ui/button.h"
#include "support/game_test.h"
#include "varasset/vevent.h"

namespace {

// The strip and its module sit on separate objects, joined only when a test calls StartComponent,
// so a test can first look at the strip unstarted. Three counters keep the effects apart: changes
// counts the change event, calls records the indices passed to the screen's callback, and Looks()
// reads the state each tab shows.
class TabViewTest : public testing_support::GameTest {
protected:
    TabViewTest() {
        auto& category = world().CreateObject("categoryTab");
        module = &category.AddComponent<corelib::PrefabModule>();
        // One element holds all three buttons under a single name; their order in its component
        // list is the tab index. It is filled before the push_back below, which stores a copy, so
        // a button added to this local afterwards would not reach the module.
        corelib::ElementInfo tabs{"tabButton", {}};
        for (int i = 0; i < 3; ++i) {
            auto& o = world().CreateObject("tab" + std::to_string(i), &category);
            buttons.push_back(&o.AddComponent<engine::Button>());
            auto& vs = o.AddComponent<corelib::VisualState>();
            // Position in this list is the state number: 0 is active, 1 is inactive.
            vs.stateNames = {"active", "inactive"};
            looks.push_back(&vs);
            tabs.component.emplace_back(buttons.back());
        }
        module->lstElement.push_back(tabs);
        tabView = &world().CreateObject("tabs").AddComponent<game::TabView>();
        tabView->event_onTabChange = &changed;
        changed.AddListener(varasset::Listener("count", [this] { ++changes; }));
    }
    std::vector<int> Looks() const {
        std::vector<int> out;
        for (auto* vs : looks) out.push_back(vs->state());
        return out;
    }

    corelib::PrefabModule* module = nullptr;
    std::vector<engine::Button*> buttons;
    std::vector<corelib::VisualState*> looks;
    game::TabView* tabView = nullptr;
    varasset::VEvent changed;
    int changes = 0;
    std::vector<int> calls;
};

TEST_F(TabViewTest, StartingSelectsTheFirstTabAndOnlyAChangeIsAnnounced) {
    // Before the start no tab is chosen, so choosing tab 0 counts as a change from -1 and is
    // announced.
    EXPECT_EQ(tabView->activeIndex(), -1);
    tabView->StartComponent(*module, [this](int i) { calls.push_back(i); });
    EXPECT_EQ(tabView->activeIndex(), 0);
    EXPECT_EQ(tabView->lstTab.size(), 3u);
    EXPECT_EQ(Looks(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(calls, std::vector<int>{0});

    buttons[2]->onClick.Invoke();
    EXPECT_EQ(tabView->activeIndex(), 2);
    EXPECT_EQ(Looks(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(changes, 2);

    // Tab 0 is inactive here, so another styling pass would put it back to 1 and the looks would
    // read {1, 1, 0}.
    looks[0]->SetState(0);  // a look changed behind the strip's back stays so: no new pass
    buttons[2]->onClick.Invoke();
    EXPECT_EQ(changes, 2) << "the active tab clicked again";
    EXPECT_EQ(Looks(), (std::vector<int>{0, 1, 0}));
    // The 0 comes from the start, the first 2 from the click that changed the tab, the second 2
    // from the repeated click.
    EXPECT_EQ(calls, (std::vector<int>{0, 2, 2})) << "the screen hears every click";

    // A real change restyles every tab, so the look forced on tab 0 above goes back to 1 as well.
    tabView->activeIndex(1);
    EXPECT_EQ(Looks(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(changes, 3);
    tabView->activeIndex(1);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(calls.size(), 3u) << "setting the index is not a click";
}

TEST_F(TabViewTest, StartingAgainWiresEachTabOnce) {
    tabView->StartComponent(*module, [this](int i) { calls.push_back(i); });
    // The second callback adds 10 to tell the two apart: a click on tab 1 gives 11 from it, where
    // the first would give 1 and a double wiring 11 twice.
    tabView->StartComponent(*module, [this](int i) { calls.push_back(10 + i); });
    // Drops whatever the two starts recorded, leaving only the click.
    calls.clear();
    buttons[1]->onClick.Invoke();
    EXPECT_EQ(calls, std::vector<int>{11});
    EXPECT_EQ(tabView->lstTab.size(), 3u);
}

}  // namespace
