/*
 * Turns a stage number into one of the bar's nine animator states. The animator must be set first,
 * normally by Init; until then PlayAnimation and SetFull only log a warning.
 */
#include "game/screens/progression_bar.h"

#include <fmt/format.h>

#include <array>

#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"

namespace game {

void ProgressionBar::Init() {
    // The reference is weak, so a later call looks the animator up again if it was destroyed.
    if (m_animatorProgressBar) return;
    if (auto* module = gameObject().GetComponent<corelib::PrefabModule>())
        m_animatorProgressBar = module->GetElementT<engine::Animator>("animatorProgressBar");
}

engine::Animator* ProgressionBar::AnimatorOrWarn() const {
    engine::Animator* animator = m_animatorProgressBar.get();
    if (!animator) engine::LogWarning("Animator progress bar is null!!!");
    return animator;
}

void ProgressionBar::PlayAnimation(int level, bool ilde) {
    engine::Animator* animator = AnimatorOrWarn();
    if (!animator) return;
    static constexpr std::array<std::string_view, 4> rest{Idle_Level_0, Idle_Level_1, Idle_Level_2,
                                                          Idle_Level_3};
    static constexpr std::array<std::string_view, 4> fill{Play_Level_1, Play_Level_2, Play_Level_3,
                                                          Play_Level_4};
    // Checked before the subtraction below, where level 0 would turn into a huge unsigned index.
    if (level < 1 || level > 4) {
        engine::LogWarning(fmt::format("Level {0} is invalid : ", level));
        animator->Play(Idle_Level_4);
        return;
    }
    // Both tables start at level 1: level 3 rests in IdleLevel2 or fills with PlayLevel3.
    auto i = static_cast<size_t>(level - 1);
    animator->Play(ilde ? rest[i] : fill[i]);
}

void ProgressionBar::SetFull() {
    if (engine::Animator* animator = AnimatorOrWarn()) animator->Play(Idle_Level_4);
}

void ProgressionBar::TestRun() {
    Init();
    PlayAnimation(3, true);
}

}  // namespace game
