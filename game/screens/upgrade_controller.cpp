/*
 * Sells training upgrades one step at a time and keeps each button's look in step with the
 * player's money and progress. The controller pairs its button slots with the modules of a
 * template, gives each module a ButtonUpgrade, and redraws them when the refresh event fires. A
 * press goes through the offer check and the purchase into the mark's fill, and the upgrade event
 * waits for that fill to end. While the step that completes a level is filling, _isRuningLastStep
 * holds off presses and redraws. Money changes come in through a listener that has to be removed
 * before the button dies.
 */
#include "game/screens/upgrade_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/registry_access.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info.h"
#include "game/screens/screen_view.h"
#include "services/analytics/analytic_system.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"
#include "varasset/vref_kinds.h"

namespace game {

namespace {

// A string of blanks gives an empty result: the forward search stops at the end and the backward
// one at the start, so first < last.base() fails. For " ab " the two positions are 1 and 3, which
// keeps "ab". The lambdas take unsigned char because isspace is undefined for negative values.
std::string Trimmed(std::string_view s) {
    auto first = std::find_if_not(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
    auto last = std::find_if_not(s.rbegin(), s.rend(), [](unsigned char c) { return std::isspace(c); });
    return first < last.base() ? std::string(first, last.base()) : std::string();
}

// Changes the first byte only, so "speed" becomes "Speed". The empty check must stay ahead of
// s[0].
std::string Capitalised(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// An id the view has no list for gives an empty vector, so callers can loop without a check. The
// references are weak: a part destroyed later reads as null, and each user tests for that.
template <class T>
std::vector<engine::WeakRef<T>> Elements(const corelib::PrefabModule& view, std::string_view id) {
    std::vector<engine::WeakRef<T>> out;
    if (auto parts = view.GetElementsT<T>(id))
        for (T* part : *parts) out.emplace_back(part);
    return out;
}

}  // namespace

// ---- ButtonUpgrade

void ButtonUpgrade::Init(std::string_view trainingId, int index, varasset::VEvent* onUpgradeEvent,
                         varasset::VEvent* evtOnLevelUp, varasset::IntAsset* money) {
    _trainingId = std::string(trainingId);
    _onUpgradeEvent = onUpgradeEvent;
    _evtOnLevelUp = evtOnLevelUp;
    // Has to run before _money is replaced. Otherwise a second Init with another asset would leave
    // this button listening to the old one, and with the same asset it would be added twice.
    if (_money && _money->onChange) _money->onChange->RemoveListener<&ButtonUpgrade::UpdateStateButton>(this);
    _money = money;
    m_view = gameObject().GetComponent<corelib::PrefabModule>();
    trainingStat = nullptr;
    // trainingStat is cleared first and set only when the configuration is loaded and knows this
    // training. The other methods take a null trainingStat as the sign to do nothing.
    if (GlobalVA::isInited())
        if (TrainingStatData* data = GlobalVA::GetTrainingStatConfig(trainingId))
            trainingStat = data->GetTrainingStat(index);
    if (!trainingStat)
        engine::LogWarning(fmt::format("Upgrade button {0} of {1} has no stat data", index, trainingId));
    userStat = trainingStat && LoadedUser() ? GetUserStat(*trainingStat) : nullptr;

    if (corelib::PrefabModule* view = m_view.get()) {
        m_upgradeBtn = view->GetElementT<engine::Button>("btn_upgrade");
        m_titleTxt = view->GetElementT<engine::Text>("txt_title");
        m_priceTxt = view->GetElementT<engine::Text>("txt_price");
        m_idleMoneyTxt = view->GetElementT<engine::Text>("txt_idle_money");
        m_vsMaxLevel = view->GetElementT<corelib::VisualState>("vs_max_level");
        m_vsMaxUpgradeTimes = view->GetElementT<corelib::VisualState>("vs_max_times");
        m_lstLevelTxt = Elements<engine::Text>(*view, "arr_level");
        m_lstStep = Elements<engine::Image>(*view, "arr_step");
    }
    _animatorBtn = gameObject().GetComponent<engine::Animator>();
    // The number of steps per level is itself the state index, so the template needs a state for
    // each step count the table uses.
    if (corelib::VisualState* times = m_vsMaxUpgradeTimes.get(); times && trainingStat)
        times->SetState(trainingStat->upgradeTimes, true);
    screen::Wire(m_upgradeBtn.get(), *this, [this] { OnClickUpgrade(); });
    if (_money && _money->onChange) _money->onChange->AddListener<&ButtonUpgrade::UpdateStateButton>(this);
}

// The wired asset wins over the user record, and with neither the button counts as having no
// money. The purchase check and the look both read the amount here, so they can't disagree about
// it.
int ButtonUpgrade::Money() const {
    if (_money) return _money->Value();
    return GlobalVA::isInited() && GlobalVA::userInfo() ? GlobalVA::userInfo()->money : 0;
}

void ButtonUpgrade::OnClickUpgrade() {
    // Only the fill that completes a level blocks presses. During an ordinary fill the player may
    // buy the next step.
    if (!trainingStat || _isRuningLastStep || !LoadedUser()) return;
    // Asked again here, not taken from the look: a press in the frame the
    // money fell, or past the stage's maximum, buys nothing.
    if (GetUpgradeOffer(*trainingStat, Money()) != UpgradeOffer::CanBuy) return;
    bool levelUp = false;
    // A refused purchase ends here, before anything is reported or animated. On success levelUp
    // tells whether this step completed the level.
    if (!TryUpgrade(*trainingStat, levelUp)) return;
    services::AnalyticSystem::LogEvent("upgrade", "mini_game", _trainingId);
    // Read again so that the level reported below is the one after the purchase.
    userStat = GetUserStat(*trainingStat);
    if (userStat) TrackingNimbusEvent(userStat->level, _trainingId);
    if (levelUp) varasset::VUtils::SafeTrigger(_evtOnLevelUp);
    ShowAnimUpgrade(_onUpgradeEvent);
}

// The event name follows the stat's type, and "ability" is reported as accuracy. A type outside
// these three sends no event and leaves a warning instead, so a new stat type needs its own name
// here.
void ButtonUpgrade::TrackingNimbusEvent(int level, std::string_view miniGame) {
    std::string type = trainingStat ? trainingStat->type : std::string();
    std::string name = type == "exercise"  ? "upgrade_exercise"
                       : type == "speed"   ? "upgrade_speed"
                       : type == "ability" ? "upgrade_accuracy"
                                           : std::string();
    if (name.empty()) {
        engine::LogWarning(
            fmt::format("Nimbus event error: Upgrade {0} _ level {1} _ miniGame {2}", type, level, miniGame));
        return;
    }
    services::AnalyticSystem::LogEvent(name, "level_exercise", level, "mini_game", miniGame);
}

// Moves only the right and top anchors. The left edge stays put, so the mark's width is a share of
// its parent's: 0 closes it and 1 fills it.
void ButtonUpgrade::SetProgression(engine::RectTransform& rect, float value) {
    rect.anchorMax = {value, 1.0f};
}

// Expects the purchase to be made already, so the player's count includes the new step. With 5
// steps a level, a count of 3 gives k = 2: marks 0 and 1 are full and mark 2 fills. A count of 0
// means the level was just completed, so k = 4 and the last mark fills. A missing user stat is
// treated like a count of 0.
void ButtonUpgrade::ShowAnimUpgrade(varasset::VEvent* eventFinish) {
    if (!trainingStat) return;
    userStat = GetUserStat(*trainingStat);
    int t = userStat ? userStat->times : 0;
    int n = trainingStat->upgradeTimes;
    int k = (t > 0 ? t : n) - 1;
    // Only the marks the button has are drawn, however many steps the table says.
    int marks = std::min(n, static_cast<int>(m_lstStep.size()));
    auto markRect = [this](int i) -> engine::RectTransform* {
        if (i < 0 || i >= static_cast<int>(m_lstStep.size())) return nullptr;
        engine::Image* mark = m_lstStep[static_cast<size_t>(i)].get();
        return mark ? mark->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    };
    for (int i = 0; i < marks; ++i)
        if (engine::RectTransform* rect = markRect(i)) {
            // A fill from the previous press may still be running, and it would go on writing this
            // mark's anchor over the value set below.
            engine::Tween::Kill(&rect->gameObject());
            SetProgression(*rect, i < k ? 1.0f : 0.0f);
        }
    // The step count has already gone back to 0, so a redraw now would empty the marks in the
    // middle of the last fill. The flag keeps UpdateUI and UpdateStateButton out until finish
    // clears it.
    if (t == 0) {
        if (engine::Button* b = m_upgradeBtn.get()) b->interactable = false;
        _isRuningLastStep = true;
    }
    engine::RectTransform* mark = markRect(k);
    engine::WeakRef<ButtonUpgrade> self = this;
    engine::WeakRef<engine::RectTransform> markRef = mark;
    // The flag is cleared before the event is triggered, so a listener that calls UpdateUI is not
    // turned away. The button and the mark are held weakly because either may be gone when the
    // fill ends. After a completed level only mark k is emptied here; the others wait for the next
    // UpdateUI.
    auto finish = [self, markRef, eventFinish, t] {
        if (ButtonUpgrade* b = self.get()) {
            b->_isRuningLastStep = false;
            // The completed level's look was held during the fill; the next
            // check decides the button again whatever it showed before.
            if (t == 0) b->_shownState = -1;
        }
        varasset::VUtils::SafeTrigger(eventFinish);
        if (engine::RectTransform* r = markRef.get()) SetProgression(*r, t > 0 ? 1.0f : 0.0f);
    };
    engine::Tween tween = engine::Tween::Value(0.0f, 1.0f, kStepFillSeconds, [markRef](float v) {
        if (engine::RectTransform* r = markRef.get()) SetProgression(*r, v);
    });
    // Without a mark to fill, the tween still times the purchase; tied to the
    // button, it ends with it.
    tween.SetTarget(mark ? static_cast<const engine::Object*>(&mark->gameObject()) : &gameObject())
        .OnComplete(std::move(finish));
}

// Does nothing while the last step fills. Otherwise it updates the button's state first, so that
// happens even when the level has no stat entry and the price and income stay as they were.
void ButtonUpgrade::UpdateUI(int times) {
    if (_isRuningLastStep || !trainingStat || !LoadedUser()) return;
    userStat = GetUserStat(*trainingStat);
    if (!userStat) return;
    int level = userStat->level;
    UpdateStateButton();
    if (times == -1) times = userStat->times;
    GameUtilities::String::ToText(m_titleTxt.get(), Capitalised(trainingStat->type));
    for (auto& text : m_lstLevelTxt) GameUtilities::String::ToText(text.get(), fmt::format("Lv{0}", level));
    // Stops at the shorter of the table's step count and the marks the template has. With times =
    // 2 and 5 steps, marks 0 and 1 are full and the other three are empty.
    for (int i = 0; i < trainingStat->upgradeTimes && i < static_cast<int>(m_lstStep.size()); ++i) {
        engine::Image* mark = m_lstStep[static_cast<size_t>(i)].get();
        if (!mark) continue;
        mark->gameObject().SetActive(true);
        if (auto* rect = mark->gameObject().GetComponent<engine::RectTransform>())
            SetProgression(*rect, i < times ? 1.0f : 0.0f);
    }
    // Past the stat data's last level the price and income are the grown
    // ones the purchase pays and the payout adds. Without stat data at all
    // there is nothing to show: the texts keep what they had.
    const Stat* entry = GetStatAtLevel(*trainingStat, level);
    if (!entry) return;
    GameUtilities::String::ToText(m_priceTxt.get(), GameUtilities::Currencies::Convert(entry->cost));
    GameUtilities::String::ToText(m_idleMoneyTxt.get(),
                                  "+" + GameUtilities::Currencies::Convert(entry->idleMoney));
}

// Runs on each change of the money asset and from UpdateUI. The offer's numeric value picks the
// state of m_vsMaxLevel, so the order of UpgradeOffer and the template's states must change
// together.
void ButtonUpgrade::UpdateStateButton() {
    if (_isRuningLastStep || !trainingStat || !LoadedUser()) return;
    int money = Money();
    UpgradeOffer offer = GetUpgradeOffer(*trainingStat, money);
    // Both flags are set before the early return below, so they stay current even when the look
    // needs no change.
    maxStep = offer == UpgradeOffer::AtMax;
    enoughMoney = !maxStep && offer == UpgradeOffer::CanBuy;
    int state = static_cast<int>(offer);
    // Saves touching the widgets when the offer is the same. It also means that code which changes
    // the button's interactable elsewhere must reset _shownState to -1, as the end of the last
    // fill does.
    if (state == _shownState) return;
    _shownState = state;
    if (corelib::VisualState* vs = m_vsMaxLevel.get()) vs->SetState(state, true);
    if (engine::Button* b = m_upgradeBtn.get()) b->interactable = offer == UpgradeOffer::CanBuy;
}

// The listener was registered with this button's own pointer, so a later change of money would
// call into a destroyed component.
void ButtonUpgrade::OnDestroy() {
    if (_money && _money->onChange) _money->onChange->RemoveListener<&ButtonUpgrade::UpdateStateButton>(this);
}

// ---- UpgradeController

void UpgradeController::StartController(corelib::PrefabModule* viewLoad) {
    _view = viewLoad;
    Init();
}

// Used when no main base template is at hand. If the template can't be built, the null view is
// caught in Init, which warns and stops.
void UpgradeController::StandardAlone() {
    engine::WeakRef<corelib::PrefabModule> own;
    StartController(screen::Build(*this, own, viewId));
}

// May run again on the same view: existing button components are reused and the refresh listener
// is replaced, not added twice.
void UpgradeController::Init() {
    corelib::PrefabModule* view = _view.get();
    if (!view) {
        engine::LogWarning("UpgradeController " + trainingId + ": no template to build the panel in");
        return;
    }
    std::vector<corelib::PrefabModule*> modules;
    // Blanks around the id are trimmed before the lookup. If nothing is found the list stays
    // empty, and each slot then gives its own warning below.
    if (auto found = view->GetElementsT<corelib::PrefabModule>(Trimmed(upgradeId))) modules = *found;
    for (size_t i = 0; i < arrButtonUpgrades.size(); ++i) {
        corelib::PrefabModule* module = i < modules.size() ? modules[i] : nullptr;
        if (!module) {
            engine::LogWarning(
                fmt::format("UpgradeController {0}: no button {1} under {2}", trainingId, i, upgradeId));
            continue;
        }
        // A second component on the same module would listen to the money and answer presses
        // alongside the first.
        ButtonUpgrade* button = module->gameObject().GetComponent<ButtonUpgrade>();
        if (!button) button = &module->gameObject().AddComponent<ButtonUpgrade>();
        button->m_vfxCashUpgradeId = vfxCashUpgradeId;
        // The slot's index also picks the stat within the training, so the order of the modules in
        // the template must match the order of the stats.
        button->Init(trainingId, static_cast<int>(i), eventOnUpgrade, evtOnLevelUp, money);
        arrButtonUpgrades[i] = button;
    }
    // Draws the first state directly, without waiting for the refresh event.
    RefreshUI();
    if (evtRefreshUIUpgrade) {
        evtRefreshUIUpgrade->RemoveListener<&UpgradeController::RefreshUI>(this);
        evtRefreshUIUpgrade->AddListener<&UpgradeController::RefreshUI>(this);
    }
    // The order here is the order of the slots: 0 is exercise, 1 speed and 2 accuracy. A panel
    // with fewer buttons leaves the remaining targets as they were.
    varasset::VRef_SceneItem* refs[] = {refTutorialTargetBtnExercise, refTutorialTargetBtnSpeed,
                                        refTutorialTargetBtnAccuracy};
    for (size_t i = 0; i < 3 && i < arrButtonUpgrades.size(); ++i)
        if (ButtonUpgrade* b = arrButtonUpgrades[i].get(); b && refs[i]) refs[i]->SetObject(&b->gameObject());
}

void UpgradeController::RefreshUI() {
    for (auto& b : arrButtonUpgrades)
        if (ButtonUpgrade* button = b.get()) button->UpdateUI(-1);
}

void UpgradeController::OnDestroy() {
    if (evtRefreshUIUpgrade) evtRefreshUIUpgrade->RemoveListener<&UpgradeController::RefreshUI>(this);
}

void UpgradeController::Declare(engine::ComponentType<UpgradeController>& t) {
    t.Field("trainingId", &UpgradeController::trainingId)
        .Field("upgradeId", &UpgradeController::upgradeId)
        .TemplateField("viewId", &UpgradeController::viewId)
        .Field("vfxCashUpgradeId", &UpgradeController::vfxCashUpgradeId)
        .Field("eventOnUpgrade", &UpgradeController::eventOnUpgrade)
        .Field("evtRefreshUIUpgrade", &UpgradeController::evtRefreshUIUpgrade)
        .Field("evtOnLevelUp", &UpgradeController::evtOnLevelUp)
        .Field("money", &UpgradeController::money)
        .Field("refTutorialTargetBtnExercise", &UpgradeController::refTutorialTargetBtnExercise)
        .Field("refTutorialTargetBtnSpeed", &UpgradeController::refTutorialTargetBtnSpeed)
        .Field("refTutorialTargetBtnAccuracy", &UpgradeController::refTutorialTargetBtnAccuracy)
        // Only the number of entries counts: the buttons are made at start.
        .Custom("nButtons", engine::FieldKind::Integer, [](UpgradeController& c, engine::FieldValue& v) {
            // The range is tested while the number is still signed, since -1 turned into a size_t
            // would be an enormous count. A value of 3 makes three empty references, which Init
            // later fills.
            long long n = v.Integer();
            if (n < 0 || n > 16) v.Fail("expected 0 to 16 buttons");
            c.arrButtonUpgrades.assign(static_cast<size_t>(n), {});
        });
}

}  // namespace game
