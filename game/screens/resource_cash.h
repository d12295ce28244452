// The money counter of the main base, the opponent search and the result
// screen: the player's money, counting up or down to each new amount; the
// idle income per second (doubled while the double-money boost runs); and a
// ring that fills with the idle-income cycle and sparkles once a cycle, as
// it passes 65 per cent.
//
// A screen's template carries an empty "resourceCash" holder; AttachTo
// builds the counter panel "Panel - Money" there once and hands back the
// counter, which stays idle until MatchingParameter binds it:
//
//   if (auto* cash = game::ResourceCash::AttachTo(*view))
//       cash->MatchingParameter(cash->module(), isDirty, x2Money, onUpgrade);
//
// From then on every announced change of the player record, a raise of the
// shared dirty flag (its change event) and its own screen's show mark the
// counter, and its next late frame counts the text to the new money and
// relabels the idle income. Each counter keeps its own mark: the three
// screens' counters all run (hidden screens too), and the first one to clear
// the shared flag must not leave the other two showing an old amount.
#pragma once
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class BoolAsset;
class FloatAsset;
class VEvent;
}  // namespace varasset
namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine
namespace corelib {
class PrefabModule;
}

namespace game {

class UiParticleBurst;

class ResourceCash : public engine::Component {
public:
    static constexpr std::string_view kTemplate = "Panel - Money";
    static constexpr std::string_view kHolder = "resourceCash";

    engine::WeakRef<engine::Text> cashTxt;
    engine::WeakRef<engine::Button> btnAddCash;
    engine::WeakRef<engine::Text> idleMoneyTxt;
    varasset::BoolAsset* isDirty = nullptr;
    int m_currentMoney = 0;  // the amount the text shows now
    engine::WeakRef<engine::Image> m_imgTimeFill;
    engine::WeakRef<UiParticleBurst> prefabVfx;
    // Not read: the registry's fill is the one that moves.
    varasset::FloatAsset* farmMoneyPercentFill = nullptr;
    varasset::BoolAsset* x2Money = nullptr;
    std::vector<engine::WeakRef<UiParticleBurst>> _poolVfxMoneyFill;
    bool _setPlayVfxFillMoney = true;
    float timeFireVfxFillMoney = 0.65f;

    // The counter of `screen`'s "resourceCash" holder: the panel is built
    // there the first time, the component added when missing. None, with
    // the module's warning, when the screen has no holder.
    static ResourceCash* AttachTo(corelib::PrefabModule& screen);
    // The panel AttachTo built; none before.
    corelib::PrefabModule* module() const { return panel_.get(); }

    // Binds the counter to `view` (its panel's module) and shows the money at
    // once. `onUpgradeEvent` may be none.
    void MatchingParameter(corelib::PrefabModule* view, varasset::BoolAsset* isDirtyAsset,
                           varasset::BoolAsset* x2MoneyAsset, varasset::VEvent* onUpgradeEvent);
    void RefreshIdleMoney();
    // Marks this counter (and raises the shared flag, for every other one).
    void SetDirty();
    // Shows `value` at once, without counting.
    void CashTextRefresh(int value);
    // Counts from the amount shown to `target` in 0.25 s.
    void AnimationCounting(int target);
    void PlayVfxFillMoney();
    void HandleButtonAddCash();

    corelib::PrefabModule* view() const { return m_view.get(); }
    // Where flying cash lands: the ring (the cash icon), once bound; none before.
    engine::RectTransform* landingPoint() const;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<ResourceCash>& t);

private:
    void HandleSharedDirty();
    void ListenToSharedDirty(bool listen);

    engine::WeakRef<corelib::PrefabModule> m_view;
    bool _recount = false;  // this counter's own mark: recount on the next late frame
    engine::WeakRef<corelib::PrefabModule> panel_;
};

}  // namespace game
