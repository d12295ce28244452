/*
 * Keeps a flat list of named records, each holding its callbacks in call order, and runs them when
 * the name is triggered. Adding, removing, clearing and triggering all reach a record through Get,
 * a linear scan. Adding or removing may create the record; clearing and triggering never do.
 */
#include "game/training/anim_events.h"

#include <algorithm>

namespace game {

TriggerInfo* AnimEvents::Get(std::string_view eventName, bool autoAddNew) {
    for (auto& info : infos)
        if (info.eventName == eventName) return &info;
    return autoAddNew ? &AddNewInfo(eventName) : nullptr;
}

TriggerInfo& AnimEvents::AddNewInfo(std::string_view eventName) {
    infos.push_back({std::string(eventName), {}});
    return infos.back();
}

void AnimEvents::AddActionEvent(std::string_view eventName, const varasset::Listener& callback,
                                bool isResetAction) {
    // The reference holds only until infos next grows, since push_back can move the records.
    TriggerInfo& info = *Get(eventName, true);
    if (isResetAction) std::erase(info.callback, callback);
    info.callback.push_back(callback);
}

void AnimEvents::RemoveActionEvent(std::string_view eventName, const varasset::Listener& callback) {
    std::erase(Get(eventName, true)->callback, callback);
}

void AnimEvents::RemoveAllAction(std::string_view eventName) {
    if (TriggerInfo* info = Get(eventName, false)) info->callback.clear();
}

void AnimEvents::Trigger(std::string_view eventName) {
    TriggerInfo* info = Get(eventName, false);
    if (!info) return;
    // A callback may add or remove callbacks (or records): walk a copy.
    auto callbacks = info->callback;
    for (auto& f : callbacks) f();
}

void AnimEvents::Declare(engine::ComponentType<AnimEvents>& t) {
    // Callbacks are code's business; content may list the event names it expects.
    t.Custom("infos", engine::FieldKind::List, [](AnimEvents& e, engine::FieldValue& v) {
        e.infos.clear();
        // Names aren't checked for duplicates here: if one is listed twice, Get finds the first
        // record only.
        for (auto& item : v.Items()) e.AddNewInfo(item->String());
    });
}

}  // namespace game
