// The player's fighting figures at a stage: the health and damage the mission
// brief, the player info and the gain pills show, and the ones the duel
// fights with. Every one of them asks here, so the player sees what he
// fights with.
//
// A stage's fight names the enemy's level, and the player fights one level
// above it, from the player level table: the tables are balanced for that
// (a player trained for the stage matches or beats its enemy's figures).
// Until he has trained for the stage he has the figures of the level below;
// they climb to the stage's level in thirds, one third per stat level gained
// in that training since the last duel (the run training raises health, the
// shoot training damage), and from three gains on they are the stage's.
#pragma once
#include <string>

namespace game {

struct FightInfo;

struct PlayerFigures {
    int hp = 0;
    int damage = 0;
    int level = 0;           // the stage's player level: the one the figures climb to
    std::string resourceId;  // the model of that level's row
};

// The figures at `fight`'s stage after the given gains. False (with the
// table's warning) when the player level table has no row for the level.
bool PlayerFiguresFor(const FightInfo& fight, int healthGains, int damageGains, PlayerFigures& out);
// The same at the player's current mission and stage; false without the
// registry, the record or the stage's fight.
bool CurrentPlayerFigures(int healthGains, int damageGains, PlayerFigures& out);
// What the `gains`-th stat level gained in the run training (`health`) or
// the shoot training adds to that figure at the current stage; 0 when no
// figures are known.
int CurrentFigureGain(bool health, int gains);

}  // namespace game
