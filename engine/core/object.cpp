/*
 * Hands out table slots, reusing the most recently freed one before extending the table.
 */
#include "engine/core/object.h"

namespace engine {

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : name_(std::move(name)) {
    if (!freeSlots_.empty()) {
        slot_ = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot_ = slotCount_++;
        if (slot_ % kChunk == 0) chunks_.push_back(std::make_unique<uint32_t[]>(kChunk));
        // Starting at 1 keeps a fresh slot from matching generation 0, the value in an empty
        // WeakRef.
        Generation(slot_) = 1;
    }
    generation_ = Generation(slot_);
}

Object::~Object() {
    ++Generation(slot_);
    freeSlots_.push_back(slot_);
}

}  // namespace engine
