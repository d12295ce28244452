/*
 * Shows the player's portrait, health and damage in a popup and returns from it to the main base.
 * The trigger showViewPlayerInfo calls ShowView, which has Setup build the popup if it is not
 * there yet, lets ResetUI read the figures anew and starts the show animation. On the way out
 * HandleClickClose plays the hide animation, whose event calls HandleClose, and that sends the
 * main base event.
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
#include "game/data/global_va.h"
#include "game/progress/player_figures.h"
#include "game/progress/user_info.h"
#include "game/screens/game_events.h"
#include "game/screens/screen_view.h"
#include "game/training/anim_events.h"
#include "game/training/photo_avatar.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

void ViewPlayerInfo::Declare(engine::ComponentType<ViewPlayerInfo>& t) {
    t.Field("templateId", &ViewPlayerInfo::templateId)
        .Field("showViewPlayerInfo", &ViewPlayerInfo::showViewPlayerInfo)
        .Field("nUpgradeHP", &ViewPlayerInfo::nUpgradeHP)
        .Field("nUpgradePower", &ViewPlayerInfo::nUpgradePower);
}

// A live m_view means the work is done, so ShowView can call this every time.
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
    // Without figures nothing is touched: the numbers and the portrait stay as they were.
    if (!CurrentPlayerFigures(varasset::ValueOf(nUpgradeHP), varasset::ValueOf(nUpgradePower), figures))
        return;
    if (engine::Text* t = m_hpText.get()) t->text = fmt::format("{0}", figures.hp);
    if (engine::Text* t = m_damageText.get()) t->text = fmt::format("{0}", figures.damage);
    ShowPortrait(figures.resourceId);
}

void ViewPlayerInfo::ShowPortrait(std::string_view heroId) {
    // The hero of the stage's player level, photographed at the first start;
    // without a portrait the template's drawn figure stays.
    auto picture = Portraits::Current().Get(heroId);
    engine::Image* image = m_avatarImg.get();
    if (!picture || !image) return;
    image->SetSprite(std::move(picture));
    image->color = engine::Color::White();
    // The template's drawn figure is made of the image's children. They are hidden only once a
    // picture has taken their place, and nothing here shows them again.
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
    // A second close before the hide animation ends would otherwise add HandleClose twice. The
    // listener goes in before Play so that the event finds it.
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
        showViewPlayerInfo->RemoveListener<&ViewPlayerInfo::ShowView>(this);
        showViewPlayerInfo->AddListener<&ViewPlayerInfo::ShowView>(this);
    }
    // OnDisable takes the close button's listener off, so a popup already built needs it back.
    // Before the first show m_view is empty, and Setup does the wiring later.
    if (m_view.get()) screen::Wire(m_closeBtn.get(), *this, [this] { HandleClickClose(); });
}

void ViewPlayerInfo::OnDisable() {
    if (showViewPlayerInfo) showViewPlayerInfo->RemoveListener<&ViewPlayerInfo::ShowView>(this);
    if (engine::Button* b = m_closeBtn.get()) b->onClick.RemoveListener(this);
}

}  // namespace game
