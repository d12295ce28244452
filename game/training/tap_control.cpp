/*
 * Turns presses and automatic taps into the shared tap rate, tapping flag and tap event. Both
 * kinds of tap meet in HandleUseTap, which marks the tap and keeps two routines going:
 * CalculateTapTap works out the rate from the time between taps, and ResetValueTime rests it after
 * a pause. They share m_isTap, m_counterFrame and m_isCounter, the last saying whether the frame
 * loop is running. Touch effects come from real presses only, since an automatic tap has no screen
 * position.
 */
#include "game/training/tap_control.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/training/effects.h"
#include "varasset/vasset.h"
#include "varasset/vref_kinds.h"

namespace game {
namespace {

constexpr int kIdleFrames = 60;    // frames without a tap the rate is kept
constexpr double kResetDelay = 1;  // seconds after the last tap the rate rests
constexpr double kAutoTapGap = 0.5;

float Now() {
    return engine::GameTime().time;
}

}  // namespace

void ControlTapTap::Start() {
    // The first tap is measured from here: one made 0.3 s after the start gives a rate of 0.7.
    timeLast = Now();
    SetRate(0);
    ChangeTapTapStatus(false);
}

void ControlTapTap::OnEnable() {
    if (!isAutoTap || !isAutoTap->onChange) return;
    // Removing first keeps a single subscription however often the component is enabled.
    isAutoTap->onChange->RemoveListener<&ControlTapTap::AutoTap>(this);
    isAutoTap->onChange->AddListener<&ControlTapTap::AutoTap>(this);
}

void ControlTapTap::OnDisable() {
    if (isAutoTap && isAutoTap->onChange) isAutoTap->onChange->RemoveListener<&ControlTapTap::AutoTap>(this);
    // The engine has stopped the routines; forget them, so the next tap
    // starts the rate again, and let the rate rest.
    _calculateTapTap = _resetValueTime = _playAutoTap = {};
    if (m_isCounter) {
        m_isCounter = false;
        m_isTap = false;
        SetRate(0);
        ChangeTapTapStatus(false);
    }
}

void ControlTapTap::OnActionUserTapTap(const engine::PointerEvent& data) {
    PlayEffect(data);
    HandleUseTap();
}

void ControlTapTap::HandleUseTap() {
    if (eventUserTapTap) eventUserTapTap->Trigger();
    // A zeroed counter keeps a running loop alive for another 61 frames, so a new one is started
    // only when none runs. The tap is marked before that start, so the loop's first pass finds it.
    m_counterFrame = 0;
    m_isTap = true;
    if (!m_isCounter) {
        StopRoutine(_calculateTapTap);
        _calculateTapTap = StartRoutine(CalculateTapTap());
    }
    // Each tap cancels the pending rest and starts the delay over.
    StopRoutine(_resetValueTime);
    _resetValueTime = StartRoutine(ResetValueTime());
}

engine::Routine ControlTapTap::CalculateTapTap() {
    m_isCounter = true;
    while (m_counterFrame <= kIdleFrames) {
        // Several taps within one frame count as one here, though each has raised its event.
        if (m_isTap) {
            m_isTap = false;
            float now = Now();
            deltaTime = now - timeLast;
            timeLast = now;
            // Taps 0.2 s apart give 0.8; a gap of a second or more is capped at 1 and gives 0, so
            // the rate is never negative.
            SetRate(1 - std::min(1.0f, deltaTime));
            ChangeTapTapStatus(true);
        }
        ++m_counterFrame;
        co_await engine::NextFrame();
    }
    SetRate(0);
    m_isCounter = false;
    ChangeTapTapStatus(false);
}

engine::Routine ControlTapTap::ResetValueTime() {
    // This delay is in seconds while the loop above counts frames. At 30 frames per second 61
    // frames take about two seconds, so this routine rests the rate first; at 120 the loop ends
    // first.
    co_await engine::Seconds(kResetDelay);
    SetRate(0);
    ChangeTapTapStatus(false);
}

void ControlTapTap::PlayEffect(const engine::PointerEvent& data) {
    if (!_effCashControl && refEffCashTouch) _effCashControl = refEffCashTouch->get();
    if (!_vfxTouchControl && refVfxTouch) _vfxTouchControl = refVfxTouch->As<VFXTouchControl>();
    auto* cash = dynamic_cast<ICashTouchEffect*>(_effCashControl.get());
    engine::Camera* camera = cameraTapTap.get();
    engine::RectTransform* rect = rectTransformTapTap.get();
    // With any of the three gone neither effect plays, but the tap still counts, because
    // HandleUseTap is called separately.
    if (!cash || !camera || !rect) return;
    // The cash piece flies in the tap area's space; the touch burst plays in
    // the world, the same point seen through the training's camera.
    glm::vec2 local = rect->ScreenToLocal(data.position);
    cash->PlayEffect(glm::vec3(local, 0));
    if (VFXTouchControl* vfx = _vfxTouchControl.get()) {
        glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(data.position, vfxDistance));
        vfx->PlayVFX(vfx->transform().InverseTransformPoint(world));
    }
}

void ControlTapTap::ChangeTapTapStatus(bool change) {
    if (tapTapChangeStatus) tapTapChangeStatus->Value(change);
}

void ControlTapTap::SetRate(float rate) {
    if (speedTaptap) speedTaptap->Value(rate);
}

void ControlTapTap::AutoTap() {
    // Stopping first means a repeated "true" restarts the loop instead of adding a second one.
    StopRoutine(_playAutoTap);
    if (isAutoTap && isAutoTap->Value()) _playAutoTap = StartRoutine(PlayAutoTap());
}

engine::Routine ControlTapTap::PlayAutoTap() {
    // Has no end of its own: AutoTap or the disabling of the component stops it. The gap is
    // shorter than kResetDelay, so the flag does not drop between automatic taps, and the rate
    // settles near 0.5.
    while (true) {
        HandleUseTap();
        co_await engine::Seconds(kAutoTapGap);
    }
}

void ControlTapTap::LateUpdate() {
    engine::SceneObject* own = hint.get();
    if (!own) return;
    const bool show = !varasset::ValueOf(hideHint);
    if (own->activeSelf() != show) own->SetActive(show);
}

void ControlTapTap::Declare(engine::ComponentType<ControlTapTap>& t) {
    t.Field("eventUserTapTap", &ControlTapTap::eventUserTapTap)
        .Field("speedTaptap", &ControlTapTap::speedTaptap)
        .Field("tapTapChangeStatus", &ControlTapTap::tapTapChangeStatus)
        .Field("cameraTapTap", &ControlTapTap::cameraTapTap)
        .Field("rectTransformTapTap", &ControlTapTap::rectTransformTapTap)
        .Field("refVfxTouch", &ControlTapTap::refVfxTouch)
        .Field("refEffCashTouch", &ControlTapTap::refEffCashTouch)
        .Field("canvasGetInteraction", &ControlTapTap::canvasGetInteraction)
        .Field("isAutoTap", &ControlTapTap::isAutoTap)
        .Field("vfxDistance", &ControlTapTap::vfxDistance)
        .Field("hint", &ControlTapTap::hint)
        .Field("hideHint", &ControlTapTap::hideHint);
}

}  // namespace game
