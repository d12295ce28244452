// The duel's screen: built once by the main controller, it copies the
// in-game screen template under itself, hides the advert power-ups (they do
// nothing in this game) and hands the template's "infoCharacter" module to
// the fighters' panels. The power-ups' rewarded adverts go to the ads facade.
#pragma once
#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace corelib {
class PrefabModule;
}

namespace game {

class UI_InfoCharacter;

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
