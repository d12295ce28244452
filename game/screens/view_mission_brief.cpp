/*
 * Drives the popup shown before a duel, from its first build to the screen change that ends it.
 * showViewMission leads through ShowView to Open, which builds the popup if that has not been
 * done, refills it with ResetUI and starts the show animation. The fight and close buttons only
 * play an animation; events in it call HandleBtnFight and HandleBtnClose, which tell the rest of
 * the game. Widgets are weak references, so the code tests them for null before touching them.
 */
#include "game/screens/view_mission_brief.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/render/graphics.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/view.h"
#include "game/battle/duel_player.h"
#include "game/data/campaign.h"
#include "game/data/global_va.h"
#include "game/progress/game_utilities.h"
#include "game/progress/player_figures.h"
#include "game/progress/training_require.h"
#include "game/progress/user_info.h"
#include "game/screens/screen_view.h"
#include "game/screens/ui_duel_player_stat.h"
#include "game/training/anim_events.h"
#include "services/ads/ad_system.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {
namespace {

// The player's record; none in a scene started before the registry (a bare
// content check), where the screens show what their templates hold.
UserInfo* Player() {
    return GlobalVA::isInited() ? GlobalVA::userInfo() : nullptr;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

void Paint(engine::Text* text, engine::Color color) {
    if (text) text->color = color;
}

}  // namespace

std::shared_ptr<engine::Texture> LoadSpriteResource(std::string_view id) {
    auto file = SpriteResourcePath(id);
    if (file.empty()) return nullptr;
    return engine::Graphics::Current().LoadTexture(engine::Context::Current().paths().content / file);
}

// An id becomes a path only if its name passes the test below and the file exists: " hero " gives
// sprites/hero.png, while "a/b" and "a..b" give an empty path.
std::filesystem::path SpriteResourcePath(std::string_view id) {
    std::string name(engine::Trim(id));
    // A name reaching outside the pictures' folder is no picture.
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return {};
    std::filesystem::path relative = std::filesystem::path("sprites") / (name + ".png");
    // With an error code the check does not throw; a failed look at the disk counts as no picture.
    std::error_code error;
    if (!std::filesystem::is_regular_file(engine::Context::Current().paths().content / relative, error))
        return {};
    return relative;
}

void ViewMissionBrief::Declare(engine::ComponentType<ViewMissionBrief>& t) {
    t.Field("viewId", &ViewMissionBrief::viewId)
        .Field("actionUserFightBattle", &ViewMissionBrief::actionUserFightBattle)
        .Field("showViewMission", &ViewMissionBrief::showViewMission)
        .Field("first_nClick_ShowInterstitialAd", &ViewMissionBrief::first_nClick_ShowInterstitialAd)
        .Field("loop_nClick_ShowInterstitialAd", &ViewMissionBrief::loop_nClick_ShowInterstitialAd)
        .Field("playerInfo", &ViewMissionBrief::playerInfo)
        .Field("enemyInfo", &ViewMissionBrief::enemyInfo)
        .Field("nUpgradeHP", &ViewMissionBrief::nUpgradeHP)
        .Field("nUpgradePower", &ViewMissionBrief::nUpgradePower);
}

// The order matters: the view first, then its elements, the texts inside the two fighter panels,
// the panel components, and only then the figures that use them all. A template that does not load
// ends the work early and leaves the element references empty.
void ViewMissionBrief::StartComponent() {
    if (built_) {
        engine::LogWarning("Can't init 2 times.");
        return;
    }
    built_ = true;
    // Escape closes the brief as its close button does.
    if (auto* screenView = gameObject().GetComponent<engine::View>()) {
        // The handler holds a weak reference because the view may call it after this component is
        // gone.
        engine::WeakRef<ViewMissionBrief> self = this;
        screenView->SetCloseHandler([self] {
            if (ViewMissionBrief* brief = self.get()) brief->OnClickClose();
        });
    }
    corelib::PrefabModule* view = screen::Build(*this, m_view, viewId.id);
    if (!view) return;
    view->GetElements(m_stageTxt, "stageTxt", m_closeBtn, "closeBtn", m_vsMap, "vsMap", m_player, "player",
                      m_enemy, "enemy", m_fightBtn, "fightBtn", m_vsFight, "vsFight", m_viewAnimator,
                      "viewAnimator", m_animEvents, "animEvents", m_vsStagePosition, "vsStagePosition",
                      m_txtFightHint, "txtFightHint");
    corelib::PrefabModule *player = m_player.get(), *enemy = m_enemy.get();
    if (player) {
        m_hpPlayerTxt = player->GetElementT<engine::Text>("textHP");
        m_powerPlayerTxt = player->GetElementT<engine::Text>("textDamage");
    }
    if (enemy) {
        m_hpEnemyTxt = enemy->GetElementT<engine::Text>("textHP");
        m_powerEnemyTxt = enemy->GetElementT<engine::Text>("textDamage");
    }
    // The order of this list carries meaning: ResetUI takes index 0 as stage 1, index 1 as stage 2
    // and so on.
    m_stageBtn.clear();
    if (auto buttons = view->GetElementsT<engine::Button>("stageBtn"))
        for (engine::Button* b : *buttons) m_stageBtn.emplace_back(b);
    // Each panel draws its fighter from his record.
    if (player) {
        auto& ui = player->gameObject().AddComponent<UI_DuelPlayerStat>();
        m_playerUI = &ui;
        ui.Init(player, playerInfo);
    }
    if (enemy) {
        auto& ui = enemy->gameObject().AddComponent<UI_DuelPlayerStat>();
        m_enemyUI = &ui;
        ui.Init(enemy, enemyInfo);
    }
    ResetInfoPlayer();
    screen::Wire(m_fightBtn.get(), *this, [this] { OnClickFight(); });
    screen::Wire(m_closeBtn.get(), *this, [this] { OnClickClose(); });
    // The names must match the events in the animations, since these calls are how the end of an
    // animation reaches HandleBtnFight and HandleBtnClose.
    if (AnimEvents* events = m_animEvents.get()) {
        events->AddActionEvent("handleFight", varasset::Listener::Of<&ViewMissionBrief::HandleBtnFight>(this),
                               true);
        events->AddActionEvent("handleClose", varasset::Listener::Of<&ViewMissionBrief::HandleBtnClose>(this),
                               true);
    }
    _nCurrentClick = first_nClick_ShowInterstitialAd;
}

void ViewMissionBrief::ShowView() {
    // Opens once no advert covers the screen.
    screen::AfterAdverts(*this, opening_, [this] { Open(); });
}

void ViewMissionBrief::Open() {
    if (!built_) StartComponent();
    // The record is edited only when the mark is really there, so reopening a mission already seen
    // changes nothing.
    if (UserInfo* user = Player();
        user && user->missionInfo.statusMission == EnumMissionStatus::Notification) {
        user->missionInfo.statusMission = EnumMissionStatus::Normal;
        if (auto* record = GlobalVA::userInfoAsset()) record->FinishEditValueDirectly();
    }
    ResetUI();
    if (engine::Animator* a = m_viewAnimator.get()) a->Play("Mission Show");
}

// Without a player or a training table the answer is no, so absent data keeps the fight shut.
bool ViewMissionBrief::FightOpen() const {
    if (!Player()) return false;
    ListTrainingRequireAsset* table = GlobalVA::lstTraining();
    return table && CheckFullMax(*table);
}

// Open calls this on each show because mission and stage may have moved on since the last one.
// With no player the popup keeps what its template holds.
void ViewMissionBrief::ResetUI() {
    UserInfo* user = Player();
    if (!user) return;
    const int mission = user->missionInfo.mission;
    const int stage = user->missionInfo.stage;
    if (engine::Text* title = m_stageTxt.get()) {
        MissionConfigAsset* missions = GlobalVA::missionInfoAsset();
        // A mission without a config still gets its number, with nothing after the dash.
        MissionConfig* config = missions ? missions->GetConfig(mission) : nullptr;
        title->text = fmt::format("MISSION {0} - {1}", mission, Upper(config ? config->description : ""));
    }
    // Visual states count from 0 and stages from 1, so stage 3 picks state 2 on both the map and
    // the marker.
    if (auto* map = m_vsMap.get()) map->SetState(stage - 1, true);
    if (auto* marker = m_vsStagePosition.get()) marker->SetState(stage - 1, true);
    if (auto* fight = m_vsFight.get()) fight->SetState(FightOpen() ? 1 : 0, true);
    ShowFightHint();
    for (size_t i = 0; i < m_stageBtn.size(); ++i) {
        engine::Button* button = m_stageBtn[i].get();
        if (!button) continue;
        // ResetUI runs again at every show, so the old listeners must go first; otherwise one tap
        // would run OnClickStage several times, some with an earlier mission's level.
        button->onClick.RemoveAllListeners();
        const int index = static_cast<int>(i);
        // Index 2 in mission 2 is stage 3, and by the header's formula its level is 2 x 4 + 3 - 4
        // = 7.
        const int level = campaign::StageIndex(mission, index + 1);
        button->onClick.AddListener(this, [this, index, level] {
            OnClickStage(level);
            if (auto* marker = m_vsStagePosition.get()) marker->SetState(index, true);
        });
    }
    // The enemy first: the colours compare the player with his record.
    if (auto* enemy = m_enemyUI.get()) enemy->Refresh();
    ResetInfoPlayer();
}

// If CurrentPlayerFigures fails, numbers and colours stay as they were. The colours also need an
// enemy record; without one only the player's numbers change.
void ViewMissionBrief::ResetInfoPlayer() {
    PlayerFigures figures;
    if (!CurrentPlayerFigures(varasset::ValueOf(nUpgradeHP), varasset::ValueOf(nUpgradePower), figures))
        return;
    if (auto* ui = m_playerUI.get()) ui->Refresh(nullptr, figures.hp, figures.damage);
    const auto& enemy = enemyInfo ? enemyInfo->Value() : nullptr;
    if (enemy) ChangeColorText(figures.hp, figures.damage, enemy->maxHp, enemy->damage);
}

// Writes the text whether or not the fight is open. Trainings the stage does not ask for are
// skipped, finished ones are still listed, and with none asked for the text is just "Train to
// fight".
void ViewMissionBrief::ShowFightHint() {
    engine::Text* hint = m_txtFightHint.get();
    UserInfo* user = Player();
    ListTrainingRequireAsset* table = GlobalVA::lstTraining();
    if (!hint || !user || !table) return;
    std::string missing;
    for (std::string training : {"run", "shoot"}) {
        if (!HaveConditionTraining(*table, user->missionInfo.mission, user->missionInfo.stage, training))
            continue;
        int done = 0, required = 0;
        GetTrainingRequireProgress(*table, training, done, required);
        // The money text keeps the widest counts inside the hint's one line.
        std::string counts =
            GameUtilities::Currencies::Convert(done) + "/" + GameUtilities::Currencies::Convert(required);
        // The lower-case name is the key for both lookups above, so it is capitalised only after
        // them, on the loop's own copy.
        training[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(training[0])));
        missing += (missing.empty() ? "" : " \u00b7 ") + training + " " + counts;
    }
    hint->text = "Train to fight" + (missing.empty() ? std::string() : ": " + missing);
}

// Health and damage are compared separately, so a fighter can be green in one and red in the
// other. A tie goes to the player: at 120 against 120 his number is green and the enemy's red.
void ViewMissionBrief::ChangeColorText(int hpPlayer, int powerPlayer, int hpEnemy, int powerEnemy) {
    const bool hpBehind = hpPlayer < hpEnemy;
    Paint(m_hpPlayerTxt.get(), hpBehind ? kBehind : kAhead);
    Paint(m_hpEnemyTxt.get(), hpBehind ? kAhead : kBehind);
    const bool powerBehind = powerPlayer < powerEnemy;
    Paint(m_powerPlayerTxt.get(), powerBehind ? kBehind : kAhead);
    Paint(m_powerEnemyTxt.get(), powerBehind ? kAhead : kBehind);
}

// The current stage's branch has to undo what the other branch changes, namely the enemy panel,
// the fight state and the hint, since the player may tap back and forth.
void ViewMissionBrief::OnClickStage(int level) {
    UserInfo* user = Player();
    if (!user) return;
    UI_DuelPlayerStat* enemyUI = m_enemyUI.get();
    if (level == campaign::StageIndex(user->missionInfo.mission, user->missionInfo.stage)) {
        if (enemyUI) enemyUI->Refresh();
        if (auto* fight = m_vsFight.get()) fight->SetState(FightOpen() ? 1 : 0, true);
        ShowFightHint();
        return;
    }
    // Another stage's enemy: his face, not his figures, and no fight.
    if (engine::Text* hint = m_txtFightHint.get())
        hint->text = "Tap stage " + std::to_string(user->missionInfo.stage) + " to fight";
    ListPlayerLevelAsset* enemies = GlobalVA::lstEnemyLevelAsset();
    PlayerLevel* row = enemies ? enemies->GetInfo(level) : nullptr;
    // With no level row, or no picture file for its id, the face passed on is null. Zeros go in
    // place of his health and damage.
    if (enemyUI) enemyUI->Refresh(row ? LoadSpriteResource(row->id) : nullptr, 0, 0);
    if (auto* fight = m_vsFight.get()) fight->SetState(0);
}

void ViewMissionBrief::OnClickFight() {
    if (engine::Animator* a = m_viewAnimator.get()) a->Play("Mission Fight");
}

void ViewMissionBrief::OnClickClose() {
    if (engine::Animator* a = m_viewAnimator.get()) a->Play("Mission Hide");
}

void ViewMissionBrief::HandleBtnFight() {
    engine::GameEvents::Current().Send(ViewMissionbriefEvent::GESearch);
    if (actionUserFightBattle) varasset::VUtils::SafeTrigger(actionUserFightBattle);
}

void ViewMissionBrief::HandleBtnClose() {
    // With the defaults 2 and 3, the second close brings the count to 0 and shows an advert; the
    // count restarts at 3, so the next ones come on the fifth and eighth closes. The count lasts
    // across openings, as only StartComponent sets it otherwise.
    if (--_nCurrentClick <= 0) {
        services::AdSystem::Inter_Show();
        _nCurrentClick = loop_nClick_ShowInterstitialAd;
    }
    engine::GameEvents::Current().Send(ViewMissionbriefEvent::GEMainbase);
}

void ViewMissionBrief::OnEnable() {
    if (!showViewMission) return;
    auto listener = varasset::Listener::Of<&ViewMissionBrief::ShowView>(this);
    // Removing before adding leaves a single listener even if one was already there, so one
    // trigger does not run ShowView twice.
    showViewMission->RemoveListener(listener);
    showViewMission->AddListener(listener);
}

void ViewMissionBrief::OnDisable() {
    if (showViewMission)
        showViewMission->RemoveListener(varasset::Listener::Of<&ViewMissionBrief::ShowView>(this));
}

}  // namespace game
