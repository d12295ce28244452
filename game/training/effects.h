// Small visual answers of the trainings, the duel and the main base:
// - EffectControl: a ring of pooled effects (the run's dust, the duel's
//   blood, the guns' muzzle flashes); each request shows the next one at a
//   point and sends the oldest back to its pool.
// - VFXTouchControl and its VFXElements: a small fixed pool of bursts played
//   at the tapped point during a duel.
// - EffectTraining: the "+N" that flies from a training button to the
//   player-info button when a stat bar fills.
// - EffectTrigger, EffectUpgradeTrigger: replay a burst whenever an event
//   fires; the upgrade one plays its level-up burst once after a level-up.
#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class IntAsset;
class VEvent;
class VRef_ScriptPart;
}  // namespace varasset
namespace engine {
class Animator;
class Canvas;
class ParticleBurst;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class EffectControl : public engine::Component {
public:
    int nEffect = 1;
    engine::TemplateId effectId;
    std::vector<engine::WeakRef<engine::SceneObject>> arrEffect;
    int _currenIndex = -1;

    // Shows the next effect at `trans`, turned toward `lookAt` when given.
    void ShowEffect(engine::Transform* trans, engine::Transform* lookAt = nullptr);
    // The next effect from the pool (the oldest goes back), or none on a pool miss.
    engine::SceneObject* GetEffect();

    void Start() override;
    static void Declare(engine::ComponentType<EffectControl>& t);
};

class VFXElement : public engine::Component {
public:
    engine::WeakRef<engine::ParticleBurst> particleSystem;        // outside a duel
    engine::WeakRef<engine::ParticleBurst> particleSystemInGame;  // in a duel
    int index = 0;                                                // the touch counter when it last played

    static void Declare(engine::ComponentType<VFXElement>& t);
};

class VFXTouchControl : public engine::Component {
public:
    // The first element; the others are copies of `elementTemplate` (the
    // template the first one was made from).
    engine::WeakRef<VFXElement> vfxElement;
    engine::TemplateId elementTemplate;
    std::vector<engine::WeakRef<VFXElement>> pool;
    int lengthPool = 3;
    varasset::VEvent* actionUserFightBattle = nullptr;
    varasset::VEvent* eventBattleStop = nullptr;
    bool _inDualBattle = false;
    int _counter = 0;
    // Where this control publishes itself when enabled (the tap areas' reference).
    varasset::VRef_ScriptPart* publishRef = nullptr;

    // Plays the next element at `localPos` (this control's space); only in a duel.
    void PlayVFX(const glm::vec3& localPos);
    void StopAllVFX();
    // Orders the pool by when each element last played.
    void SortAll();
    void TestPlay() { PlayVFX(glm::vec3(0)); }
    void Clean(VFXElement& e);
    void HandleUserFightBattle() { _inDualBattle = true; }
    void HandleBattleEnd() { _inDualBattle = false; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<VFXTouchControl>& t);
};

class EffectTraining : public engine::Component {
public:
    static constexpr std::string_view kStateShow = "Item Add Power Show";
    static constexpr std::string_view kStateHide = "Item Add Power Hide";

    engine::WeakRef<engine::Canvas> canvas;
    engine::WeakRef<engine::RectTransform> rect;
    engine::WeakRef<engine::SceneObject> m_goDummy;
    engine::WeakRef<engine::Text> text;
    varasset::IntAsset* nUpgradeHP = nullptr;
    varasset::IntAsset* nUpgradePower = nullptr;
    engine::WeakRef<engine::Animator> animatorItem;
    int hashShow = 0;
    int hashHide = 0;

    // Flies the "+N" of `trainingId` to `targetRect`, then runs `callBack`.
    void MoveEffect(engine::RectTransform& targetRect, std::string_view trainingId,
                    std::function<void()> callBack);
    // The gain one filled bar of that training shows: three gains add up to
    // the stage's whole gain.
    int GetValueChange(std::string_view trainingId);
    // Called by the hide animation's event.
    void HandleAfterHide();

    void Start() override;
    static void Declare(engine::ComponentType<EffectTraining>& t);
};

class EffectTrigger : public engine::Component {
public:
    engine::WeakRef<engine::ParticleBurst> eff;
    varasset::VEvent* onTriggerEvent = nullptr;

    virtual void HandleEffectTrigger();

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<EffectTrigger>& t);
};

class EffectUpgradeTrigger : public EffectTrigger {
public:
    varasset::VEvent* onLevelUp = nullptr;
    bool _isLevelUp = false;
    engine::WeakRef<engine::ParticleBurst> effLevelUp;

    void HandleOnLevelUp() { _isLevelUp = true; }
    void HandleEffectTrigger() override;

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<EffectUpgradeTrigger>& t);
};

}  // namespace game
