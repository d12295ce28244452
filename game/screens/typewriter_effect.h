// A text revealed letter by letter, as if typed: the dialogue boxes of the
// story line use it, and any text of the game may. TypewriterEffectBase owns
// what is shown (the text it writes into the UI text on its own object);
// TypewriterEffect types a target text into it on game time, each letter
// briefly preceded by placeholder characters, spaces and tabs at once, with
// an optional pause and blinking cursor at line breaks and at the end. The
// two characters backslash and n in a target stand for a line break.
// When frames last longer than a letter, several letters come in one frame,
// so the reveal keeps pace with game time whatever the frame rate.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {
class Text;
}

namespace game {

class TypewriterEffectBase : public engine::Component {
public:
    std::string m_TargetText;
    bool m_StartEffectOnStart = true;
    bool m_StartEffectOnEnable = false;
    bool m_ResetEffectOnEnable = false;
    // When set, an empty display target is filled, as the component is
    // created, with the UI text on its own object.
    bool m_AutoAssignText = true;
    engine::WeakRef<engine::Text> m_Text;
    std::string m_CurrentTextDisplayed;

    // Stores the text as shown and writes it to the display target.
    void SetDisplayedText(const std::string& text);

    virtual void StartEffect() = 0;
    virtual void ClearText(bool disableEffect) = 0;
    virtual bool IsTyping() const = 0;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
};

class TypewriterEffect : public TypewriterEffectBase {
public:
    bool m_EnableCursor = false;
    std::string m_Cursor = "_";
    bool m_CursorBlinkOnEnd = true;
    float m_CursorBlinkRate = 0.5f;  // blinks per second
    float m_PauseTimeOnLineFeed = 0;
    bool m_CursorBlinkOnLineEnd = true;
    bool m_InstantDisplaySpace = true;
    bool m_InstantDisplayTab = true;
    float m_DelayBetweenLetters = 0.25f;  // seconds per revealed character
    int m_InterLettersCount = 4;          // placeholder steps before each character
    bool m_UseSpecificCharacters = false;
    bool m_FollowSpecificCharactersOrder = false;
    std::vector<char> m_PossibleChar;
    std::vector<std::function<void()>> m_EventOnStart, m_EventOnEnd;

    bool textFullyDisplayed = false;
    bool m_EffectEnabled = false;
    float m_LastTimeDisplayedLetter = 0;
    int m_CurrentIndex = 0;
    int m_InterIndex = 0;
    std::string m_CurrentTextToDisplay;

    void DisplayText(std::string_view textToDisplay, bool clearTextDisplay);
    void DisplayText(bool clearTextDisplay);
    void StartEffect() override;
    void StartEffect(std::string_view targetText);
    void SetTargetText(std::string_view text);
    void DisplayAllTargetText(bool disableEffect, bool triggerEvent);
    bool IsFullDisplayed() const { return textFullyDisplayed; }
    void ClearText(bool disableEffect) override;
    void Reset() { ClearText(true); }
    bool IsTyping() const override { return m_EffectEnabled; }
    void StartBlinkCursor();
    void StopBlinkCursor(bool removeCursor);

    static void Declare(engine::ComponentType<TypewriterEffect>& t);

private:
    engine::Routine CRAnimateText();
    engine::Routine CRBlinkCursor();
    std::string Revealed() const;
    void AppendPlaceholder();
    static void Fire(const std::vector<std::function<void()>>& handlers);

    engine::RoutineHandle m_MainCR, m_CursorBlinkCR;
};

}  // namespace game
