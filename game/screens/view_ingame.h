// The duel's screen: built once by the main controller, it copies the
// in-game screen template under itself, hides the advert power-ups (they do
// nothing in this game) and hands the template's "infoCharacter" module to
// the fighters' panels. The power-ups' rewarded adverts go to the ads facade.
#pragma once
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/screens/game_events.h"

namespace corelib {
class PrefabModule;
}

namespace game {

class UI_InfoCharacter;

// The game event the duel's end leads to (sent by the main controller).
struct ViewIngameEvent {
    static constexpr std::string_view GEComplete = GE::Complete;
};

class ViewIngame : public engine::Component {
public:
    engine::TemplateId viewId{"Screen - InGame"};
    engine::WeakRef<corelib::PrefabModule> view;
    engine::WeakRef<engine::SceneObject> contentPowerUpAds;
    engine::WeakRef<UI_InfoCharacter> infoCharacter;

    void StartController();

    static void Declare(engine::ComponentType<ViewIngame>& t);
};

}  // namespace game
