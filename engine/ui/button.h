// Buttons and the pointer contract behind them.
// - PointerHandler: a component that hears taps on the graphics of its
//   object or of any object below it (the first handler up from the graphic
//   that was hit). Down and up go to the handler pressed; click follows an
//   up on the same handler that took the down.
// - DragHandler: the first one up from the graphic pressed hears the pointer
//   move once it has gone kDragThreshold from where it went down. From then
//   on the drag owns the pointer: the handler pressed hears its up at once
//   and no click follows, so dragging a list never taps the item under it.
// - ScrollHandler: the first one up from the graphic under the pointer hears
//   the mouse wheel.
// - UiEvent: a signal (engine/core/signal.h) of clicks and view moments. A
//   listener added for a receiver replaces that receiver's earlier one, so
//   setting a button up twice never doubles it, and is never called once the
//   receiver is destroyed. A failing callback is logged and the rest still run.
// - Button: clicks while interactable (itself and every canvas group above
//   it). Pressed, it tints its target graphic and shrinks a little; a
//   non-interactable button still catches the tap but does nothing.
#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/signal.h"
#include "engine/render/color.h"
#include "engine/tween/tween.h"

namespace engine {

class Graphic;

struct PointerEvent {
    glm::vec2 position{0};  // screen space, y up
    int pointer = 0;
    Graphic* target = nullptr;  // the graphic hit (none when the up lands elsewhere)
    glm::vec2 delta{0};         // drags: the move since the last drag call
    float wheel = 0;            // scrolls: notches, positive away from the player
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

// Screen pixels a pressed pointer moves before it drags.
inline constexpr float kDragThreshold = 10;

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
};

class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEvent&) {}
};

class UiEvent : public Signal<> {
public:
    void Invoke();
};

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    UiEvent onClick;
    // The graphic the looks apply to; none: the graphic on the button's own object.
    WeakRef<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.94f;
    float lookDuration = 0.08f;

    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Release();
    Graphic* Target() const;
    bool pressed_ = false;
    glm::vec3 restScale_{1};
    Tween scaleTween_;
};

}  // namespace engine
