// Keeps the mixer's master channel on the player's sound setting: on the
// game scene's first frame, and whenever the player record announces a
// change that flips the setting, it sends "EnableSound" or "DisableSound".
// So a player who switched sound off hears nothing from the first frame,
// not only once the settings screen has been opened.
#pragma once
#include <optional>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace game {

class SoundSetting : public engine::Component {
public:
    // Sends the mixer command when the setting differs from what was sent.
    void Apply();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    std::optional<bool> sent_;
};

}  // namespace game
