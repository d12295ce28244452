// The fade overlay that hides the swap between the two trainings: a
// full-screen sheet of the deepest background colour that fades in, holds
// while the training manager pauses one training and plays the other, and
// fades out. The main game controller builds it once (StartController) and
// shows it whenever a switch begins; the animation's "done" event hides it
// again and lets the main base know it may show (showViewMain).
#pragma once
#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class VEvent;
}
namespace engine {
class Animator;
class Canvas;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class AnimEvents;

class ViewFade : public engine::Component {
public:
    engine::TemplateId viewID;
    varasset::VEvent* showViewMain = nullptr;

    static void Declare(engine::ComponentType<ViewFade>& type);

    // Builds the overlay once, hidden.
    void StartController();
    void Show();
    // The end of the fade ("done").
    void DoneShow();

    corelib::PrefabModule* view() const { return m_view.get(); }
    engine::Animator* animator() const { return m_animator.get(); }
    engine::Canvas* canvas() const { return m_canvas.get(); }

private:
    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Animator> m_animator;
    engine::WeakRef<engine::Canvas> m_canvas;
    engine::WeakRef<AnimEvents> m_animEvents;
};

}  // namespace game
