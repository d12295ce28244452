// The tab strip: the "tabButton" buttons of a category module, one tab
// each, in template order. The active tab's visual state shows state 0, the
// others state 1; choosing another tab tells event_onTabChange. A click
// always reaches the screen's callback, even on the tab already active.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class VEvent;
}
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

class TabView : public engine::Component {
public:
    std::vector<engine::WeakRef<corelib::VisualState>> lstTab;
    varasset::VEvent* event_onTabChange = nullptr;

    // Wires the tabs of `categoryTab` and selects tab 0.
    void StartComponent(corelib::PrefabModule& categoryTab, std::function<void(int)> callBackTab = {});

    int activeIndex() const { return _currentIndex; }
    void activeIndex(int index);

private:
    void HandleClickTab(int index);
    void SetActiveTab();

    int _currentIndex = -1;
    std::function<void(int)> _callBackTab;
};

}  // namespace game
