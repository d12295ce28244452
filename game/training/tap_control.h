// The tap area of a training. Taps become one shared number, the tap rate
// (1 minus the seconds between the two latest taps, 0 to 1), a flag that
// says whether the player is tapping, and an event per tap; the trainings,
// the duel and idle income read them. A tap also plays the touch effects
// at the tapped point, and while the auto-tap reward runs the area taps by
// itself every half second.
//
// The rate is taken once per frame by a routine that ends after 61 frames
// without a tap; a second routine puts the rate and the flag back to rest
// one second after the last tap.
#pragma once
#include <glm/vec3.hpp>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace varasset {
class BoolAsset;
class FloatAsset;
class VEvent;
class VRef_ScriptPart;
}  // namespace varasset
namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

class VFXTouchControl;

// The money touch effect: throws a piece of cash from a point of the tap
// area (its local space) toward the money counter.
class ICashTouchEffect {
public:
    virtual ~ICashTouchEffect() = default;
    virtual void PlayEffect(const glm::vec3& localPos) = 0;
};

class ControlTapTap : public engine::Component, public engine::PointerHandler {
public:
    engine::RoutineHandle _calculateTapTap;
    engine::RoutineHandle _resetValueTime;
    float deltaTime = 0;  // seconds between the last two processed taps
    varasset::VEvent* eventUserTapTap = nullptr;
    int m_counterFrame = 0;
    bool m_isCounter = false;
    bool m_isTap = false;
    varasset::FloatAsset* speedTaptap = nullptr;
    float timeLast = 0;  // game time of the last processed tap
    varasset::BoolAsset* tapTapChangeStatus = nullptr;
    engine::WeakRef<engine::Camera> cameraTapTap;
    engine::WeakRef<engine::RectTransform> rectTransformTapTap;
    varasset::VRef_ScriptPart* refVfxTouch = nullptr;
    varasset::VRef_ScriptPart* refEffCashTouch = nullptr;
    engine::WeakRef<engine::Canvas> canvasGetInteraction;
    varasset::BoolAsset* isAutoTap = nullptr;
    engine::RoutineHandle _playAutoTap;
    // How far in front of cameraTapTap the touch effect plays, world units.
    float vfxDistance = 6.0f;
    // The area's own hint ("TAP TO SHOOT FASTER"), hidden while `hideHint`
    // holds: the tutorial then shows its own hint, with its hand, over the
    // training, and one hint is enough.
    engine::WeakRef<engine::SceneObject> hint;
    varasset::BoolAsset* hideHint = nullptr;

    // The tap area's press handler.
    void OnActionUserTapTap(const engine::PointerEvent& data);
    // One tap; the auto-tap routine calls it too.
    void HandleUseTap();
    void PlayEffect(const engine::PointerEvent& data);
    void ChangeTapTapStatus(bool change);
    void AutoTap();

    void OnPointerDown(const engine::PointerEvent& e) override { OnActionUserTapTap(e); }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    static void Declare(engine::ComponentType<ControlTapTap>& t);

private:
    engine::Routine CalculateTapTap();
    engine::Routine ResetValueTime();
    engine::Routine PlayAutoTap();
    void SetRate(float rate);

    // Cached from the reference assets on first use (resolved again once gone).
    engine::WeakRef<engine::Component> _effCashControl;
    engine::WeakRef<VFXTouchControl> _vfxTouchControl;
};

}  // namespace game
