// Scene objects, their transforms and their components.
//
// A component's life, in order: Awake (when it is added to an active object,
// or when its object first becomes active), OnEnable, Start (before its first
// Update, in the frame's first-frame phase), Update and LateUpdate every
// frame while active and enabled, OnDisable, OnDestroy; plus
// OnApplicationQuit and OnApplicationPause. Deactivating an object disables
// its components and stops their routines. Destruction is deferred to the end
// of the frame; until then the object still answers, afterwards WeakRefs to
// it read as none.
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class World;
class Component;

// One address per component class: a component's kind is its class's.
template <class T>
inline constexpr char kComponentKind = 0;

// A component as T, or none: a lookup that runs over every object of a
// screen each frame, so the answer for each component class is learnt once
// instead of walking the class tree every time.
template <class T>
T* ComponentAs(Component* c);

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& gameObject() const { return owner_; }
    Transform* parent() const;

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    // Child by path of names ("arm/hand"), or none.
    Transform* Find(std::string_view path) const;

private:
    SceneObject& owner_;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroying_; }

    // Starts the routine now (it runs to its first wait) and ties it to this
    // component. Refused with a warning (and a none handle) while the
    // component is inactive.
    RoutineHandle StartRoutine(Routine routine);
    // Stops that routine if it still runs, and clears the handle.
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
    bool started_ = false;
    bool destroying_ = false;
    // Whether the class has a step of its own: the world steps only those,
    // so the many components without one cost nothing per frame.
    bool updates_ = true;
    bool lateUpdates_ = true;
    const void* kind_ = nullptr;  // set with the component, see ComponentAs
    template <class T>
    friend T* ComponentAs(Component* c);
};

template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
        if (c->kind_ == &kComponentKind<T>) return static_cast<T*>(c);
        if constexpr (std::is_final_v<T>) {
            return nullptr;
        } else {
            thread_local std::vector<std::pair<const void*, bool>> learnt;
            for (const auto& [kind, is] : learnt)
                if (kind == c->kind_) return is ? static_cast<T*>(c) : nullptr;
            T* t = dynamic_cast<T*>(c);
            if (c->kind_) learnt.emplace_back(c->kind_, t != nullptr);
            return t;
        }
    } else {
        return dynamic_cast<T*>(c);
    }
}

class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date as objects are switched and moved: every component's
    // frame step asks it.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Moves this object under `parent` (none: to the scene root).
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    SceneObject* FindChild(std::string_view path) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    bool destroyed() const { return destroying_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        c->updates_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        c->lateUpdates_ = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        c->kind_ = &kComponentKind<T>;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentAs<T>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (auto* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy())
            for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);
    void PropagateActive(bool nowActive);
    void RefreshActiveInHierarchy();  // this object and those under it

    World& world_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool keepOnLoad_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

inline bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace engine
