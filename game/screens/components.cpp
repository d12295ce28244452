/*
 * Fills a component registry with the screens' component types, pairing each C++ type with the
 * text name that content uses for it. The overload that takes a registry does all the work; the
 * one without arguments picks the current context's registry and passes it on.
 */
#include "game/screens/components.h"

#include "engine/content/registry.h"
#include "engine/core/context.h"
#include "game/screens/ad_button_in_game.h"
#include "game/screens/effect_cash.h"
#include "game/screens/money_reward_game.h"
#include "game/screens/progression_bar.h"
#include "game/screens/resource_cash.h"
#include "game/screens/scroll_view_system.h"
#include "game/screens/tab_view.h"
#include "game/screens/trigger_event.h"
#include "game/screens/tutorial_control.h"
#include "game/screens/tutorial_upgrade.h"
#include "game/screens/typewriter_effect.h"
#include "game/screens/ui_duel_player_stat.h"
#include "game/screens/ui_info_character.h"
#include "game/screens/ui_particle_burst.h"
#include "game/screens/upgrade_controller.h"
#include "game/screens/view_collection.h"
#include "game/screens/view_complete.h"
#include "game/screens/view_fade.h"
#include "game/screens/view_idle_reward.h"
#include "game/screens/view_ingame.h"
#include "game/screens/view_loading.h"
#include "game/screens/view_main_base.h"
#include "game/screens/view_mission_brief.h"
#include "game/screens/view_player_info.h"
#include "game/screens/view_ratting.h"
#include "game/screens/view_search.h"
#include "game/screens/view_setting.h"
#include "game/screens/view_story_line.h"

namespace game {

// The strings are what scenes and templates refer to, so they are a contract with content. Each
// equals its class name today, but nothing ties the two together: a renamed class can keep its old
// string, while a changed string no longer matches content that names it. A new screen component
// needs its header included above and a line here.
void RegisterScreenComponents(engine::ComponentRegistry& registry) {
    registry.Add<ViewLoading>("ViewLoading");
    registry.Add<ViewIngame>("ViewIngame");
    registry.Add<UI_InfoCharacter>("UI_InfoCharacter");
    registry.Add<UI_DuelPlayerStat>("UI_DuelPlayerStat");
    registry.Add<AdButtonInGame>("AdButtonInGame");
    registry.Add<ViewFade>("ViewFade");
    registry.Add<ViewIdleReward>("ViewIdleReward");
    registry.Add<MoneyRewardGame>("MoneyRewardGame");
    registry.Add<ResourceCash>("ResourceCash");
    registry.Add<UiParticleBurst>("UiParticleBurst");
    registry.Add<EffectCash>("EffectCash");
    // Shares effect_cash.h with EffectCash, so it has no include of its own.
    registry.Add<EffectCashTouch>("EffectCashTouch");
    registry.Add<ViewMissionBrief>("ViewMissionBrief");
    registry.Add<ViewSearch>("ViewSearch");
    registry.Add<ViewComplete>("ViewComplete");
    registry.Add<ViewFail>("ViewFail");
    registry.Add<ViewClaim>("ViewClaim");
    registry.Add<ProgressionBar>("ProgressionBar");
    registry.Add<TabView>("TabView");
    registry.Add<TriggerEvent>("TriggerEvent");
    registry.Add<ViewMainBase>("ViewMainBase");
    registry.Add<TrainingGUIController>("TrainingGUIController");
    registry.Add<UpgradeController>("UpgradeController");
    registry.Add<TutorialControl>("TutorialControl");
    registry.Add<TutorialUpgradeUseCanvas>("TutorialUpgradeUseCanvas");
    registry.Add<TutorialUpgrade>("TutorialUpgrade");
    registry.Add<TypewriterEffect>("TypewriterEffect");
    registry.Add<ViewStoryLineItem>("ViewStoryLineItem");
    registry.Add<ViewStoryLine>("ViewStoryLine");
    registry.Add<ViewSetting>("ViewSetting");
    registry.Add<ViewRatting>("ViewRatting");
    registry.Add<ViewPlayerInfo>("ViewPlayerInfo");
    registry.Add<ViewCollection>("ViewCollection");
    registry.Add<ScrollViewSystem>("ScrollViewSystem");
}

// The registry is looked up at the moment of the call, so the context that should receive the
// types has to be the current one by then.
void RegisterScreenComponents() {
    RegisterScreenComponents(engine::ComponentRegistry::Current());
}

}  // namespace game
