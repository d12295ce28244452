/*
 * Turns a target object and a recorded path into an accessor, a value type with a getter and a
 * setter that exchange a VSValue. The constructor fills entries_ with the built-in properties;
 * Resolve adds warnings around Find, and Find asks Lookup, which scans entries_, then the
 * animation properties, then retries on the part of the path before its last dot. Accessors come
 * back by value and take the object again at each call. For a registered property that must be an
 * object of the accepted class, because the wrappers made by Register use an unchecked
 * static_cast.
 */
#include "corelib/vs_properties.h"

#include <glm/gtc/quaternion.hpp>

#include "corelib/prefab_module.h"
#include "corelib/visual_state.h"
#include "engine/anim/properties.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace corelib {

const char* VSTypeName(VSType type) {
    switch (type) {
        case VSType::None:
            return "none";
        case VSType::Bool:
            return "bool";
        case VSType::Int:
            return "int";
        case VSType::Long:
            return "long";
        case VSType::Float:
            return "float";
        case VSType::Double:
            return "double";
        case VSType::String:
            return "string";
        case VSType::Enum:
            return "enum";
        case VSType::Vector2:
            return "Vector2";
        case VSType::Vector3:
            return "Vector3";
        case VSType::Vector4:
            return "Vector4";
        case VSType::Color:
            return "Color";
        case VSType::Quaternion:
            return "Quaternion";
        case VSType::Reference:
            return "Object";
        case VSType::Class:
            return "class";
    }
    return "?";
}

std::string DescribeTarget(const engine::Object* target) {
    if (!target) return "null";
    // A component is described through the scene object that holds it, with its own type name in
    // brackets; anything else is described by its name alone.
    if (auto* c = dynamic_cast<const engine::Component*>(target))
        return c->gameObject().name() + " (" + TypeName(typeid(*c)) + ")";
    return target->name();
}

namespace vs {

// Every number passes through double, so a long long beyond 2^53 loses its lowest digits here, and
// therefore also when Unwrap writes it to a member.
double Number(const VSValue& v) {
    return std::visit(
        [](const auto& x) -> double {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>)
                return x ? 1.0 : 0.0;
            else if constexpr (std::is_arithmetic_v<T>)
                return static_cast<double>(x);
            else
                return 0.0;
        },
        v);
}

glm::vec4 Vector(const VSValue& v) {
    if (auto* a = std::get_if<glm::vec2>(&v)) return glm::vec4(*a, 0, 0);
    if (auto* a = std::get_if<glm::vec3>(&v)) return glm::vec4(*a, 0);
    if (auto* a = std::get_if<glm::vec4>(&v)) return *a;
    // A plain number is spread over all four components, so writing 2 to "localScale" gives (2, 2,
    // 2). Text, a reference or an empty value spreads 0.
    return glm::vec4(static_cast<float>(Number(v)));
}

// Only Vector2 and Vector3 are cut down; Color and Quaternion take the default branch and stay a
// full vec4, the form in which they travel.
VSValue FromVector(VSType type, const glm::vec4& v) {
    switch (type) {
        case VSType::Vector2:
            return glm::vec2(v);
        case VSType::Vector3:
            return glm::vec3(v);
        default:
            return v;
    }
}

}  // namespace vs

namespace {

// Keeps what follows the last "::", so "engine::Image" becomes "Image"; a name without a namespace
// is returned unchanged.
std::string ShortName(std::string name) {
    if (auto at = name.rfind("::"); at != std::string::npos) name = name.substr(at + 2);
    return name;
}

// Gives the component index of a member, or -1 if the type has no such member. A colour accepts
// both spellings, so "g" and "y" both give 1, while "z" on a Vector2 gives -1 because the loop
// stops at 2.
int MemberIndex(const std::string& member, VSType type) {
    static const char* xyzw[] = {"x", "y", "z", "w"};
    static const char* rgba[] = {"r", "g", "b", "a"};
    int size = type == VSType::Vector2 ? 2 : type == VSType::Vector3 ? 3 : 4;
    for (int i = 0; i < size; ++i)
        if (member == xyzw[i] || (type == VSType::Color && member == rgba[i])) return i;
    return -1;
}

// Find hands this out without looking at the target, so the path resolves on a component too. The
// target's type is checked on use: there get logs and answers false, and set logs and changes
// nothing.
VSAccessor IsActiveAccessor() {
    VSAccessor a;
    a.type = VSType::Bool;
    a.typeName = "bool";
    a.get = [](engine::Object& o) -> VSValue {
        if (auto* so = dynamic_cast<engine::SceneObject*>(&o)) return so->activeSelf();
        engine::LogWarning("Property not implement :: m_IsActive target: " + DescribeTarget(&o));
        return false;
    };
    a.set = [](engine::Object& o, const VSValue& v) {
        auto* so = dynamic_cast<engine::SceneObject*>(&o);
        if (!so) {
            engine::LogWarning("Property not implement :: m_IsActive target: " + DescribeTarget(&o));
            return;
        }
        // Only a real bool is taken; an int 1, for instance, is ignored rather than converted.
        if (auto* b = std::get_if<bool>(&v)) so->SetActive(*b);
    };
    return a;
}

}  // namespace

VSProperties::VSProperties() {
    using engine::SceneObject;
    // The transform entries accept scene objects only, so a component as target does not match
    // them even though it belongs to a scene object.
    Register<SceneObject>(
        "localPosition", VSType::Vector3, "Vector3",
        [](SceneObject& o) -> VSValue { return o.transform().localPosition; },
        [](SceneObject& o, const VSValue& v) { o.transform().localPosition = glm::vec3(vs::Vector(v)); });
    Register<SceneObject>(
        "localScale", VSType::Vector3, "Vector3",
        [](SceneObject& o) -> VSValue { return o.transform().localScale; },
        [](SceneObject& o, const VSValue& v) { o.transform().localScale = glm::vec3(vs::Vector(v)); });
    Register<SceneObject>(
        "localEulerAngles", VSType::Vector3, "Vector3",
        [](SceneObject& o) -> VSValue { return glm::degrees(glm::eulerAngles(o.transform().localRotation)); },
        [](SceneObject& o, const VSValue& v) {
            // Angles are degrees in the VSValue and radians for glm. Since the getter derives them
            // from the quaternion again, reading back can give different angles for the same
            // rotation.
            o.transform().localRotation = glm::quat(glm::radians(glm::vec3(vs::Vector(v))));
        });
    // A rotation blends as a quaternion: the weighted sum, normalised (an all-zero value is no rotation).
    Register<SceneObject>(
        "localRotation", VSType::Quaternion, "Quaternion",
        [](SceneObject& o) -> VSValue {
            const glm::quat& q = o.transform().localRotation;
            return glm::vec4(q.x, q.y, q.z, q.w);
        },
        [](SceneObject& o, const VSValue& v) {
            // A weighted sum is seldom of unit length: (0, 0, 0, 2) has length 2 and becomes (0,
            // 0, 0, 1). Near zero length the division is skipped, as it would blow up or give NaN.
            glm::vec4 q = vs::Vector(v);
            float length = glm::length(q);
            if (length > 1e-6f) q /= length;
            // The quaternion constructor takes w first while the value keeps it last, hence the
            // changed order.
            o.transform().localRotation =
                length > 1e-6f ? glm::quat(q.w, q.x, q.y, q.z) : glm::quat(1, 0, 0, 0);
        });
    // Entries match by dynamic_cast, so this single one serves every class derived from Component.
    Register<engine::Component>(
        "enabled", VSType::Bool, "bool", [](engine::Component& c) -> VSValue { return c.enabled(); },
        [](engine::Component& c, const VSValue& v) {
            if (auto* b = std::get_if<bool>(&v)) c.SetEnabled(*b);
        });

    // Field works out the value type and both conversions from the member's own type, so changing
    // a member's type in the engine also changes what is recorded for it.
    Field("color", &engine::Graphic::color);
    Field("raycastTarget", &engine::Graphic::raycastTarget);
    Field("fillAmount", &engine::Image::fillAmount);
    Field("cornerRadius", &engine::Image::cornerRadius);
    Register<engine::Image>(
        "sprite", VSType::String, "string", [](engine::Image& i) -> VSValue { return i.sprite.string(); },
        [](engine::Image& i, const VSValue& v) {
            // The sprite is exchanged as text; a value that is not a string leaves it as it was.
            if (auto* s = std::get_if<std::string>(&v)) i.sprite = *s;
        });
    Field("text", &engine::Text::text);
    Field("fontSize", &engine::Text::fontSize);
    Field("bold", &engine::Text::bold);
    Field("anchoredPosition", &engine::RectTransform::anchoredPosition);
    Field("sizeDelta", &engine::RectTransform::sizeDelta);
    Field("anchorMin", &engine::RectTransform::anchorMin);
    Field("anchorMax", &engine::RectTransform::anchorMax);
    Field("pivot", &engine::RectTransform::pivot);
    Field("alpha", &engine::CanvasGroup::alpha);
    Field("interactable", &engine::CanvasGroup::interactable);
    Field("blocksRaycasts", &engine::CanvasGroup::blocksRaycasts);
    // The path repeats the one for CanvasGroup without a clash, because Lookup also asks each
    // entry whether it accepts the target.
    Field("interactable", &engine::Button::interactable);
    Field("sortingOrder", &engine::Canvas::sortingOrder);
    Field("fieldOfView", &engine::Camera::fieldOfView);
    Field("orthographicSize", &engine::Camera::orthographicSize);
    Field("backgroundColor", &engine::Camera::backgroundColor);
    Field("nearClipPlane", &engine::Camera::nearClip);
    Field("farClipPlane", &engine::Camera::farClip);
    Field("depth", &engine::Camera::depth);
    Register<engine::Camera>(
        "orthographic", VSType::Bool, "bool",
        [](engine::Camera& c) -> VSValue { return c.projection == engine::Projection::Orthographic; },
        [](engine::Camera& c, const VSValue& v) {
            // The two projections are exposed as a bool, true being orthographic; a value of
            // another kind leaves the projection alone.
            if (auto* b = std::get_if<bool>(&v))
                c.projection = *b ? engine::Projection::Orthographic : engine::Projection::Perspective;
        });

    // A nested switcher driven by its parent's states: writing it re-applies at once.
    Register<VisualState>(
        "state", VSType::Int, "int", [](VisualState& s) -> VSValue { return s.state(); },
        [](VisualState& s, const VSValue& v) { s.state(static_cast<int>(vs::Number(v))); });
}

VSProperties& VSProperties::Current() {
    return engine::Context::Current().Get<VSProperties>();
}

// Appends without looking for duplicates. Position in entries_ is what ranks two entries with the
// same path, so the order must be kept.
void VSProperties::Add(std::string path, std::function<bool(const engine::Object&)> accepts, VSAccessor a) {
    entries_.push_back({std::move(path), std::move(accepts), std::move(a)});
}

std::optional<VSAccessor> VSProperties::Lookup(engine::Object& target, const std::string& path) const {
    // The latest registration wins, so a module can refine a built-in one.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->path == path && it->accepts(target)) return it->accessor;
    if (auto found = FromAnimation(target, path)) return found;
    auto dot = path.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    // The recursion ends at a path without a dot. The prefix may itself come from the registered
    // entries or from the animation properties.
    auto whole = Lookup(target, path.substr(0, dot));
    if (!whole) return std::nullopt;
    VSType wt = whole->type;
    // Only these types can be split. A member accessor is a Float, so a second level such as
    // "color.r.x" stops here, and so does a member of a Quaternion.
    if (wt != VSType::Vector2 && wt != VSType::Vector3 && wt != VSType::Vector4 && wt != VSType::Color)
        return std::nullopt;
    int index = MemberIndex(path.substr(dot + 1), wt);
    if (index < 0) return std::nullopt;
    VSAccessor a;
    a.type = VSType::Float;
    a.typeName = "float";
    a.get = [get = whole->get, index](engine::Object& o) -> VSValue { return vs::Vector(get(o))[index]; };
    // Reads the whole value, replaces one component and writes everything back: setting
    // "localPosition.y" to 5 on (1, 2, 3) writes (1, 5, 3). The getter and setter are captured as
    // copies, so the accessor does not depend on entries_.
    a.set = [get = whole->get, set = whole->set, index, wt](engine::Object& o, const VSValue& v) {
        glm::vec4 all = vs::Vector(get(o));
        all[index] = static_cast<float>(vs::Number(v));
        set(o, vs::FromVector(wt, all));
    };
    return a;
}

// Animation properties act on a scene object, so a component is searched under its short type name
// but read and written through its owner. A scene object is tried as "GameObject" first, then as
// "Transform".
std::optional<VSAccessor> VSProperties::FromAnimation(engine::Object& target, const std::string& path) const {
    auto& anim = engine::AnimProperties::Current();
    const engine::AnimProperty* p = nullptr;
    engine::SceneObject* owner = nullptr;
    if (auto* so = dynamic_cast<engine::SceneObject*>(&target)) {
        owner = so;
        p = anim.Find("GameObject", path);
        if (!p) p = anim.Find("Transform", path);
    } else if (auto* c = dynamic_cast<engine::Component*>(&target)) {
        owner = &c->gameObject();
        p = anim.Find(ShortName(TypeName(typeid(*c))), path);
    }
    if (!p || !owner) return std::nullopt;
    VSAccessor a;
    // A single component is a Bool if stepped and a Float otherwise. Four components are typed
    // Vector4 even for a colour, so their members are x, y, z, w.
    a.type = p->size == 1   ? (p->stepped ? VSType::Bool : VSType::Float)
             : p->size == 2 ? VSType::Vector2
             : p->size == 3 ? VSType::Vector3
                            : VSType::Vector4;
    a.typeName = VSTypeName(a.type);
    // The accessor can outlive the owner, so it keeps a weak reference and its own copy of the
    // property. It ignores the object passed to get and set; once the owner is gone, get yields
    // zero or false and set does nothing.
    engine::WeakRef<engine::SceneObject> ref(owner);
    engine::AnimProperty prop = *p;
    VSType type = a.type;
    a.get = [ref, prop, type](engine::Object&) -> VSValue {
        glm::vec4 v(0.0f);
        if (ref && prop.get) prop.get(*ref, v);
        if (type == VSType::Bool) return v.x > 0.5f;
        if (type == VSType::Float) return v.x;
        return vs::FromVector(type, v);
    };
    a.set = [ref, prop, type](engine::Object&, const VSValue& v) {
        if (!ref || !prop.set) return;
        glm::vec4 out = type == VSType::Bool || type == VSType::Float
                            ? glm::vec4(static_cast<float>(vs::Number(v)))
                            : vs::Vector(v);
        prop.set(*ref, out);
    };
    return a;
}

// With nothing found among the animation properties, "m_Color.r" on a Graphic fails whole and by
// its prefix "m_Color"; the retry as "color.r" then finds "color" and returns its component 0. The
// retry calls Lookup, so a prefix is stripped once at most.
std::optional<VSAccessor> VSProperties::Find(engine::Object& target, const std::string& path) const {
    if (path == "m_IsActive") return IsActiveAccessor();
    if (auto a = Lookup(target, path)) return a;
    if (path.size() > 2 && path.compare(0, 2, "m_") == 0) {
        std::string alt = path.substr(2);
        // The cast matters because tolower is undefined for a negative char; the size test above
        // guarantees that alt[0] exists.
        alt[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(alt[0])));
        return Lookup(target, alt);
    }
    return std::nullopt;
}

std::optional<VSAccessor> VSProperties::Resolve(engine::Object* target, const std::string& path) const {
    if (!target) {
        engine::LogWarning("Target is null !");
        return std::nullopt;
    }
    if (auto a = Find(*target, path)) return a;
    // Rebuilds the name Find tried second, purely for the warning; it stays empty for a path
    // without "m_".
    std::string alt;
    if (path.size() > 2 && path.compare(0, 2, "m_") == 0) {
        alt = path.substr(2);
        alt[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(alt[0])));
    }
    engine::LogWarning("Property not found: " + DescribeTarget(target) + ":" + path + " :: " + alt);
    return std::nullopt;
}

}  // namespace corelib
