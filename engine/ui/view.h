// Views: whole screens that show and hide with a short animation and report
// the four moments of it to every ViewListener component on their object
// (the game's screens) and to the view's own UiEvents, in this order:
//   Show: OnUIViewStartShow, (animation), OnUIViewFinishShow
//   Hide: OnUIViewStartHide, (animation), OnUIViewFinishHide
// A view draws on a canvas of its own; when its object has none the view adds
// it, together with a raycaster (the screen's own, if it has one, is kept) so
// that the screen takes taps. A hidden view keeps its object active (its
// screen still hears events) with its canvas disabled: nothing drawn, no taps. While a view animates it lets
// taps through; showing switches the raycasters of the view's object and of
// its direct children back on (a screen may have switched its own off).
// Showing a view that is already shown reports start and finish at once,
// without animating, so a screen refreshes on every show; hiding a hidden
// view does nothing. A transition interrupted by the opposite one reports no
// finish; the new one starts from where the animation was.
// Views register by name (viewName, or the object's name) in the context's
// Views, where the navigation graph finds them. A view may carry a close
// handler (what its close button does): the close key (Escape on the
// desktop) runs the one of the topmost shown view that has one.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"

namespace engine {

class CanvasGroup;
class Canvas;

class ViewListener {
public:
    virtual ~ViewListener() = default;
    virtual void OnUIViewStartShow() {}
    virtual void OnUIViewFinishShow() {}
    virtual void OnUIViewStartHide() {}
    virtual void OnUIViewFinishHide() {}
};

enum class ViewState { Hidden, Showing, Shown, Hiding };
enum class ViewAnimation { None, Fade, Pop };

class View : public Component {
public:
    std::string viewName;  // empty: the object's name
    ViewAnimation animation = ViewAnimation::Fade;
    float showDuration = 0.25f;  // unscaled seconds
    float hideDuration = 0.2f;
    bool startShown = false;

    UiEvent onStartShow, onFinishShow, onStartHide, onFinishHide;

    void Show();
    void Hide();
    ViewState state() const { return state_; }
    bool visible() const { return state_ != ViewState::Hidden; }
    const std::string& registeredName() const { return registered_; }

    // Replaces the view's close handler; an empty one makes it unclosable by key.
    void SetCloseHandler(std::function<void()> handler) { closeHandler_ = std::move(handler); }
    bool closable() const { return static_cast<bool>(closeHandler_); }
    // The sorting order of the canvas the view draws with: the nearest canvas
    // at or above its object that is a root or sorts on its own (0 when none).
    int sortingOrder() const;

    void Awake() override;
    void OnDestroy() override;

private:
    enum class Moment { StartShow, FinishShow, StartHide, FinishHide };
    void Report(Moment m);
    void Animate(float to, float duration, bool showing);
    void FinishShow();
    void FinishHide();
    Canvas& canvas();
    CanvasGroup& group();

    friend class Views;
    ViewState state_ = ViewState::Hidden;
    std::string registered_;
    std::function<void()> closeHandler_;
    Tween tween_;
    float progress_ = 0;  // 0 hidden .. 1 shown
};

class Views {
public:
    static Views& Current();
    ~Views();

    bool Register(View& view, const std::string& name);
    void Unregister(View& view);
    View* Find(std::string_view name) const;
    std::vector<std::string> names() const;

    // The shown (or showing) view with a close handler on the highest
    // canvas order (on a tie, the one registered last), or none.
    View* TopmostClosable() const;
    // Runs the close handler of TopmostClosable; false when there is none.
    bool CloseTopmost();
    // Pressing `key` (a desktop key by name) runs CloseTopmost.
    void CloseOnKey(std::string key);

private:
    std::vector<std::pair<std::string, WeakRef<View>>> views_;
    std::string closeKey_;
    int keyHandler_ = 0;
};

}  // namespace engine
