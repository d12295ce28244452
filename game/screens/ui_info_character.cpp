/*
 * Turns health changes into motion on the two duel panels. Each control remembers the health it
 * last showed, and the difference to the asset's new value gives both the start of the countdown
 * and the loss text. The tweens run on unscaled time and carry the element they move as their
 * target, so the next hit can stop them before it starts its own. UI_InfoCharacter loads the
 * template, hands each control its panel and registers the fight listeners while it is enabled.
 */
#include "game/screens/ui_info_character.h"

#include <algorithm>
#include <string>

#include "corelib/prefab_module.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/duel_player.h"
#include "game/screens/ui_duel_player_stat.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {
namespace {

const engine::Color kLossRed = engine::Color::Hex(0xe2483d);

// Where `point` (screen space) is as the anchored position of `element`,
// whose parent is laid out.
glm::vec2 AnchoredAt(const engine::RectTransform& element, const engine::RectTransform& parent,
                     glm::vec2 point) {
    // The reference point of an anchored position is the pivot's place between the two anchor
    // corners. In a parent with x -100 and width 200, anchors both at 0.5 put it at x 0, so a
    // point at local x 30 gives 30; anchors both at 0 put it at -100, and the same point gives
    // 130.
    const engine::RectF& pr = parent.rect();
    glm::vec2 amin{pr.x + element.anchorMin.x * pr.w, pr.y + element.anchorMin.y * pr.h};
    glm::vec2 amax{pr.x + element.anchorMax.x * pr.w, pr.y + element.anchorMax.y * pr.h};
    glm::vec2 anchor = amin + (amax - amin) * element.pivot;
    // The transform's localPosition is taken off as well, as an offset on top of the anchored
    // position; otherwise an element that has one would land that far from the point.
    return parent.ScreenToLocal(point) - anchor - glm::vec2(element.transform().localPosition);
}

engine::RectTransform* RectOf(engine::Component* c) {
    return c ? c->gameObject().GetComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

void InfoCharacterControl::Init(corelib::PrefabModule* module) {
    if (m_player || !module) return;
    m_player = module;
    _textHP = module->GetElementT<engine::Text>("textHP");
    _currentHP = module->GetElementT<engine::RectTransform>("currentHP");
    _currentHP_Bg = module->GetElementT<engine::RectTransform>("currentHP_Bg");
    _textHPLoss = module->GetElementT<engine::Text>("textHPLoss");
    _mask = module->GetElementT<engine::RectTransform>("mask");
    auto& stat = module->gameObject().AddComponent<UI_DuelPlayerStat>();
    playerUI = &stat;
    // Init also refills the record, so it runs before ResetUI, which reads the starting health
    // from that record.
    stat.Init(module, playerInfo);
    ResetUI();
    // The resting place is noted before a hit moves the text to the mask. (0, 0) counts as not
    // noted yet, so a position set beforehand is kept.
    if (_textHPLossBeginAnchosPos == glm::vec2(0, 0))
        if (auto* rect = RectOf(_textHPLoss.get())) _textHPLossBeginAnchosPos = rect->anchoredPosition;
    if (hpAsset && hpAsset->onChange) {
        // Removing first keeps a single registration; with two, one change would run Refresh
        // twice, and the second run would find a loss of 0.
        hpAsset->onChange->RemoveListener<&InfoCharacterControl::Refresh>(this);
        hpAsset->onChange->AddListener<&InfoCharacterControl::Refresh>(this);
    }
}

void InfoCharacterControl::AddCallBack() {
    if (!actionUserFightBattle) return;
    actionUserFightBattle->RemoveListener<&InfoCharacterControl::HandleUserFightBattle>(this);
    actionUserFightBattle->AddListener<&InfoCharacterControl::HandleUserFightBattle>(this);
}

void InfoCharacterControl::RemoveCallBack() {
    if (actionUserFightBattle)
        actionUserFightBattle->RemoveListener<&InfoCharacterControl::HandleUserFightBattle>(this);
    if (hpAsset && hpAsset->onChange) hpAsset->onChange->RemoveListener<&InfoCharacterControl::Refresh>(this);
}

void InfoCharacterControl::ResetUI() {
    const auto* record = playerInfo && playerInfo->Value() ? playerInfo->Value().get() : nullptr;
    // _maxHP is the divisor of the bar's share and _currentValueHp the figure the next loss is
    // measured from, so both start equal. Without a record both are 0.
    _maxHP = _currentValueHp = record ? record->maxHp : 0;
    if (auto* text = _textHP.get()) text->text = std::to_string(_maxHP);
    if (auto* loss = _textHPLoss.get()) {
        loss->text.clear();
        // The loss text stays invisible until Refresh colours it for a hit.
        loss->color = engine::Color::Clear();
    }
}

void InfoCharacterControl::HandleUserFightBattle() {
    // The stat refresh refills the record first; ResetUI then takes its maxHp as the new full
    // health.
    if (auto* stat = playerUI.get()) stat->Refresh();
    ResetUI();
}

float InfoCharacterControl::fill() const {
    // With no starting health there is nothing to divide by, and the bar counts as empty.
    // Otherwise 60 of 80 gives 0.75, and the clamp holds health above the maximum at 1 and below
    // zero at 0.
    if (_maxHP <= 0) return 0;
    return std::clamp(static_cast<float>(_currentValueHp) / static_cast<float>(_maxHP), 0.0f, 1.0f);
}

void InfoCharacterControl::Refresh() {
    if (!hpAsset) return;
    int hp = hpAsset->Value();
    // Falling from 80 to 65 is a loss of 15; a rise in health counts as 0, not as a negative loss.
    int loss = std::max(0, _currentValueHp - hp);

    if (engine::Text* text = _textHP.get()) {
        // A countdown still running would write to the same text. The new one starts from the
        // previous health value, not from the number the stopped one had reached.
        engine::Tween::Kill(text);
        engine::Tween::Value(_currentValueHp, hp, kCountDown,
                             [text](int v) { text->text = std::to_string(v); })
            .SetTarget(text)
            .SetUnscaled();
    }

    // Stored only after the loss and the countdown have used the old value, and before fill reads
    // the new one.
    _currentValueHp = hp;
    float share = fill();
    // Filling to the right, the bar's right end marks the health; else its left end.
    auto setEnd = [this](engine::RectTransform& bar, float value) {
        if (fillToRight)
            bar.anchorMax.x = value;
        else
            bar.anchorMin.x = value;
    };
    // A bar filling to the left keeps its right end, so its left end stands at the missing share:
    // at 0.75 health it is at 0.25.
    float end = fillToRight ? share : 1 - share;
    if (auto* bar = _currentHP.get()) setEnd(*bar, end);
    if (auto* trailing = _currentHP_Bg.get()) {
        engine::Tween::Kill(trailing);
        // Copied so that the tween's functions, which run after this call, need only the bar and
        // not this control.
        bool right = fillToRight;
        // The start is the trailing bar's present end, so after a quick second hit it goes on from
        // where the stopped tween left it.
        engine::Tween::To([trailing, right] { return right ? trailing->anchorMax.x : trailing->anchorMin.x; },
                          [trailing, right](float v) {
                              if (right)
                                  trailing->anchorMax.x = v;
                              else
                                  trailing->anchorMin.x = v;
                          },
                          end, kTrailing)
            .SetEase(engine::Ease::InSine)
            .SetTarget(trailing)
            .SetUnscaled();
    }

    engine::Text* lossText = _textHPLoss.get();
    engine::RectTransform* lossRect = RectOf(lossText);
    if (!lossText || !lossRect) return;
    // The rise and the fade of the previous hit both have the text as their target, so one call
    // stops both.
    engine::Tween::Kill(lossText);
    lossText->text = "-" + std::to_string(loss);
    auto* parent = lossRect->transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    // Each hit starts again from the mask's present place on the screen. Without a mask or a
    // parent rectangle the text starts from where it is.
    if (auto* mask = _mask.get(); mask && parentRect)
        lossRect->anchoredPosition = AnchoredAt(*lossRect, *parentRect, mask->toScreen().origin);
    // The rise ends kLossRise above the resting height noted in Init, not above the mask: a noted
    // y of 10 ends at 70. Only y moves; x stays where the mask put it.
    engine::Tween::To([lossRect] { return lossRect->anchoredPosition.y; },
                      [lossRect](float y) { lossRect->anchoredPosition.y = y; },
                      _textHPLossBeginAnchosPos.y + kLossRise, kLossRiseTime)
        .SetEase(engine::Ease::OutCubic)
        .SetTarget(lossText)
        .SetUnscaled();
    // Set anew for each hit, since an earlier fade leaves the alpha low and the next fade starts
    // from the alpha it finds.
    lossText->color = kLossRed;
    // The delay of 1.5 s and the fade of 0.5 s add up to the 2 s of the rise, so the text vanishes
    // as it stops.
    engine::Tween::To([lossText] { return lossText->color.a; },
                      [lossText](float a) { lossText->color.a = a; }, 0.0f, kLossFade)
        .SetDelay(kLossFadeDelay)
        .SetEase(engine::Ease::OutExpo)
        .SetTarget(lossText)
        .SetUnscaled();
}

void UI_InfoCharacter::SetUp(corelib::PrefabModule* view) {
    _view = view;
    if (!view) return;
    auto panels = view->GetElementsT<corelib::PrefabModule>("arr_prefab_module");
    if (!panels || panels->size() != 2) return;
    heroControl.Init((*panels)[0]);
    enemyControl.Init((*panels)[1]);
}

void UI_InfoCharacter::StartController() {
    SetUp(corelib::PrefabModule::Load(kTemplate, &transform()));
}

void UI_InfoCharacter::OnEnable() {
    // A fight request may come before a panel is bound: the handler checks its references and then
    // only takes over the starting health.
    heroControl.AddCallBack();
    enemyControl.AddCallBack();
}

void UI_InfoCharacter::OnDisable() {
    heroControl.RemoveCallBack();
    enemyControl.RemoveCallBack();
}

void UI_InfoCharacter::Declare(engine::ComponentType<UI_InfoCharacter>& t) {
    using C = InfoCharacterControl;
    using S = UI_InfoCharacter;
    // Each control's settings are registered under a dotted name such as "heroControl.hpAsset";
    // the pair of name and member pointer lets one loop serve both.
    for (auto [name, control] :
         {std::pair{"heroControl", &S::heroControl}, std::pair{"enemyControl", &S::enemyControl}}) {
        std::string n(name);
        t.Field(n + ".playerInfo", control, &C::playerInfo)
            .Field(n + ".hpAsset", control, &C::hpAsset)
            .Field(n + ".fillToRight", control, &C::fillToRight)
            .Field(n + ".actionUserFightBattle", control, &C::actionUserFightBattle);
    }
}

}  // namespace game
