// Cash that flies into the money counter, so money earned always shows where
// it came from and where it goes.
// - EffectCash: the burst a paid reward makes (result screen, idle reward):
//   10 pieces after a clean training step, 7 after a failed one, burst out
//   on a ring from below the middle of the screen, then gathered into
//   `toTransform` one by one; the first piece's landing chimes. The screen
//   sets `toTransform` (its counter) and its callbacks, then StartController.
// - EffectCashTouch: one piece per training tap, from the tapped point to
//   the counter published in `toRecTransformRef`, along a curve through a
//   lifted middle point; none from a fight's start until the main base
//   shows again. It publishes itself for the tap areas of the trainings.
// Pieces are copies of the template `cashId` from the pool, children of the
// effect's own rect transform; all motion is UI motion, on real time.
#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/ease.h"
#include "game/training/tap_control.h"

namespace varasset {
class BoolAsset;
class VEvent;
class VRef_RectTransform;
class VRef_ScriptPart;
}  // namespace varasset
namespace engine {
class RectTransform;
struct GameEvent;
}  // namespace engine

namespace game {

class EffectCash : public engine::Component {
public:
    EffectCash();
    ~EffectCash() override;

    int radiusExplode = 150;
    engine::TemplateId cashId{"Fx - Cash"};
    engine::WeakRef<engine::RectTransform> fromTransform;  // not read
    engine::WeakRef<engine::RectTransform> toTransform;
    int numberCash = 10;
    float xExpand = 40;
    float yExpand = 30;
    float moveUp = 120;
    float explosiveDuration = 1;
    engine::Ease explosiveEase = engine::Ease::OutCubic;
    float gatherCashDuration = 0.6f;
    engine::Ease gatherCashEase = engine::Ease::InOutCubic;
    float blendPercent = 0.5f;
    float rangeAngleRandom = 35;
    float rotateDurationPercent = 0.6f;
    engine::Ease rotateEase = engine::Ease::OutQuad;
    // Made on the first frame when the scene gives none.
    varasset::VEvent* _donePieceCallback = nullptr;
    varasset::VEvent* _doneCallBack = nullptr;
    varasset::BoolAsset* trainingStepResult = nullptr;

    // Each makes `callback` the only listener of its event: the piece event
    // (a piece reached the counter) and the done event (the last-numbered
    // piece has finished).
    void AddCallbackPiece(std::function<void()> callback);
    void AddCallbackDone(std::function<void()> callback);
    // One burst: all its pieces start now.
    void StartController();
    void MoveCash(int index, int nCash);
    void HandleDonePieceAnimation(engine::SceneObject& piece, int index, int nCash);

    void Start() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<EffectCash>& t);

private:
    struct Flight;
    void Gather(const std::shared_ptr<Flight>& flight);
    void Land(const std::shared_ptr<Flight>& flight);
    void MakeEvents();

    std::unique_ptr<varasset::VEvent> ownPieceEvent_, ownDoneEvent_;
};

class EffectCashTouch : public engine::Component, public ICashTouchEffect {
public:
    EffectCashTouch();
    ~EffectCashTouch() override;

    int radiusExplode = 60;
    engine::TemplateId cashId{"Fx - Cash"};
    // The throw's start, moved to each tap; a child of this effect.
    engine::WeakRef<engine::RectTransform> fromTransform;
    varasset::VRef_RectTransform* toRecTransformRef = nullptr;
    float xExpand = 60;
    float yExpand = 40;
    float explosiveDuration = 1;
    float blendPercent = 0.5f;
    float rangeAngleRandom = 35;
    float rotateDurationPercent = 0.5f;
    engine::Ease rotateEase = engine::Ease::OutQuad;
    // Made when missing; never called.
    varasset::VEvent* _donePieceCallback = nullptr;
    varasset::VEvent* _doneCallBack = nullptr;
    varasset::BoolAsset* trainingStepResult = nullptr;
    varasset::VEvent* actionUserFightBattle = nullptr;
    varasset::VEvent* eventBattleStop = nullptr;
    bool _inDualBattle = false;
    // Where this effect publishes itself when enabled (the tap areas' reference).
    varasset::VRef_ScriptPart* publishRef = nullptr;

    // `localPos` in the tap area's space, which is this effect's too.
    void PlayEffect(const glm::vec3& localPos) override;
    void MoveCash(int index);
    // `target` lifted and shifted sideways at random: the arc's middle point.
    glm::vec3 RandomVector3(const glm::vec3& target) const;
    void HandleUserFightBattle() { _inDualBattle = true; }
    void HandleBattleEnd() {}
    void OnMessage(const engine::GameEvent* gameEvent);

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<EffectCashTouch>& t);

private:
    std::unique_ptr<varasset::VEvent> ownPieceEvent_, ownDoneEvent_;
};

}  // namespace game
