// The autoplay bot: a player made of code who sees only what is on screen.
// Every few tenths of a second of game time it looks at the buttons a tap
// would reach right now (visible, interactable, not under another graphic:
// the same raycast a finger's tap goes through), picks one the way a
// sensible player would, and taps it by its screen position through the
// input queue; with nothing to press it taps the training in bursts. It
// never calls the game's commands nor touches the record. Each decision is
// one log line ("autoplay: tap btnFight"). Seeing no way forward (nothing
// to tap) for a minute of game time is a dead end: it says which screen it
// is stuck on and reports it through onStuck.
#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace game {

class Autoplay {
public:
    struct Settings {
        float decisionSeconds = 0.12f;  // between two looks at the screen
        float stuckSeconds = 60.0f;     // of seeing nothing to tap
        float adChance = 0.5f;          // an offered advert is watched this often
    };

    // Installs the bot's step in the current context's world.
    explicit Autoplay(Settings settings);
    Autoplay() : Autoplay(Settings{}) {}
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    void SetEnabled(bool on);
    bool enabled() const { return enabled_; }

    // Something a tap would reach now: a button by its object's name, or
    // the training's tap area ("training").
    struct Target {
        std::string name;
        glm::vec2 at{0};
        engine::Button* button = nullptr;
    };
    // What the bot sees this frame, topmost canvas first.
    static std::vector<Target> Tappable();

    // Called once when the bot finds itself stuck, with the message.
    std::function<void(const std::string&)> onStuck;

    long decisions() const { return decisions_; }

private:
    void Step();
    void Decide();
    void Tap(const Target& t);

    Settings settings_;
    bool enabled_ = true;
    int system_ = 0;
    float untilDecision_ = 0;
    float sinceWayForward_ = 0;
    bool stuck_ = false;
    int burstLeft_ = 0;
    float restLeft_ = 0;
    long decisions_ = 0;
    std::string lastLogged_;
};

}  // namespace game
