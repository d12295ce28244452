// The mission progression bar: a mission's four stages shown by the states
// of the bar's animator. Screens add it at run time to a template element
// that is itself an element module, whose "animatorProgressBar" element is
// the animator. PlayAnimation(level, true) rests on the stage before
// `level`; PlayAnimation(level, false) fills stage `level` itself.
#pragma once
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
class Animator;
}

namespace game {

class ProgressionBar : public engine::Component {
public:
    static constexpr std::string_view Idle_Level_0 = "IdleLevel0";
    static constexpr std::string_view Idle_Level_1 = "IdleLevel1";
    static constexpr std::string_view Idle_Level_2 = "IdleLevel2";
    static constexpr std::string_view Idle_Level_3 = "IdleLevel3";
    static constexpr std::string_view Idle_Level_4 = "IdleLevel4";
    static constexpr std::string_view Play_Level_1 = "PlayLevel1";
    static constexpr std::string_view Play_Level_2 = "PlayLevel2";
    static constexpr std::string_view Play_Level_3 = "PlayLevel3";
    static constexpr std::string_view Play_Level_4 = "PlayLevel4";

    engine::WeakRef<engine::Animator> m_animatorProgressBar;

    // Takes the animator from the element module on this object, unless set.
    void Init();
    // Stages 1 to 4; any other plays the full bar, with a warning.
    void PlayAnimation(int level, bool ilde);
    void SetFull();
    // A debug hook: the rest state of stage 2.
    void TestRun();

private:
    engine::Animator* AnimatorOrWarn() const;
};

}  // namespace game
