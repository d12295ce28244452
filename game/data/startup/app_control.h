// Kept across scene loads for the whole run: stamps the sign-out hour into
// the player record and saves it at once when the game quits (not when it is
// only paused). A second instance destroys its own object.
#pragma once
#include "engine/core/scene.h"

namespace game {

class AppControl : public engine::Component {
public:
    // Whole hours from 1970-01-01 00:00 UTC to now (the engine clock's date).
    static int GetTimeStampHour();
    static AppControl* Current();

    void Awake() override;
    void OnApplicationQuit() override;
};

}  // namespace game
