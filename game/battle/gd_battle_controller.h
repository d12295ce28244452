// What every battle mode offers the main game controller: its id, setting a
// battle up for the current mission and stage, starting and stopping it,
// and showing or hiding its arena. The gun duel ("battleGunDuel") is the one
// battle the game has.

#pragma once
#include <string>

namespace game {

class IBattleController {
public:
    virtual ~IBattleController() = default;

    virtual const std::string& id() const = 0;
    // Loads the stage's arena (when its scene id changed), places and dresses
    // both fighters and shows the arena.
    virtual void SetUp() = 0;
    // Starts the prepared battle.
    virtual void Play() = 0;
    // Ends the battle from outside: its closing cutscenes play, but the
    // battle-stop event is not raised.
    virtual void Stop() = 0;
    // The arena's camera, lights, environment and tap area follow `show`.
    virtual void SetStatus(bool show) = 0;
};

}  // namespace game
