/*
 * Runs a bonus bag that flies over the main base and pays out through a rewarded advert. A cycle
 * starts with StartMove: a routine waits out the delay and any blocking state, draws a bonus and
 * sends the bag along a path, whose end starts the next cycle. A successful advert pays money and
 * restarts the cycle, or holds it while a timed boost counts down. The two boost flags are shared
 * assets that also steer this code: clearing one ends its countdown. StartController has to build
 * the view first, and the main base event then sets the cycle going.
 */
#include "game/screens/money_reward_game.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/core/context.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/view.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/screens/game_events.h"
#include "game/screens/screen_view.h"
#include "services/ads/ad_system.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

namespace {

// Seconds, used when the matching asset is not assigned.
constexpr float kDefaultShowTime = 8;
constexpr float kDefaultDelayTime = 20;
constexpr float kDefaultRewardExistTime = 30;
// Size assumed for the flight area when neither the area nor the bag's parent has a usable
// rectangle.
constexpr glm::vec2 kScreen{540, 960};

float ValueOr(const varasset::FloatAsset* asset, float fallback) {
    return asset ? asset->Value() : fallback;
}

// Looked up afresh for the bag's label and again at payment, from the mission position of that
// moment. Gives 0 before the globals are ready or without a gift table.
int GiftMoney() {
    if (!GlobalVA::isInited()) return 0;
    const UserMissionInfo& at = GlobalVA::userInfo()->missionInfo;
    ListGiftConfigAsset* gifts = GlobalVA::lstGiftConfig();
    return gifts ? gifts->GetRewardMoney(at.mission, at.stage) : 0;
}

engine::Canvas* CanvasOf(engine::Animator* animator) {
    return animator ? animator->gameObject().GetComponent<engine::Canvas>() : nullptr;
}

void SetCanvas(engine::Animator* animator, bool on) {
    if (engine::Canvas* canvas = CanvasOf(animator)) canvas->SetEnabled(on);
}

}  // namespace

void MoneyRewardGame::Declare(engine::ComponentType<MoneyRewardGame>& type) {
    type.Field("moduleId", &MoneyRewardGame::moduleId)
        .Field("showTime", &MoneyRewardGame::showTime)
        .Field("delayTime", &MoneyRewardGame::delayTime)
        .Field("rewardExistTime", &MoneyRewardGame::rewardExistTime)
        .Field("isAutoTap", &MoneyRewardGame::isAutoTap)
        .Field("isX2Money", &MoneyRewardGame::isX2Money)
        .Field("action_ExplodeMoney", &MoneyRewardGame::action_ExplodeMoney);
}

void MoneyRewardGame::StartController() {
    // A second call would build and wire another view, so an existing one ends it here.
    if (m_View) return;
    // Only an unset function gets the ads facade, so a scene or caller can put in its own
    // beforehand.
    if (!rewardAdShow) rewardAdShow = &services::AdSystem::RewardAd_Show;
    corelib::PrefabModule* view = screen::Build(*this, m_View, moduleId.id);
    if (!view) return;
    m_bagTrans = view->GetElementT<engine::RectTransform>("bag");
    m_flightArea = view->GetElementT<engine::RectTransform>("flightArea");
    m_btnBag = view->GetElementT<engine::Button>("btnBag");
    m_vsBag = view->GetElementT<corelib::VisualState>("vsStatus");
    m_txtRewardMoney = view->GetElementT<engine::Text>("txtMoney");
    m_imgX2Money = view->GetElementT<engine::Image>("img_x2_money");
    m_imgAutoTap = view->GetElementT<engine::Image>("img_auto_tap");
    m_txtX2Money = view->GetElementT<engine::Text>("txt_x2_money");
    m_txtAutoTap = view->GetElementT<engine::Text>("txt_auto_tap");
    m_animatorX2Money = view->GetElementT<engine::Animator>("anim_X2Money");
    m_animatorAutoTap = view->GetElementT<engine::Animator>("anim_auto_tap");
    screen::Wire(m_btnBag.get(), *this, [this] { OnClickBtn(); });
    // Moves this object to the last place among its siblings; indices count from 0, so with five
    // children it gets 4.
    if (engine::SceneObject* parent = gameObject().parent())
        gameObject().SetSiblingIndex(static_cast<int>(parent->children().size()) - 1);
    ShowBag(false);
    SetCanvas(m_animatorX2Money.get(), false);
    SetCanvas(m_animatorAutoTap.get(), false);
}

void MoneyRewardGame::OnEnable() {
    engine::GameEvents::Current().Listen(*this, [this](const engine::GameEvent* event) {
        if (event) OnGameEvent(event->name);
    });
    // OnDisable takes the listener off, so enabling again has to put it back. Before
    // StartController has run, m_btnBag is still empty and the wiring there does the job.
    screen::Wire(m_btnBag.get(), *this, [this] { OnClickBtn(); });
}

void MoneyRewardGame::OnDisable() {
    engine::GameEvents::Current().Unlisten(*this);
    if (engine::Button* button = m_btnBag.get()) button->onClick.RemoveListener(this);
}

void MoneyRewardGame::OnGameEvent(std::string_view name) {
    // Back on the main base after a fight: the flight Reset stopped in the
    // air starts over, unless a wait, a flight or a boost still runs.
    if (name != GE::Mainbase || !m_View) return;
    // Cleared before the checks below, because a wait already running is held by this flag and
    // needs it released even though no new cycle starts.
    _awayToFight = false;
    if (_waiting || flying() || _x2Running || _autoTapRunning) return;
    StartMove();
}

// Starts a cycle over: drops the current flight, both boost flags and any earlier wait, so one
// wait at most is pending. Calling it during a boost ends that boost, which is why OnGameEvent
// checks the running flags first.
void MoneyRewardGame::StartMove() {
    ClearFlight();
    StopRoutine(_playGameReward);
    _waiting = true;
    _playGameReward = StartRoutine(PlayGameReward());
    // If the routine could not start, a flag left true would make later main base events return
    // early and no bag would come again.
    if (!_playGameReward) _waiting = false;
}

// Leaves a pending wait running; _awayToFight keeps it from launching a bag until the main base
// event. A boost sees its cleared flag on its next frame, ends and starts a new wait, which is
// held the same way.
void MoneyRewardGame::Reset() {
    ClearFlight();
    _awayToFight = true;
}

void MoneyRewardGame::ClearFlight() {
    if (isAutoTap) isAutoTap->Value(false);
    if (isX2Money) isX2Money->Value(false);
    _tweenerBagMoneyMove.Kill(false);
    ShowBag(false);
}

// Blocks only while statusTutorial is 0 and the tap-to-fight bit is set; other tutorial bits do
// not matter.
bool MoneyRewardGame::CheckBlockRewardWhenHaveTutorial() {
    if (!GlobalVA::isInited()) return false;
    const UserInfo* user = GlobalVA::userInfo();
    return user->statusTutorial == 0 &&
           (user->scenaristTutorial & ScenaristTutorial::TutorialTapToFight) != ScenaristTutorial::None;
}

// A view that is still moving in or out counts as away, since only Shown passes. If no such view
// is registered, the bag is not held back.
bool MoneyRewardGame::MainbaseAway() const {
    const engine::View* mainbase = engine::Views::Current().Find("Mainbase");
    return mainbase && mainbase->state() != engine::ViewState::Shown;
}

engine::Routine MoneyRewardGame::PlayGameReward() {
    co_await engine::Seconds(ValueOr(delayTime, kDefaultDelayTime));
    while (CheckBlockRewardWhenHaveTutorial() || MainbaseAway() || _awayToFight) co_await engine::NextFrame();
    // Bonuses are drawn without putting them back, so each comes once in a round of three. If
    // index 1 takes X2 from the full list, AutoTap and Money remain for the next two draws. The
    // list outlives the routine, so a restarted wait carries on the same round.
    if (_lstRandomState.empty()) _lstRandomState = {StateGame::AutoTap, StateGame::X2, StateGame::Money};
    int index = engine::Random::Current().Range(0, static_cast<int>(_lstRandomState.size()));
    _state = _lstRandomState[static_cast<size_t>(index)];
    _lstRandomState.erase(_lstRandomState.begin() + index);
    // Cleared with no suspension before the flight starts, so no event can slip in between and
    // find neither a wait nor a flight.
    _waiting = false;
    if (_state == StateGame::Money)
        PlayRewardMoney();
    else
        PlayRewardX2_Tap();
}

void MoneyRewardGame::SetupRewardMoney() {
    if (corelib::VisualState* vs = m_vsBag.get()) vs->SetState(0, true);
    GameUtilities::String::ToText(m_txtRewardMoney.get(),
                                  "+$" + GameUtilities::Currencies::Convert(GiftMoney()));
}

void MoneyRewardGame::PlayRewardMoney() {
    SetupRewardMoney();
    PlayTweener(SetCurveRewardMoney());
}

void MoneyRewardGame::PlayRewardX2_Tap() {
    // Bag looks: 0 money, 1 double money, 2 auto tap.
    if (corelib::VisualState* vs = m_vsBag.get()) vs->SetState(_state == StateGame::X2 ? 1 : 2, true);
    PlayTweener(SetCurveRewardX2_Tap());
}

namespace {

// Where a flight is laid, in the bag's parent's space: half the area's width
// (a) and height (b) around its centre, and the bag's own size (w, h).
struct Frame {
    // Example with the 540 by 960 fallback: a is 270, b is 480 and the centre is (0, 0).
    float a, b, w, h;
    glm::vec2 centre;
    glm::vec3 At(float x, float y) const { return {centre.x + x, centre.y + y, 0}; }
};

Frame FrameOf(const engine::RectTransform* bag, const engine::RectTransform* area) {
    glm::vec2 size = bag ? bag->sizeDelta : glm::vec2{0, 0};
    const engine::SceneObject* parent = bag ? bag->gameObject().parent() : nullptr;
    const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (area && parentRect) {
        // The rectangles are read right below, so layout has to be brought up to date first.
        engine::UiSystem::Current().Layout();
        const engine::RectF& r = area->rect();
        const engine::RectF& pr = parentRect->rect();
        if (r.w > 0 && r.h > 0) {
            glm::vec2 centre =
                parentRect->ScreenToLocal(area->toScreen().Apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
            // ScreenToLocal counts from the parent's own origin; taking off the middle of its
            // rectangle gives an offset from the parent's centre, which is what the waypoints use.
            centre -= glm::vec2{pr.x + pr.w * 0.5f, pr.y + pr.h * 0.5f};
            return {r.w * 0.5f, r.h * 0.5f, size.x, size.y, centre};
        }
    }
    glm::vec2 screen = kScreen;
    if (parentRect && parentRect->rect().w > 0 && parentRect->rect().h > 0)
        screen = {parentRect->rect().w, parentRect->rect().h};
    return {screen.x * 0.5f, screen.y * 0.5f, size.x, size.y, {0, 0}};
}

}  // namespace

// The money bag swings left, right and left down the area; it comes in and
// goes out beside the right edge at the area's top and bottom (beyond a
// corner it would pass over the buttons there).
std::vector<glm::vec3> MoneyRewardGame::SetCurveRewardMoney() const {
    // With a = 270, b = 480 and a bag 100 wide, the path runs (370, 480), (-135, 240), (135, 0),
    // (-121.5, -240), (370, -480).
    Frame f = FrameOf(m_bagTrans.get(), m_flightArea.get());
    return {f.At(f.w + f.a, f.b), f.At(-0.5f * f.a, 0.5f * f.b), f.At(0.5f * f.a, 0),
            f.At(-0.45f * f.a, -0.5f * f.b), f.At(f.w + f.a, -f.b)};
}

// A boost's bag loops twice in the area's upper half.
std::vector<glm::vec3> MoneyRewardGame::SetCurveRewardX2_Tap() const {
    Frame f = FrameOf(m_bagTrans.get(), m_flightArea.get());
    // Start, crossing and end of the figure: the first loop dips below this height to 0.25 b, the
    // second rises above it to 0.75 b.
    glm::vec3 p0 = f.At(-0.25f * f.a, 0.5f * f.b);
    return {
        p0, f.At(-0.15f * f.a, 0.35f * f.b), f.At(-0.5f * f.a, 0.25f * f.b), f.At(-0.75f * f.a, 0.35f * f.b),
        p0, f.At(0.15f * f.a, 0.65f * f.b),  f.At(0, 0.75f * f.b),           f.At(-0.35f * f.a, 0.75f * f.b),
        p0};
}

void MoneyRewardGame::PlayTweener(std::vector<glm::vec3> path) {
    engine::RectTransform* bag = m_bagTrans.get();
    if (!bag || path.empty()) return;
    _pathWayPoints = std::move(path);
    ShowBag(true);
    // Puts the bag on its first waypoint at once, so it does not show where the last flight left
    // it.
    bag->transform().localPosition = _pathWayPoints.front();
    _tweenerBagMoneyMove.Kill(false);
    _tweenerBagMoneyMove =
        engine::Tween::LocalPath(bag->transform(), _pathWayPoints, ValueOr(showTime, kDefaultShowTime))
            .SetEase(engine::Ease::Linear)
            .SetTarget(this)
            .OnComplete([self = engine::WeakRef<MoneyRewardGame>(this)] {
                // Landing untapped leads to the next wait. The weak reference covers a component
                // destroyed before the tween completes.
                if (self) self->StartMove();
            });
}

// A tap counts only while the bag is flying. The answer may come much later, when the component is
// gone or _state belongs to another bag, hence the weak reference and the copied state.
void MoneyRewardGame::OnClickBtn() {
    if (!rewardAdShow || !flying()) return;
    // The bonus is the one the bag showed when tapped; the bag flies on
    // while the advert is asked for.
    StateGame tapped = _state;
    rewardAdShow([self = engine::WeakRef<MoneyRewardGame>(this), tapped](bool success) {
        MoneyRewardGame* game = self.get();
        if (!game) return;
        switch (tapped) {
            case StateGame::X2:
                return game->RewardX2Money(success);
            case StateGame::AutoTap:
                return game->RewardAutoTap(success);
            case StateGame::Money:
                return game->RewardMoney(success);
        }
    });
}

void MoneyRewardGame::RewardMoney(bool success) {
    if (!success) return;
    // With no gift to pay the command is skipped, but the money effect and the next cycle still
    // follow.
    if (int gift = GiftMoney(); gift > 0) corelib::ApiSystem::Execute(UserInfo::CMD_ChangeUserMoney, gift);
    varasset::VUtils::SafeTrigger(action_ExplodeMoney);
    // Also takes the tapped bag out of the air if it is still flying.
    StartMove();
}

void MoneyRewardGame::RewardX2Money(bool success) {
    if (!success) return;
    HoldFlights();
    if (engine::Animator* animator = m_animatorX2Money.get()) animator->SetTrigger("_isShow");
    if (isX2Money) isX2Money->Value(true);
    StopRoutine(_resetX2Money);
    // A stopped countdown does not reach its own reset of this flag, so it is cleared here; the
    // new routine sets it again once it runs.
    _x2Running = false;
    _resetX2Money = StartRoutine(ShowX2Money());
}

void MoneyRewardGame::RewardAutoTap(bool success) {
    if (!success) return;
    HoldFlights();
    if (engine::Animator* animator = m_animatorAutoTap.get()) animator->SetTrigger("_isShow");
    if (isAutoTap) isAutoTap->Value(true);
    StopRoutine(_resetAutoTap);
    _autoTapRunning = false;
    _resetAutoTap = StartRoutine(ShowAutoTap());
}

// Unlike ClearFlight, this leaves both boost flags alone, so the other boost is not switched off.
void MoneyRewardGame::HoldFlights() {
    // No bag while a boost runs, even one whose advert outlasted its flight
    // (the next wait has begun): that flight's end would cut the boost short.
    ShowBag(false);
    _tweenerBagMoneyMove.Kill(false);
    StopRoutine(_playGameReward);
    _waiting = false;
}

engine::Routine MoneyRewardGame::ShowX2Money() {
    return ShowBoost(isX2Money, m_animatorX2Money.get(), m_imgX2Money.get(), m_txtX2Money.get(), _x2Running);
}

engine::Routine MoneyRewardGame::ShowAutoTap() {
    return ShowBoost(isAutoTap, m_animatorAutoTap.get(), m_imgAutoTap.get(), m_txtAutoTap.get(),
                     _autoTapRunning);
}

// Counts one boost down and then restarts the cycle. `running` is held by reference across frames,
// so it must be a member, not a caller's local.
engine::Routine MoneyRewardGame::ShowBoost(varasset::BoolAsset* flag, engine::Animator* animator,
                                           engine::Image* fill, engine::Text* countdown, bool& running) {
    if (!flag || !flag->Value()) co_return;
    running = true;
    const double total = std::max(0.0f, ValueOr(rewardExistTime, kDefaultRewardExistTime));
    double t = total;
    // The widgets may be destroyed while the routine is suspended, so they are looked up again
    // through weak references on each use.
    engine::WeakRef<engine::Animator> indicator = animator;
    engine::WeakRef<engine::Image> fillRef = fill;
    engine::WeakRef<engine::Text> countdownRef = countdown;
    auto show = [&] {
        // With 30 seconds in total and 29.4 left, the fill is 0.98 and the text, rounded up, reads
        // "30s". A total of 0 gives an empty fill instead of a division by zero.
        if (engine::Image* f = fillRef.get()) f->fillAmount = total > 0 ? static_cast<float>(t / total) : 0;
        GameUtilities::String::ToText(countdownRef.get(),
                                      std::to_string(static_cast<int>(std::ceil(std::max(0.0, t)))) + "s");
    };
    SetCanvas(indicator.get(), true);
    show();
    bool hiding = false;
    while (t > 0) {
        co_await engine::NextFrame();
        // Reset (the player went to a fight) ended the boost early.
        if (!flag->Value()) break;
        t -= engine::GameTime().deltaTime;
        show();
        // The hide animation gets the last half second, and `hiding` fires its trigger once rather
        // than on each remaining frame.
        if (!hiding && t <= 0.5) {
            hiding = true;
            if (engine::Animator* a = indicator.get()) a->SetTrigger("_isHide");
        }
    }
    SetCanvas(indicator.get(), false);
    // Needed when time ran out; after an early end the flag is already false.
    flag->Value(false);
    running = false;
    StartMove();
}

void MoneyRewardGame::ShowBag(bool show) {
    if (engine::RectTransform* bag = m_bagTrans.get()) bag->gameObject().SetActive(show);
}

}  // namespace game
