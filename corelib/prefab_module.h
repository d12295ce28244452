// Element modules: the component at the root of a template that names the
// parts inside it. Screens, list items and game objects never search their
// object tree: they ask their module for an element by id ("btn_continue")
// and get the component they need, or none with one log line saying why.
// PrefabModule::Load copies a template by id under a parent and hands back
// the copy's module; PrefabLoader does that on its first frame.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace corelib {

// The name messages show for a type: its content type name when it has one,
// else its C++ name.
std::string TypeName(const std::type_info& type);

struct ElementInfo {
    std::string id;  // compared exactly
    // The element's parts, the first one its main component; a scene object
    // or one of its components. Reads none once that part is destroyed.
    std::vector<engine::WeakRef<engine::Object>> component;
};

class PrefabModule : public engine::Component {
public:
    // In authored order; ids are meant to be unique, a lookup takes the first match.
    std::vector<ElementInfo> lstElement;

    // The element's main component as T; none when it is missing (a warning),
    // of another type (an error) or gone (no message).
    template <class T>
    T* GetElementT(std::string_view id) const;

    // Every part of the element as T (a gone part stays none, with a warning
    // naming its index); none when the element is missing. A part of another
    // type throws std::bad_cast: that is a programming error.
    template <class T>
    std::optional<std::vector<T*>> GetElementsT(std::string_view id) const;

    // GetElements(button, "btn_ok", title, "txt_title", ...): 2 to 12 pairs of
    // (output, id), each filled with GetElementT independently; an output is
    // a pointer or a WeakRef.
    template <class... Args>
    void GetElements(Args&&... pairs) const {
        static_assert(sizeof...(Args) % 2 == 0 && sizeof...(Args) >= 4 && sizeof...(Args) <= 24,
                      "GetElements takes 2 to 12 (output, id) pairs");
        Fill(std::forward<Args>(pairs)...);
    }

    // The module of a new copy of the template `id` under `parent` (none: a
    // scene root); none with a warning for an empty id or a template without
    // a module at its root.
    static PrefabModule* Load(std::string_view id, engine::Transform* parent);

    static void Declare(engine::ComponentType<PrefabModule>& t);

private:
    const ElementInfo* Find(std::string_view id) const;  // warns when missing
    void WarnEmpty(std::string_view id) const;
    void WarnNone(std::string_view id, size_t index) const;
    void CastError(std::string_view id, const engine::Object& part, const std::type_info& want,
                   const char* why) const;

    template <class T, class... Rest>
    void Fill(T*& out, std::string_view id, Rest&&... rest) const {
        out = GetElementT<T>(id);
        if constexpr (sizeof...(Rest) > 0) Fill(std::forward<Rest>(rest)...);
    }
    // A screen's element fields are weak references: filled in place.
    template <class T, class... Rest>
    void Fill(engine::WeakRef<T>& out, std::string_view id, Rest&&... rest) const {
        out = GetElementT<T>(id);
        if constexpr (sizeof...(Rest) > 0) Fill(std::forward<Rest>(rest)...);
    }
};

// Loads the template `id` under its own object on its first frame.
class PrefabLoader : public engine::Component {
public:
    std::string id;
    engine::WeakRef<PrefabModule> view;

    void Start() override;
    static void Declare(engine::ComponentType<PrefabLoader>& t);
};

template <class T>
T* PrefabModule::GetElementT(std::string_view id) const {
    const ElementInfo* e = Find(id);
    if (!e || e->component.empty()) return nullptr;
    engine::Object* part = e->component.front().get();
    if (!part) return nullptr;
    if (auto* t = dynamic_cast<T*>(part)) return t;
    try {
        (void)dynamic_cast<T&>(*part);
        return nullptr;
    } catch (const std::bad_cast& error) {
        CastError(id, *part, typeid(T), error.what());
    }
    return nullptr;
}

template <class T>
std::optional<std::vector<T*>> PrefabModule::GetElementsT(std::string_view id) const {
    const ElementInfo* e = Find(id);
    if (!e) return std::nullopt;
    std::vector<T*> out;
    out.reserve(e->component.size());
    for (auto& ref : e->component) {
        engine::Object* part = ref.get();
        out.push_back(part ? &dynamic_cast<T&>(*part) : nullptr);
    }
    if (out.empty()) WarnEmpty(id);
    for (size_t i = 0; i < out.size(); ++i)
        if (!out[i]) WarnNone(id, i);
    return out;
}

}  // namespace corelib
