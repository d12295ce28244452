/*
 * Gives each tab button a handler that knows its index, and keeps one current index from which the
 * tabs' visual states are set. Clicks and activeIndex both change that index, but just clicks
 * reach the callback.
 */
#include "game/screens/tab_view.h"

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/ui/button.h"
#include "game/screens/screen_view.h"
#include "varasset/vevent.h"

namespace game {

void TabView::StartComponent(corelib::PrefabModule& categoryTab, std::function<void(int)> callBackTab) {
    // No tab matches -1, so the click invoked at the end counts as a change and also reports tab 0
    // to the callback.
    _currentIndex = -1;
    _callBackTab = std::move(callBackTab);
    lstTab.clear();
    auto buttons = categoryTab.GetElementsT<engine::Button>("tabButton");
    if (!buttons) return;
    for (size_t i = 0; i < buttons->size(); ++i) {
        engine::Button* button = (*buttons)[i];
        int index = static_cast<int>(i);
        screen::Wire(button, *this, [this, index] { HandleClickTab(index); });
        // A missing button still gets an empty entry, which keeps lstTab's positions equal to the
        // tab indices.
        lstTab.emplace_back(button ? button->gameObject().GetComponent<corelib::VisualState>() : nullptr);
    }
    if (!buttons->empty() && buttons->front()) buttons->front()->onClick.Invoke();
}

void TabView::activeIndex(int index) {
    if (index == _currentIndex) return;
    _currentIndex = index;
    SetActiveTab();
}

void TabView::HandleClickTab(int index) {
    if (index != _currentIndex) {
        _currentIndex = index;
        SetActiveTab();
    }
    if (_callBackTab) _callBackTab(index);
}

void TabView::SetActiveTab() {
    for (size_t i = 0; i < lstTab.size(); ++i)
        if (corelib::VisualState* vs = lstTab[i].get())
            vs->SetState(static_cast<int>(i) == _currentIndex ? 0 : 1);
    if (event_onTabChange) varasset::VUtils::SafeTrigger(event_onTabChange);
}

}  // namespace game
