/*
 * Reveals a text letter by letter on a text component, with optional placeholder characters before
 * each letter and a blinking cursor. The start calls lead to DisplayText, which prepares
 * m_TargetText and runs CRAnimateText as the one typing routine. That routine moves m_CurrentIndex
 * through the target and hands over to DisplayAllTargetText at the end. m_CurrentTextToDisplay is
 * the text being built, while m_CurrentTextDisplayed is what was last put on screen; the blink
 * routine compares the two to tell whether the cursor is up.
 */
#include "game/screens/typewriter_effect.h"

#include "engine/core/context.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"

namespace game {

// The shown text is remembered even when no text component is assigned, because CRBlinkCursor
// decides by it.
void TypewriterEffectBase::SetDisplayedText(const std::string& text) {
    m_CurrentTextDisplayed = text;
    if (engine::Text* t = m_Text.get()) t->text = text;
}

void TypewriterEffectBase::Awake() {
    if (m_AutoAssignText && !m_Text.get()) m_Text = gameObject().GetComponent<engine::Text>();
}

void TypewriterEffectBase::OnEnable() {
    // Clearing has to come first: ClearText(true) stops the typing routine and would end one that
    // had just been started.
    if (m_ResetEffectOnEnable) ClearText(true);
    if (m_StartEffectOnEnable && !IsTyping()) StartEffect();
}

void TypewriterEffectBase::Start() {
    if (m_StartEffectOnStart) StartEffect();
}

void TypewriterEffect::Fire(const std::vector<std::function<void()>>& handlers) {
    // A handler may change the list (a box set up again): walk a copy.
    auto copy = handlers;
    for (auto& h : copy)
        if (h) h();
}

std::string TypewriterEffect::Revealed() const {
    // An index past the end gives the whole text, since substr cuts the count to what is there.
    return m_TargetText.substr(0, static_cast<size_t>(m_CurrentIndex));
}

// Without clearing, m_CurrentIndex stays, so a new text goes on from there: at index 3 its first
// three characters count as revealed, and a text of three or fewer finishes at once.
void TypewriterEffect::DisplayText(std::string_view textToDisplay, bool clearTextDisplay) {
    Fire(m_EventOnStart);
    if (clearTextDisplay) ClearText(true);
    std::string target;
    target.reserve(textToDisplay.size());
    for (size_t i = 0; i < textToDisplay.size(); ++i) {
        // A backslash followed by the letter n, as typed into a data field, becomes one real line
        // break. A backslash at the very end has no partner and is kept.
        if (textToDisplay[i] == '\\' && i + 1 < textToDisplay.size() && textToDisplay[i + 1] == 'n') {
            target += '\n';
            ++i;
        } else {
            target += textToDisplay[i];
        }
    }
    m_TargetText = std::move(target);
    m_EffectEnabled = true;
    // One typing routine at a time, even when the text was not cleared.
    StopRoutine(m_MainCR);
    if (isActiveAndEnabled()) m_MainCR = StartRoutine(CRAnimateText());
}

void TypewriterEffect::DisplayText(bool clearTextDisplay) {
    // The argument must not be a view of m_TargetText itself, because a start handler may replace
    // that string before the view is read.
    std::string target = m_TargetText;
    DisplayText(target, clearTextDisplay);
}

void TypewriterEffect::StartEffect() {
    DisplayText(true);
}

void TypewriterEffect::StartEffect(std::string_view targetText) {
    SetTargetText(targetText);
    StartEffect();
}

// Stores the text as given and does not start or restart typing; the backslash pairs are turned
// into line breaks later, in DisplayText.
void TypewriterEffect::SetTargetText(std::string_view text) {
    m_TargetText = std::string(text);
}

void TypewriterEffect::DisplayAllTargetText(bool disableEffect, bool triggerEvent) {
    if (triggerEvent) Fire(m_EventOnEnd);
    m_CurrentIndex = static_cast<int>(m_TargetText.size());
    m_CurrentTextToDisplay = m_TargetText;
    SetDisplayedText(m_TargetText);
    textFullyDisplayed = true;
    // If the effect is left enabled, a running routine is not stopped here; it finds the index at
    // the end of the text and finishes by itself.
    if (disableEffect) {
        m_EffectEnabled = false;
        StopRoutine(m_MainCR);
        if (m_CursorBlinkOnEnd) StartBlinkCursor();
    }
}

// With disableEffect false a running reveal goes on, but from the first character, as the index is
// set back to 0.
void TypewriterEffect::ClearText(bool disableEffect) {
    SetDisplayedText("");
    m_CurrentTextToDisplay.clear();
    textFullyDisplayed = false;
    if (disableEffect) {
        m_EffectEnabled = false;
        StopRoutine(m_MainCR);
        StopRoutine(m_CursorBlinkCR);
    }
    m_CurrentIndex = 0;
    m_InterIndex = 0;
}

void TypewriterEffect::StartBlinkCursor() {
    StopBlinkCursor(true);
    if (isActiveAndEnabled()) m_CursorBlinkCR = StartRoutine(CRBlinkCursor());
}

void TypewriterEffect::StopBlinkCursor(bool removeCursor) {
    // Removing the cursor shows the full target text and not just the part revealed so far, so the
    // pause at a line end passes false.
    if (removeCursor) SetDisplayedText(m_TargetText);
    StopRoutine(m_CursorBlinkCR);
}

void TypewriterEffect::AppendPlaceholder() {
    if (!m_UseSpecificCharacters) {
        m_CurrentTextToDisplay += static_cast<char>(engine::Random::Current().Range(33, 126));
    } else if (m_FollowSpecificCharactersOrder) {
        if (m_InterIndex >= static_cast<int>(m_PossibleChar.size())) m_InterIndex = 0;
        if (!m_PossibleChar.empty())
            m_CurrentTextToDisplay += m_PossibleChar[static_cast<size_t>(m_InterIndex)];
    } else if (!m_PossibleChar.empty()) {
        int at = engine::Random::Current().Range(0, static_cast<int>(m_PossibleChar.size()));
        m_CurrentTextToDisplay += m_PossibleChar[static_cast<size_t>(at)];
    }
    ++m_InterIndex;
}

engine::Routine TypewriterEffect::CRAnimateText() {
    // The delay of a letter is shared among its steps: 0.1 seconds over 4 steps gives 0.025 each.
    // With a count of 0 there are no steps, so the text appears without waits except at line
    // breaks.
    const float trueDelay = m_InterLettersCount > 0 ? m_DelayBetweenLetters / m_InterLettersCount : 0;
    float timeError = 0;
    auto size = [this] { return static_cast<int>(m_TargetText.size()); };
    auto at = [this](int i) { return m_TargetText[static_cast<size_t>(i)]; };
    while (true) {
        if (m_CurrentIndex >= size()) {
            DisplayAllTargetText(true, true);
            co_return;
        }
        // Skipped blanks get no placeholder and cost no time; a run of them is passed in one go.
        while (m_CurrentIndex < size() && ((m_InstantDisplaySpace && at(m_CurrentIndex) == ' ') ||
                                           (m_InstantDisplayTab && at(m_CurrentIndex) == '\t'))) {
            m_CurrentTextToDisplay += at(m_CurrentIndex);
            ++m_CurrentIndex;
        }
        for (int interCount = 0; interCount < m_InterLettersCount; ++interCount) {
            AppendPlaceholder();
            if (m_EnableCursor) m_CurrentTextToDisplay += m_Cursor;
            SetDisplayedText(m_CurrentTextToDisplay);
            // timeError is game time passed and not yet spent on steps. A frame
            // rarely ends exactly on a step: what it overshoots is carried
            // to the next steps (a long frame runs several at once), so the
            // reveal keeps pace with game time at any frame rate.
            if (timeError < trueDelay) {
                m_LastTimeDisplayedLetter = engine::GameTime().time;
                // With steps of 0.025 and a frame of 0.06, the first wait leaves 0.035 after its
                // step is paid. The second step runs without waiting and leaves 0.010, and the
                // third waits only 0.015.
                co_await engine::Seconds(trueDelay - timeError);
                timeError += engine::GameTime().time - m_LastTimeDisplayedLetter;
            }
            timeError -= trueDelay;
            // Rebuilding from the target drops the placeholder and the cursor of this step, so
            // neither builds up in the text.
            m_CurrentTextToDisplay = Revealed();
        }
        SetDisplayedText(m_CurrentTextToDisplay);
        if (m_CurrentIndex < size() && (at(m_CurrentIndex) == '\n' || at(m_CurrentIndex) == '\r')) {
            bool blink = m_CursorBlinkOnLineEnd;
            if (blink) StartBlinkCursor();
            co_await engine::Seconds(m_PauseTimeOnLineFeed);
            if (blink) StopBlinkCursor(false);
            // Consecutive breaks are taken together after a single pause, so an empty line or a
            // "\r\n" pair does not pause twice. The letter after them is added just below, without
            // placeholder steps of its own.
            while (m_CurrentIndex < size() && (at(m_CurrentIndex) == '\n' || at(m_CurrentIndex) == '\r')) {
                m_CurrentTextToDisplay += at(m_CurrentIndex);
                ++m_CurrentIndex;
            }
        }
        if (m_CurrentIndex < size()) {
            m_CurrentTextToDisplay += at(m_CurrentIndex);
            ++m_CurrentIndex;
        }
    }
}

engine::Routine TypewriterEffect::CRBlinkCursor() {
    if (m_CursorBlinkRate <= 0) co_return;  // a rate of 0 never toggles
    while (true) {
        // Text on screen longer than the built text means the cursor is up, so it is taken off;
        // otherwise it is added.
        if (m_CurrentTextDisplayed.size() > m_CurrentTextToDisplay.size())
            SetDisplayedText(m_CurrentTextToDisplay);
        else
            SetDisplayedText(m_CurrentTextToDisplay + m_Cursor);
        // The rate counts toggles, not full blinks: at 2 the cursor changes every half second and
        // a whole on-off cycle takes one second.
        co_await engine::Seconds(1.0 / m_CursorBlinkRate);
    }
}

// The four switches with a spelled-out bool are used by TypewriterEffectBase. A pointer to an
// inherited member has the base's type, so naming the field type lets it convert to one of
// TypewriterEffect.
void TypewriterEffect::Declare(engine::ComponentType<TypewriterEffect>& t) {
    t.Field<std::string>("m_TargetText", &TypewriterEffect::m_TargetText)
        .Field<bool>("m_StartEffectOnStart", &TypewriterEffect::m_StartEffectOnStart)
        .Field<bool>("m_StartEffectOnEnable", &TypewriterEffect::m_StartEffectOnEnable)
        .Field<bool>("m_ResetEffectOnEnable", &TypewriterEffect::m_ResetEffectOnEnable)
        .Field<bool>("m_AutoAssignText", &TypewriterEffect::m_AutoAssignText)
        .Field("m_EnableCursor", &TypewriterEffect::m_EnableCursor)
        .Field("m_Cursor", &TypewriterEffect::m_Cursor)
        .Field("m_CursorBlinkOnEnd", &TypewriterEffect::m_CursorBlinkOnEnd)
        .Field("m_CursorBlinkRate", &TypewriterEffect::m_CursorBlinkRate)
        .Field("m_PauseTimeOnLineFeed", &TypewriterEffect::m_PauseTimeOnLineFeed)
        .Field("m_CursorBlinkOnLineEnd", &TypewriterEffect::m_CursorBlinkOnLineEnd)
        .Field("m_InstantDisplaySpace", &TypewriterEffect::m_InstantDisplaySpace)
        .Field("m_InstantDisplayTab", &TypewriterEffect::m_InstantDisplayTab)
        .Field("m_DelayBetweenLetters", &TypewriterEffect::m_DelayBetweenLetters)
        .Field("m_InterLettersCount", &TypewriterEffect::m_InterLettersCount)
        .Field("m_UseSpecificCharacters", &TypewriterEffect::m_UseSpecificCharacters)
        .Field("m_FollowSpecificCharactersOrder", &TypewriterEffect::m_FollowSpecificCharactersOrder);
}

}  // namespace game
