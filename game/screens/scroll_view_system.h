// A pooled list: `count` rows of one item template, stacked from the top of
// a content rect inside a masked window (the content's parent), scrolled by
// dragging inside the window and by the mouse wheel over it. Only the rows
// in view and one more at each end are real objects, taken from the object
// pool and handed back as they scroll out, so a list of a thousand rows
// makes no more items than fit in the window plus a few. Each row's item
// shows its number in its "txt_name" text.
#pragma once
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class ScrollViewSystem : public engine::Component, public engine::DragHandler, public engine::ScrollHandler {
public:
    // The rows in view, top first (the first is row firstListed()).
    std::vector<engine::WeakRef<corelib::PrefabModule>> lstItem;
    float spacing = 8;     // between rows
    float wheelStep = 72;  // pixels a wheel notch scrolls
    float itemHeight = 0;  // 0: the item template's own height

    static void Declare(engine::ComponentType<ScrollViewSystem>& t);

    // Hands every listed item back to the pool (last first), then lists
    // `nItem` rows of `itemTemplate` under `parent`, scrolled to the top.
    void StartComponent(int nItem, const engine::TemplateId& itemTemplate, engine::Transform& parent);

    int count() const { return count_; }
    int firstListed() const { return first_; }
    float scroll() const { return offset_; }
    float maxScroll() const;
    // Scrolls to `offset` pixels from the top (clamped) and updates the rows.
    void ScrollTo(float offset);
    // Makes the rows again for the window as it is laid out now: a list
    // filled while its screen was hidden had no window height yet.
    void Relayout();

    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    void OnScroll(const engine::PointerEvent& e) override;

private:
    engine::RectTransform* Window() const;
    bool InWindow(glm::vec2 screen) const;
    float Pitch() const { return itemHeight + spacing; }
    void Refresh();
    void ReturnAll();
    corelib::PrefabModule* Take(int row);
    void Place(corelib::PrefabModule& item, int row) const;

    engine::TemplateId template_;
    engine::WeakRef<engine::RectTransform> content_;
    int count_ = 0;
    int first_ = 0;
    float offset_ = 0;
    bool dragging_ = false;
};

}  // namespace game
