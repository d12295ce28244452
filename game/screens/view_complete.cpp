/*
 * Runs the screen shown after a won stage, from the offer of a reward to the way on to the next
 * screen. A showing moves through phase_: Waiting for a choice, Counting once it is made, Paid
 * when the money is credited and Hidden when the player's position has advanced. Each step checks
 * the phase first, so repeated presses, late adverts and repeated animation events don't pay or
 * advance twice. Animation events drive the progress bar and the final step. The fail and claim
 * screens at the end are simpler: they fill in their texts, and their buttons write to the log or
 * show an advert.
 */
#include "game/screens/view_complete.h"

#include <fmt/format.h>

#include <cmath>

#include "corelib/api_system.h"
#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/campaign.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/user_info.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/effect_cash.h"
#include "game/screens/progression_bar.h"
#include "game/screens/resource_cash.h"
#include "game/screens/screen_view.h"
#include "game/training/anim_events.h"
#include "services/ads/ad_system.h"
#include "services/analytics/analytic_system.h"
#include "varasset/vevent.h"

namespace game {

namespace {

// Both overloads accept null, so an element the template lacks is passed over and callers need no
// check of their own.
void SetShown(engine::Button* button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

void SetShown(engine::RectTransform* rect, bool shown) {
    if (rect) rect->gameObject().SetActive(shown);
}

std::string Money(int amount) {
    return GameUtilities::Currencies::Convert(static_cast<double>(amount));
}

// Points into the loaded user's own record, so a change made through it changes the player's
// progress. It is null until the data and the user are loaded, and callers fetch it again each
// time instead of keeping it.
UserMissionInfo* Position() {
    UserInfo* user = GlobalVA::isInited() ? GlobalVA::userInfo() : nullptr;
    return user ? &user->missionInfo : nullptr;
}

}  // namespace

void ViewComplete::Declare(engine::ComponentType<ViewComplete>& t) {
    t.Field("templateId", &ViewComplete::templateId)
        .Field("eventShowTraining", &ViewComplete::eventShowTraining)
        .Field("eventCleanCutScene", &ViewComplete::eventCleanCutScene)
        .Field("isShowRatting", &ViewComplete::isShowRatting)
        .Field("nUpgradeHP", &ViewComplete::nUpgradeHP)
        .Field("nUpgradePower", &ViewComplete::nUpgradePower)
        .Field("boolUpdateMoney", &ViewComplete::boolUpdateMoney)
        .Field("x2Money", &ViewComplete::x2Money)
        .Field("viewCompleteHideDone", &ViewComplete::viewCompleteHideDone)
        .Field("effectMoney", &ViewComplete::effectMoney);
}

// Binds the template's elements once. _isInit is set only after the build succeeds, so a failed
// build is tried again on the next call. Elements missing from the template stay null and are
// tested where they are used.
void ViewComplete::Init() {
    if (_isInit) return;
    corelib::PrefabModule* screen = screen::Build(*this, m_view, templateId.id);
    if (!screen) return;
    _isInit = true;
    missionText = screen->GetElementT<engine::Text>("txt_mission");
    bar = screen->GetElementT<corelib::PrefabModule>("progression_bar");
    percentRewardText = screen->GetElementT<engine::Text>("txt_percent");
    percentRewardImage = screen->GetElementT<engine::Image>("img_reward_percent");
    continueButton = screen->GetElementT<engine::Button>("btn_continue");
    m_resourceCash = screen->GetElementT<engine::RectTransform>("resourceCash");
    rewardButton = screen->GetElementT<engine::Button>("btn_reward_ads");
    moneyRewardTxt = screen->GetElementT<engine::Text>("txt_money_reward");
    noThanksButton = screen->GetElementT<engine::Button>("btn_no_thanks");
    grRewardCash = screen->GetElementT<engine::RectTransform>("grRewardCash");
    vsReward = screen->GetElementT<corelib::VisualState>("vs_reward");
    vsContinue = screen->GetElementT<corelib::VisualState>("vs_continue");  // the take button's look
    m_animEvents = screen->GetElementT<AnimEvents>("animEvent");
    transMoney = screen->GetElementT<engine::RectTransform>("trans_money");
    continueText = screen->GetElementT<engine::Text>("txt_continue");
    screenAnimation = screen->GetElementT<engine::Animator>("screenAnimation");
    model = screen->GetElementT<engine::RectTransform>("model");
    btnClaim = screen->GetElementT<engine::Button>("btnClaim");
    SetShown(model.get(), false);
    SetShown(btnClaim.get(), false);
    if (corelib::PrefabModule* b = bar.get(); b && !missionBar) {
        missionBar = &b->gameObject().AddComponent<ProgressionBar>();
        missionBar->Init();
    }
    // The screen's own raycaster: the view switches it back on at every show.
    _graphic = gameObject().GetComponent<engine::GraphicRaycaster>();
    // These names must match the events in the screen's animations. "handleAfterHide" is the link
    // from the end of the payout to HandleContinueButton, which nothing else here calls.
    if (AnimEvents* events = m_animEvents.get()) {
        events->AddActionEvent("playProgressBar",
                               varasset::Listener::Of<&ViewComplete::PlayProgressBar>(this), true);
        events->AddActionEvent("handleAfterHide",
                               varasset::Listener::Of<&ViewComplete::HandleContinueButton>(this), true);
    }
}

void ViewComplete::StartController() {
    Init();
    // Both advert functions are filled in only when empty, so one set before the start is kept.
    if (!rewardAdShow) rewardAdShow = &services::AdSystem::RewardAd_Show;
    if (!interShow) interShow = &services::AdSystem::Inter_Show;
    if (corelib::VisualState* vs = vsReward.get()) vs->SetState(0, true);
    screen::Wire(noThanksButton.get(), *this, [this] { OnNoThanksButton(); });
    screen::Wire(rewardButton.get(), *this, [this] { OnRewardButton(); });
    // The check on m_resourceCashControl keeps a second start from attaching another money counter
    // to the same screen.
    if (corelib::PrefabModule* screen = m_view.get(); screen && !m_resourceCashControl)
        if (ResourceCash* cash = ResourceCash::AttachTo(*screen)) {
            m_resourceCashControl = cash;
            cash->MatchingParameter(cash->module(), boolUpdateMoney, x2Money, nullptr);
        }
    // The flying cash is drawn over the screen.
    if (EffectCash* cash = effectMoney.get())
        cash->gameObject().SetSiblingIndex(static_cast<int>(gameObject().children().size()) - 1);
}

// The previous showing hid both buttons when its choice was made, so they are brought back before
// the screen appears.
void ViewComplete::OnUIViewStartShow() {
    SetShown(noThanksButton.get(), true);
    SetShown(rewardButton.get(), true);
}

void ViewComplete::OnUIViewFinishShow() {
    // The reward is offered once no advert covers the screen.
    screen::AfterAdverts(*this, opening_, [this] { Open(); });
}

// Starts a new round. The higher showing_ cuts off adverts begun in an earlier showing, and the
// Waiting phase makes the buttons answer again. Without a loaded user nothing is changed.
void ViewComplete::Open() {
    UserMissionInfo* at = Position();
    if (!at) return;
    ++showing_;
    phase_ = Phase::Waiting;
    int stage = at->stage;
    GameUtilities::String::ToText(missionText.get(), "STAGE - " + std::to_string(stage));
    bool last = stage == at->maxStage;
    GameUtilities::String::ToText(continueText.get(), last ? "Next Mission" : "No thanks");
    // "Next Mission" is the way on, in the primary look; "No thanks" gives
    // the advert the lead.
    if (corelib::VisualState* vs = vsContinue.get()) vs->SetState(last ? 1 : 0, true);
    // Sets the bar at rest for now. The "playProgressBar" animation event runs it later through
    // PlayProgressBar, which passes false.
    PlayMissionBar(stage, true);
    ListFightInfoAsset* fights = GlobalVA::lstFightInfoAsset();
    FightInfo* fight = fights ? fights->GetFightInfo(at->mission, stage) : nullptr;
    // A stage without fight data pays nothing, and a negative amount in the table counts as 0, so
    // the reward can't take money away.
    moneyReward = fight ? std::max(0, fight->moneyReward) : 0;
    GameUtilities::String::ToText(moneyRewardTxt.get(), "+" + Money(moneyReward));
    if (corelib::VisualState* vs = vsReward.get()) vs->SetState(1);
    // The flying cash is drawn over the rest of the screen.
    double percent = stage * 0.25 * 100;
    // Stage 3 gives 3 * 0.25 * 100 = 75 and prints as "75%", without decimals. The text counts a
    // quarter per stage while the image below is filled by MAX_VALUE, so the two agree only when
    // MAX_VALUE is 4.
    GameUtilities::String::ToText(
        percentRewardText.get(),
        (percent == std::floor(percent) ? fmt::format("{:.0f}", percent) : fmt::format("{}", percent)) + "%");
    PlayAnimation(percentRewardImage.get(), stage, MAX_VALUE);
    PlayScreen("Complete Show");
    if (ResourceCash* counter = m_resourceCashControl.get()) counter->SetDirty();
}

// The fill tween has the image as its target, so the kill must name the same object. This keeps
// the tween from running on after the screen is switched off.
void ViewComplete::OnDisable() {
    if (engine::Image* image = percentRewardImage.get()) engine::Tween::Kill(image, true);
}

void ViewComplete::PlayProgressBar() {
    if (UserMissionInfo* at = Position()) PlayMissionBar(at->stage, false);
}

void ViewComplete::OnRewardButton() {
    if (phase_ != Phase::Waiting) return;
    // Stamped whether or not the advert then plays: the take button shows
    // no interstitial for a while after it.
    timeShowAds = GameUtilities::DateTime::LocalNowSeconds();
    // The advert answers later, when the screen may be gone or open for another stage. The weak
    // reference covers the first case and the number the second: an advert begun in showing 3 that
    // answers in showing 4 is ignored, so it can't triple the wrong reward.
    engine::WeakRef<ViewComplete> self = this;
    int showing = showing_;
    if (rewardAdShow)
        rewardAdShow([self, showing](bool result) {
            ViewComplete* screen = self.get();
            if (screen && screen->showing_ == showing) screen->RewardAd(result);
        });
}

// A failed or abandoned advert leaves the phase at Waiting and both buttons in place, so the
// player can still choose. The phase test also drops an answer that comes after the plain reward
// was taken.
void ViewComplete::RewardAd(bool result) {
    if (!result || phase_ != Phase::Waiting) return;
    phase_ = Phase::Counting;
    SetShown(noThanksButton.get(), false);
    SetShown(rewardButton.get(), false);
    // Only the label counts up here, for instance from 100 to 300. moneyReward itself is tripled
    // when the count ends, in AnimationCounting, so the factor 3 stands in both places and must be
    // changed in both.
    AnimationCounting(moneyReward, campaign::SaturatingMultiply(moneyReward, 3), moneyRewardTxt.get());
}

void ViewComplete::OnNoThanksButton() {
    if (phase_ != Phase::Waiting) return;
    // Asked before anything is paid, so an advert that does appear comes between the press and the
    // payout.
    if (IsShowInterAd() && interShow) interShow();
    // Set before the wait for adverts, not after it: a second press, or the answer of a reward
    // advert, finds the phase changed and does nothing. The reward then goes out at its plain
    // amount.
    phase_ = Phase::Counting;
    SetShown(noThanksButton.get(), false);
    SetShown(rewardButton.get(), false);
    // The reward is paid once the advert has closed, so the player sees its
    // cash fly into the counter instead of it landing under the advert.
    screen::AfterAdverts(*this, paying_, [this] { DonePhaseViewComplete(); });
}

// More than 15 seconds must have passed since the reward button was last pressed. Pressed at 100,
// it still blocks the advert at 115 and allows it at 116. The very first stage of the first
// mission shows none however long it has been.
bool ViewComplete::IsShowInterAd() const {
    UserMissionInfo* at = Position();
    bool firstStage = at && at->mission == 1 && at->stage == 1;
    return GameUtilities::DateTime::LocalNowSeconds() - timeShowAds > 15 && !firstStage;
}

void ViewComplete::AnimationCounting(int value, int newValue, engine::Text* text) {
    engine::WeakRef<ViewComplete> self = this;
    // Held by a weak reference, so a screen destroyed during the count isn't touched and the
    // payout is not made.
    auto done = [self] {
        if (ViewComplete* screen = self.get()) {
            screen->moneyReward = campaign::SaturatingMultiply(screen->moneyReward, 3);
            screen->DonePhaseViewComplete();
        }
    };
    // Without a label there is nothing to count, but the tripled reward still has to be paid, so
    // the ending runs at once.
    if (!text) {
        done();
        return;
    }
    // A count still running on this label would write its own numbers over the new ones. The tween
    // below has the same game object as its target, which is how this kill finds it.
    engine::Tween::Kill(&text->gameObject());
    engine::WeakRef<engine::Text> label = text;
    engine::Tween::Value(value, newValue, 0.5f,
                         [label](int v) {
                             if (engine::Text* t = label.get()) GameUtilities::String::ToText(t, Money(v));
                         })
        .SetEase(engine::Ease::Linear)
        .SetTarget(&text->gameObject())
        .SetUnscaled()
        .OnComplete([label, newValue, done] {
            // Writes the exact final amount before the payout begins, so the label doesn't depend
            // on the last value the tween passed on.
            if (engine::Text* t = label.get()) GameUtilities::String::ToText(t, Money(newValue));
            done();
        });
}

// Both choices end here, the plain reward and the tripled one. The check at the top lets one
// payment through per showing, and a new showing resets it in Open.
void ViewComplete::DonePhaseViewComplete() {
    if (phase_ == Phase::Paid || phase_ == Phase::Hidden) return;
    // Has to be set before the effect starts. HandleContinueButton accepts only the Paid phase,
    // and the hide animation that leads to it may be started from within ShowEffectMoney.
    phase_ = Phase::Paid;
    UserMissionInfo* at = Position();
    // The money is credited before any cash flies. The effect is only for show, so losing it
    // doesn't cost the player the reward.
    corelib::ApiSystem::Execute(UserInfo::CMD_ChangeUserMoney, moneyReward);
    // Keeps the player from tapping anything while the cash is flying and the screen is hiding.
    if (engine::GraphicRaycaster* input = _graphic.get()) input->SetEnabled(false);
    engine::WeakRef<ViewComplete> self = this;
    ShowEffectMoney([self] {
        if (ViewComplete* screen = self.get()) screen->PlayScreen("Complete Hide");
    });
    // The cast gives null when there is no user asset or it is of another kind, and then no save
    // is asked for.
    if (auto* record = dynamic_cast<UserInfoAsset*>(GlobalVA::userInfoAsset())) record->DelaySave();
    // The stage and mission logged are those just played, since the position moves on only in
    // HandleContinueButton.
    if (at)
        services::AnalyticSystem::LogEvent("reward_received", "stage_id", at->stage, "mission_id",
                                           at->mission);
    if (viewCompleteHideDone) viewCompleteHideDone->Value(true);
}

void ViewComplete::ShowEffectMoney(std::function<void()> callBack) {
    // The cash bursts out of the reward and lands piece by piece in the
    // money counter; the last piece closes the screen. Without the effect
    // the counter shines once and the screen closes at once.
    EffectCash* cash = effectMoney.get();
    if (!cash) {
        PlayEffectShinyCash();
        if (callBack) callBack();
        return;
    }
    engine::WeakRef<ViewComplete> self = this;
    // The callbacks and the landing point are handed over before StartController sets the effect
    // going, so the first piece already has somewhere to go and someone to tell.
    cash->AddCallbackPiece([self] {
        if (ViewComplete* screen = self.get()) screen->PlayEffectShinyCash();
    });
    cash->AddCallbackDone(std::move(callBack));
    ResourceCash* counter = m_resourceCashControl.get();
    engine::RectTransform* landing = counter ? counter->landingPoint() : nullptr;
    // The counter's own landing point comes first. The template's trans_money is the fallback when
    // there is no counter or it has no such point.
    cash->toTransform = landing ? landing : transMoney.get();
    cash->StartController();
}

// Called for each piece that lands, so the counter is marked for redrawing and shines again every
// time. Either part may be missing.
void ViewComplete::PlayEffectShinyCash() {
    if (ResourceCash* counter = m_resourceCashControl.get()) counter->SetDirty();
    if (engine::Animator* shine = m_CashAnimation.get()) shine->Play("Shine");
}

// Finishes the showing after the hide animation. Anything but Paid is turned away, so an event
// that fires twice can't skip a stage.
void ViewComplete::HandleContinueButton() {
    if (phase_ != Phase::Paid) return;
    phase_ = Phase::Hidden;
    if (eventCleanCutScene) varasset::VUtils::SafeTrigger(eventCleanCutScene);
    // Must come before NextMission, because the check looks at the mission and stage just
    // completed.
    if (isShowRatting) isShowRatting->Value(CheckShowRatting());
    if (UserMissionInfo* at = Position()) at->NextMission();
    // Both counts start again from zero for the next stage.
    if (nUpgradeHP) nUpgradeHP->Value(0);
    if (nUpgradePower) nUpgradePower->Value(0);
    // Asked after the position has advanced, so the answer is about the stage to come. If it is
    // true the player goes to the main base and the training is announced; otherwise the storyline
    // follows.
    if (corelib::ApiSystem::Execute(UserInfo::CMD_HasComfirmMission)) {
        engine::GameEvents::Current().Send(ViewCompleteEvent::GEMainbase);
        if (eventShowTraining) varasset::VUtils::SafeTrigger(eventShowTraining);
    } else {
        engine::GameEvents::Current().Send(ViewCompleteEvent::GEStoryline);
    }
    SetShown(model.get(), false);
}

// True only after the final stage of mission 1 or 2, so a player going through the missions once
// meets it at most twice.
bool ViewComplete::CheckShowRatting() const {
    UserMissionInfo* at = Position();
    return at && (at->mission == 1 || at->mission == 2) && at->stage == MAX_VALUE;
}

// Fills the image from the previous stage's share to this one's: stage 3 of 4 runs from 0.5 to
// 0.75 in two seconds. The casts matter, as integer division would give 0 for both.
void ViewComplete::PlayAnimation(engine::Image* sliderImage, int value, int maxValue) {
    if (!sliderImage || maxValue <= 0) return;
    // The old tween is ended before the starting amount is set. In the other order its last write
    // could replace that amount.
    engine::Tween::Kill(sliderImage, true);
    float from = static_cast<float>(value - 1) / static_cast<float>(maxValue);
    float to = static_cast<float>(value) / static_cast<float>(maxValue);
    // Shows the starting amount at once, without waiting for the tween's first update.
    sliderImage->fillAmount = from;
    engine::WeakRef<engine::Image> image = sliderImage;
    engine::Tween::Value(from, to, 2.0f,
                         [image](float v) {
                             if (engine::Image* i = image.get()) i->fillAmount = v;
                         })
        .SetTarget(sliderImage)
        .SetUnscaled();
}

void ViewComplete::PlayMissionBar(int stage, bool atRest) {
    if (ProgressionBar* b = missionBar.get())
        b->PlayAnimation(stage, atRest);
    else
        engine::LogWarning("Animator progress bar is null!!!");
}

void ViewComplete::PlayScreen(std::string_view state) {
    if (engine::Animator* a = screenAnimation.get()) a->Play(state);
}

void ViewFail::Declare(engine::ComponentType<ViewFail>& t) {
    t.Field("templateId", &ViewFail::templateId);
}

// The level is shown as the mission number, and the maximum is not used.
void ViewFail::Init(int currentLevel, int /*maxLevel*/) {
    corelib::PrefabModule* screen = screen::Build(*this, m_view, templateId.id);
    if (!screen) return;
    missionText = screen->GetElementT<engine::Text>("txt_mission");
    continueButton = screen->GetElementT<engine::Button>("btn_continue");
    tryAgainButton = screen->GetElementT<engine::Button>("btn_try_again");
    GameUtilities::String::ToText(missionText.get(), "MISSION - " + std::to_string(currentLevel));
    // Must be filled before the buttons are wired, because the press below calls it without a
    // check.
    if (!rewardAdShow) rewardAdShow = &services::AdSystem::RewardAd_Show;
    screen::Wire(continueButton.get(), *this, [] { engine::LogInfo("OnContinue Button"); });
    screen::Wire(tryAgainButton.get(), *this, [this] {
        rewardAdShow([](bool complete) {
            engine::LogInfo(std::string("OnTryAgainButton: ad isComplete = ") +
                            (complete ? "True" : "False"));
        });
    });
}

void ViewClaim::Declare(engine::ComponentType<ViewClaim>& t) {
    t.Field("templateId", &ViewClaim::templateId);
}

void ViewClaim::Init(int currentLevel) {
    corelib::PrefabModule* screen = screen::Build(*this, m_view, templateId.id);
    if (!screen) return;
    missionText = screen->GetElementT<engine::Text>("txt_mission");
    continueButton = screen->GetElementT<engine::Button>("btn_continue");
    rewardButton = screen->GetElementT<engine::Button>("btn_reward");
    // Init has no guard against a second call, so the missionBar test is what keeps another
    // ProgressionBar from being added to the same object.
    if (auto* bar = screen->GetElementT<corelib::PrefabModule>("progression_bar"); bar && !missionBar) {
        missionBar = &bar->gameObject().AddComponent<ProgressionBar>();
        missionBar->Init();
    }
    GameUtilities::String::ToText(missionText.get(), "MISSION - " + std::to_string(currentLevel));
    // The bar is shown full whatever the level, unlike the complete screen's, which is played for
    // the current stage.
    if (ProgressionBar* b = missionBar.get())
        b->SetFull();
    else
        engine::LogWarning("Animator progress bar is null!!!");
    if (!rewardAdShow) rewardAdShow = &services::AdSystem::RewardAd_Show;
    screen::Wire(continueButton.get(), *this, [] { engine::LogInfo("OnContinue Button"); });
    screen::Wire(rewardButton.get(), *this, [this] {
        // The advert's result is only logged here; no reward is paid from this button.
        rewardAdShow([](bool complete) {
            engine::LogInfo(std::string("OnRewardButton: ad isComplete = ") + (complete ? "True" : "False"));
        });
    });
}

}  // namespace game
