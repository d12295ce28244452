#include "engine/core/object.h"

namespace engine {

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : name_(std::move(name)) {
    if (!freeSlots_.empty()) {
        slot_ = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(generations_.size());
        generations_.push_back(1);
    }
    generation_ = generations_[slot_];
}

Object::~Object() {
    ++generations_[slot_];
    freeSlots_.push_back(slot_);
}

}  // namespace engine
