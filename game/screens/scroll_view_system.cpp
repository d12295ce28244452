/*
 * Keeps a sliding run of pooled items in step with a scroll offset. lstItem holds the items of
 * consecutive rows starting at row first_, and Refresh restores that after a change of offset or
 * layout: it clamps the offset, works out the rows wanted, returns items at both ends, takes new
 * ones and places them. Drag and wheel input only alters the offset, through ScrollTo.
 * StartComponent must run first, since without a content rect Refresh lists nothing.
 */
#include "game/screens/scroll_view_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "corelib/easy_pool.h"
#include "corelib/prefab_module.h"
#include "engine/content/templates.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

void ScrollViewSystem::Declare(engine::ComponentType<ScrollViewSystem>& t) {
    t.Field("spacing", &ScrollViewSystem::spacing)
        .Field("wheelStep", &ScrollViewSystem::wheelStep)
        .Field("itemHeight", &ScrollViewSystem::itemHeight);
}

void ScrollViewSystem::StartComponent(int nItem, const engine::TemplateId& itemTemplate,
                                      engine::Transform& parent) {
    ReturnAll();
    template_ = itemTemplate;
    content_ = parent.gameObject().GetComponent<engine::RectTransform>();
    count_ = std::max(0, nItem);
    first_ = 0;
    offset_ = 0;
    dragging_ = false;
    if (!content_.get()) engine::LogWarning("ScrollViewSystem: the list's content has no rect transform");
    // The first row tells the rows' height when it is not set.
    if (itemHeight <= 0 && count_ > 0)
        if (corelib::PrefabModule* item = Take(0)) lstItem.push_back(item);
    // The window's height decides how many rows are real.
    engine::Canvas::ForceUpdateCanvases();
    // A row taken above to measure the height is already in lstItem as row 0 with first_ at 0, so
    // Refresh keeps it instead of taking a second one.
    Refresh();
}

// Keeps the scroll offset, apart from clamping. The canvases are updated first because Refresh
// reads the window's height: at height 0 and offset 0 it would list just rows 0 and 1.
void ScrollViewSystem::Relayout() {
    engine::Canvas::ForceUpdateCanvases();
    Refresh();
}

float ScrollViewSystem::maxScroll() const {
    engine::RectTransform* window = Window();
    float height = window ? window->rect().h : 0;
    // The last row has no spacing after it: 10 rows of height 92 with spacing 8 make 10 * 100 - 8
    // = 992, so a 400 high window scrolls up to 592.
    float total = count_ > 0 ? count_ * Pitch() - spacing : 0;
    return std::max(0.0f, total - height);
}

void ScrollViewSystem::ScrollTo(float offset) {
    offset_ = offset;
    Refresh();
}

engine::RectTransform* ScrollViewSystem::Window() const {
    engine::RectTransform* content = content_.get();
    engine::SceneObject* parent = content ? content->gameObject().parent() : nullptr;
    return parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
}

bool ScrollViewSystem::InWindow(glm::vec2 screen) const {
    engine::RectTransform* window = Window();
    return window && window->rect().Contains(window->ScreenToLocal(screen));
}

void ScrollViewSystem::Refresh() {
    engine::RectTransform* window = Window();
    // count_ and offset_ survive this early return, so a later Relayout can bring the rows back at
    // the same place.
    if (!window || count_ == 0 || itemHeight <= 0) return ReturnAll();
    offset_ = std::clamp(offset_, 0.0f, maxScroll());
    // The rows any part of which is in the window, and one more each side.
    int a = static_cast<int>(std::floor(offset_ / Pitch())) - 1;
    // With a pitch of 100, a window 400 high and an offset of 250, a is 2 - 1 = 1 and b is 6 + 1 =
    // 7, before both are cut to the rows that exist.
    int b = static_cast<int>(std::floor((offset_ + window->rect().h) / Pitch())) + 1;
    a = std::max(a, 0);
    b = std::min(b, count_ - 1);
    auto giveBack = [](engine::WeakRef<corelib::PrefabModule>& item) {
        if (corelib::PrefabModule* m = item.get()) corelib::EasyPool::Return(&m->gameObject());
    };
    // Rows that left the view go back first, so the rows coming in reuse them.
    while (!lstItem.empty() && (first_ < a || first_ > b)) {
        giveBack(lstItem.front());
        lstItem.erase(lstItem.begin());
        ++first_;
    }
    // After a jump past all listed rows nothing is left to extend, so the run starts afresh at a
    // and the last loop fills it downwards.
    if (lstItem.empty()) first_ = a;
    while (!lstItem.empty() && first_ + static_cast<int>(lstItem.size()) - 1 > b) {
        giveBack(lstItem.back());
        lstItem.pop_back();
    }
    while (first_ > a) {
        corelib::PrefabModule* item = Take(first_ - 1);
        // Without an item the run stays shorter but unbroken; going on would loop for ever, as
        // first_ would not move.
        if (!item) break;
        lstItem.insert(lstItem.begin(), item);
        --first_;
    }
    while (first_ + static_cast<int>(lstItem.size()) - 1 < b) {
        corelib::PrefabModule* item = Take(first_ + static_cast<int>(lstItem.size()));
        if (!item) break;
        lstItem.push_back(item);
    }
    for (size_t k = 0; k < lstItem.size(); ++k)
        if (corelib::PrefabModule* m = lstItem[k].get()) Place(*m, first_ + static_cast<int>(k));
}

void ScrollViewSystem::ReturnAll() {
    for (auto it = lstItem.rbegin(); it != lstItem.rend(); ++it)
        if (corelib::PrefabModule* m = it->get()) corelib::EasyPool::Return(&m->gameObject());
    lstItem.clear();
    first_ = 0;
}

corelib::PrefabModule* ScrollViewSystem::Take(int row) {
    engine::RectTransform* content = content_.get();
    if (!content || template_.empty()) return nullptr;
    engine::SceneObject* o = corelib::EasyPool::Get(template_, &content->transform());
    auto* item = o ? o->GetComponent<corelib::PrefabModule>() : nullptr;
    if (!item) {
        engine::LogWarning("ScrollViewSystem: no list item from template " + template_.id);
        if (o) corelib::EasyPool::Return(o);
        return nullptr;
    }
    // The first item taken sets the height for the whole list, since the pitch is the same for
    // each row.
    if (itemHeight <= 0)
        if (auto* rt = o->GetComponent<engine::RectTransform>()) itemHeight = rt->sizeDelta.y;
    // Set on every take, because a reused item still carries the number of its former row.
    if (auto* name = item->GetElementT<engine::Text>("txt_name")) name->text = "#" + std::to_string(row + 1);
    return item;
}

void ScrollViewSystem::Place(corelib::PrefabModule& item, int row) const {
    auto* rt = item.gameObject().GetComponent<engine::RectTransform>();
    if (!rt) return;
    rt->anchorMin = {0.5f, 1};
    rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    // The content rect stays still and the rows move: at offset 250 and pitch 100, row 3 lies at
    // 250 - 300 = -50, which is 50 below the content's top edge.
    rt->anchoredPosition = {0, offset_ - row * Pitch()};
}

void ScrollViewSystem::OnBeginDrag(const engine::PointerEvent& e) {
    // Decided once at the start, so a drag begun inside the window goes on scrolling when the
    // pointer leaves it.
    dragging_ = InWindow(e.position);
}

void ScrollViewSystem::OnDrag(const engine::PointerEvent& e) {
    // Dragging up shows the rows below.
    if (dragging_) ScrollTo(offset_ + e.delta.y);
}

void ScrollViewSystem::OnEndDrag(const engine::PointerEvent&) {
    dragging_ = false;
}

void ScrollViewSystem::OnScroll(const engine::PointerEvent& e) {
    if (InWindow(e.position)) ScrollTo(offset_ - e.wheel * wheelStep);
}

}  // namespace game
