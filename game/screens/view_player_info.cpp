/*
 * Works out the player's health and damage from the level table and shows them in a popup with the
 * hero's portrait. The show event reaches ShowView, which builds the popup if needed, refills it
 * and starts the show animation. Closing takes two steps: HandleClickClose starts the hide
 * animation and leaves HandleClose to its end event, which sends the main base event. The figures
 * are worked out afresh on each show, so upgrades bought in between appear without further calls.
 */
#include "game/screens/view_player_info.h"

#include <fmt/format.h>

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/core/text.h"
#include "engine/ui/button.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/view.h"
#include "game/data/campaign.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "game/screens/game_events.h"
#include "game/screens/screen_view.h"
#include "game/training/anim_events.h"
#include "game/training/photo_avatar.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

// On false `out` is left untouched, so callers must test the result before using it.
bool CurrentPlayerFigures(int nUpgradeHP, int nUpgradePower, PlayerFigures& out) {
    if (!GlobalVA::isInited()) return false;
    UserInfo* user = GlobalVA::userInfo();
    ListPlayerLevelAsset* levels = GlobalVA::lstPlayerLevelAsset();
    if (!user || !levels) return false;
    int level = campaign::StageIndex(user->missionInfo.mission, user->missionInfo.stage);
    PlayerLevel* cur = levels->GetPlayerLevel(level);
    if (!cur) return false;
    // The first level, or one whose previous row is missing, climbs from its own row to itself:
    // the difference is zero and the upgrade counts change nothing.
    PlayerLevel* prev = level > 1 ? levels->GetPlayerLevel(level - 1) : cur;
    if (!prev) prev = cur;
    // The division drops the remainder, so from three on the target is returned directly. From 100
    // to 110 the step is 3: one upgrade gives 103, two give 106, and three give 110, not 109.
    auto climb = [](int from, int to, int n) { return n >= 3 ? to : from + n * ((to - from) / 3); };
    out.hp = climb(prev->hp, cur->hp, nUpgradeHP);
    out.damage = climb(prev->power, cur->power, nUpgradePower);
    return true;
}

void ViewPlayerInfo::Declare(engine::ComponentType<ViewPlayerInfo>& t) {
    t.Field("templateId", &ViewPlayerInfo::templateId)
        .Field("showViewPlayerInfo", &ViewPlayerInfo::showViewPlayerInfo)
        .Field("nUpgradeHP", &ViewPlayerInfo::nUpgradeHP)
        .Field("nUpgradePower", &ViewPlayerInfo::nUpgradePower);
}

bool ViewPlayerInfo::Setup() {
    if (m_view.get()) return true;
    corelib::PrefabModule* view = screen::Build(*this, m_view, templateId.id);
    if (!view) return false;
    view->GetElements(m_animator, "animatorView", m_closeBtn, "closeBtn", m_avatarImg, "avatarImg", m_hpText,
                      "hpText", m_damageText, "damageText", m_animEvent, "animEvent");
    screen::Wire(m_closeBtn.get(), *this, [this] { HandleClickClose(); });
    // Escape does what the close button does.
    if (auto* v = gameObject().GetComponent<engine::View>())
        v->SetCloseHandler([this] { HandleClickClose(); });
    return true;
}

void ViewPlayerInfo::ResetUI() {
    PlayerFigures figures;
    // Without figures the popup keeps the texts and the portrait it already had.
    if (!CurrentPlayerFigures(varasset::ValueOf(nUpgradeHP), varasset::ValueOf(nUpgradePower), figures))
        return;
    if (engine::Text* t = m_hpText.get()) t->text = fmt::format("{0}", figures.hp);
    if (engine::Text* t = m_damageText.get()) t->text = fmt::format("{0}", figures.damage);
    ShowPortrait();
}

void ViewPlayerInfo::ShowPortrait() {
    // The hero of the current level's row, photographed at the first start;
    // without a portrait the template's drawn figure stays.
    const UserInfo* user = GlobalVA::isInited() ? GlobalVA::userInfo() : nullptr;
    ListPlayerLevelAsset* levels = GlobalVA::isInited() ? GlobalVA::lstPlayerLevelAsset() : nullptr;
    if (!user || !levels) return;
    const PlayerLevel* row =
        levels->GetPlayerLevel(campaign::StageIndex(user->missionInfo.mission, user->missionInfo.stage));
    auto picture = row ? Portraits::Current().Get(engine::Trim(row->id)) : nullptr;
    engine::Image* image = m_avatarImg.get();
    if (!picture || !image) return;
    image->SetSprite(std::move(picture));
    image->color = engine::Color::White();
    // The drawn figure is made of the image's children, which would otherwise still show along
    // with the photograph.
    for (const auto& drawn : image->gameObject().children()) drawn->SetActive(false);
}

void ViewPlayerInfo::ShowView() {
    if (!Setup()) return;
    ResetUI();
    if (engine::Animator* a = m_animator.get()) a->Play("Info Player Show");
}

void ViewPlayerInfo::HandleClickClose() {
    AnimEvents* events = m_animEvent.get();
    engine::Animator* animator = m_animator.get();
    // Without its hide animation the popup closes at once rather than never.
    if (!events || !animator) return HandleClose();
    // Clearing first keeps a second click during the animation from queuing HandleClose twice; the
    // handler is added before Play so that it is in place when the event comes.
    events->RemoveAllAction("handleAfterHide");
    events->AddActionEvent("handleAfterHide", varasset::Listener::Of<&ViewPlayerInfo::HandleClose>(this),
                           true);
    animator->Play("Info Player Hide");
}

void ViewPlayerInfo::HandleClose() {
    engine::GameEvents::Current().Send(GE::Mainbase);
}

void ViewPlayerInfo::OnEnable() {
    if (showViewPlayerInfo) {
        // Removing before adding leaves one registration however often the component is enabled.
        showViewPlayerInfo->RemoveListener<&ViewPlayerInfo::ShowView>(this);
        showViewPlayerInfo->AddListener<&ViewPlayerInfo::ShowView>(this);
    }
    // OnDisable took the click listener off, so a popup that is already built needs it back;
    // before the first show, Setup does the wiring.
    if (m_view.get()) screen::Wire(m_closeBtn.get(), *this, [this] { HandleClickClose(); });
}

void ViewPlayerInfo::OnDisable() {
    if (showViewPlayerInfo) showViewPlayerInfo->RemoveListener<&ViewPlayerInfo::ShowView>(this);
    if (engine::Button* b = m_closeBtn.get()) b->onClick.RemoveListener(this);
}

}  // namespace game
