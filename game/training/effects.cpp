/*
 * Plays short visual effects in answer to calls and events. The ring of pooled effects and the
 * touch bursts each advance a counter per request and use its remainder to choose a slot, so old
 * slots come round again. The flying gain label measures where its target lies, tweens there,
 * plays its hide state and is later returned to the pool. The event-driven bursts subscribe while
 * enabled and unsubscribe when disabled. Both the ring and the touch pool are built in Start and
 * show nothing before it has run.
 */
#include "game/training/effects.h"

#include <climits>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "corelib/easy_pool.h"
#include "engine/anim/animator.h"
#include "engine/content/templates.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/player_figures.h"
#include "varasset/vasset.h"
#include "varasset/vref_kinds.h"

namespace game {
namespace {

// Stop comes before Play so that a burst still running is cut off and begins anew. Null is
// accepted, which lets callers pass a weak reference's target straight in.
void Replay(engine::ParticleBurst* p) {
    if (!p) return;
    p->Stop();
    p->Play();
}

}  // namespace

// ---- EffectControl

void EffectControl::Start() {
    // A negative count is clamped to zero, as the cast to size_t would turn it into a huge size.
    // With zero slots GetEffect gives none.
    arrEffect.assign(static_cast<size_t>(std::max(0, nEffect)), nullptr);
    _currenIndex = -1;
}

// Starting from -1, the index goes 0, 1, 2, 0 with three slots, so the fourth call replaces the
// first effect. On a pool miss the index and the slots stay as they were, and the effects already
// shown remain.
engine::SceneObject* EffectControl::GetEffect() {
    if (arrEffect.empty()) return nullptr;
    engine::SceneObject* e = corelib::EasyPool::Get(effectId, &transform());
    if (!e) return nullptr;
    _currenIndex = (_currenIndex + 1) % static_cast<int>(arrEffect.size());
    auto& slot = arrEffect[static_cast<size_t>(_currenIndex)];
    // The old effect goes back only after the new one was taken, so this request cannot be handed
    // the very object it is about to return. The weak slot is empty on the first round, or when
    // the effect was destroyed meanwhile.
    if (engine::SceneObject* old = slot.get()) corelib::EasyPool::Return(old);
    slot = e;
    return e;
}

void EffectControl::ShowEffect(engine::Transform* trans, engine::Transform* lookAt) {
    engine::SceneObject* e = GetEffect();
    if (!e || !trans) return;
    e->transform().SetPosition(trans->position());
    if (lookAt) {
        glm::vec3 dir = lookAt->position() - trans->position();
        // Two points almost on top of each other give no direction, and normalizing a zero vector
        // would yield NaNs. The effect then keeps the rotation it already has.
        if (glm::length(dir) > 1e-5f) {
            dir = glm::normalize(dir);
            // Straight up or down has no turn about the up axis: use forward as up.
            glm::vec3 up = std::abs(dir.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            e->transform().SetRotation(glm::quatLookAtLH(dir, up));
        }
    }
    // A fresh burst where it now stands (the pool switched it on before it moved).
    for (auto* p : e->GetComponentsInChildren<engine::ParticleBurst>()) Replay(p);
}

void EffectControl::Declare(engine::ComponentType<EffectControl>& t) {
    t.Field("nEffect", &EffectControl::nEffect).Field("effectId", &EffectControl::effectId);
}

// ---- VFXTouchControl

void VFXElement::Declare(engine::ComponentType<VFXElement>& t) {
    t.Field("particleSystem", &VFXElement::particleSystem)
        .Field("particleSystemInGame", &VFXElement::particleSystemInGame);
}

namespace {

// The element of a copy of the element template: its own VFXElement, or one
// made on the spot whose effects are the copy's bursts in order (the first
// outside a duel, the second in one; a single burst serves both).
VFXElement* ElementOf(engine::SceneObject& o) {
    // An element already on the object wins, so effects assigned in its template are not
    // overwritten. Null means there was neither an element nor a burst to build one from.
    if (auto* e = o.GetComponent<VFXElement>()) return e;
    auto bursts = o.GetComponentsInChildren<engine::ParticleBurst>(true);
    if (bursts.empty()) return nullptr;
    auto& e = o.AddComponent<VFXElement>();
    e.particleSystem = bursts.front();
    e.particleSystemInGame = bursts.size() > 1 ? bursts[1] : bursts.front();
    return &e;
}

}  // namespace

// Element 0 is the assigned one or, failing that, a copy of the template; the rest are always
// copies. With lengthPool 3 the names run from vfxElement_0 to vfxElement_2. Without a template
// the pool holds just the assigned element.
void VFXTouchControl::Start() {
    pool.clear();
    auto& templates = engine::Templates::Current();
    VFXElement* first = vfxElement.get();
    if (!first && !elementTemplate.empty())
        if (auto* o = templates.Instantiate(elementTemplate.id, &gameObject())) first = ElementOf(*o);
    if (!first) return;
    first->gameObject().SetName("vfxElement_0");
    first->gameObject().SetParent(&gameObject());
    Clean(*first);
    pool.push_back(first);
    for (int i = 1; i < lengthPool && !elementTemplate.empty(); ++i) {
        auto* o = templates.Instantiate(elementTemplate.id, &gameObject());
        VFXElement* e = o ? ElementOf(*o) : nullptr;
        // A failed copy ends the filling, so the pool may be shorter than lengthPool; PlayVFX
        // allows for that.
        if (!e) break;
        o->SetName(fmt::format("vfxElement_{0}", i));
        Clean(*e);
        pool.push_back(e);
    }
}

void VFXTouchControl::OnEnable() {
    if (actionUserFightBattle) {
        // Removing first keeps one registration even if the handler is still on the event, so
        // enabling again cannot make it run twice.
        actionUserFightBattle->RemoveListener<&VFXTouchControl::HandleUserFightBattle>(this);
        actionUserFightBattle->AddListener<&VFXTouchControl::HandleUserFightBattle>(this);
    }
    if (eventBattleStop) {
        eventBattleStop->RemoveListener<&VFXTouchControl::HandleBattleEnd>(this);
        eventBattleStop->AddListener<&VFXTouchControl::HandleBattleEnd>(this);
    }
    if (publishRef) publishRef->SetObject(this);
}

void VFXTouchControl::OnDisable() {
    if (actionUserFightBattle)
        actionUserFightBattle->RemoveListener<&VFXTouchControl::HandleUserFightBattle>(this);
    if (eventBattleStop) eventBattleStop->RemoveListener<&VFXTouchControl::HandleBattleEnd>(this);
}

void VFXTouchControl::PlayVFX(const glm::vec3& localPos) {
    // Besides limiting bursts to a duel, these checks keep both remainders below from dividing by
    // zero.
    if (!_inDualBattle || pool.empty() || lengthPool <= 0) return;
    // The counter returns to 0 before it can overflow. It is advanced before use, so the first
    // touch takes slot 1 of a full pool, not slot 0.
    _counter = _counter == INT_MAX - 1 ? 0 : _counter + 1;
    // The second remainder covers a pool shorter than lengthPool. With lengthPool 3 and two
    // elements, counters 1, 2, 3 and 4 give slots 1, 0, 0 and 1.
    VFXElement* e = pool[static_cast<size_t>(_counter % lengthPool) % pool.size()].get();
    if (!e) return;
    Clean(*e);
    if (auto* p = e->particleSystemInGame.get()) p->Play();
    e->index = _counter;
    e->transform().localPosition = localPos;
}

void VFXTouchControl::Clean(VFXElement& e) {
    if (auto* p = e.particleSystem.get()) p->Stop();
    if (auto* p = e.particleSystemInGame.get()) p->Stop();
}

void VFXTouchControl::StopAllVFX() {
    for (auto& e : pool)
        if (e) Clean(*e);
}

void VFXTouchControl::SortAll() {
    for (size_t a = 0; a < pool.size(); ++a)
        for (size_t b = 1; b < pool.size(); ++b)
            if (pool[a] && pool[b] && pool[b]->index < pool[a]->index) std::swap(pool[a], pool[b]);
}

void VFXTouchControl::Declare(engine::ComponentType<VFXTouchControl>& t) {
    t.Field("vfxElement", &VFXTouchControl::vfxElement)
        .Field("elementTemplate", &VFXTouchControl::elementTemplate)
        .Field("lengthPool", &VFXTouchControl::lengthPool)
        .Field("actionUserFightBattle", &VFXTouchControl::actionUserFightBattle)
        .Field("eventBattleStop", &VFXTouchControl::eventBattleStop)
        .Field("publishRef", &VFXTouchControl::publishRef);
}

// ---- EffectTraining

void EffectTraining::Start() {
    hashShow = engine::Animator::StringToHash(kStateShow);
    hashHide = engine::Animator::StringToHash(kStateHide);
}

// "run" reads the HP upgrade and "shoot" the power upgrade. Another id is logged and gives 0, so
// MoveEffect would show "+0".
int EffectTraining::GetValueChange(std::string_view trainingId) {
    bool run = trainingId == "run";
    if (!run && trainingId != "shoot") {
        engine::LogWarning("Can't get value change in " + std::string(trainingId));
        return 0;
    }
    // The step this gain makes in the figure the player info and the brief
    // show: three of them add up to the stage's whole gain.
    return CurrentFigureGain(run, varasset::ValueOf(run ? nUpgradeHP : nUpgradePower));
}

void EffectTraining::MoveEffect(engine::RectTransform& targetRect, std::string_view trainingId,
                                std::function<void()> callBack) {
    // The dummy is a zero-sized marker kept between flights. The reference is weak: if the marker
    // was destroyed since the last flight, it is made again here.
    if (!m_goDummy) {
        auto& dummy = gameObject().world().CreateObject("dummyEffectTraining");
        dummy.AddComponent<engine::RectTransform>().sizeDelta = {0, 0};
        m_goDummy = &dummy;
    }
    engine::SceneObject* dummy = m_goDummy.get();
    dummy->SetParent(&targetRect.gameObject(), false);
    dummy->transform().localPosition = glm::vec3(0);
    if (auto* d = dummy->GetComponent<engine::RectTransform>()) d->anchoredPosition = {0, 0};
    // The marker has just changed parents, so the layout is brought up to date before its screen
    // position is read below.
    engine::Canvas::ForceUpdateCanvases();

    // Neither reference is a declared field; both are looked up on this object at the first
    // flight.
    if (!canvas) canvas = gameObject().GetComponent<engine::Canvas>();
    if (!rect) rect = gameObject().GetComponent<engine::RectTransform>();
    if (auto* c = canvas.get()) c->SetEnabled(true);
    engine::RectTransform* self = rect.get();

    // The target's centre in this object's parent's space, as an anchored position.
    glm::vec2 destination{0};
    auto* parent = gameObject().parent();
    auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    auto* dummyRect = dummy->GetComponent<engine::RectTransform>();
    if (self && parentRect && dummyRect) {
        glm::vec2 local = parentRect->ScreenToLocal(dummyRect->toScreen().Apply({0, 0}));
        const engine::RectF& pr = parentRect->rect();
        // The anchor point is subtracted because anchoredPosition counts from it. For a parent
        // rect at (-200, -100) sized 400 by 200 and anchorMin (0, 0), the anchor is (-200, -100),
        // and a local point (150, 60) becomes (350, 160). Only anchorMin is used, which suits a
        // rect whose two anchors coincide.
        glm::vec2 anchor{pr.x + self->anchorMin.x * pr.w, pr.y + self->anchorMin.y * pr.h};
        destination = local - anchor;
    }

    if (auto* t = text.get()) t->text = "+" + std::to_string(GetValueChange(trainingId));
    gameObject().SetSiblingIndex(parent ? static_cast<int>(parent->children().size()) - 1 : 0);
    // Ends a flight still under way, which would otherwise go on writing the same
    // anchoredPosition. SetTarget(this) below is what ties the tween to this call.
    engine::Tween::Kill(this);
    // With no rect there is nothing to move, but the callback still runs so that the caller's next
    // step is not lost.
    if (!self) {
        if (callBack) callBack();
        return;
    }
    // The tween's lambdas hold a weak reference and test it at each use, since this component may
    // be destroyed in mid-flight. The completion callback runs outside that test, so it does not
    // depend on the label still existing.
    engine::WeakRef<EffectTraining> me = this;
    auto rectOf = [me]() -> engine::RectTransform* { return me ? me->rect.get() : nullptr; };
    engine::Tween::To([rectOf] { return rectOf() ? rectOf()->anchoredPosition : glm::vec2(0); },
                      [rectOf](glm::vec2 v) {
                          if (auto* r = rectOf()) r->anchoredPosition = v;
                      },
                      destination, 0.75f)
        .SetEase(engine::Ease::OutCubic)
        .SetSnapping(true)
        .SetTarget(this)
        .OnStart([me] {
            if (me && me->animatorItem) me->animatorItem->Play(me->hashShow);
        })
        .OnComplete([me, callBack = std::move(callBack)] {
            if (me) {
                if (me->animatorItem) me->animatorItem->Play(me->hashHide);
                // The constructor takes w first, so this is the identity rotation.
                me->transform().localRotation = glm::quat(1, 0, 0, 0);
            }
            if (callBack) callBack();
        });
}

// MoveEffect switches the canvas on again at the next flight. Returning to the pool comes last, as
// the object may be handed out again from then on.
void EffectTraining::HandleAfterHide() {
    if (auto* c = canvas.get()) c->SetEnabled(false);
    corelib::EasyPool::Return(&gameObject());
}

void EffectTraining::Declare(engine::ComponentType<EffectTraining>& t) {
    t.Field("text", &EffectTraining::text)
        .Field("nUpgradeHP", &EffectTraining::nUpgradeHP)
        .Field("nUpgradePower", &EffectTraining::nUpgradePower)
        .Field("animatorItem", &EffectTraining::animatorItem);
}

// ---- EffectTrigger, EffectUpgradeTrigger

void EffectTrigger::OnEnable() {
    if (!onTriggerEvent) return;
    onTriggerEvent->RemoveListener<&EffectTrigger::HandleEffectTrigger>(this);
    // The handler is virtual, and a call through its member pointer reaches the override. A
    // derived trigger therefore needs no registration of its own for this event.
    onTriggerEvent->AddListener<&EffectTrigger::HandleEffectTrigger>(this);
}

void EffectTrigger::OnDisable() {
    if (onTriggerEvent) onTriggerEvent->RemoveListener<&EffectTrigger::HandleEffectTrigger>(this);
}

void EffectTrigger::HandleEffectTrigger() {
    Replay(eff.get());
}

void EffectTrigger::Declare(engine::ComponentType<EffectTrigger>& t) {
    t.Field("eff", &EffectTrigger::eff).Field("onTriggerEvent", &EffectTrigger::onTriggerEvent);
}

void EffectUpgradeTrigger::OnEnable() {
    EffectTrigger::OnEnable();
    if (!onLevelUp) return;
    onLevelUp->RemoveListener<&EffectUpgradeTrigger::HandleOnLevelUp>(this);
    onLevelUp->AddListener<&EffectUpgradeTrigger::HandleOnLevelUp>(this);
}

void EffectUpgradeTrigger::OnDisable() {
    EffectTrigger::OnDisable();
    if (onLevelUp) onLevelUp->RemoveListener<&EffectUpgradeTrigger::HandleOnLevelUp>(this);
}

// A level-up plays nothing by itself; it marks the next trigger. That trigger plays effLevelUp and
// clears the mark, and the one after plays eff again. Two level-ups before one trigger still give
// a single level-up burst.
void EffectUpgradeTrigger::HandleEffectTrigger() {
    if (!_isLevelUp) return EffectTrigger::HandleEffectTrigger();
    Replay(effLevelUp.get());
    _isLevelUp = false;
}

void EffectUpgradeTrigger::Declare(engine::ComponentType<EffectUpgradeTrigger>& t) {
    using Burst = engine::WeakRef<engine::ParticleBurst>;
    // The field types are spelled out because eff and onTriggerEvent belong to the base class.
    // Their member pointers have the base's type, which must convert to this class's and would not
    // match by deduction.
    t.Field<Burst>("eff", &EffectUpgradeTrigger::eff)
        .Field<varasset::VEvent*>("onTriggerEvent", &EffectUpgradeTrigger::onTriggerEvent)
        .Field("onLevelUp", &EffectUpgradeTrigger::onLevelUp)
        .Field("effLevelUp", &EffectUpgradeTrigger::effLevelUp);
}

}  // namespace game
