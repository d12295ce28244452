// The story line: the short dialogue that opens each mission, between the
// commander (speaker 0) and the hero (speaker 1). Their lines come from the
// story table, each starting at its own time on the mission's dialogue
// timeline, and are typed letter by letter, with a typing click, into the
// speaker's dialogue box. A tap on the dialogue finishes the line being typed
// (it then stays one more second) or, once it is complete, moves on at once;
// "Skip" ends the whole dialogue. However it ends, the mission is confirmed
// and the game goes back to the trainings (eventShowTraining). A mission the
// table has no lines for is confirmed at once, with a warning.
// The screen builds itself the first time it is shown; the main controller
// asks it at scene start whether a dialogue is due (CheckShow).
#pragma once
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/ui/view.h"
#include "game/data/config_rows.h"

namespace varasset {
class BoolAsset;
class VEvent;
}  // namespace varasset
namespace engine {
class Animator;
class Button;
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
class StringCollector;
}  // namespace corelib

namespace game {

class TypewriterEffect;

// One speaker's dialogue box: its text typed by a TypewriterEffect, its show
// and hide animation, its typing click. The box grows downwards to hold the
// whole line it is given, wrapped at its width.
class ViewStoryLineItem : public engine::Component {
public:
    engine::WeakRef<engine::Text> storyLineTxt;  // "message"
    engine::WeakRef<engine::Animator> anim;      // "animation"
    engine::WeakRef<TypewriterEffect> m_typewriterEffect;
    float speed = 0.02f;  // seconds per letter
    bool isShowing = false;

    bool fullyDisplayed() const;

    void Init(const std::string& soundTypingName);
    void SetStyleTypewriter(const std::string& soundTypingName);
    void ShowAnim();
    // Fades an open box out (one that has gone already stays gone); also
    // finishes a line still being typed, so a hidden box never clicks.
    void HideAnim();
    // At once, hidden and empty.
    void ResetAnim();
    void ShowText(const std::string& content, float duration);
    void StopSoundEffect() { isShowing = false; }
    void ShowAllText();

    static void Declare(engine::ComponentType<ViewStoryLineItem>& t);

private:
    engine::Routine PlaySoundEffect(std::string soundTypingName);
    // The box's height for the whole of the current line.
    void FitToText();

    engine::RoutineHandle sound_;
    float minHeight_ = -1;  // the box's authored height, taken at Init
};

class ViewStoryLine : public engine::Component, public engine::ViewListener {
public:
    // The template and shared values (scene data).
    std::string viewId;
    varasset::VEvent* eventShowTraining = nullptr;
    varasset::BoolAsset* isPauseFarmMoney = nullptr;
    corelib::StringCollector* soundTyingName = nullptr;  // one typing sound per speaker

    std::vector<engine::WeakRef<ViewStoryLineItem>> lstItems;
    std::vector<StoryLine> lstData;
    bool interrupt = false;
    int numberDialogViewBeforeSkipAll = 0;

    // At scene start: false when the mission is confirmed already; else the
    // dialogue starts, the mission is confirmed and saved, and true.
    bool CheckShow();
    void StartComponent();
    void Init();
    void Show();
    bool TryGetData();
    void ResetAnimation();
    void SpeakerShow(const StoryLine& data, bool showAnim);
    void SpeakerHide(const StoryLine& data);
    void OnSkipAllButton();
    void HandleClickSkipAllButton();
    void OnSkipButton() { interrupt = true; }

    // The dialogue starts once the view has shown and no advert covers it.
    void OnUIViewFinishShow() override;

    bool isInitFinish() const { return _isInitFinish; }
    // Between a Show and the end of that showing.
    bool isPlaying() const { return _isPlaying; }
    corelib::PrefabModule* view() const { return m_view.get(); }
    engine::Button* skipAllButton() const { return m_skipAllBtn.get(); }
    engine::Button* skipButton() const { return m_skipBtn.get(); }
    engine::Text* txtMission() const { return m_txtMission.get(); }

    static void Declare(engine::ComponentType<ViewStoryLine>& t);

private:
    engine::Routine ShowStoryLine();
    ViewStoryLineItem* ItemOf(const StoryLine& data) const;
    static int CurrentMission();

    engine::RoutineHandle _showStoryLine;
    engine::RoutineHandle _opening;  // waits for an advert to close
    engine::WeakRef<corelib::PrefabModule> m_view;
    bool _isInitFinish = false;
    bool _isPlaying = false;
    engine::WeakRef<engine::Button> m_skipAllBtn, m_skipBtn;
    engine::WeakRef<engine::Text> m_txtMission;
    engine::WeakRef<engine::Animator> m_viewAnimator, m_char1Animation, m_char2Animation;
    engine::WeakRef<engine::Animator> m_speaker1Animator, m_speaker2Animator;
};

}  // namespace game
