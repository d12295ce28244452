// The component registry the content loader builds scenes and templates
// with: a type name ("Attach") -> a factory and a small table of declared
// fields (name, kind, member setter). A component declares its fields once,
// next to itself, in a static Declare():
//
//   void Attach::Declare(engine::ComponentType<Attach>& t) {
//       t.Field("isAttached", &Attach::isAttached).Field("target", &Attach::target);
//   }
//   registry.Add<Attach>("Attach");
//
// The member's type decides how content binds it: float/double/int/bool/
// std::string as plain values, glm::vec2/3/4 as number arrays (Color() for a
// colour), a pointer to an engine::Object subclass by asset name (looked up
// in engine::Assets and type checked), engine::TemplateId by template id, and
// WeakRef<SceneObject> or WeakRef<SomeComponent> by object path inside the
// tree being built. The registry lives in the engine Context.
#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

enum class FieldKind { Number, Integer, Bool, String, Vector, Color, Asset, Template, ObjectPath, List };

const char* FieldKindName(FieldKind kind);

// A template id bound from content; whether the template exists is checked
// once templates are known (ContentChecks::templateExists).
struct TemplateId {
    std::string id;
    bool empty() const { return id.empty(); }
    bool operator==(const TemplateId&) const = default;
};

// One JSON value as a field setter sees it. Each reader checks the value's
// shape and fails (a content error naming the file and JSON path) when it
// does not fit.
class FieldValue {
public:
    virtual ~FieldValue() = default;
    virtual bool IsNull() const = 0;
    virtual double Number() = 0;
    virtual long long Integer() = 0;
    virtual bool Bool() = 0;
    virtual std::string String() = 0;
    virtual glm::vec4 Vector(int size) = 0;  // exactly `size` numbers; the rest are 0
    virtual glm::vec4 Color() = 0;           // [r,g,b], [r,g,b,a] (0..1) or "#RRGGBB" / "#RRGGBBAA"
    virtual Object* Asset() = 0;             // the named asset; fails when there is none
    virtual TemplateId Template() = 0;
    // Defers `bind` until the whole tree exists; it gets the object the path
    // names and returns an error text when that object does not fit.
    virtual void Path(std::function<std::string(SceneObject&)> bind) = 0;
    [[noreturn]] virtual void Fail(const std::string& why) = 0;

    // Lists and records, for Custom() fields that hold them (element tables,
    // recorded property lists): each part reads and fails like a field of its
    // own, at its own JSON path.
    virtual std::vector<std::unique_ptr<FieldValue>> Items() {
        throw std::logic_error("lists are not read here");
    }
    virtual std::vector<std::string> Keys() { throw std::logic_error("records are not read here"); }
    // A record's member; a null value when the record has no such key.
    virtual std::unique_ptr<FieldValue> Member(const std::string& /*key*/) {
        throw std::logic_error("records are not read here");
    }
    // A string's text, or any other value as JSON text.
    virtual std::string Text() { throw std::logic_error("texts are not read here"); }
    // As Path(), for a path the setter took out of the value itself.
    virtual void PathTo(const std::string& /*path*/, std::function<std::string(SceneObject&)> /*bind*/) {
        throw std::logic_error("object paths are not read here");
    }
};

struct FieldDecl {
    std::string name;  // a dotted name ("fogInfo.fogColor") binds a nested JSON object
    FieldKind kind;
    std::function<void(Component&, FieldValue&)> set;
};

namespace detail {

template <class M>
struct IsWeakRef : std::false_type {};
template <class U>
struct IsWeakRef<WeakRef<U>> : std::true_type {
    using Target = U;
};

template <class M>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<M, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_floating_point_v<M>)
        return FieldKind::Number;
    else if constexpr (std::is_integral_v<M> || std::is_enum_v<M>)
        return FieldKind::Integer;
    else if constexpr (std::is_same_v<M, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<M, glm::vec2> || std::is_same_v<M, glm::vec3> ||
                       std::is_same_v<M, glm::vec4>)
        return FieldKind::Vector;
    else if constexpr (std::is_same_v<M, TemplateId>)
        return FieldKind::Template;
    else if constexpr (IsWeakRef<M>::value)
        return FieldKind::ObjectPath;
    else if constexpr (std::is_pointer_v<M> && std::is_base_of_v<Object, std::remove_pointer_t<M>>)
        return FieldKind::Asset;
    else
        static_assert(sizeof(M) == 0, "no content binding for this member type: use Custom()");
}

template <class M>
void Read(M& out, FieldValue& v) {
    constexpr FieldKind kind = KindOf<M>();
    if constexpr (kind == FieldKind::Bool) {
        out = v.Bool();
    } else if constexpr (kind == FieldKind::Number) {
        out = static_cast<M>(v.Number());
    } else if constexpr (kind == FieldKind::Integer) {
        long long n = v.Integer();
        if constexpr (std::is_integral_v<M>)
            if (n < static_cast<long long>(std::numeric_limits<M>::min()) ||
                n > static_cast<long long>(std::numeric_limits<M>::max()))
                v.Fail("integer " + std::to_string(n) + " out of range");
        out = static_cast<M>(n);
    } else if constexpr (kind == FieldKind::String) {
        out = v.String();
    } else if constexpr (kind == FieldKind::Vector) {
        glm::vec4 r = v.Vector(M::length());
        for (int i = 0; i < M::length(); ++i) out[i] = r[i];
    } else if constexpr (kind == FieldKind::Template) {
        out = v.Template();
    } else if constexpr (kind == FieldKind::Asset) {
        if (v.IsNull()) {
            out = nullptr;
            return;
        }
        Object* found = v.Asset();
        auto* typed = dynamic_cast<M>(found);
        if (!typed) v.Fail("asset '" + found->name() + "' is not of the field's type");
        out = typed;
    } else if constexpr (kind == FieldKind::ObjectPath) {
        using U = typename IsWeakRef<M>::Target;
        out = nullptr;
        if (v.IsNull()) return;
        v.Path([&out](SceneObject& o) -> std::string {
            if constexpr (std::is_same_v<U, SceneObject>) {
                out = &o;
            } else {
                static_assert(std::is_base_of_v<Component, U>,
                              "object paths bind scene objects or components");
                U* c = o.GetComponent<U>();
                if (!c) return "object '" + o.name() + "' has no component of the field's type";
                out = c;
            }
            return {};
        });
    }
}

}  // namespace detail

class ComponentRegistry;

// The declaration table of one component type, filled by T::Declare.
template <class T>
class ComponentType {
public:
    explicit ComponentType(std::vector<FieldDecl>& fields) : fields_(fields) {}

    template <class M>
    ComponentType& Field(std::string name, M T::*member) {
        fields_.push_back({std::move(name), detail::KindOf<M>(), [member](Component& c, FieldValue& v) {
                               detail::Read(static_cast<T&>(c).*member, v);
                           }});
        return *this;
    }
    // A member of a member struct: Field("fogInfo.enable", &EnvSystem::fogInfo, &EnvFog::enable).
    template <class S, class M>
    ComponentType& Field(std::string name, S T::*outer, M S::*member) {
        fields_.push_back(
            {std::move(name), detail::KindOf<M>(), [outer, member](Component& c, FieldValue& v) {
                 detail::Read(static_cast<T&>(c).*outer.*member, v);
             }});
        return *this;
    }
    // A glm::vec4 colour.
    ComponentType& Color(std::string name, glm::vec4 T::*member) {
        fields_.push_back({std::move(name), FieldKind::Color, [member](Component& c, FieldValue& v) {
                               static_cast<T&>(c).*member = v.Color();
                           }});
        return *this;
    }
    template <class S>
    ComponentType& Color(std::string name, S T::*outer, glm::vec4 S::*member) {
        fields_.push_back({std::move(name), FieldKind::Color, [outer, member](Component& c, FieldValue& v) {
                               static_cast<T&>(c).*outer.*member = v.Color();
                           }});
        return *this;
    }
    // A template id kept as plain text: a template that does not exist is a
    // content error at load.
    ComponentType& TemplateField(std::string name, std::string T::*member) {
        fields_.push_back({std::move(name), FieldKind::Template, [member](Component& c, FieldValue& v) {
                               static_cast<T&>(c).*member = v.Template().id;
                           }});
        return *this;
    }
    // Anything else: the setter reads the value itself.
    ComponentType& Custom(std::string name, FieldKind kind, std::function<void(T&, FieldValue&)> set) {
        fields_.push_back({std::move(name), kind, [set = std::move(set)](Component& c, FieldValue& v) {
                               set(static_cast<T&>(c), v);
                           }});
        return *this;
    }

private:
    std::vector<FieldDecl>& fields_;
};

struct ComponentInfo {
    std::string name;
    std::type_index type;
    std::function<Component&(SceneObject&)> add;
    std::vector<FieldDecl> fields;

    const FieldDecl* FindField(std::string_view field) const;
    // True when some field is nested under `prefix` ("fogInfo" for "fogInfo.enable").
    bool HasGroup(std::string_view prefix) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Current();

    // Registers T under `name` with the fields of T::Declare (when it has
    // one). Adding the same type under the same name again does nothing; a
    // name taken by another type, or a type under two names, is a
    // programming error (std::logic_error).
    template <class T>
    void Add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentInfo info{std::move(name),
                           std::type_index(typeid(T)),
                           [](SceneObject& o) -> Component& { return o.AddComponent<T>(); },
                           {}};
        ComponentType<T> decl(info.fields);
        if constexpr (requires(ComponentType<T> & d) { T::Declare(d); }) T::Declare(decl);
        Insert(std::move(info));
    }
    // Registers T with the fields `declare` gives, for a type that does not
    // declare its own (an engine type registered by the layer that binds it).
    template <class T, class Declare>
    void AddDeclared(std::string name, Declare&& declare) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentInfo info{std::move(name),
                           std::type_index(typeid(T)),
                           [](SceneObject& o) -> Component& { return o.AddComponent<T>(); },
                           {}};
        ComponentType<T> decl(info.fields);
        declare(decl);
        Insert(std::move(info));
    }

    const ComponentInfo* Find(std::string_view name) const;
    const ComponentInfo* Find(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    void Insert(ComponentInfo info);
    std::map<std::string, std::unique_ptr<ComponentInfo>, std::less<>> byName_;
};

// Checks the loader runs for names other pieces own; each is optional.
struct ContentChecks {
    static ContentChecks& Current();

    // When set, a template id that does not exist is a content error at load.
    std::function<bool(std::string_view)> templateExists;
};

}  // namespace engine
