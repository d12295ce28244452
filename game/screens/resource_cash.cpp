/*
 * Turns notices of changed money into a number that counts on screen. SetDirty and
 * HandleSharedDirty carry no amount, they set _recount, and LateUpdate then reads the money
 * afresh, so several changes within a frame cost one count. Each step of that count passes through
 * CashTextRefresh, which keeps m_currentMoney equal to the amount shown and so gives the next
 * count its start. AttachTo comes first and MatchingParameter second: until a view is bound,
 * LateUpdate and OnEnable return at once.
 */
#include "game/screens/resource_cash.h"

#include <exception>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/user_info.h"
#include "game/screens/ui_particle_burst.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {
namespace {

constexpr float kCountDuration = 0.25f;
constexpr float kFillRearm = 0.1f;  // the ring's effect may play again once the fill is this low

// The id may name the object itself or a component on it, so the element is fetched as their
// common base and both cases lead to the same scene object.
engine::SceneObject* HolderOf(corelib::PrefabModule& screen) {
    auto* part = screen.GetElementT<engine::Object>(ResourceCash::kHolder);
    if (auto* o = dynamic_cast<engine::SceneObject*>(part)) return o;
    if (auto* c = dynamic_cast<engine::Component*>(part)) return &c->gameObject();
    return nullptr;
}

}  // namespace

ResourceCash* ResourceCash::AttachTo(corelib::PrefabModule& screen) {
    engine::SceneObject* holder = HolderOf(screen);
    if (!holder) return nullptr;
    auto* cash = holder->GetComponent<ResourceCash>();
    if (!cash) cash = &holder->AddComponent<ResourceCash>();
    if (!cash->panel_) cash->panel_ = corelib::PrefabModule::Load(kTemplate, &holder->transform());
    return cash;
}

void ResourceCash::MatchingParameter(corelib::PrefabModule* view, varasset::BoolAsset* isDirtyAsset,
                                     varasset::BoolAsset* x2MoneyAsset, varasset::VEvent* onUpgradeEvent) {
    m_view = view;
    if (view) {
        cashTxt = view->GetElementT<engine::Text>("txt_money");
        btnAddCash = view->GetElementT<engine::Button>("btn_add_money");
        idleMoneyTxt = view->GetElementT<engine::Text>("txt_idle_money");
        m_imgTimeFill = view->GetElementT<engine::Image>("img_fill");
        prefabVfx = view->GetElementT<UiParticleBurst>("prefabVfx");
    }
    // The old asset's listener goes while x2Money still points to it; once the pointer is
    // replaced, a second bind could no longer reach it and the former asset would go on calling
    // this counter.
    if (x2Money && x2Money->onChange)
        x2Money->onChange->RemoveListener<&ResourceCash::RefreshIdleMoney>(this);
    ListenToSharedDirty(false);
    x2Money = x2MoneyAsset;
    isDirty = isDirtyAsset;
    ListenToSharedDirty(true);
    if (x2Money && x2Money->onChange) {
        x2Money->onChange->RemoveListener<&ResourceCash::RefreshIdleMoney>(this);
        x2Money->onChange->AddListener<&ResourceCash::RefreshIdleMoney>(this);
    }
    // Sets m_currentMoney to the real amount, so the recount marked below starts from there and
    // does not run up from 0.
    CashTextRefresh(corelib::ApiSystem::Execute(UserInfo::CMD_GetUserMoney));
    if (engine::Button* b = btnAddCash.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { HandleButtonAddCash(); });
    }
    if (onUpgradeEvent) {
        onUpgradeEvent->RemoveListener<&ResourceCash::RefreshIdleMoney>(this);
        onUpgradeEvent->AddListener<&ResourceCash::RefreshIdleMoney>(this);
    }
    SetDirty();
    RefreshIdleMoney();
    GlobalVA::RegisterActionToUserMoneyOnChange(varasset::Listener::Of<&ResourceCash::SetDirty>(this));
}

engine::RectTransform* ResourceCash::landingPoint() const {
    engine::Image* ring = m_imgTimeFill.get();
    return ring ? ring->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

void ResourceCash::RefreshIdleMoney() {
    // Widened first: the boost doubles amounts up to the int maximum.
    double amount = corelib::ApiSystem::Execute(UserInfo::CMD_GetIdleMoney);
    // An income of 1,500,000,000 becomes 3,000,000,000 here, more than a 32-bit int can hold.
    if (varasset::ValueOf(x2Money)) amount *= 2;
    GameUtilities::String::ToText(idleMoneyTxt.get(),
                                  "+" + GameUtilities::Currencies::Convert(amount) + "/s");
}

void ResourceCash::SetDirty() {
    _recount = true;
    if (isDirty) isDirty->Value(true);
}

// Lowering the flag in LateUpdate is a change too; reacting to it as well would mark the counter
// again and recount every frame.
void ResourceCash::HandleSharedDirty() {
    if (isDirty && isDirty->Value()) _recount = true;
}

void ResourceCash::ListenToSharedDirty(bool listen) {
    varasset::VEvent* changed = isDirty ? isDirty->onChange : nullptr;
    if (!changed) return;
    // Removed first in both cases, so listening twice, as a bind followed by OnEnable does, leaves
    // one listener.
    changed->RemoveListener<&ResourceCash::HandleSharedDirty>(this);
    if (listen) changed->AddListener<&ResourceCash::HandleSharedDirty>(this);
}

void ResourceCash::CashTextRefresh(int value) {
    m_currentMoney = value;
    GameUtilities::String::ToText(cashTxt.get(), GameUtilities::Currencies::Convert(value));
}

void ResourceCash::AnimationCounting(int target) {
    engine::Text* text = cashTxt.get();
    const engine::Object* tweenTarget = text ? static_cast<const engine::Object*>(&text->gameObject()) : this;
    // Ends a count still under way before the amounts are compared, or its later steps would pull
    // the text off the target. A count from 100 to 200 stopped at 150 by a new target of 120 goes
    // on from 150 down to 120.
    engine::Tween::Kill(tweenTarget);
    if (m_currentMoney == target) {
        GameUtilities::String::ToText(text, GameUtilities::Currencies::Convert(target));
        return;
    }
    engine::WeakRef<ResourceCash> me = this;
    // Counting is UI motion: real time, so a paused game still counts.
    engine::Tween::Value(m_currentMoney, target, kCountDuration,
                         [me](int v) {
                             if (me) me->CashTextRefresh(v);
                         })
        .SetEase(engine::Ease::Linear)
        .SetUnscaled()
        .SetTarget(tweenTarget)
        .OnComplete([me, target] {
            if (me) me->CashTextRefresh(target);
        });
}

void ResourceCash::PlayVfxFillMoney() {
    UiParticleBurst* effect = nullptr;
    for (auto& e : _poolVfxMoneyFill)
        if (e && !e->isPlaying()) {
            effect = e.get();
            break;
        }
    // With no idle burst, one that has stopped emitting is restarted though it still plays; a new
    // copy is made only when the pool holds neither.
    if (!effect)
        for (auto& e : _poolVfxMoneyFill)
            if (e && !e->isEmitting()) {
                effect = e.get();
                break;
            }
    if (!effect) {
        UiParticleBurst* sample = prefabVfx.get();
        if (!sample) return;
        effect = &sample->CopyBeside();
        _poolVfxMoneyFill.emplace_back(effect);
    }
    effect->Play();
}

void ResourceCash::HandleButtonAddCash() {
    engine::LogInfo("HandleButtonAddCash");
}

void ResourceCash::LateUpdate() {
    if (!m_view) return;
    if (GlobalVA::isInited())
        if (varasset::FloatAsset* fillAsset = GlobalVA::farmMoneyPercentFill()) {
            float fill = fillAsset->Value();
            if (engine::Image* ring = m_imgTimeFill.get()) ring->fillAmount = fill;
            // One burst a cycle: at the default 0.65, a fill of 0.66 plays it and disarms, 0.9
            // does nothing, and 0.05 arms it again for the next pass.
            if (fill >= timeFireVfxFillMoney && _setPlayVfxFillMoney) {
                PlayVfxFillMoney();
                _setPlayVfxFillMoney = false;
            }
            if (fill <= kFillRearm) _setPlayVfxFillMoney = true;
        }
    // A flag raised with no change event to tell the counters (a bare
    // asset) still reaches the first counter to look.
    if (_recount || (isDirty && isDirty->Value())) {
        // Cleared before the read, so a read that throws is not tried again each frame; the next
        // notice brings the next attempt.
        _recount = false;
        try {
            AnimationCounting(corelib::ApiSystem::Execute(UserInfo::CMD_GetUserMoney));
            RefreshIdleMoney();
        } catch (const std::exception&) {
            // The money could not be read this frame; the flag is cleared all the same.
        }
        if (isDirty) isDirty->Value(false);
    }
}

void ResourceCash::OnEnable() {
    // Shown again after a pause in listening: catch up with the money.
    if (!m_view) return;
    GlobalVA::RegisterActionToUserMoneyOnChange(varasset::Listener::Of<&ResourceCash::SetDirty>(this));
    ListenToSharedDirty(true);
    SetDirty();
}

// The listeners on x2Money and the upgrade event stay, so the idle income is still relabelled
// while the counter is disabled.
void ResourceCash::OnDisable() {
    GlobalVA::UnregisterActionToUserMoneyOnChange(varasset::Listener::Of<&ResourceCash::SetDirty>(this));
    ListenToSharedDirty(false);
}

void ResourceCash::Declare(engine::ComponentType<ResourceCash>& t) {
    t.Field("isDirty", &ResourceCash::isDirty)
        .Field("x2Money", &ResourceCash::x2Money)
        .Field("farmMoneyPercentFill", &ResourceCash::farmMoneyPercentFill)
        .Field("timeFireVfxFillMoney", &ResourceCash::timeFireVfxFillMoney);
}

}  // namespace game
