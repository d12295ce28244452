#include "varasset/vevent.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace varasset {

bool Listener::operator==(const Listener& other) const {
    if (receiver_ != other.receiver_) return false;
    if (type_ || other.type_)
        return type_ && other.type_ && *type_ == *other.type_ && member_ == other.member_;
    return keyed_ && other.keyed_ && keyed_->key == other.keyed_->key;
}

VEvent::~VEvent() {
    if (evt_) Release(evt_);
}

const std::vector<Listener>& VEvent::listeners() const {
    static const std::vector<Listener> none;
    return evt_ ? evt_->items : none;
}

std::vector<Listener>& VEvent::Editable() {
    if (!evt_) {
        evt_ = new Block;
    } else if (evt_->users > 1) {
        Block* copy = new Block{1, evt_->items};
        Release(evt_);
        evt_ = copy;
    }
    return evt_->items;
}

void VEvent::AddListener(const Listener& listener, bool once) {
    auto& list = Editable();
    std::erase(list, listener);
    list.push_back(listener);
    if (once) listRemove_.push_back(listener);
}

void VEvent::RemoveListener(const Listener& listener) {
    if (!evt_) return;
    auto& list = Editable();
    std::erase(list, listener);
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
