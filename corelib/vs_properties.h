// The properties a visual state records, by path, without run-time
// reflection: each component type registers its properties once (a path, a
// value type, a getter and a setter), and a recorded path such as
// "m_Color", "m_AnchoredPosition.x" or "m_IsActive" resolves against them:
// - "m_IsActive" on a scene object is whether that object itself is shown;
// - a path is first looked up whole, then member by member at the dots (a
//   vector or colour member is x, y, z, w or r, g, b, a), writing a member
//   back through its whole value;
// - an unresolved path starting with "m_" is tried without it, first letter
//   lower-cased ("m_IsOn" tries "isOn");
// - what is not registered here is looked up among the animation properties
//   (engine/anim/properties.h) under the component's type name, as numbers.
// Built in: the transform (as "GameObject" properties, the rotation both as
// "localEulerAngles" and as the quaternion "localRotation"), the UI graphics,
// rect transforms, canvas groups and buttons, the cameras' projection and
// clear colour, every component's "enabled", and the visual state's own
// "state". One registry per engine Context.
#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/color.h"

namespace corelib {

enum class VSType {
    None,
    Bool,
    Int,
    Long,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Color,
    Quaternion,
    Reference,
    Class
};

const char* VSTypeName(VSType type);

// Colours travel as glm::vec4 (r, g, b, a), rotations as glm::vec4 (x, y, z,
// w); enumerations as int.
using VSValue = std::variant<std::monostate, bool, int, long long, float, double, std::string, glm::vec2,
                             glm::vec3, glm::vec4, engine::WeakRef<engine::Object>>;

struct VSAccessor {
    VSType type = VSType::None;
    std::string typeName;                // for messages: "float", "Vector3", an enumeration's name
    std::vector<std::string> enumNames;  // an enumeration's value names, by value
    std::function<VSValue(engine::Object&)> get;
    std::function<void(engine::Object&, const VSValue&)> set;
};

// "Image (Icon)"-style text for a target in messages: the object's name and,
// for a component, its type.
std::string DescribeTarget(const engine::Object* target);

class VSProperties {
public:
    VSProperties();
    static VSProperties& Current();

    // A property of every C (and every type derived from it).
    template <class C>
    void Register(std::string path, VSType type, std::string typeName, std::function<VSValue(C&)> get,
                  std::function<void(C&, const VSValue&)> set, std::vector<std::string> enumNames = {}) {
        VSAccessor a{type, std::move(typeName), std::move(enumNames), nullptr, nullptr};
        a.get = [get = std::move(get)](engine::Object& o) { return get(static_cast<C&>(o)); };
        a.set = [set = std::move(set)](engine::Object& o, const VSValue& v) { set(static_cast<C&>(o), v); };
        Add(
            std::move(path), [](const engine::Object& o) { return dynamic_cast<const C*>(&o) != nullptr; },
            std::move(a));
    }
    // A plain member: bool, int, long long, float, double, std::string, glm
    // vectors, engine::Color, an enumeration (give its value names) or a
    // pointer to an engine object (a reference).
    template <class C, class M>
    void Field(std::string path, M C::*member, std::vector<std::string> enumNames = {});

    // The accessor for (target, path), with the warnings of a failed lookup
    // ("Target is null !", "Property not found: ...").
    std::optional<VSAccessor> Resolve(engine::Object* target, const std::string& path) const;
    // The same without any message (for content checks).
    std::optional<VSAccessor> Find(engine::Object& target, const std::string& path) const;

private:
    struct Entry {
        std::string path;
        std::function<bool(const engine::Object&)> accepts;
        VSAccessor accessor;
    };
    void Add(std::string path, std::function<bool(const engine::Object&)> accepts, VSAccessor a);
    std::optional<VSAccessor> Lookup(engine::Object& target, const std::string& path) const;
    std::optional<VSAccessor> FromAnimation(engine::Object& target, const std::string& path) const;

    std::vector<Entry> entries_;
};

// Value helpers shared by the recorded properties.
namespace vs {

template <class M>
constexpr VSType TypeOf() {
    if constexpr (std::is_same_v<M, bool>)
        return VSType::Bool;
    else if constexpr (std::is_enum_v<M>)
        return VSType::Enum;
    else if constexpr (std::is_same_v<M, int>)
        return VSType::Int;
    else if constexpr (std::is_same_v<M, long long> || std::is_same_v<M, long>)
        return VSType::Long;
    else if constexpr (std::is_same_v<M, float>)
        return VSType::Float;
    else if constexpr (std::is_same_v<M, double>)
        return VSType::Double;
    else if constexpr (std::is_same_v<M, std::string>)
        return VSType::String;
    else if constexpr (std::is_same_v<M, glm::vec2>)
        return VSType::Vector2;
    else if constexpr (std::is_same_v<M, glm::vec3>)
        return VSType::Vector3;
    else if constexpr (std::is_same_v<M, glm::vec4>)
        return VSType::Vector4;
    else if constexpr (std::is_same_v<M, engine::Color>)
        return VSType::Color;
    else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<engine::Object, std::remove_pointer_t<M>>)
        return VSType::Reference;
    else
        static_assert(sizeof(M) == 0, "no visual state value type for this member: use Register()");
}

// Reading a VSValue as a number or vector gives 0 for anything else.
double Number(const VSValue& v);
glm::vec4 Vector(const VSValue& v);
// A value of `type` from the first components of `v` (the inverse of Vector).
VSValue FromVector(VSType type, const glm::vec4& v);

template <class M>
VSValue Wrap(const M& m) {
    constexpr VSType t = TypeOf<M>();
    if constexpr (t == VSType::Enum)
        return static_cast<int>(m);
    else if constexpr (t == VSType::Long)
        return static_cast<long long>(m);
    else if constexpr (t == VSType::Color)
        return glm::vec4(m.r, m.g, m.b, m.a);
    else if constexpr (t == VSType::Reference)
        return engine::WeakRef<engine::Object>(
            const_cast<engine::Object*>(static_cast<const engine::Object*>(m)));
    else
        return m;
}

template <class M>
void Unwrap(M& out, const VSValue& v) {
    constexpr VSType t = TypeOf<M>();
    if constexpr (t == VSType::Bool) {
        if (auto* b = std::get_if<bool>(&v)) out = *b;
    } else if constexpr (t == VSType::Enum || t == VSType::Int || t == VSType::Long) {
        out = static_cast<M>(static_cast<long long>(Number(v)));
    } else if constexpr (t == VSType::Float || t == VSType::Double) {
        out = static_cast<M>(Number(v));
    } else if constexpr (t == VSType::String) {
        if (auto* s = std::get_if<std::string>(&v)) out = *s;
    } else if constexpr (t == VSType::Vector2 || t == VSType::Vector3 || t == VSType::Vector4) {
        out = M(Vector(v));
    } else if constexpr (t == VSType::Color) {
        glm::vec4 c = Vector(v);
        out = {c.r, c.g, c.b, c.a};
    } else if constexpr (t == VSType::Reference) {
        auto* r = std::get_if<engine::WeakRef<engine::Object>>(&v);
        out = r ? dynamic_cast<M>(r->get()) : nullptr;
    }
}

}  // namespace vs

template <class C, class M>
void VSProperties::Field(std::string path, M C::*member, std::vector<std::string> enumNames) {
    constexpr VSType type = vs::TypeOf<M>();
    Register<C>(
        std::move(path), type, VSTypeName(type), [member](C& c) { return vs::Wrap(c.*member); },
        [member](C& c, const VSValue& v) { vs::Unwrap(c.*member, v); }, std::move(enumNames));
}

}  // namespace corelib
