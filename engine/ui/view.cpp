/*
 * Runs a view through Hidden, Showing, Shown and Hiding, and keeps a by-name registry of views
 * that can also close the topmost one on a key. Show and Hide set the state, report the start and
 * hand over to Animate, whose end calls FinishShow or FinishHide to settle the canvas and tap
 * blocking and report the finish. One progress value from 0 to 1 drives every animation, so a
 * reversed one carries on from where it stood. Listeners may call Show or Hide from inside a
 * report, so the state is set before reporting and checked again after a start.
 */
#include "engine/ui/view.h"

#include <algorithm>
#include <exception>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/render/input.h"
#include "engine/ui/canvas.h"

namespace engine {

Views& Views::Current() {
    return Context::Current().Get<Views>();
}

Views::~Views() {
    // The context tears its slots down in reverse order of making; the input may be gone.
    if (keyHandler_ && Context::HasCurrent())
        if (auto* input = Context::Current().Find<Input>()) input->RemoveKeyHandler(keyHandler_);
}

// Climbs to the first canvas that overrides sorting, or else to the outermost one, the same canvas
// whose order places the view when the UI is laid out. A canvas of order 3 under a root of order
// 10 answers 10, or 3 if it overrides.
int View::sortingOrder() const {
    Canvas* sorting = nullptr;
    for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
        Canvas* c = o->GetComponent<Canvas>();
        if (!c) continue;
        sorting = c;
        if (c->overrideSorting) break;
    }
    return sorting ? sorting->sortingOrder : 0;
}

Canvas& View::canvas() {
    if (auto* c = gameObject().GetComponent<Canvas>()) return *c;
    // Graphics take taps only through a raycaster on their nearest canvas, so
    // the canvas the view draws on comes with one (unless the screen brought
    // its own, which it may switch off).
    if (!gameObject().GetComponent<GraphicRaycaster>()) gameObject().AddComponent<GraphicRaycaster>();
    return gameObject().AddComponent<Canvas>();
}

CanvasGroup& View::group() {
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) return *g;
    return gameObject().AddComponent<CanvasGroup>();
}

void View::Awake() {
    // The name is fixed here: later changes to viewName or to the object's name do not reach the
    // registry or the log lines.
    registered_ = viewName.empty() ? gameObject().name() : viewName;
    Views::Current().Register(*this, registered_);
    // The starting state is set directly, with no animation and no reports to listeners.
    progress_ = startShown ? 1.0f : 0.0f;
    state_ = startShown ? ViewState::Shown : ViewState::Hidden;
    canvas().SetEnabled(startShown);
    group().alpha = progress_;
}

void View::OnDestroy() {
    // The tween's callbacks capture this, so it must not outlive the view.
    tween_.Kill();
    if (auto* views = Context::Current().Find<Views>()) views->Unregister(*this);
}

void View::Report(Moment m) {
    // A listener that throws is logged and the remaining ones still hear the moment; the view's
    // own events come after all listeners.
    auto safely = [this](auto&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogError("View " + registered_ + " callback failed: " + e.what());
        }
    };
    for (auto& c : gameObject().components()) {
        auto* l = dynamic_cast<ViewListener*>(c.get());
        if (!l) continue;
        safely([&] {
            switch (m) {
                case Moment::StartShow:
                    l->OnUIViewStartShow();
                    break;
                case Moment::FinishShow:
                    l->OnUIViewFinishShow();
                    break;
                case Moment::StartHide:
                    l->OnUIViewStartHide();
                    break;
                case Moment::FinishHide:
                    l->OnUIViewFinishHide();
                    break;
            }
        });
    }
    switch (m) {
        case Moment::StartShow:
            onStartShow.Invoke();
            break;
        case Moment::FinishShow:
            onFinishShow.Invoke();
            break;
        case Moment::StartHide:
            onStartHide.Invoke();
            break;
        case Moment::FinishHide:
            onFinishHide.Invoke();
            break;
    }
}

void View::Show() {
    switch (state_) {
        case ViewState::Showing:
            return;
        case ViewState::Shown:
            // Showing a view already shown still reports both moments, so a caller waiting for the
            // finish is answered.
            Report(Moment::StartShow);
            Report(Moment::FinishShow);
            return;
        case ViewState::Hiding:
            tween_.Kill();
            break;
        case ViewState::Hidden:
            break;
    }
    state_ = ViewState::Showing;
    canvas().SetEnabled(true);
    auto enableRaycasters = [](SceneObject& o) {
        for (auto* r : o.GetComponents<GraphicRaycaster>()) r->SetEnabled(true);
    };
    // Turns raycasters back on for this object and its direct children only; deeper ones keep
    // their setting.
    enableRaycasters(gameObject());
    for (auto& child : gameObject().children()) enableRaycasters(*child);
    // No taps reach the view while it moves; FinishShow lets them through again.
    group().blocksRaycasts = false;
    Report(Moment::StartShow);
    if (state_ != ViewState::Showing) return;  // a listener hid it again
    Animate(1.0f, showDuration, true);
}

void View::Hide() {
    switch (state_) {
        case ViewState::Hidden:
        case ViewState::Hiding:
            return;
        case ViewState::Showing:
            tween_.Kill();
            break;
        case ViewState::Shown:
            break;
    }
    state_ = ViewState::Hiding;
    group().blocksRaycasts = false;
    Report(Moment::StartHide);
    // A listener that showed the view again has already started the opposite animation, which this
    // one must not replace.
    if (state_ != ViewState::Hiding) return;
    Animate(0.0f, hideDuration, false);
}

void View::Animate(float to, float duration, bool showing) {
    auto apply = [this](float v) {
        progress_ = v;
        group().alpha = v;
        // Pop grows with the progress: scale 0.9 at 0, 0.95 at 0.5 and full size at 1.
        if (animation == ViewAnimation::Pop)
            transform().localScale = glm::vec3(0.9f + 0.1f * v, 0.9f + 0.1f * v, 1.0f);
    };
    // Only the distance left takes time: showing again from progress 0.25 with a duration of 0.4
    // takes 0.4 * 0.75 = 0.3.
    float d = duration * std::abs(to - progress_);
    // With nothing to animate, the finish is reported before Show or Hide returns.
    if (animation == ViewAnimation::None || d <= 0) {
        apply(to);
        showing ? FinishShow() : FinishHide();
        return;
    }
    tween_ = Tween::To([this] { return progress_; }, apply, to, d)
                 .SetEase(showing ? Ease::OutCubic : Ease::InQuad)
                 .SetUnscaled()
                 .SetTarget(this)
                 .OnComplete([this, showing] { showing ? FinishShow() : FinishHide(); });
}

void View::FinishShow() {
    // Set before the report, so a listener that calls Hide from it finds a shown view and hides
    // it.
    state_ = ViewState::Shown;
    group().blocksRaycasts = true;
    Report(Moment::FinishShow);
}

void View::FinishHide() {
    state_ = ViewState::Hidden;
    // A disabled canvas drops out of the UI's layout, so a hidden view is neither drawn nor
    // tapped.
    canvas().SetEnabled(false);
    Report(Moment::FinishHide);
}

bool Views::Register(View& view, const std::string& name) {
    // Entries of destroyed views go first, which frees their names for new ones.
    std::erase_if(views_, [](auto& e) { return !e.second; });
    if (Find(name)) {
        LogWarning("Two views are named " + name + "; the first one is used");
        return false;
    }
    views_.emplace_back(name, WeakRef<View>(&view));
    return true;
}

void Views::Unregister(View& view) {
    std::erase_if(views_, [&](auto& e) { return !e.second || e.second.get() == &view; });
}

View* Views::Find(std::string_view name) const {
    for (auto& [n, v] : views_)
        if (n == name && v) return v.get();
    return nullptr;
}

View* Views::TopmostClosable() const {
    View* top = nullptr;
    int topOrder = 0;
    for (auto& [n, ref] : views_) {
        View* v = ref.get();
        if (!v || !v->closable()) continue;
        // A view on its way out no longer counts, so another close request can reach the one
        // beneath it.
        if (v->state() != ViewState::Shown && v->state() != ViewState::Showing) continue;
        int order = v->sortingOrder();
        // At equal orders the view registered later wins, as its entry comes later in the list.
        if (!top || order >= topOrder) {
            top = v;
            topOrder = order;
        }
    }
    return top;
}

bool Views::CloseTopmost() {
    View* top = TopmostClosable();
    // False tells the caller that nothing was there to close.
    if (!top) return false;
    auto handler = top->closeHandler_;  // the handler may replace itself
    handler();
    return true;
}

void Views::CloseOnKey(std::string key) {
    closeKey_ = std::move(key);
    // One key handler is enough: it reads closeKey_ at each press, so a later call only swaps the
    // key.
    if (keyHandler_) return;
    keyHandler_ = Input::Current().AddKeyHandler([this](const std::string& pressed) {
        if (pressed == closeKey_) CloseTopmost();
    });
}

std::vector<std::string> Views::names() const {
    std::vector<std::string> out;
    for (auto& [n, v] : views_)
        if (v) out.push_back(n);
    return out;
}

}  // namespace engine
