// What every battle mode offers the main game controller: its id, setting a
// battle up for the current mission and stage, starting and stopping it,
// and showing or hiding its arena. The gun duel ("battleGunDuel") is the one
// battle the game has.
//
// ICutsceneLengths is what a battle asks of the cutscene player so that it
// never waits forever for a cutscene: how long a cutscene runs, or that
// there is no such cutscene at all.
#pragma once
#include <optional>
#include <string>
#include <string_view>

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

class ICutsceneLengths {
public:
    virtual ~ICutsceneLengths() = default;
    // Seconds of game time the cutscene `id` runs; none when there is none.
    virtual std::optional<float> CutsceneLength(std::string_view id) const = 0;
};

}  // namespace game
