#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

struct SlotTable {
    std::vector<uint32_t> generations;
    std::vector<uint32_t> free;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() : Object(std::string()) {}

Object::Object(std::string name) : name_(std::move(name)) {
    auto& t = Table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.generations.size());
        t.generations.push_back(1);
    }
    generation_ = t.generations[slot_];
}

Object::~Object() {
    auto& t = Table();
    ++t.generations[slot_];
    t.free.push_back(slot_);
}

bool Object::IsAlive(uint32_t slot, uint32_t generation) {
    auto& t = Table();
    return slot < t.generations.size() && t.generations[slot] == generation;
}

}  // namespace engine
