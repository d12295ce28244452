// The autoplay bot: a player made of code who sees only what is on screen.
// Every few tenths of a second of game time it looks at what a tap would
// reach right now (buttons visible and not under another graphic: the same
// raycast a finger's tap goes through, their price texts, the money counter,
// the training's tap area), picks what a sensible player would, and taps it
// by its screen position through the input queue. It never calls the game's
// commands nor touches the record. Each decision is one log line
// ("autoplay: tap BtnFight"). Finding nothing worth a tap for a minute of
// game time is a dead end: it says which screen it is stuck on and reports
// it through onStuck.
//
// The looking (Look) and the choosing (Choose) are apart, so the policy can
// be read and tried on made-up screens. Its dice are its own, seeded once
// from the game's when it is made: its choices draw nothing from the
// game's random numbers (a duel plays out as it would for a person), and
// the game drawing more of them does not change what the bot does.
#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"

namespace engine {
class SceneObject;
}

namespace game {

// A money text as the game writes it ("950", "12.3K", "1.5aa") as a number;
// none when it does not read as one.
std::optional<double> ParseMoney(std::string_view text);

// One thing a tap would reach.
struct Seen {
    std::string name;     // the object's name ("BtnFight"); "training" for the training's tap area
    std::string parent;   // its parent's name ("bag" for the bonus bag's button)
    std::string screen;   // the view it lies on ("Mainbase"), else its root object's name
    bool onView = false;  // `screen` is a view of the game
    glm::vec2 at{0};      // where to tap, screen space
    bool interactable = true;
    // An upgrade button's price as its text reads; none at its maximum ("MAX").
    std::optional<double> price;
    bool upgrade = false;
    // The training selector a tab or an upgrade button belongs to.
    const engine::SceneObject* selector = nullptr;
};

// One look at the screen.
struct Screen {
    std::vector<Seen> seen;       // topmost first
    std::optional<double> money;  // what the money counter shows, when one shows
    bool viewShown = false;       // some screen of the game is up
    std::string lastTab;          // the training tab the bot pressed last ("ModeRun")
    float sinceButton = 0;        // seconds since the bot last pressed a button
};

// The bot's chances, drawn once per look: `roll` uniform in [0, 1).
struct Leanings {
    float adChance = 0.5f;    // an offered advert is watched this often
    float skipChance = 0.3f;  // a dialogue is skipped rather than hurried
};

// What a sensible player taps on this screen; none: wait.
const Seen* Choose(const Screen& screen, const Leanings& leanings, float roll);

// What a tap would reach now, as the screen stands (it lays the UI out).
Screen Look();

class Autoplay {
public:
    struct Settings {
        float decisionSeconds = 0.12f;  // between two looks at the screen
        float stuckSeconds = 60.0f;     // of finding nothing worth a tap
        float answerSeconds = 1.5f;     // before the same button is pressed again
        Leanings leanings;
    };

    // Installs the bot's step in the current context's world.
    explicit Autoplay(Settings settings);
    Autoplay() : Autoplay(Settings{}) {}
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Called once when the bot finds itself stuck, with the message.
    std::function<void(const std::string&)> onStuck;

    long decisions() const { return decisions_; }

private:
    void Step();
    void Decide();
    void Tap(const Seen& s);
    void TapTraining(const Seen& s);

    Settings settings_;
    bool enabled_ = true;
    int system_ = 0;
    float untilDecision_ = 0;
    float sinceWayForward_ = 0;
    bool stuck_ = false;
    int burstLeft_ = 0;
    float restLeft_ = 0;
    long decisions_ = 0;
    std::string lastTap_;  // "parent/name" of the last button pressed
    std::string lastTab_;
    float sinceButton_ = 0;
    float sinceTap_ = 0;
    std::string offer_;  // what the roll was drawn for
    float roll_ = 0;
    engine::Random random_;
};

}  // namespace game
