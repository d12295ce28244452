// The result screen after every duel (always a win): the stage just won on
// the mission bar and as a percentage, the stage's money reward, and two
// choices: take it ("No thanks", "Next Mission" on a mission's last stage)
// or watch a rewarded advert that triples it. The reward is paid exactly
// once per showing, whatever is tapped and however fast: the first choice
// that counts closes the others (a second tap, a tap while the tripled sum
// counts up, an advert answering late or after the plain reward was taken
// all do nothing). An advert that fails or is closed early leaves the screen
// waiting, so the plain reward is still there to take.
//
// After the payout the cash flies into the money counter, "Complete Hide"
// plays, and its end moves the player on one stage (or to the next mission)
// and on to the main base, or to the new mission's story line when that
// mission is not confirmed yet.
//
// ViewFail and ViewClaim are two further result screens kept as prototypes:
// nothing in the game opens them.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/view.h"
#include "game/screens/game_events.h"
#include "varasset/vasset.h"

namespace varasset {
class VEvent;
}
namespace engine {
class Animator;
class Button;
class GraphicRaycaster;
class Image;
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

class AnimEvents;
class EffectCash;
class ProgressionBar;
class ResourceCash;

class ViewComplete : public engine::Component, public engine::ViewListener {
public:
    static constexpr int MAX_VALUE = 4;  // stages per mission

    // Where a showing is: a reward is paid only out of Waiting, and the
    // player moves on only out of Paid.
    enum class Phase { Hidden, Waiting, Counting, Paid };

    engine::TemplateId templateId{"Screen - Complete"};
    varasset::VEvent* eventShowTraining = nullptr;
    varasset::VEvent* eventCleanCutScene = nullptr;
    varasset::BoolAsset* isShowRatting = nullptr;
    varasset::IntAsset* nUpgradeHP = nullptr;
    varasset::IntAsset* nUpgradePower = nullptr;
    varasset::BoolAsset* boolUpdateMoney = nullptr;
    varasset::BoolAsset* x2Money = nullptr;
    varasset::BoolAsset* viewCompleteHideDone = nullptr;
    engine::WeakRef<EffectCash> effectMoney;  // the cash that flies into the counter
    int moneyReward = 0;
    int64_t timeShowAds = 0;  // local seconds since 1970 at the last advert press; 0 at start

    // The adverts; tests put their own.
    std::function<void(std::function<void(bool)>)> rewardAdShow;
    std::function<void()> interShow;

    static void Declare(engine::ComponentType<ViewComplete>& t);

    // Builds the screen once (the main controller calls it at scene start).
    void StartController();
    void Init();

    void OnUIViewStartShow() override;
    void OnUIViewFinishShow() override;
    void OnDisable() override;

    void PlayProgressBar();
    void OnRewardButton();
    void RewardAd(bool result);
    void OnNoThanksButton();
    bool IsShowInterAd() const;
    // Counts the text from value to newValue, then pays the tripled reward.
    void AnimationCounting(int value, int newValue, engine::Text* text);
    void DonePhaseViewComplete();
    void ShowEffectMoney(std::function<void()> callBack);
    void PlayEffectShinyCash();
    void HandleContinueButton();
    bool CheckShowRatting() const;
    // Fills the image from (value − 1) / maxValue to value / maxValue over 2 seconds.
    void PlayAnimation(engine::Image* sliderImage, int value, int maxValue);

    Phase phase() const { return phase_; }
    corelib::PrefabModule* view() const { return m_view.get(); }

private:
    void Open();
    void PlayMissionBar(int stage, bool atRest);
    void PlayScreen(std::string_view state);

    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Text> missionText, percentRewardText, continueText, moneyRewardTxt;
    engine::WeakRef<engine::Image> percentRewardImage;
    engine::WeakRef<engine::Button> continueButton, btnClaim, noThanksButton, rewardButton;
    engine::WeakRef<engine::RectTransform> grRewardCash, transMoney, model, m_resourceCash;
    engine::WeakRef<ResourceCash> m_resourceCashControl;
    engine::WeakRef<corelib::VisualState> vsReward, vsContinue;
    engine::WeakRef<corelib::PrefabModule> bar;
    engine::WeakRef<engine::Animator> screenAnimation, m_CashAnimation;
    engine::WeakRef<ProgressionBar> missionBar;
    engine::WeakRef<AnimEvents> m_animEvents;
    engine::WeakRef<engine::GraphicRaycaster> _graphic;
    engine::RoutineHandle opening_;  // waits for an advert to close
    engine::RoutineHandle paying_;   // the reward after "no thanks" waits for its advert to close
    bool _isInit = false;
    Phase phase_ = Phase::Hidden;
    int showing_ = 0;  // counts showings, so an advert answering a past one is not heard
};

// Prototype: "MISSION - n" and an advert to try again.
class ViewFail : public engine::Component {
public:
    engine::TemplateId templateId{"Screen - Fail"};
    std::function<void(std::function<void(bool)>)> rewardAdShow;

    static void Declare(engine::ComponentType<ViewFail>& t);
    void Init(int currentLevel, int maxLevel);
    void TestRun() { Init(3, 4); }

private:
    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Text> missionText;
    engine::WeakRef<engine::Button> continueButton, tryAgainButton;
};

// Prototype: "MISSION - n", the full mission bar and an advert for a reward.
class ViewClaim : public engine::Component {
public:
    engine::TemplateId templateId{"Screen - Claim"};
    std::function<void(std::function<void(bool)>)> rewardAdShow;

    static void Declare(engine::ComponentType<ViewClaim>& t);
    void Init(int currentLevel);
    void TestRun() { Init(4); }

private:
    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Text> missionText;
    engine::WeakRef<engine::Button> continueButton, rewardButton;
    engine::WeakRef<ProgressionBar> missionBar;
};

}  // namespace game
