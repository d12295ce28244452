/*
 * Implements listener identity and the event's edits to its listeners. Adding and removing both
 * match entries through Listener::operator==, and Trigger calls DropOnceListeners after its walk
 * when the once-list has entries.
 */
#include "varasset/vevent.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace varasset {

bool Listener::operator==(const Listener& other) const {
    if (receiver_ != other.receiver_) return false;
    if (type_ || other.type_)
        return type_ && other.type_ && *type_ == *other.type_ && member_ == other.member_;
    // Only the keys are compared, not the callables, so RemoveListener can match with an empty
    // lambda.
    return keyed_ && other.keyed_ && keyed_->key == other.keyed_->key;
}

void VEvent::AddListener(const Listener& listener, bool once) {
    auto& list = evt_.Edit();
    std::erase(list, listener);
    list.push_back(listener);
    if (once) listRemove_.push_back(listener);
}

void VEvent::RemoveListener(const Listener& listener) {
    // Returning early avoids Edit, which copies the list while a trigger is walking it.
    if (evt_.empty()) return;
    std::erase(evt_.Edit(), listener);
}

// Kept out of Trigger so the common path stays small.
[[gnu::noinline]] void VEvent::DropOnceListeners() {
    std::vector<Listener> once;
    once.swap(listRemove_);
    for (auto it = once.rbegin(); it != once.rend(); ++it) RemoveListener(*it);
}

namespace VUtils {

void SafeTrigger(VEvent* evt) {
    if (!evt) return;
    try {
        evt->Trigger();
    } catch (const std::exception& e) {
        engine::LogWarning(std::string("Exception: ") + e.what());
    } catch (...) {
        engine::LogWarning("Exception: unknown error");
    }
}

}  // namespace VUtils
}  // namespace varasset
