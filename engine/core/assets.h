// The named shared objects of a run: every variable asset and event asset
// declared in content/assets.json (and any other authored object the scenes
// bind by name) lives here for the whole run, one instance per name.
// Reached through engine::Assets::Current().
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Assets {
public:
    static Assets& Current();

    // Takes ownership; a second object under a taken name is refused (false).
    bool Add(std::unique_ptr<Object> object);
    Object* Find(std::string_view name) const;
    template <class T>
    T* FindAs(std::string_view name) const {
        return dynamic_cast<T*>(Find(name));
    }
    const std::vector<std::unique_ptr<Object>>& all() const { return objects_; }

private:
    std::vector<std::unique_ptr<Object>> objects_;
    std::unordered_map<std::string, Object*> byName_;
};

}  // namespace engine
