/*
 * Runs a mission's opening dialogue from table rows to typed text. Showing a mission copies its
 * rows, and one routine walks them, handing each row to the box its speaker index picks; the box
 * types the text while a second routine plays the clicks. A tap only raises `interrupt`, which the
 * walking routine polls once a frame. The last line, a skip and a mission without rows all end in
 * HandleClickSkipAllButton, which `_isPlaying` opens once per showing. The boxes and animators are
 * found by Init, so it has to run before Show; StartComponent sees to that order.
 */
#include "game/screens/view_story_line.h"

#include <fmt/format.h>

#include <algorithm>

#include "corelib/api_system.h"
#include "corelib/collections.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/screen_view.h"
#include "game/screens/typewriter_effect.h"
#include "services/analytics/analytic_system.h"
#include "services/sound/easy_sound.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

namespace {

constexpr std::string_view kTalking = "talking";
// HideAnim also compares the animator's current state with this name, so it must match the state
// exactly or an open box would never be told to leave.
constexpr std::string_view kBoxShow = "Brief Dialogue Show";
constexpr std::string_view kBoxHide = "Brief Dialogue Hide";

// Whether the line has anything to read once its line breaks are taken out:
// an empty line is typed without a click.
bool HasLetters(std::string_view content) {
    // A backslash followed by the letter n, two plain characters, counts as a line break just as a
    // real one does. Text made only of breaks and blanks gives false, and so does an empty string.
    for (size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\\' && i + 1 < content.size() && content[i + 1] == 'n') {
            // Steps over the n as well; otherwise that n would be taken for a letter and a lone
            // break would start the clicks.
            ++i;
            continue;
        }
        if (content[i] != ' ' && content[i] != '\t' && content[i] != '\n' && content[i] != '\r') return true;
    }
    return false;
}

}  // namespace

bool ViewStoryLineItem::fullyDisplayed() const {
    const TypewriterEffect* t = m_typewriterEffect.get();
    // A box without a typewriter counts as complete, so a tap moves the dialogue on and does not
    // wait for typing that cannot happen.
    return !t || t->textFullyDisplayed;
}

void ViewStoryLineItem::Init(const std::string& soundTypingName) {
    if (auto* module = gameObject().GetComponent<corelib::PrefabModule>()) {
        storyLineTxt = module->GetElementT<engine::Text>("message");
        anim = module->GetElementT<engine::Animator>("animation");
    }
    // Read before FitToText changes the height, so it is the floor for later lines. Without a
    // RectTransform it stays at -1, which turns fitting off.
    if (auto* box = gameObject().GetComponent<engine::RectTransform>()) minHeight_ = box->sizeDelta.y;
    engine::Text* text = storyLineTxt.get();
    if (!text) return;
    auto* typewriter = text->gameObject().GetComponent<TypewriterEffect>();
    if (!typewriter) typewriter = &text->gameObject().AddComponent<TypewriterEffect>();
    m_typewriterEffect = typewriter;
    typewriter->ClearText(true);
    SetStyleTypewriter(soundTypingName);
}

void ViewStoryLineItem::SetStyleTypewriter(const std::string& soundTypingName) {
    TypewriterEffect* t = m_typewriterEffect.get();
    if (!t) return;
    t->m_StartEffectOnStart = false;
    t->m_StartEffectOnEnable = false;
    t->m_ResetEffectOnEnable = false;
    t->m_AutoAssignText = true;
    t->m_EnableCursor = false;
    t->m_CursorBlinkOnEnd = false;
    t->m_CursorBlinkOnLineEnd = false;
    t->m_PauseTimeOnLineFeed = 0.25f;
    t->m_InstantDisplaySpace = true;
    t->m_InstantDisplayTab = true;
    // ShowText overwrites this with `speed` before it types, so the pace of a line is set there.
    t->m_DelayBetweenLetters = 0.02f;
    t->m_InterLettersCount = 1;
    t->m_UseSpecificCharacters = true;
    t->m_FollowSpecificCharactersOrder = false;
    t->m_PossibleChar = {' '};
    // The callbacks are stored in the typewriter, which sits on the text's object; the weak
    // reference gives null once this item is gone.
    engine::WeakRef<ViewStoryLineItem> self = this;
    // Set, not added to: a second set-up never clicks twice.
    t->m_EventOnStart = {[self, soundTypingName] {
        ViewStoryLineItem* item = self.get();
        TypewriterEffect* t = item ? item->m_typewriterEffect.get() : nullptr;
        if (!item || !t || !item->isActiveAndEnabled()) return;
        // The old click loop must be stopped here. PlaySoundEffect raises `isShowing` again, so a
        // loop still waiting out its clip would carry on beside the new one.
        item->StopRoutine(item->sound_);
        item->isShowing = false;
        if (HasLetters(t->m_TargetText))
            item->sound_ = item->StartRoutine(item->PlaySoundEffect(soundTypingName));
    }};
    t->m_EventOnEnd = {[self] {
        // Lowering the flag does not cut the sound: the loop sees it after its current wait and
        // ends there.
        if (ViewStoryLineItem* item = self.get()) item->isShowing = false;
    }};
}

void ViewStoryLineItem::ShowAnim() {
    if (engine::Animator* a = anim.get()) a->Play(kBoxShow);
}

void ViewStoryLineItem::HideAnim() {
    // Only an open box leaves: the hide starts from fully shown, so playing
    // it on a box that has gone already would flash it back for a moment.
    if (engine::Animator* a = anim.get(); a && a->currentState() == kBoxShow) a->Play(kBoxHide);
    TypewriterEffect* t = m_typewriterEffect.get();
    if (t && t->IsTyping()) t->DisplayAllTargetText(true, true);
}

void ViewStoryLineItem::ResetAnim() {
    // Entering the hide at 1, its end, puts the box away without showing the fade.
    if (engine::Animator* a = anim.get()) a->Play(kBoxHide, 1);
    if (TypewriterEffect* t = m_typewriterEffect.get()) t->ClearText(true);
    StopSoundEffect();
    // The flag alone would leave the loop waiting until its next check, and a new line could raise
    // the flag before then; stopping the routine rules that out.
    StopRoutine(sound_);
}

// `duration` is not used here: ShowStoryLine decides how long a line stays.
void ViewStoryLineItem::ShowText(const std::string& content, float /*duration*/) {
    TypewriterEffect* t = m_typewriterEffect.get();
    if (!t) return;
    t->SetTargetText(content);
    t->m_DelayBetweenLetters = speed;
    // Read back after SetTargetText, so the text displayed is the one the typewriter holds, which
    // is also the one FitToText measures.
    std::string target = t->m_TargetText;
    t->DisplayText(target, true);
    FitToText();
}

void ViewStoryLineItem::ShowAllText() {
    if (TypewriterEffect* t = m_typewriterEffect.get()) t->DisplayAllTargetText(true, true);
}

void ViewStoryLineItem::FitToText() {
    engine::Text* text = storyLineTxt.get();
    TypewriterEffect* t = m_typewriterEffect.get();
    auto* box = gameObject().GetComponent<engine::RectTransform>();
    auto* area = text ? text->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!t || !box || !area || minHeight_ < 0) return;
    // The box's width is fixed: the last layout gives the text's width and
    // the margins around it, whatever height the box had.
    engine::Canvas::ForceUpdateCanvases();
    float width = area->rect().w;
    if (width <= 0) return;
    // Margins are what the box has beyond its text area. With a box of 200 and an area of 140 they
    // are 60: text needing 180 makes the box 240, while text needing 100 would give 160 and so
    // stays at a `minHeight_` of 200.
    float margins = box->rect().h - area->rect().h;
    glm::ivec2 size = text->PreferredSize(t->m_TargetText, width);
    box->sizeDelta.y = std::max(minHeight_, static_cast<float>(size.y) + margins);
}

// The name is taken by value because the routine lives on after the call that started it, and a
// reference could dangle across the waits.
engine::Routine ViewStoryLineItem::PlaySoundEffect(std::string soundTypingName) {
    isShowing = true;
    engine::AudioClip* clip = services::EasySound::GetSoundClip(soundTypingName);
    // Clicks are paced by the clip's length, not by letters: a clip of 0.1 s against 0.02 s per
    // letter gives one click for about five letters.
    float d = clip ? clip->length() : 0;
    if (d <= 0) d = 0.05f;  // a missing clip still paces the loop
    while (isShowing) {
        services::EasySound::PlaySound(soundTypingName, true);
        co_await engine::Seconds(d);
    }
}

void ViewStoryLineItem::Declare(engine::ComponentType<ViewStoryLineItem>& t) {
    t.Field("speed", &ViewStoryLineItem::speed);
}

int ViewStoryLine::CurrentMission() {
    // Missing shared data or a missing user record gives mission 0 and not an error.
    if (!GlobalVA::isInited()) return 0;
    UserInfo* user = GlobalVA::userInfo();
    return user ? user->missionInfo.mission : 0;
}

bool ViewStoryLine::CheckShow() {
    if (corelib::ApiSystem::Execute(UserInfo::CMD_HasComfirmMission)) return false;
    StartComponent();
    // Confirmed as soon as the dialogue has started, not when it ends, so one that is left halfway
    // is not due again. StartComponent comes first and has already copied the mission's lines.
    corelib::ApiSystem::Execute(UserInfo::CMD_ConfirmMission);
    if (!GlobalVA::isInited()) return isPlaying();
    if (auto* record = dynamic_cast<UserInfoAsset*>(GlobalVA::userInfoAsset())) record->DelaySave();
    // A mission without lines has handed back already: its training starts now.
    return isPlaying();
}

void ViewStoryLine::OnUIViewFinishShow() {
    // Built at once; the dialogue itself waits for an advert to close.
    if (!_isInitFinish) Init();
    screen::AfterAdverts(*this, _opening, [this] { StartComponent(); });
}

void ViewStoryLine::StartComponent() {
    if (!_isInitFinish) Init();
    // Both characters go back to idle, since ShowStoryLine brings each one in again at its first
    // line of the showing.
    if (engine::Animator* a = m_char1Animation.get()) a->Play("UI Commander Idle");
    if (engine::Animator* a = m_char2Animation.get()) a->Play("UI Player Idle");
    // Set before Show, because a mission without lines sets "_isHide" within that very call.
    if (engine::Animator* a = m_viewAnimator.get()) a->SetTrigger("_isShow");
    Show();
}

void ViewStoryLine::Init() {
    if (_isInitFinish) {
        engine::LogWarning("Can't init 2 times.");
        return;
    }
    // Set before the build, so a template that fails to build is not tried again; the dialogue
    // then runs on time alone, without boxes.
    _isInitFinish = true;
    corelib::PrefabModule* view = screen::Build(*this, m_view, viewId);
    if (!view) return;
    m_viewAnimator = view->gameObject().GetComponent<engine::Animator>();
    m_skipAllBtn = view->GetElementT<engine::Button>("btnSkip");
    m_txtMission = view->GetElementT<engine::Text>("txtMission");
    if (auto* bg = view->GetElementT<engine::Image>("imgBg")) {
        auto* tap = bg->gameObject().GetComponent<engine::Button>();
        // The whole background becomes the tap area that hurries a line; it is separate from the
        // Skip button, which ends the dialogue.
        if (!tap) tap = &bg->gameObject().AddComponent<engine::Button>();
        m_skipBtn = tap;
    }
    if (auto chars = view->GetElementsT<engine::Animator>("charAnimation")) {
        if (chars->size() > 0) m_char1Animation = (*chars)[0];
        if (chars->size() > 1) m_char2Animation = (*chars)[1];
    }
    m_speaker1Animator = view->GetElementT<engine::Animator>("speaker1");
    m_speaker2Animator = view->GetElementT<engine::Animator>("speaker2");
    for (auto& speaker : {m_speaker1Animator, m_speaker2Animator})
        if (engine::Animator* a = speaker.get()) a->SetBool(kTalking, false);

    std::vector<std::string> sounds;
    if (soundTyingName) sounds = soundTyingName->list;
    auto speakers = view->GetElementsT<corelib::PrefabModule>("speakers");
    size_t nSpeakers = speakers ? speakers->size() : 0;
    if (nSpeakers != sounds.size())
        engine::LogWarning(fmt::format("Required different sound for each Speaker! nSpeakers={0} nSounds={1}",
                                       nSpeakers, sounds.size()));
    lstItems.clear();
    for (size_t i = 0; i < nSpeakers; ++i) {
        corelib::PrefabModule* box = (*speakers)[i];
        if (!box) continue;
        auto* item = box->gameObject().GetComponent<ViewStoryLineItem>();
        if (!item) item = &box->gameObject().AddComponent<ViewStoryLineItem>();
        // Sounds repeat when there are fewer than speakers: with two sounds, speakers 0, 1 and 2
        // get sounds 0, 1 and 0. The empty check also keeps the remainder from dividing by zero.
        item->Init(sounds.empty() ? std::string() : sounds[i % sounds.size()]);
        // A row's `speakerIndex` is an index into this list, so the order of adding decides who
        // speaks from which box.
        lstItems.push_back(item);
    }
    screen::Wire(m_skipAllBtn.get(), *this, [this] { OnSkipAllButton(); });
    screen::Wire(m_skipBtn.get(), *this, [this] { OnSkipButton(); });
    // Escape skips, as the Skip button does.
    if (auto* v = gameObject().GetComponent<engine::View>())
        v->SetCloseHandler([this] { OnSkipAllButton(); });
}

void ViewStoryLine::Show() {
    if (isPauseFarmMoney) isPauseFarmMoney->Value(true);
    // A showing still running must end first, or two routines would type into the same boxes.
    StopRoutine(_showStoryLine);
    numberDialogViewBeforeSkipAll = 0;
    interrupt = false;
    ResetAnimation();
    // Has to be true before the branch below: HandleClickSkipAllButton returns at once when it is
    // false, and a mission without lines would then never be confirmed.
    _isPlaying = true;
    if (TryGetData()) {
        if (engine::Text* title = m_txtMission.get()) {
            auto* missions = GlobalVA::isInited() ? GlobalVA::missionInfoAsset() : nullptr;
            MissionConfig* config = missions ? missions->GetConfig(CurrentMission()) : nullptr;
            title->text = config ? config->description : std::string();
        }
        _showStoryLine = StartRoutine(ShowStoryLine());
    } else {
        HandleClickSkipAllButton();
    }
}

bool ViewStoryLine::TryGetData() {
    // Cleared first, so a failed lookup cannot leave the previous mission's lines behind.
    lstData.clear();
    int mission = CurrentMission();
    // A mission past the authored ones tells the lines of the mission it replays.
    if (StoryLineAsset* table = GlobalVA::isInited() ? GlobalVA::storyLine() : nullptr)
        for (const StoryLine* row : table->GetLines(mission)) lstData.push_back(*row);
    if (lstData.empty()) {
        engine::LogWarning("Don't have StoryLine Data of current missing : " + std::to_string(mission));
        return false;
    }
    return true;
}

void ViewStoryLine::ResetAnimation() {
    for (auto& ref : lstItems)
        if (ViewStoryLineItem* item = ref.get()) item->ResetAnim();
    for (auto& speaker : {m_speaker1Animator, m_speaker2Animator})
        if (engine::Animator* a = speaker.get()) a->SetBool(kTalking, false);
}

ViewStoryLineItem* ViewStoryLine::ItemOf(const StoryLine& data) const {
    // The index comes from table data, so it is checked on both sides. Callers must expect null,
    // for a bad index as well as for a box that has been destroyed.
    if (data.speakerIndex < 0 || data.speakerIndex >= static_cast<int>(lstItems.size())) return nullptr;
    return lstItems[static_cast<size_t>(data.speakerIndex)].get();
}

void ViewStoryLine::SpeakerShow(const StoryLine& data, bool showAnim) {
    ViewStoryLineItem* item = ItemOf(data);
    if (!item) {
        engine::LogWarning("Story line of mission " + std::to_string(data.mission) + " names speaker " +
                           std::to_string(data.speakerIndex) + ", who has no dialogue box");
        // The line is not shown but still takes its time in ShowStoryLine, where a tap passes it
        // at once.
        return;
    }
    // A speaker who goes on talking keeps the open box, and only the text changes.
    if (showAnim) item->ShowAnim();
    item->ShowText(data.content, data.duration);
}

void ViewStoryLine::SpeakerHide(const StoryLine& data) {
    if (ViewStoryLineItem* item = ItemOf(data)) item->HideAnim();
}

engine::Routine ViewStoryLine::ShowStoryLine() {
    // The routine's own copy: `line` refers into it across many frames, whatever happens to
    // `lstData` meanwhile.
    const std::vector<StoryLine> lines = lstData;
    const int last = static_cast<int>(lines.size()) - 1;
    // `changeSpeaker` starts true so that the first line opens its box.
    bool changeSpeaker = true, showChar1 = false, showChar2 = false;
    for (int c = 0; c <= last; ++c) {
        ++numberDialogViewBeforeSkipAll;
        const StoryLine& line = lines[static_cast<size_t>(c)];
        const bool isLastStep = c == last;
        float timeToNextStory = line.duration;
        if (line.speakerIndex == 0 && !showChar1) {
            showChar1 = true;
            if (engine::Animator* a = m_char1Animation.get()) a->Play("UI Commander Show");
        }
        if (line.speakerIndex == 1 && !showChar2) {
            showChar2 = true;
            if (engine::Animator* a = m_char2Animation.get()) a->Play("UI Player Show");
        }
        if (engine::Animator* a = m_speaker1Animator.get()) a->SetBool(kTalking, line.speakerIndex == 0);
        if (engine::Animator* a = m_speaker2Animator.get()) a->SetBool(kTalking, line.speakerIndex == 1);
        // Drops a tap left from before this line, which would otherwise complete it as soon as it
        // appeared.
        interrupt = false;
        SpeakerShow(line, changeSpeaker);
        if (!isLastStep) {
            const StoryLine& next = lines[static_cast<size_t>(c) + 1];
            changeSpeaker = next.speakerIndex != line.speakerIndex;
            // The gap between start times replaces `duration`, which counts only for the last
            // line: a line at 4 s followed by one at 6.5 s stays 2.5 s.
            timeToNextStory = next.time - line.time;
        }
        // A gap of zero or less moves on in this same frame.
        while (true) {
            // The tap is looked at before the clock, so a tap in the frame where time runs out
            // still completes an unfinished line.
            if (interrupt) {
                interrupt = false;
                ViewStoryLineItem* item = ItemOf(line);
                if (!item || item->fullyDisplayed()) break;
                item->ShowAllText();
                // Replaces the time left, be it 3 s or 0.2 s. A second tap within that second
                // finds the text complete and moves on.
                timeToNextStory = 1;  // one more second to read it
            } else if (timeToNextStory <= 0) {
                break;
            }
            co_await engine::NextFrame();
            timeToNextStory -= engine::GameTime().deltaTime;
        }
        if (isLastStep) {
            services::AnalyticSystem::LogEvent("story_line_message_view", "finish_tap_box",
                                               numberDialogViewBeforeSkipAll);
            HandleClickSkipAllButton();
            co_return;
        }
        // The box stays open when the same speaker has the next line, matching the `changeSpeaker`
        // passed to SpeakerShow.
        if (changeSpeaker) SpeakerHide(line);
    }
}

void ViewStoryLine::OnSkipAllButton() {
    // Keeps a tap or Escape after the end from being logged as another skip.
    if (!_isPlaying) return;
    services::AnalyticSystem::LogEvent("story_line_message_view", "finish_tap_box",
                                       numberDialogViewBeforeSkipAll);
    services::AnalyticSystem::LogEvent("story_line_skip", "mission_id", CurrentMission());
    HandleClickSkipAllButton();
    if (isPauseFarmMoney) isPauseFarmMoney->Value(false);
}

void ViewStoryLine::HandleClickSkipAllButton() {
    // The end of a showing, by the last line, a skip or missing lines: it
    // confirms and hands back once, however many taps arrive meanwhile.
    if (!_isPlaying) return;
    // Lowered before the event goes out, so a listener that calls back into this method finds the
    // showing already over.
    _isPlaying = false;
    for (auto& ref : lstItems)
        if (ViewStoryLineItem* item = ref.get()) item->HideAnim();
    StopRoutine(_showStoryLine);
    // CheckShow has confirmed by now or does so right after, but a dialogue opened through
    // OnUIViewFinishShow is confirmed only here.
    corelib::ApiSystem::Execute(UserInfo::CMD_ConfirmMission);
    if (eventShowTraining) varasset::VUtils::SafeTrigger(eventShowTraining);
    if (engine::Animator* a = m_viewAnimator.get()) a->SetTrigger("_isHide");
}

// `lstItems` and `lstData` are not declared, as Init and TryGetData fill them at run time.
void ViewStoryLine::Declare(engine::ComponentType<ViewStoryLine>& t) {
    t.TemplateField("viewId", &ViewStoryLine::viewId)
        .Field("eventShowTraining", &ViewStoryLine::eventShowTraining)
        .Field("isPauseFarmMoney", &ViewStoryLine::isPauseFarmMoney)
        .Field("soundTyingName", &ViewStoryLine::soundTyingName);
}

}  // namespace game
