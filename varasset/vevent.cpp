#include "varasset/vevent.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace varasset {

bool Listener::operator==(const Listener& other) const {
    if (receiver_ != other.receiver_) return false;
    if (type_ || other.type_)
        return type_ && other.type_ && *type_ == *other.type_ && member_ == other.member_;
    return key_ == other.key_;
}

const std::vector<Listener>& VEvent::listeners() const {
    static const std::vector<Listener> none;
    return evt_ ? *evt_ : none;
}

std::vector<Listener>& VEvent::Editable() {
    if (!evt_)
        evt_ = std::make_shared<std::vector<Listener>>();
    else if (evt_.use_count() > 1)
        evt_ = std::make_shared<std::vector<Listener>>(*evt_);
    return *evt_;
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

void VEvent::Trigger() {
    if (evt_) {
        // Holding the list keeps it as it is: an edit by a listener copies it.
        std::shared_ptr<const std::vector<Listener>> snapshot = evt_;
        for (const Listener& l : *snapshot) l();
    }
    if (listRemove_.empty()) return;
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
