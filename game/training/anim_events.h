// The hub of a model's animation events (element "eventAnimation"): the
// clips raise named events ("shoot", "footLeftMark"...) and game logic hangs
// callbacks on the names. A callback is a varasset Listener, so it has an
// identity: adding it again (with isResetAction) moves it instead of doubling
// it, and a destroyed receiver is skipped. Names compare exactly.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "varasset/vevent.h"

namespace game {

struct TriggerInfo {
    std::string eventName;
    std::vector<varasset::Listener> callback;
};

class AnimEvents : public engine::Component, public engine::AnimationEventReceiver {
public:
    std::vector<TriggerInfo> infos;

    // The record for `eventName`; none when there is none and !autoAddNew.
    TriggerInfo* Get(std::string_view eventName, bool autoAddNew);
    TriggerInfo& AddNewInfo(std::string_view eventName);
    void AddActionEvent(std::string_view eventName, const varasset::Listener& callback, bool isResetAction);
    void RemoveActionEvent(std::string_view eventName, const varasset::Listener& callback);
    void RemoveAllAction(std::string_view eventName);
    // Calls the record's callbacks as they stood when it began; an unknown
    // name does nothing and creates no record.
    void Trigger(std::string_view eventName);

    // The animator on this object delivers its clips' events here.
    void OnAnimationEvent(const std::string& name) override { Trigger(name); }

    static void Declare(engine::ComponentType<AnimEvents>& t);
};

}  // namespace game
