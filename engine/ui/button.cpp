/*
 * Turns pointer calls into a button's click, tint and press scale. A press starts a tween that
 * shrinks the object and a release starts one that brings it back, with pressed_ and restScale_
 * carrying the state between them. The tint is worked out afresh in LateUpdate, so no press or
 * release has to undo it.
 */
#include "engine/ui/button.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

void UiEvent::Invoke() {
    Each([](const Handler& callback) {
        try {
            callback();
        } catch (const std::exception& ex) {
            LogError(std::string("A click listener failed: ") + ex.what());
        }
    });
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
    // Asked by every button every frame: no list made on the way up.
    for (const SceneObject* o = &gameObject(); o; o = o->parent())
        for (auto& c : o->components())
            if (auto* g = ComponentAs<CanvasGroup>(c.get());
                g && !g->destroyed() && g->enabled() && !g->interactable)
                return false;
    return true;
}

Graphic* Button::Target() const {
    if (auto* g = targetGraphic.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!IsInteractable() || pressed_) return;
    pressed_ = true;
    // A press that lands while the last tween still runs keeps the known rest scale. Reading the
    // transform at that moment, say 0.97 on the way back to 1, would make 0.97 the new rest size
    // and shrink the button for good.
    restScale_ = scaleTween_.IsActive() ? restScale_ : transform().localScale;
    scaleTween_.Kill();
    scaleTween_ = Tween::Scale(transform(), restScale_ * pressedScale, lookDuration)
                      .SetUnscaled()
                      .SetEase(Ease::OutQuad);
}

void Button::OnPointerUp(const PointerEvent&) {
    Release();
}

void Button::Release() {
    if (!pressed_) return;
    pressed_ = false;
    scaleTween_.Kill();
    scaleTween_ = Tween::Scale(transform(), restScale_, lookDuration).SetUnscaled().SetEase(Ease::OutBack);
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Invoke();
}

void Button::LateUpdate() {
    if (Graphic* g = Target())
        g->stateTint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Button::OnDisable() {
    if (pressed_) {
        pressed_ = false;
        scaleTween_.Kill();
        // Set at once, not by a tween.
        transform().localScale = restScale_;
    }
}

}  // namespace engine
