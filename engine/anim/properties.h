// The properties an animation curve can drive, by component type and property
// name ("Transform" "position", "GameObject" "active", "Image" "fill"). Every
// value travels as a glm::vec4 of which the property uses `size` components.
// The transform and active properties are built in; other modules register
// theirs (the UI its image colour and fill) through RegisterComponent<C>.
// One registry per engine Context: AnimProperties::Current().
#pragma once
#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

struct AnimProperty {
    int size = 1;
    bool stepped = false;  // never interpolated (on/off values)
    // False when the object lacks what the property needs.
    std::function<bool(SceneObject&, const glm::vec4&)> set;
    std::function<bool(SceneObject&, glm::vec4&)> get;
};

class AnimProperties {
public:
    AnimProperties();
    static AnimProperties& Current();

    void Register(std::string component, std::string property, AnimProperty p);
    const AnimProperty* Find(std::string_view component, std::string_view property) const;

    // A property of component type C found on the animated object.
    template <class C>
    void RegisterComponent(std::string component, std::string property, int size,
                           std::function<void(C&, const glm::vec4&)> set, std::function<glm::vec4(C&)> get,
                           bool stepped = false);

private:
    struct Entry {
        std::string component, property;
        AnimProperty p;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine

#include "engine/core/scene.h"

template <class C>
void engine::AnimProperties::RegisterComponent(std::string component, std::string property, int size,
                                               std::function<void(C&, const glm::vec4&)> set,
                                               std::function<glm::vec4(C&)> get, bool stepped) {
    AnimProperty p;
    p.size = size;
    p.stepped = stepped;
    p.set = [set](SceneObject& o, const glm::vec4& v) {
        C* c = o.GetComponent<C>();
        if (!c) return false;
        set(*c, v);
        return true;
    };
    p.get = [get](SceneObject& o, glm::vec4& v) {
        C* c = o.GetComponent<C>();
        if (!c || !get) return false;
        v = get(*c);
        return true;
    };
    Register(std::move(component), std::move(property), std::move(p));
}
