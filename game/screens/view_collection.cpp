/*
 * Builds the collection popup and links its parts: a tab press reaches HandleClickTab through the
 * strip and refills the scroll list, while the close button and Escape both end in
 * HandleButtonCloseOnClick, which sends the main base event. StartController has to run first,
 * because it finds the item container the refill needs. A missing tab strip or list leaves out
 * that part only, and closing still works.
 */
#include "game/screens/view_collection.h"

#include "corelib/prefab_module.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/screens/game_events.h"
#include "game/screens/screen_view.h"
#include "game/screens/scroll_view_system.h"
#include "game/screens/tab_view.h"

namespace game {

void ViewCollection::Declare(engine::ComponentType<ViewCollection>& t) {
    t.Field("templateId", &ViewCollection::templateId)
        .Field("itemTemplate", &ViewCollection::itemTemplate)
        .Field("tab", &ViewCollection::tab)
        .Field("scroll", &ViewCollection::scroll);
}

void ViewCollection::StartController() {
    // A template that can't be built ends the setup here, before the button, the close handler or
    // the tabs are wired.
    corelib::PrefabModule* view = screen::Build(*this, view_, templateId.id);
    if (!view) return;
    corelib::PrefabModule* tabs = nullptr;
    view->GetElements(m_itemContent, "itemContent", m_btnClose, "btnClose", tabs, "categoryTab");
    screen::Wire(m_btnClose.get(), *this, [this] { HandleButtonCloseOnClick(); });
    // Escape does what the close button does.
    if (auto* v = gameObject().GetComponent<engine::View>())
        v->SetCloseHandler([this] { HandleButtonCloseOnClick(); });
    if (!tab.get()) engine::LogWarning("ViewCollection: no tab strip");
    if (TabView* strip = tab.get(); strip && tabs)
        strip->StartComponent(*tabs, [this](int i) { HandleClickTab(i); });
}

void ViewCollection::HandleClickTab(int) {
    // Every category shows placeholders for now.
    int n = engine::Random::Current().Range(8, 20);
    // Without the list or the container the press changes nothing.
    ScrollViewSystem* list = scroll.get();
    corelib::PrefabModule* content = m_itemContent.get();
    if (list && content) list->StartComponent(n, itemTemplate, content->transform());
}

void ViewCollection::OnUIViewStartShow() {
    if (ScrollViewSystem* list = scroll.get()) list->Relayout();
}

void ViewCollection::HandleButtonCloseOnClick() {
    engine::GameEvents::Current().Send(GE::Mainbase);
}

}  // namespace game
