/*
 * Keeps one context's shared objects by name: objects_ owns them, and byName_ points at them for
 * lookup.
 */
#include "engine/core/assets.h"

#include "engine/core/context.h"

namespace engine {

Assets& Assets::Current() {
    return Context::Current().Get<Assets>();
}

bool Assets::Add(std::unique_ptr<Object> object) {
    if (!object || byName_.count(object->name())) return false;
    // Indexed before the move below, which leaves `object` null.
    byName_.emplace(object->name(), object.get());
    objects_.push_back(std::move(object));
    return true;
}

Object* Assets::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace engine
