/*
 * Runs the search screen between the mission brief and the fight. StartController must come first:
 * it builds the view, attaches the bar, the fighters' panels and the cash display, and hooks the
 * animation events. The search event then plays the show animation and fills the screen. The end
 * of that animation starts a timed wait, the wait starts the hide animation, and the end of that
 * one sends the in-game event, so each step is set off by the one before.
 */
#include "game/screens/view_search.h"

#include <string>

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "game/battle/duel_player.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "game/screens/progression_bar.h"
#include "game/screens/resource_cash.h"
#include "game/screens/screen_view.h"
#include "game/screens/ui_duel_player_stat.h"
#include "game/screens/view_mission_brief.h"
#include "game/training/anim_events.h"
#include "services/analytics/analytic_system.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {
namespace {

// The player's record; none in a scene started before the registry (a bare
// content check), where the screens show what their templates hold.
UserInfo* Player() {
    return GlobalVA::isInited() ? GlobalVA::userInfo() : nullptr;
}

}  // namespace

void ViewSearch::Declare(engine::ComponentType<ViewSearch>& t) {
    t.Field("viewSearchId", &ViewSearch::viewSearchId)
        .Field("evtViewSearchClose", &ViewSearch::evtViewSearchClose)
        .Field("playerInfo", &ViewSearch::playerInfo)
        .Field("enemyInfo", &ViewSearch::enemyInfo)
        .Field("boolUpdateMoney", &ViewSearch::boolUpdateMoney)
        .Field("x2Money", &ViewSearch::x2Money)
        .Field("searchSeconds", &ViewSearch::searchSeconds);
}

void ViewSearch::StartController() {
    corelib::PrefabModule* view = screen::Build(*this, m_viewSearch, viewSearchId.id);
    if (!view) return;
    view->GetElements(m_viewAnimator, "animatorUI", m_animEvents, "animationEvent", m_missionTitleText,
                      "txt_mission_title", m_player, "player", m_enemy, "enemy", m_bar, "progression_bar",
                      m_missionImg, "img_mission");
    corelib::PrefabModule *player = m_player.get(), *enemy = m_enemy.get(), *bar = m_bar.get();
    // The component checks here and below keep a repeated call from attaching a second bar, panel
    // or cash display to the same view.
    if (bar && !missionBar) {
        missionBar = &bar->gameObject().AddComponent<ProgressionBar>();
        missionBar->Init();
    }
    if (player && !m_playerUI) {
        auto& ui = player->gameObject().AddComponent<UI_DuelPlayerStat>();
        m_playerUI = &ui;
        ui.Init(player, playerInfo);
    }
    if (enemy && !m_enemyUI) {
        auto& ui = enemy->gameObject().AddComponent<UI_DuelPlayerStat>();
        m_enemyUI = &ui;
        ui.Init(enemy, enemyInfo);
    }
    if (AnimEvents* events = m_animEvents.get()) {
        // Each event's old handlers are cleared before its new one is added, so calling
        // StartController again does not run a step twice.
        events->RemoveAllAction("handleAfterShow");
        events->AddActionEvent("handleAfterShow", varasset::Listener::Of<&ViewSearch::StateChange>(this),
                               true);
        events->RemoveAllAction("handleAfterHide");
        events->AddActionEvent("handleAfterHide", varasset::Listener::Of<&ViewSearch::DoneFind>(this), true);
    }
    if (!m_resourceCashControl)
        if (ResourceCash* cash = ResourceCash::AttachTo(*view)) {
            m_resourceCashControl = cash;
            cash->MatchingParameter(cash->module(), boolUpdateMoney, x2Money, nullptr);
        }
    // Puts the bar at the player's stage already at build time, before the first search event
    // arrives.
    if (UserInfo* user = Player()) PlayBarAtRest(user->missionInfo.stage);
}

void ViewSearch::OnUIStateChange(const engine::GameEvent* event) {
    // Events with other names reach this handler too and are ignored.
    if (!event || event->name != ViewSearchEvent::GESearch) return;
    // The animation starts before the filling and does not depend on it: with no player record
    // Show returns at once, yet the search still runs through to its end.
    if (engine::Animator* a = m_viewAnimator.get()) a->Play("Search Show");
    Show();
}

void ViewSearch::Show() {
    UserInfo* user = Player();
    if (!user) return;
    const int mission = user->missionInfo.mission;
    const int stage = user->missionInfo.stage;
    services::AnalyticSystem::LogEvent("loading_fight", "stage_id", stage, "mission_id", mission);
    if (ResourceCash* cash = m_resourceCashControl.get()) cash->SetDirty();
    if (auto* ui = m_playerUI.get()) ui->Refresh();
    if (auto* ui = m_enemyUI.get()) ui->Refresh();
    ListFightInfoAsset* fights = GlobalVA::lstFightInfoAsset();
    if (FightInfo* fight = fights ? fights->GetFightInfo(mission, stage) : nullptr) {
        // An empty path means that the scene has no picture file; its id is logged and the image
        // keeps what it showed before.
        auto picture = SpriteResourcePath(fight->sceneId);
        if (picture.empty())
            engine::LogWarning("sceneId: " + std::string(engine::Trim(fight->sceneId)));
        else if (engine::Image* image = m_missionImg.get())
            image->sprite = picture;
    }
    if (engine::Text* title = m_missionTitleText.get()) {
        MissionConfigAsset* missions = GlobalVA::missionInfoAsset();
        MissionConfig* config = missions ? missions->GetConfig(mission) : nullptr;
        // A mission without a config row clears the title, so the text of an earlier mission does
        // not stay on screen.
        title->text = config ? config->description : "";
    }
    if (m_bar)
        PlayBarAtRest(stage);
    else
        engine::LogWarning("Mission progress bar is null");
}

void ViewSearch::PlayBarAtRest(int stage) {
    // Does nothing until StartController has attached the bar.
    if (ProgressionBar* b = missionBar.get()) b->PlayAnimation(stage, true);
}

void ViewSearch::SetupViewBattle(std::function<void()> callBack) {
    AnimEvents* events = m_animEvents.get();
    // Needs the event component found by StartController; without it, or with an empty callback,
    // the call is dropped and an earlier callback stays in place.
    if (!events || !callBack) return;
    // A new callback replaces the earlier one, so just the latest setup runs when the animation
    // reaches its event.
    events->RemoveAllAction("handleSetupBattle");
    events->AddActionEvent("handleSetupBattle", varasset::Listener(this, "setupBattle", std::move(callBack)),
                           true);
}

void ViewSearch::StateChange() {
    // A wait still running is stopped first; two at once would each play the hide animation and
    // trigger the close event.
    StopRoutine(_cheatDoneFind);
    _cheatDoneFind = StartRoutine(CheatDoneFind());
}

engine::Routine ViewSearch::CheatDoneFind() {
    co_await engine::Seconds(searchSeconds);
    // The routine is past its wait, so its handle is cleared and a later StateChange has no
    // finished routine to stop.
    _cheatDoneFind = {};
    if (engine::Animator* a = m_viewAnimator.get()) a->Play("Search Hide");
    // The close event goes out as the hide animation starts, while DoneFind waits for its end.
    // Listeners therefore hear of the closing before the in-game event is sent.
    if (evtViewSearchClose) varasset::VUtils::SafeTrigger(evtViewSearchClose);
}

void ViewSearch::DoneFind() {
    engine::GameEvents::Current().Send(ViewSearchEvent::GEIngame);
}

void ViewSearch::OnEnable() {
    // Listening is tied to the enabled state: OnDisable takes the component off again, so a
    // disabled screen does not react to the search event.
    engine::GameEvents::Current().Listen(*this,
                                         [this](const engine::GameEvent* event) { OnUIStateChange(event); });
}

void ViewSearch::OnDisable() {
    engine::GameEvents::Current().Unlisten(*this);
}

}  // namespace game
