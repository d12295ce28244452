#include "game/screens/view_fade.h"

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "game/screens/screen_view.h"
#include "game/training/anim_events.h"
#include "varasset/vevent.h"

namespace game {

void ViewFade::Declare(engine::ComponentType<ViewFade>& type) {
    type.Field("viewID", &ViewFade::viewID).Field("showViewMain", &ViewFade::showViewMain);
}

void ViewFade::StartController() {
    if (corelib::PrefabModule* view = screen::Build(*this, m_view, viewID.id)) {
        m_animator = view->GetElementT<engine::Animator>("animator");
        m_animEvents = view->GetElementT<AnimEvents>("event");
    }
    if (engine::Animator* a = m_animator.get()) a->StopPlayback();
    // The sheet never takes taps (the template's image is no raycast
    // target): it stays up about a second, longer than the game may hold the
    // player's input, and the trainings' own tap areas already follow the
    // switch (the old one's counts until it pauses, the new one's once it
    // plays; in between no training runs to take a tap).
    m_canvas = gameObject().GetComponent<engine::Canvas>();
    if (engine::Canvas* c = m_canvas.get()) c->SetEnabled(false);
    if (AnimEvents* events = m_animEvents.get()) {
        events->RemoveAllAction("done");
        events->AddActionEvent("done", varasset::Listener::Of<&ViewFade::DoneShow>(this), true);
    }
}

void ViewFade::Show() {
    if (engine::Canvas* c = m_canvas.get()) c->SetEnabled(true);
    // The fade runs on game time, as the manager's waits do, so the sheet is
    // opaque over the whole swap whatever the time scale.
    if (engine::Animator* a = m_animator.get()) a->Play("Fade");
}

void ViewFade::DoneShow() {
    if (engine::Canvas* c = m_canvas.get()) c->SetEnabled(false);
    if (engine::Animator* a = m_animator.get()) a->StopPlayback();
    if (showViewMain) varasset::VUtils::SafeTrigger(showViewMain);
}

}  // namespace game
