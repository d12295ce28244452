// The opponent search: a full screen between the fight button and the duel.
// On "GE_Search" it plays "Search Show" and fills itself (both fighters, the
// mission's picture and title, the stage on the mission bar, the money);
// the show animation asks the main controller to set the duel up behind it
// ("handleSetupBattle", see SetupViewBattle) and, when it ends
// ("handleAfterShow"), the search waits 2.5 s of game time as if looking for
// an opponent, plays "Search Hide" and announces that it closes
// (evtViewSearchClose: the duel starts); the end of the hide
// ("handleAfterHide") sends "GE_Ingame".
#pragma once
#include <functional>
#include <string_view>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "game/screens/game_events.h"

namespace varasset {
class VEvent;
class BoolAsset;
}  // namespace varasset
namespace engine {
class Animator;
struct GameEvent;
class Image;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class AnimEvents;
class DuelPlayerAsset;
class ProgressionBar;
class ResourceCash;
class UI_DuelPlayerStat;

class ViewSearch : public engine::Component {
public:
    engine::TemplateId viewSearchId{"Screen - Search"};
    varasset::VEvent* evtViewSearchClose = nullptr;
    DuelPlayerAsset* playerInfo = nullptr;
    DuelPlayerAsset* enemyInfo = nullptr;
    varasset::BoolAsset* boolUpdateMoney = nullptr;
    varasset::BoolAsset* x2Money = nullptr;
    // How long the search pretends to look, game seconds.
    float searchSeconds = 2.5f;

    static void Declare(engine::ComponentType<ViewSearch>& t);

    void StartController();
    void Show();
    // The end of "Search Show": (re)starts the wait.
    void StateChange();
    // The end of "Search Hide".
    void DoneFind();
    // `callBack` runs when the show animation reaches "handleSetupBattle",
    // in place of the one given before.
    void SetupViewBattle(std::function<void()> callBack);
    void OnUIStateChange(const engine::GameEvent* event);

    void OnEnable() override;
    void OnDisable() override;

    corelib::PrefabModule* view() const { return m_viewSearch.get(); }
    engine::Animator* animator() const { return m_viewAnimator.get(); }
    engine::Image* missionImage() const { return m_missionImg.get(); }
    engine::Text* missionTitle() const { return m_missionTitleText.get(); }
    UI_DuelPlayerStat* playerUI() const { return m_playerUI.get(); }
    UI_DuelPlayerStat* enemyUI() const { return m_enemyUI.get(); }
    corelib::PrefabModule* bar() const { return m_bar.get(); }
    bool searching() const { return static_cast<bool>(_cheatDoneFind); }

private:
    engine::Routine CheatDoneFind();
    // The mission bar at rest on the stage: the state of the stage before
    // filled ("IdleLevel0".."IdleLevel3").
    void PlayBarAtRest(int stage);

    engine::WeakRef<corelib::PrefabModule> m_viewSearch;
    engine::WeakRef<engine::Animator> m_viewAnimator;
    engine::WeakRef<AnimEvents> m_animEvents;
    engine::WeakRef<corelib::PrefabModule> m_bar;
    engine::WeakRef<corelib::PrefabModule> m_player;
    engine::WeakRef<corelib::PrefabModule> m_enemy;
    engine::WeakRef<UI_DuelPlayerStat> m_playerUI;
    engine::WeakRef<UI_DuelPlayerStat> m_enemyUI;
    engine::WeakRef<engine::Text> m_missionTitleText;
    engine::WeakRef<engine::Image> m_missionImg;
    engine::WeakRef<ResourceCash> m_resourceCashControl;
    engine::WeakRef<ProgressionBar> missionBar;
    engine::RoutineHandle _cheatDoneFind;
};

}  // namespace game
