// The mission brief: a popup over the main base with the mission's title, the
// map of its four stages, and the player's and the current enemy's health and
// damage side by side, each number green where that fighter is ahead and red
// where he is behind. Tapping another stage's node shows that stage's enemy
// (his figures hidden as "????") and shuts the fight; tapping the current one
// brings the enemy and the fight back. Fight plays "Mission Fight" and hands
// over to the search ("GE_Search" and the fight request); close plays
// "Mission Hide", now and then shows an interstitial advert, and goes back to
// the main base.
//
// The player's figures are the ones he fights with (game/progress/
// player_figures.h): they climb toward the stage's level in thirds, one
// third per stat level bought in that training since the last duel
// (nUpgradeHP, nUpgradePower), and the colours compare them with the figures
// the enemy fights with.
#pragma once
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/color.h"
#include "game/screens/game_events.h"

namespace varasset {
class VEvent;
class IntAsset;
}  // namespace varasset
namespace engine {
class Animator;
class Button;
class Text;
class Texture;
}  // namespace engine
namespace corelib {
class PrefabModule;
class VisualState;
}  // namespace corelib

namespace game {

class AnimEvents;
class DuelPlayerAsset;
class UI_DuelPlayerStat;

// The picture file of a sprite resource (content/sprites/<id>.png, the id
// trimmed), relative to the content folder; empty when there is none.
std::filesystem::path SpriteResourcePath(std::string_view id);
// That picture, or none.
std::shared_ptr<engine::Texture> LoadSpriteResource(std::string_view id);

class ViewMissionBrief : public engine::Component {
public:
    engine::TemplateId viewId{"Screen - MissionBrief"};
    varasset::VEvent* actionUserFightBattle = nullptr;
    varasset::VEvent* showViewMission = nullptr;
    // The first interstitial comes on this close, then one every `loop` closes.
    int first_nClick_ShowInterstitialAd = 2;
    int loop_nClick_ShowInterstitialAd = 3;
    DuelPlayerAsset* playerInfo = nullptr;
    DuelPlayerAsset* enemyInfo = nullptr;
    varasset::IntAsset* nUpgradeHP = nullptr;
    varasset::IntAsset* nUpgradePower = nullptr;
    int _nCurrentClick = 0;

    static constexpr engine::Color kBehind = engine::Color::Hex(0xe2483d);
    static constexpr engine::Color kAhead = engine::Color::Hex(0x4cc46a);

    static void Declare(engine::ComponentType<ViewMissionBrief>& t);

    // Builds the popup once ("Can't init 2 times." on a second call).
    void StartComponent();
    // On showViewMission: builds if needed, marks the mission as seen, fills
    // the popup and plays "Mission Show".
    void ShowView();
    void ResetUI();
    void ResetInfoPlayer();
    // The locked fight's hint: each open training's steps done toward the
    // stage's goal ("Train to fight: Run 6/9 · Shoot 9/9").
    void ShowFightHint();
    // `level` is a level index (mission x 4 + stage - 4).
    void OnClickStage(int level);
    void ChangeColorText(int hpPlayer, int powerPlayer, int hpEnemy, int powerEnemy);
    void OnClickClose();
    void OnClickFight();
    // The end of "Mission Hide" ("handleClose") and of "Mission Fight" ("handleFight").
    void HandleBtnClose();
    void HandleBtnFight();

    void OnEnable() override;
    void OnDisable() override;

    corelib::PrefabModule* view() const { return m_view.get(); }
    engine::Text* stageText() const { return m_stageTxt.get(); }
    engine::Text* fightHintText() const { return m_txtFightHint.get(); }
    engine::Text* hpPlayerText() const { return m_hpPlayerTxt.get(); }
    engine::Text* powerPlayerText() const { return m_powerPlayerTxt.get(); }
    engine::Text* hpEnemyText() const { return m_hpEnemyTxt.get(); }
    engine::Text* powerEnemyText() const { return m_powerEnemyTxt.get(); }
    engine::Button* fightButton() const { return m_fightBtn.get(); }
    engine::Button* closeButton() const { return m_closeBtn.get(); }
    const std::vector<engine::WeakRef<engine::Button>>& stageButtons() const { return m_stageBtn; }
    corelib::VisualState* vsMap() const { return m_vsMap.get(); }
    corelib::VisualState* vsFight() const { return m_vsFight.get(); }
    corelib::VisualState* vsStagePosition() const { return m_vsStagePosition.get(); }
    engine::Animator* animator() const { return m_viewAnimator.get(); }

private:
    bool FightOpen() const;
    void Open();

    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Text> m_stageTxt;
    engine::RoutineHandle opening_;  // waits for an advert to close
    engine::WeakRef<engine::Button> m_closeBtn;
    engine::WeakRef<corelib::VisualState> m_vsMap;
    engine::WeakRef<corelib::PrefabModule> m_player;
    engine::WeakRef<corelib::PrefabModule> m_enemy;
    engine::WeakRef<engine::Button> m_fightBtn;
    engine::WeakRef<corelib::VisualState> m_vsFight;
    engine::WeakRef<engine::Animator> m_viewAnimator;
    engine::WeakRef<AnimEvents> m_animEvents;
    std::vector<engine::WeakRef<engine::Button>> m_stageBtn;
    engine::WeakRef<corelib::VisualState> m_vsStagePosition;
    engine::WeakRef<UI_DuelPlayerStat> m_playerUI;
    engine::WeakRef<UI_DuelPlayerStat> m_enemyUI;
    engine::WeakRef<engine::Text> m_hpPlayerTxt;
    engine::WeakRef<engine::Text> m_powerPlayerTxt;
    engine::WeakRef<engine::Text> m_hpEnemyTxt;
    engine::WeakRef<engine::Text> m_powerEnemyTxt;
    engine::WeakRef<engine::Text> m_txtFightHint;
    bool built_ = false;
};

}  // namespace game
