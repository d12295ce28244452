// The collection popup of the main base: a strip of category tabs over a
// scrolling list of items (placeholders for now: every tab shows a fresh
// list of 8 to 19 of them). Built once by the main game controller; the main
// base's collection button shows it through the navigation graph, and its
// close button returns to the main base at once ("GE_Mainbase").
#pragma once
#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/view.h"

namespace engine {
class Button;
}
namespace corelib {
class PrefabModule;
}

namespace game {

class ScrollViewSystem;
class TabView;

class ViewCollection : public engine::Component, public engine::ViewListener {
public:
    engine::TemplateId templateId{"Screen - Collection"};
    engine::TemplateId itemTemplate{"Item - Collection"};  // one row of the list
    engine::WeakRef<TabView> tab;
    engine::WeakRef<ScrollViewSystem> scroll;

    static void Declare(engine::ComponentType<ViewCollection>& t);

    void StartController();
    void HandleClickTab(int index);
    void HandleButtonCloseOnClick();
    // The list was filled while the popup was hidden: it fills its window now.
    void OnUIViewStartShow() override;

    corelib::PrefabModule* view() const { return view_.get(); }
    corelib::PrefabModule* itemContent() const { return m_itemContent.get(); }
    engine::Button* btnClose() const { return m_btnClose.get(); }

private:
    engine::WeakRef<corelib::PrefabModule> view_;
    engine::WeakRef<corelib::PrefabModule> m_itemContent;
    engine::WeakRef<engine::Button> m_btnClose;
};

}  // namespace game
