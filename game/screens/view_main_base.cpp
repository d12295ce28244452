/*
 * Drives the base screen between duels: training tabs, progress bars, money counter, fight button
 * and the buttons to other screens. StartController binds the template's elements and puts a
 * TrainingGUIController on each training selector. The tabs and the screen share the mode asset: a
 * tap on a tab only writes the training's name there, and the listeners on its change event update
 * the display. Upgrade, level-up and money events, heard between OnEnable and OnDisable, refresh
 * the counters, the fight button and the flying effects. A fight starts in two steps, first the
 * hide animation and then, from its end event, the request for the duel.
 */
#include "game/screens/view_main_base.h"

#include <algorithm>

#include "corelib/api_system.h"
#include "corelib/collections.h"
#include "corelib/easy_pool.h"
#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/registry_access.h"
#include "game/progress/training_require.h"
#include "game/progress/user_info.h"
#include "game/screens/effect_cash.h"
#include "game/screens/money_reward_game.h"
#include "game/screens/resource_cash.h"
#include "game/screens/screen_view.h"
#include "game/screens/view_ratting.h"
#include "game/training/anim_events.h"
#include "game/training/effects.h"
#include "game/training/training_keys.h"
#include "services/analytics/analytic_system.h"
#include "services/sound/easy_sound.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"
#include "varasset/vref_kinds.h"

namespace game {

namespace {

// These must match the state names in the screen's animator; HandleClickFight also compares
// against the hide state to spot a hide in progress.
constexpr std::string_view kShowState = "Main Show";
constexpr std::string_view kHideState = "Main Hide";

UserInfo* User() {
    return LoadedUser();
}

// A step is pending while its bit is set in the user's mask, so several steps can be pending
// together.
bool Pending(const UserInfo& user, ScenaristTutorial step) {
    return (user.scenaristTutorial & step) != ScenaristTutorial::None;
}

bool TutorialUnfinished(const UserInfo& user) {
    return user.statusTutorial == 0;
}

// False when the user's mission has no entry in the table; the fight button then stays closed and
// HandleFightAfterHide does nothing.
bool HasMissionConfig(const UserInfo& user) {
    MissionConfigAsset* missions = GlobalVA::missionInfoAsset();
    return missions && missions->GetConfig(user.missionInfo.mission) != nullptr;
}

// A missing asset and an unset value both read as an empty name, so callers can compare without
// checking for null.
std::string ModeOf(const varasset::StringAsset* mode) {
    return mode ? mode->Value().value_or(std::string()) : std::string();
}

void SetVs(corelib::VisualState* vs, int state) {
    if (vs) vs->SetState(state, true);
}

// `target`'s pivot in `parent`'s space, as the anchored position of a child
// of `parent` anchored at `anchor`.
glm::vec2 AnchoredAt(const engine::RectTransform& parent, glm::vec2 anchor,
                     const engine::RectTransform& target) {
    glm::vec2 local = parent.ScreenToLocal(target.toScreen().Apply({0, 0}));
    const engine::RectF& r = parent.rect();
    // Takes the anchor's point off the local position: in a parent rect starting at (0, 0), 1000
    // by 600, with anchor (0.5, 0.5), a local point (700, 400) becomes (200, 100).
    return local - glm::vec2{r.x + anchor.x * r.w, r.y + anchor.y * r.h};
}

}  // namespace

// ---- TrainingGUIController

void TrainingGUIController::MatchingParameter(corelib::PrefabModule& view) {
    btn = view.GetElementT<engine::Button>("btn");
    contentSelect = view.GetElementT<engine::SceneObject>("contentSelect");
    grUpgradeBtn = view.GetElementT<engine::RectTransform>("grUpgrade");
    vsSelect = view.GetElementT<corelib::VisualState>("vsSelect");
    lockTextAnimator = view.GetElementT<engine::Animator>("lockAnimator");
    screen::Wire(btn.get(), *this, [this] { OnClickButton(); });
    // Stays hidden until UpdateStatus finds this tab selected.
    if (engine::SceneObject* content = contentSelect.get()) content->SetActive(false);
    if (mode && mode->onChange) {
        // Removed before it is added, so binding the same tab again does not leave two
        // subscriptions.
        mode->onChange->RemoveListener<&TrainingGUIController::HandleCallbackModeChange>(this);
        mode->onChange->AddListener<&TrainingGUIController::HandleCallbackModeChange>(this);
    }
    // The upgrade group gets a canvas and raycaster of its own, so UpdateStatus can stop it
    // drawing and taking taps while its object stays active. Components already on the object are
    // reused.
    if (engine::RectTransform* group = grUpgradeBtn.get(); group && !grUpgradeBtnCanvas) {
        engine::SceneObject& o = group->gameObject();
        grUpgradeBtnCanvas = o.GetComponent<engine::Canvas>();
        if (!grUpgradeBtnCanvas) grUpgradeBtnCanvas = &o.AddComponent<engine::Canvas>();
        grUpgradeBtnGRaycaster = o.GetComponent<engine::GraphicRaycaster>();
        if (!grUpgradeBtnGRaycaster) grUpgradeBtnGRaycaster = &o.AddComponent<engine::GraphicRaycaster>();
    }
    // Comes last because it works on the elements bound above.
    UpdateStatus();
}

int TrainingGUIController::state() const {
    corelib::VisualState* vs = vsSelect.get();
    return vs ? vs->state() : -1;
}

// Picks the tab's state, with "not offered" at this stage overriding the rest. Otherwise the tab
// is selected when its training is the current mode, locked when the training was never unlocked,
// and unlocked when it is neither. For example, "shoot" shows as locked while "run" is current;
// once mode becomes "shoot" the training is unlocked and the tab shows as selected.
void TrainingGUIController::UpdateStatus() {
    UserInfo* user = User();
    ListTrainingRequireAsset* table = GlobalVA::isInited() ? GlobalVA::lstTraining() : nullptr;
    // Until the user and the table are loaded, the tab keeps the state it has.
    if (!user || !table) return;
    const UserMissionInfo& at = user->missionInfo;
    bool offered = HaveConditionTraining(*table, at.mission, at.stage, thisMode);
    UserTrainingStat& training = user->GetUserTraining(thisMode);
    bool current = thisMode == ModeOf(mode);
    int next = current ? kSelected : kUnlocked;
    if (!training.unlock) {
        // Becoming the current training is what unlocks it, and this writes to the user's record,
        // so a refresh is not purely visual.
        if (current)
            training.UnlockTraining();
        else
            next = kLocked;
    }
    if (!offered) next = kNotOffered;
    // An unchanged state is not set again, since refreshes come from many places.
    if (corelib::VisualState* vs = vsSelect.get(); vs && vs->state() != next)
        vs->SetState(std::clamp(next, 0, 3), true);
    // Uses the final state, so a current training that the stage does not offer keeps its upgrade
    // group closed.
    bool selected = next == kSelected;
    if (engine::SceneObject* content = contentSelect.get()) content->SetActive(selected);
    if (engine::Canvas* c = grUpgradeBtnCanvas.get()) c->SetEnabled(selected);
    if (engine::GraphicRaycaster* r = grUpgradeBtnGRaycaster.get()) r->SetEnabled(selected);
    BlockTouchForTutorial();
}

// While the tutorial is unfinished, the pending tap-to-fight step blocks every tab. The two
// running steps block only the "shoot" tab, which keeps the player on "run".
bool TrainingGUIController::CheckBlockButtonForTutorial() const {
    UserInfo* user = User();
    if (!user || !TutorialUnfinished(*user)) return false;
    if (Pending(*user, ScenaristTutorial::TutorialTapToFight)) return true;
    return thisMode == "shoot" && (Pending(*user, ScenaristTutorial::TutorialTapToTrainingRun) ||
                                   Pending(*user, ScenaristTutorial::TapTapToRunFaster));
}

void TrainingGUIController::OnClickButton() {
    // Taps are ignored until ShowDone has raised viewMainBaseShowDone at the end of the show
    // animation.
    if (CheckBlockButtonForTutorial() || !varasset::ValueOf(viewMainBaseShowDone)) return;
    UserInfo* user = User();
    ListTrainingRequireAsset* table = GlobalVA::isInited() ? GlobalVA::lstTraining() : nullptr;
    if (!user || !table) return;
    if (HaveConditionTraining(*table, user->missionInfo.mission, user->missionInfo.stage, thisMode)) {
        // Nothing is redrawn here; the tabs and the background follow through the asset's change
        // event.
        if (mode) mode->Value(thisMode);
    } else if (engine::Animator* lock = lockTextAnimator.get()) {
        // A training the stage does not offer only plays its lock text, and the mode stays as it
        // was.
        lock->SetTrigger("show");
    }
}

// Lays a transparent image over the upgrade group; while its raycastTarget is on, it takes the
// taps meant for the upgrade buttons.
void TrainingGUIController::BlockTouchForTutorial() {
    engine::RectTransform* group = grUpgradeBtn.get();
    if (!group) return;
    if (!_blockTouchImg) {
        engine::SceneObject& block = gameObject().world().CreateObject("_blockTouchImg");
        block.SetParent(&group->gameObject(), false);
        block.AddComponent<engine::RectTransform>().Stretch();
        block.transform().localScale = glm::vec3(1);
        auto& image = block.AddComponent<engine::Image>();
        if (!m_spriteWhite.empty()) image.sprite = m_spriteWhite;
        _blockTouchImg = &image;
    }
    engine::Image* image = _blockTouchImg.get();
    // Moved to the end of the siblings on each call, because the last child is hit first and the
    // group may have gained children since.
    image->gameObject().SetSiblingIndex(static_cast<int>(group->gameObject().children().size()) - 1);
    image->color = {0, 0, 0, 0};
    // Taps pass by default; without a user, or with the tutorial finished, the method ends with
    // the group open.
    image->raycastTarget = false;
    UserInfo* user = User();
    if (!user || !TutorialUnfinished(*user)) return;
    for (ScenaristTutorial step :
         {ScenaristTutorial::TutorialUpgradeAccuracy, ScenaristTutorial::TutorialUpgradeExercise,
          ScenaristTutorial::TutorialUpgradeSpeed, ScenaristTutorial::TapTapToShootFaster,
          ScenaristTutorial::TutorialMissionBrief})
        if (Pending(*user, step)) image->raycastTarget = true;
}

// Checked every frame, because tutorial steps can change without a refresh of this tab. It opens
// the group once the tutorial is finished and closes it while the run step is pending without the
// fight step. In other cases it leaves the choice of BlockTouchForTutorial alone.
void TrainingGUIController::LateUpdate() {
    engine::Image* image = _blockTouchImg.get();
    UserInfo* user = User();
    if (!image || !user) return;
    if (!TutorialUnfinished(*user))
        image->raycastTarget = false;
    else if (Pending(*user, ScenaristTutorial::TutorialTapToTrainingRun) &&
             !Pending(*user, ScenaristTutorial::TutorialTapToFight))
        image->raycastTarget = true;
}

void TrainingGUIController::OnDestroy() {
    // The event belongs to the mode asset, not to this tab, so a listener left behind could be
    // called after the tab is gone.
    if (mode && mode->onChange)
        mode->onChange->RemoveListener<&TrainingGUIController::HandleCallbackModeChange>(this);
}

void TrainingGUIController::Declare(engine::ComponentType<TrainingGUIController>& t) {
    t.Field("mode", &TrainingGUIController::mode)
        .Field("thisMode", &TrainingGUIController::thisMode)
        .Field("viewMainBaseShowDone", &TrainingGUIController::viewMainBaseShowDone);
}

// ---- ViewMainBase

void ViewMainBase::StartController() {
    // A second call does nothing. When the build below fails, _started stays false, so a later
    // call can try again.
    if (_started) return;
    corelib::PrefabModule* view = screen::Build(*this, m_mainbase, viewMainBaseId);
    if (!view) return;
    _started = true;

    _vsTrainingModeBG = view->GetElementT<corelib::VisualState>(vsTrainingModeBgId);
    m_resourceCash = view->GetElementT<engine::SceneObject>("resourceCash");
    btnFight = view->GetElementT<engine::Button>("btnFight");
    btnSetting = view->GetElementT<engine::Button>("btnSetting");
    btnMissionBrief = view->GetElementT<engine::Button>("btnMissionBrief");
    btnCollection = view->GetElementT<engine::Button>("btnCollection");
    btnShop = view->GetElementT<engine::Button>("btnSkinCollection");
    m_btnPlayerInfo = view->GetElementT<engine::Button>("btnPlayerInfo");
    m_ViewAnimator = view->GetElementT<engine::Animator>("animationScreen");
    m_transMoney = view->GetElementT<engine::RectTransform>("transMoney");
    m_animEvents = view->GetElementT<AnimEvents>("animEvent");
    m_CashAnimation = view->GetElementT<engine::Animator>("CashAnimation");
    m_imgHpFill = view->GetElementT<engine::Image>("imgHpFill");
    m_textHpFill = view->GetElementT<engine::Text>("txtHpFill");
    m_imgShootFill = view->GetElementT<engine::Image>("imgShootFill");
    m_textShootFill = view->GetElementT<engine::Text>("txtShootFill");
    m_vsNotiPlayerInfo = view->GetElementT<corelib::VisualState>("vsNotiPlayerInfo");
    // Position matters here: ShowUpgradeMaxEffect takes entry 0 for "run" and entry 1 for "shoot".
    m_gainFrom.clear();
    if (auto from = view->GetElementsT<engine::RectTransform>("gainFrom"))
        for (engine::RectTransform* r : *from) m_gainFrom.emplace_back(r);
    m_gainTo = view->GetElementT<engine::RectTransform>("gainTo");
    // The order of these elements matters too: selector i belongs to modeCollection[i] and to
    // background state i.
    m_lstTrainingMode.clear();
    if (auto modes = view->GetElementsT<corelib::PrefabModule>("trainingMode"))
        for (corelib::PrefabModule* m : *modes) m_lstTrainingMode.emplace_back(m);

    if (engine::Button* mission = btnMissionBrief.get()) {
        // Published through a reference asset, so the tutorial can point at the button without
        // knowing this screen.
        if (refTutorialBtnMissionBrief) refTutorialBtnMissionBrief->SetObject(&mission->gameObject());
        vsMissionBrief = mission->gameObject().GetComponent<corelib::VisualState>();
    }
    if (engine::Button* fight = btnFight.get(); fight && refTutorialTargetBtnFight)
        refTutorialTargetBtnFight->SetObject(&fight->gameObject());

    if (engine::Button* shop = btnShop.get()) shop->gameObject().SetActive(false);
    if (engine::Animator* shine = m_CashAnimation.get()) shine->StopPlayback();

    screen::Wire(btnFight.get(), *this, [this] { HandleClickFight(); });
    screen::Wire(btnSetting.get(), *this, [this] { HandleClickSetting(); });
    screen::Wire(btnMissionBrief.get(), *this, [this] { HandleClickMissionBrief(); });
    screen::Wire(btnCollection.get(), *this, [this] { HandleClickCollection(); });
    screen::Wire(m_btnPlayerInfo.get(), *this, [this] { HandleClickPlayerInfo(); });

    if (engine::Button* fight = btnFight.get()) {
        engine::SceneObject& o = fight->gameObject();
        // SetStatusBtnFight fades the button through this group, which covers its children as well
        // as its own image.
        _btnFightCanvasGroup = o.GetComponent<engine::CanvasGroup>();
        if (!_btnFightCanvasGroup) _btnFightCanvasGroup = &o.AddComponent<engine::CanvasGroup>();
        _btnFightImage = o.GetComponent<engine::Image>();
    }

    // The gains since the last duel live only for the scene: a game started
    // again in the middle of a stage counts them again from the record, so
    // the player's figures do not fall back (game/progress/player_figures.h).
    if (ListTrainingRequireAsset* table = User() ? GlobalVA::lstTraining() : nullptr) {
        if (nUpgradeHP) nUpgradeHP->Value(LevelsGainedThisStage(*table, "run"));
        if (nUpgradePower) nUpgradePower->Value(LevelsGainedThisStage(*table, "shoot"));
    }
    // The tab list is still empty here, so this sets the mission mark and signals the counters;
    // the tabs get their first status in AddTrainingGUI.
    RefreshUI();
    AddTrainingGUI();
    UpdateStatusBtnFight();
    if (ResourceCash* cash = ResourceCash::AttachTo(*view)) {
        m_resourceCashControl = cash;
        cash->MatchingParameter(cash->module(), boolUpdateMoney, x2Money, eventOnUpgrade);
        // Cash lands on the counter's ring, beside the amount.
        if (engine::RectTransform* ring = cash->landingPoint()) m_transMoney = ring;
    }
    // Published only after the ring may have replaced the template's own spot, so users of the
    // reference aim at the same place as ShowEffectMoney.
    if (refTransMoney) refTransMoney->SetObject(m_transMoney.get());
    // As the last sibling, the burst draws over the screen that was just built.
    if (EffectCash* burst = effectMoney.get()) {
        engine::SceneObject& o = burst->gameObject();
        if (engine::SceneObject* parent = o.parent())
            o.SetSiblingIndex(static_cast<int>(parent->children().size()) - 1);
    }
    if (AnimEvents* events = m_animEvents.get())
        events->AddActionEvent("handleShowDone",
                               varasset::Listener::Of<&ViewMainBase::AnimTriggerShowMainDone>(this), true);
    if (MoneyRewardGame* bag = rewardGame.get()) {
        bag->StartController();
        bag->StartMove();
    }
    // The command is kept by ApiSystem, not by this screen, so it holds a weak reference and does
    // nothing once the screen is gone.
    engine::WeakRef<ViewMainBase> self = this;
    corelib::ApiSystem::AddCommand(TrainingKeys::CMD_PressTrainingTab, [self](std::string training) {
        if (ViewMainBase* v = self.get()) v->PressTrainingTab(training);
    });
}

// Presses a tab by name the way a finger would, through the UI's hit test, so the press obeys the
// same covers and blocks as a real tap. Names without an active tab are ignored.
void ViewMainBase::PressTrainingTab(const std::string& training) {
    for (auto& ref : m_lstTrainingGUIControl) {
        TrainingGUIController* gui = ref.get();
        engine::Button* tab = gui && gui->thisMode == training ? gui->btn.get() : nullptr;
        auto* rect = tab ? tab->gameObject().GetComponent<engine::RectTransform>() : nullptr;
        if (!rect || !tab->isActiveAndEnabled()) continue;
        engine::UiSystem& ui = engine::UiSystem::Current();
        // The corners are read right after this, so the layout has to be current.
        ui.Layout();
        auto corners = rect->GetWorldCorners();
        engine::PointerEvent tap;
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        tap.position = (corners[0] + corners[2]) * 0.5f;
        // When something else would take a tap at that point, such as a panel over the tab,
        // nothing is clicked.
        if (ui.HandlerAt(tap.position, false) == tab) tab->OnPointerClick(tap);
        return;
    }
}

void ViewMainBase::StandardAlone() {
    StartController();
}

void ViewMainBase::AddTrainingGUI() {
    m_lstTrainingGUIControl.clear();
    for (size_t i = 0; i < m_lstTrainingMode.size(); ++i) {
        corelib::PrefabModule* module = m_lstTrainingMode[i].get();
        // The index still advances past a missing module, so the later selectors keep their own
        // names.
        if (!module) continue;
        // With three selectors and two names, the third logs a warning and the loop ends there.
        if (i >= modeCollection.size()) {
            engine::LogWarning("Mainbase: no training for selector " + std::to_string(i));
            break;
        }
        engine::SceneObject& o = module->gameObject();
        TrainingGUIController* gui = o.GetComponent<TrainingGUIController>();
        // The sprite has to be in place before MatchingParameter, whose status update may build
        // the blocking image from it.
        if (!gui) {
            gui = &o.AddComponent<TrainingGUIController>();
            gui->m_spriteWhite = spriteWhite;
        }
        // Set before MatchingParameter, which subscribes to mode and works out the tab's state
        // from these fields.
        gui->thisMode = modeCollection[i];
        gui->mode = mode;
        gui->viewMainBaseShowDone = viewMainBaseShowDone;
        gui->MatchingParameter(*module);
        if (ModeOf(mode) == modeCollection[i]) {
            SetVs(_vsTrainingModeBG.get(), static_cast<int>(i));
            gui->UpdateStatus();
        }
        if (modeCollection[i] == "run" && refTutorialBtnTrainingModeRun)
            if (engine::Button* b = gui->btn.get())
                refTutorialBtnTrainingModeRun->SetObject(&b->gameObject());
        m_lstTrainingGUIControl.emplace_back(gui);
    }
}

// The end of this animation raises "handleShowDone", which leads to AnimTriggerShowMainDone.
void ViewMainBase::ShowView() {
    if (engine::Animator* a = m_ViewAnimator.get()) a->Play(kShowState);
}

// Tells the attached counter directly; before one is attached, the shared flag carries the request
// instead.
void ViewMainBase::SetMoneyDirty() {
    if (ResourceCash* cash = m_resourceCashControl.get())
        cash->SetDirty();
    else if (boolUpdateMoney)
        boolUpdateMoney->Value(true);
}

// Leaves the fight button alone: a change there can start the pulse and the tutorial callbacks, so
// callers that need it run UpdateStatusBtnFight themselves.
void ViewMainBase::RefreshUI() {
    if (UserInfo* user = User())
        SetVs(vsMissionBrief.get(), static_cast<int>(user->missionInfo.statusMission));
    SetMoneyDirty();
    varasset::VUtils::SafeTrigger(evtRefreshUIUpgrade);
    for (auto& gui : m_lstTrainingGUIControl)
        if (TrainingGUIController* g = gui.get()) g->UpdateStatus();
}

void ViewMainBase::OnUIViewFinishShow() {
    SetMoneyDirty();
    RefreshUI();
    RefreshShowUI();
}

void ViewMainBase::RefreshShowUI() {
    UpdateStatusBtnFight();
    if (!mode) return;
    std::string training = StageTraining();
    // Needed when the selected training is not offered at the current stage. The write happens
    // only on a difference and brings the tabs and the background along.
    if (training != ModeOf(mode)) mode->Value(training);
}

// Keeps the selected training while the stage offers it, otherwise takes an open one from the
// table. With no data or no open training, the selection is returned unchanged.
std::string ViewMainBase::StageTraining() const {
    std::string selected = ModeOf(mode);
    UserInfo* user = User();
    ListTrainingRequireAsset* table = GlobalVA::isInited() ? GlobalVA::lstTraining() : nullptr;
    if (!user || !table) return selected;
    const UserMissionInfo& at = user->missionInfo;
    if (HaveConditionTraining(*table, at.mission, at.stage, selected)) return selected;
    const TrainingRequire* open = GetTrainingHaveCondition(*table, at.mission, at.stage);
    return open ? open->trainingId : selected;
}

void ViewMainBase::AddCallbackShowTutorialUpgrade(std::function<void()> callback) {
    // Clearing first means a new callback replaces the old one; an empty function just removes it.
    _evtShowTutorialUpgrade.clear();
    if (callback) _evtShowTutorialUpgrade.push_back(std::move(callback));
}

void ViewMainBase::RemoveCallbackShowTutorialUpgrade() {
    _evtShowTutorialUpgrade.clear();
}

void ViewMainBase::AnimTriggerShowMainDone() {
    // The tutorial's hand and the rating prompt wait for an advert to close.
    screen::AfterAdverts(*this, showDone_, [this] { ShowDone(); });
}

void ViewMainBase::ShowDone() {
    // From here on, the tabs accept taps.
    if (viewMainBaseShowDone) viewMainBaseShowDone->Value(true);
    UserInfo* user = User();
    if (!user) return;
    if (TutorialUnfinished(*user)) {
        // Runs over a copy, because a callback may register or remove callbacks and so change the
        // list during the loop.
        auto callbacks = _evtShowTutorialUpgrade;
        for (auto& f : callbacks) f();
    }
    bool won = varasset::ValueOf(isShowRatting);
    if (RattingDue(*user, won, GameUtilities::DateTime::LocalNowSeconds())) {
        engine::GameEvents::Current().Send(ViewMainbaseEvent::GERatting);
        varasset::VUtils::SafeTrigger(showViewRatting);
    }
    // A win's call is answered now, asked or (while "later" waits) not.
    if (won && !user->isShowedRatting) isShowRatting->Value(false);
}

// The fight opens only when the user and table are loaded, the mission has a configuration and
// CheckFullMax accepts the trainings; anything missing closes it.
void ViewMainBase::UpdateStatusBtnFight() {
    UserInfo* user = User();
    ListTrainingRequireAsset* table = GlobalVA::isInited() ? GlobalVA::lstTraining() : nullptr;
    bool open = user && table && HasMissionConfig(*user) && CheckFullMax(*table);
    SetStatusBtnFight(open ? 1 : 0);
}

void ViewMainBase::SetStatusBtnFight(int status) {
    bool open = status == 1;
    // True only on the step from closed to open. Statuses 1, 1 pulse once, while 1, 0, 1 pulse
    // twice, because closing resets the memory.
    bool opened = open && _fightStatus != 1;
    _fightStatus = status;
    if (engine::Button* b = btnFight.get()) b->interactable = open;
    // A closed button is invisible but its object stays active, so its image must also stop
    // catching taps, as the next line does.
    if (engine::CanvasGroup* g = _btnFightCanvasGroup.get()) g->alpha = open ? 1.0f : 0.0f;
    if (engine::Image* image = _btnFightImage.get()) image->raycastTarget = open;
    if (!opened) return;
    if (engine::Button* b = btnFight.get()) {
        // An inviting pulse, once, when the fight opens.
        engine::Transform& t = b->transform();
        // A pulse still running is stopped and the scale reset, or the new one would start from a
        // half-grown size and return to it.
        _fightPulse.Kill();
        t.localScale = glm::vec3(1);
        // Two yoyo loops of 0.15 seconds take the scale from 1 to 1.08 and back, 0.3 seconds in
        // all, whatever the time scale.
        _fightPulse = engine::Tween::Scale(t, 1.08f, 0.15f)
                          .SetEase(engine::Ease::OutQuad)
                          .SetLoops(2, engine::LoopType::Yoyo)
                          .SetUnscaled();
    }
    UserInfo* user = User();
    // The flag and the target are set before the callbacks run, so a callback can already find the
    // button to point at.
    if (user && TutorialUnfinished(*user)) {
        if (viewMainBaseBtnFightStatus) viewMainBaseBtnFightStatus->Value(true);
        if (refTargetObjectTutorial)
            if (engine::Button* b = btnFight.get()) refTargetObjectTutorial->SetObject(&b->gameObject());
        auto callbacks = _evtShowTutorialUpgrade;
        for (auto& f : callbacks) f();
    }
}

void ViewMainBase::HandleClickFight() {
    engine::Animator* animator = m_ViewAnimator.get();
    if (!animator) return;
    // A second press while the base hides would play the hide from its start
    // again, and a quick tapper would never reach the fight.
    if (animator->IsInState(kHideState) && animator->normalizedTime() < 1) return;
    if (AnimEvents* events = m_animEvents.get()) {
        // Registered afresh at each press; without the removal, earlier presses would leave
        // handlers behind. It must be in place before the hide starts playing.
        events->RemoveAllAction("handleAfterHide");
        events->AddActionEvent("handleAfterHide",
                               varasset::Listener::Of<&ViewMainBase::HandleFightAfterHide>(this), true);
    }
    if (MoneyRewardGame* bag = rewardGame.get()) bag->Reset();
    animator->Play(kHideState);
}

// Called by the end of the hide animation rather than by the button, so the duel is requested once
// the base has left the screen.
void ViewMainBase::HandleFightAfterHide() {
    UserInfo* user = User();
    if (!user || !HasMissionConfig(*user)) return;
    services::AnalyticSystem::LogEvent("fight_click", "stage_id", user->missionInfo.stage, "mission_id",
                                       user->missionInfo.mission);
    engine::GameEvents::Current().Send(ViewMainbaseEvent::GESearch);
    varasset::VUtils::SafeTrigger(actionUserFightBattle);
}

void ViewMainBase::HandleClickSetting() {
    engine::GameEvents::Current().Send(ViewMainbaseEvent::GESetting);
    varasset::VUtils::SafeTrigger(showViewSetting);
}

void ViewMainBase::HandleClickMissionBrief() {
    services::AnalyticSystem::LogEvent("mission_list_click");
    engine::GameEvents::Current().Send(ViewMainbaseEvent::GEMissionbrief);
    varasset::VUtils::SafeTrigger(showViewMission);
}

void ViewMainBase::HandleClickCollection() {
    engine::GameEvents::Current().Send(ViewMainbaseEvent::GECollection);
}

void ViewMainBase::HandleClickPlayerInfo() {
    engine::GameEvents::Current().Send(ViewMainbaseEvent::GEPlayerInfo);
    varasset::VUtils::SafeTrigger(showViewPlayerInfo);
    // Opening the player's info clears the mark that HandleUpgradeMax sets.
    SetVs(m_vsNotiPlayerInfo.get(), 0);
}

void ViewMainBase::HandleUpgrade() {
    if (upgradeSound && !upgradeSound->list.empty())
        services::EasySound::PlaySound(upgradeSound->list.front(), true);
    RefreshUI();
}

// The fight button is updated at once, and again by HandleUpgradeMax when the effect arrives.
void ViewMainBase::HandleLevelUp() {
    UpdateStatusBtnFight();
    ShowUpgradeMaxEffect();
}

// Sends a pooled effect from the training's start point to the player info, and raises the gain
// counter for that training. Any mode other than "run" is treated as "shoot".
void ViewMainBase::ShowUpgradeMaxEffect() {
    bool run = ModeOf(mode) == "run";
    auto* effect = corelib::EasyPool::Get<EffectTraining>(
        engine::TemplateId{run ? "Item Add HP" : "Item Add Damage"}, &transform());
    if (!effect) return;
    if (AnimEvents* events = effect->gameObject().GetComponent<AnimEvents>())
        events->AddActionEvent("handleAfterHide",
                               varasset::Listener::Of<&EffectTraining::HandleAfterHide>(effect), true);
    size_t from = run ? 0 : 1;
    auto* self = gameObject().GetComponent<engine::RectTransform>();
    auto* rect = effect->gameObject().GetComponent<engine::RectTransform>();
    TrainingGUIController* gui =
        from < m_lstTrainingGUIControl.size() ? m_lstTrainingGUIControl[from].get() : nullptr;
    engine::Button* tab = gui ? gui->btn.get() : nullptr;
    engine::RectTransform* start = from < m_gainFrom.size() ? m_gainFrom[from].get() : nullptr;
    // Without a start point of its own in the template, the effect starts from the training's tab.
    if (!start && tab) start = tab->gameObject().GetComponent<engine::RectTransform>();
    if (self && rect && start) {
        // Both rects are read for the start position, so pending layout has to be applied first.
        engine::Canvas::ForceUpdateCanvases();
        rect->anchoredPosition = AnchoredAt(*self, rect->anchorMin, *start);
    }
    // Counted before the flight, so the gain is kept even when there is no target and the method
    // returns early below.
    if (varasset::IntAsset* counter = run ? nUpgradeHP : nUpgradePower) ++*counter;
    engine::RectTransform* target = m_gainTo.get();
    engine::Button* info = m_btnPlayerInfo.get();
    if (!target && info) target = info->gameObject().GetComponent<engine::RectTransform>();
    if (!target) return;
    // The effect calls back later, when this screen may already be gone.
    engine::WeakRef<ViewMainBase> me = this;
    effect->MoveEffect(*target, run ? "run" : "shoot", [me] {
        if (ViewMainBase* v = me.get()) v->HandleUpgradeMax();
    });
}

void ViewMainBase::HandleUpgradeMax() {
    SetVs(m_vsNotiPlayerInfo.get(), 1);
    UpdateStatusBtnFight();
}

// Without a burst the counter updates and shines at once; with one, that waits for the burst's
// piece callback.
void ViewMainBase::ShowEffectMoney() {
    EffectCash* burst = effectMoney.get();
    if (!burst) {
        PlayEffectShinyCash();
        return;
    }
    engine::WeakRef<ViewMainBase> me = this;
    burst->AddCallbackPiece([me] {
        if (ViewMainBase* v = me.get()) v->PlayEffectShinyCash();
    });
    // The target is handed over before the burst starts, so the cash heads for the spot chosen in
    // StartController.
    burst->toTransform = m_transMoney;
    burst->StartController();
}

void ViewMainBase::PlayEffectShinyCash() {
    SetMoneyDirty();
    if (engine::Animator* shine = m_CashAnimation.get()) shine->Play("Cash Shine");
}

// Looks up the mode's position and uses it as the background state. A name missing from
// modeCollection leaves the background as it is.
void ViewMainBase::HandleCallbackModeChange() {
    std::string now = ModeOf(mode);
    for (size_t i = 0; i < m_lstTrainingMode.size() && i < modeCollection.size(); ++i)
        if (modeCollection[i] == now) {
            SetVs(_vsTrainingModeBG.get(), static_cast<int>(i));
            return;
        }
}

// The text shows the true progress at once while the fill eases toward it. With 3 of 5 done the
// text reads "3/5" and the target is 0.6; an empty bar with k at 0.1 moves to 0.06 this frame.
void ViewMainBase::UpdateBar(engine::Image* fill, engine::Text* text, std::string_view trainingId, float dt) {
    if (!fill) return;
    ListTrainingRequireAsset* table = GlobalVA::lstTraining();
    int done = 0, required = 0;
    if (table) GetTrainingRequireProgress(*table, trainingId, done, required);
    // Covers a missing table as well as a training with no requirement, and keeps the division
    // below from dividing by zero.
    if (required == 0) {
        fill->fillAmount = 0;
        if (text) text->text.clear();
        return;
    }
    if (text) text->text = std::to_string(done) + "/" + std::to_string(required);
    float to = std::clamp(static_cast<float>(done) / static_cast<float>(required), 0.0f, 1.0f);
    // Capped at 1, so a long frame lands on the target instead of overshooting it.
    float k = std::clamp(dt * kBarRate, 0.0f, 1.0f);
    fill->fillAmount += (to - fill->fillAmount) * k;
}

// Both bars are polled each frame, whichever training is selected, so they need no event to follow
// progress.
void ViewMainBase::LateUpdate() {
    if (!User()) return;
    float dt = engine::Context::Current().time().deltaTime;
    UpdateBar(m_imgHpFill.get(), m_textHpFill.get(), "run", dt);
    UpdateBar(m_imgShootFill.get(), m_textShootFill.get(), "shoot", dt);
}

void ViewMainBase::OnEnable() {
    // Removing before adding keeps one subscription per event even when the listener is already
    // there. Events that are not set are skipped.
    auto listen = [this](varasset::VEvent* e, varasset::Listener l) {
        if (!e) return;
        e->RemoveListener(l);
        e->AddListener(l);
    };
    listen(showViewMain, varasset::Listener::Of<&ViewMainBase::ShowView>(this));
    if (mode) listen(mode->onChange, varasset::Listener::Of<&ViewMainBase::HandleCallbackModeChange>(this));
    listen(action_ExplodeMoney, varasset::Listener::Of<&ViewMainBase::ShowEffectMoney>(this));
    listen(eventOnUpgrade, varasset::Listener::Of<&ViewMainBase::HandleUpgrade>(this));
    listen(eventOnLevelUp, varasset::Listener::Of<&ViewMainBase::HandleLevelUp>(this));
}

// Mirrors OnEnable: a listener added there needs its removal here, or the asset's event would go
// on calling a disabled screen.
void ViewMainBase::OnDisable() {
    auto drop = [](varasset::VEvent* e, varasset::Listener l) {
        if (e) e->RemoveListener(l);
    };
    drop(showViewMain, varasset::Listener::Of<&ViewMainBase::ShowView>(this));
    if (mode) drop(mode->onChange, varasset::Listener::Of<&ViewMainBase::HandleCallbackModeChange>(this));
    drop(action_ExplodeMoney, varasset::Listener::Of<&ViewMainBase::ShowEffectMoney>(this));
    drop(eventOnUpgrade, varasset::Listener::Of<&ViewMainBase::HandleUpgrade>(this));
    drop(eventOnLevelUp, varasset::Listener::Of<&ViewMainBase::HandleLevelUp>(this));
}

void ViewMainBase::OnDestroy() {
    // Lets go of the callbacks together with whatever they captured.
    _evtShowTutorialUpgrade.clear();
}

void ViewMainBase::Declare(engine::ComponentType<ViewMainBase>& t) {
    t.Field("vsTrainingModeBgId", &ViewMainBase::vsTrainingModeBgId)
        .TemplateField("viewMainBaseId", &ViewMainBase::viewMainBaseId)
        .Custom("modeCollection", engine::FieldKind::List,
                [](ViewMainBase& v, engine::FieldValue& value) {
                    // Cleared first, so reading the field again replaces the list. Its order has
                    // to follow the template's "trainingMode" elements, which AddTrainingGUI pairs
                    // by position.
                    v.modeCollection.clear();
                    for (auto& item : value.Items()) v.modeCollection.push_back(item->String());
                })
        .Field("upgradeSound", &ViewMainBase::upgradeSound)
        .Field("spriteWhite", &ViewMainBase::spriteWhite)
        .Field("rewardGame", &ViewMainBase::rewardGame)
        .Field("effectMoney", &ViewMainBase::effectMoney)
        .Field("mode", &ViewMainBase::mode)
        .Field("boolUpdateMoney", &ViewMainBase::boolUpdateMoney)
        .Field("x2Money", &ViewMainBase::x2Money)
        .Field("isShowRatting", &ViewMainBase::isShowRatting)
        .Field("nUpgradeHP", &ViewMainBase::nUpgradeHP)
        .Field("nUpgradePower", &ViewMainBase::nUpgradePower)
        .Field("viewMainBaseShowDone", &ViewMainBase::viewMainBaseShowDone)
        .Field("viewMainBaseBtnFightStatus", &ViewMainBase::viewMainBaseBtnFightStatus)
        .Field("actionUserFightBattle", &ViewMainBase::actionUserFightBattle)
        .Field("action_ExplodeMoney", &ViewMainBase::action_ExplodeMoney)
        .Field("showViewMain", &ViewMainBase::showViewMain)
        .Field("showViewSetting", &ViewMainBase::showViewSetting)
        .Field("showViewMission", &ViewMainBase::showViewMission)
        .Field("showViewRatting", &ViewMainBase::showViewRatting)
        .Field("showViewPlayerInfo", &ViewMainBase::showViewPlayerInfo)
        .Field("eventOnUpgrade", &ViewMainBase::eventOnUpgrade)
        .Field("eventOnLevelUp", &ViewMainBase::eventOnLevelUp)
        .Field("evtRefreshUIUpgrade", &ViewMainBase::evtRefreshUIUpgrade)
        .Field("refTargetObjectTutorial", &ViewMainBase::refTargetObjectTutorial)
        .Field("refTutorialTargetBtnFight", &ViewMainBase::refTutorialTargetBtnFight)
        .Field("refTutorialBtnMissionBrief", &ViewMainBase::refTutorialBtnMissionBrief)
        .Field("refTutorialBtnTrainingModeRun", &ViewMainBase::refTutorialBtnTrainingModeRun)
        .Field("refTransMoney", &ViewMainBase::refTransMoney);
}

}  // namespace game
