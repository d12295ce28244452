/*
 * Keeps the tree of scene objects, their transforms and the life cycle of their components. World
 * transforms are worked out by walking up the parents on each call, whereas activeInHierarchy_ is
 * cached and must be refreshed after a change of parent or of activeSelf_. Refreshing comes first
 * and PropagateActive runs the callbacks afterwards, so these see a subtree whose flags already
 * agree. Callbacks may change the tree or the component, so conditions are tested again after
 * them.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// ---- Transform

Transform* Transform::parent() const {
    auto* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

// Applied to a point, this scales first, then rotates, then moves.
glm::mat4 Transform::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    auto* p = parent();
    return p ? p->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::position() const {
    return glm::vec3(LocalToWorldMatrix()[3]);
}

void Transform::SetPosition(const glm::vec3& world) {
    auto* p = parent();
    // Brings the world point into the parent's space: under an unrotated, unscaled parent at
    // (2,0,0), world (5,0,0) is stored as (3,0,0). The parent's matrix must be invertible, so no
    // scale of zero above.
    localPosition = p ? glm::vec3(glm::inverse(p->LocalToWorldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    auto* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    auto* p = parent();
    localRotation = p ? glm::inverse(p->rotation()) * world : world;
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven scale
// it is only an approximation.
glm::vec3 Transform::lossyScale() const {
    auto* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

Transform* Transform::Find(std::string_view path) const {
    auto* o = owner_.FindChild(path);
    return o ? &o->transform() : nullptr;
}

// ---- Component

Component::~Component() {
    // owner_ is set by Attach; a component that was never attached has nothing to undo.
    if (owner_) {
        owner_->world().StopRoutines(*this);
        owner_->world().Unregister(*this);
    }
}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes; PropagateActive acts on it when the object
    // becomes active.
    if (!owner_ || !owner_->activeInHierarchy() || destroying_) return;
    if (enabled) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        // Awake may have disabled the component, switched the object off or already led to
        // OnEnable, so everything is checked again. The flag is set before the call so that a
        // nested change does not repeat it.
        if (enabled_ && !enabledCalled_ && owner_->activeInHierarchy()) {
            enabledCalled_ = true;
            OnEnable();
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        StopAllRoutines();
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Uses owner_ untested, as do the stop methods, so the component must be attached.
    return owner_->world().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (handle) owner_->world().StopRoutine(handle);
    handle = {};
}

void Component::StopAllRoutines() {
    owner_->world().StopRoutines(*this);
}

// ---- SceneObject

SceneObject::SceneObject(World& world, std::string name)
    : Object(std::move(name)), world_(world), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children and components go with their object.
    children_.clear();
    // Component destructors reach the world through their owner, so they run here while its
    // members still exist.
    components_.clear();
}

void SceneObject::RefreshActiveInHierarchy() {
    bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // nothing under it changes either
    activeInHierarchy_ = active;
    for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    // With an inactive ancestor the effective state stays false, so was equals now and no callback
    // runs.
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (was != now) PropagateActive(now);
}

void SceneObject::PropagateActive(bool nowActive) {
    // Walks by index because a callback may attach components and so reallocate the vector.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (nowActive) {
            if (!activeInHierarchy()) return;  // a callback switched us off again
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
                c->enabledCalled_ = true;
                c->OnEnable();
            }
        } else if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->StopAllRoutines();
            c->OnDisable();
        }
    }
    // Callbacks may rearrange children_, so the walk uses a copy and skips a child that has moved
    // to another parent. A child switched off itself was inactive before and after, and is skipped
    // too.
    std::vector<SceneObject*> kids;
    for (auto& child : children_) kids.push_back(child.get());
    for (auto* child : kids)
        if (child->parent_ == this && child->activeSelf_) child->PropagateActive(nowActive);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Set before Awake, which may already use the transform or start routines.
    ref.owner_ = this;
    components_.push_back(std::move(c));
    world_.Register(ref);
    // On an inactive object, Awake and OnEnable wait until PropagateActive finds it active.
    if (!activeInHierarchy()) return;
    ref.awoken_ = true;
    ref.Awake();
    if (ref.enabled_ && !ref.enabledCalled_ && activeInHierarchy() && !ref.destroying_) {
        ref.enabledCalled_ = true;
        ref.OnEnable();
    }
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object would mean a cycle. A null parent skips
    // the loop and makes the object a root.
    for (auto* p = parent; p; p = p->parent_)
        if (p == this) {
            LogError("SetParent: " + name() + " cannot be its own ancestor");
            return;
        }
    // Taken before the move, since all of these depend on the old chain of parents.
    bool was = activeInHierarchy();
    glm::vec3 pos = transform_.position();
    glm::quat rot = transform_.rotation();
    glm::vec3 scale = transform_.lossyScale();

    // Holds ownership between the two lists; without it, erasing the entry would destroy this
    // object.
    std::unique_ptr<SceneObject> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
        self = std::move(*it);
        sib.erase(it);
    } else {
        self = world_.TakeRoot(*this);
    }
    parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        world_.AddRoot(std::move(self));

    if (worldPositionStays) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes a
        // local 0.5. An axis where the parent's scale is 0 keeps the world value instead of
        // dividing by zero.
        glm::vec3 ps = parent ? parent->transform_.lossyScale() : glm::vec3(1.0f);
        transform_.localScale =
            glm::vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                      ps.z != 0 ? scale.z / ps.z : scale.z);
    }
    RefreshActiveInHierarchy();
    bool now = activeInHierarchy();
    if (was != now) PropagateActive(now);
}

// Descends one name per round: "a/b" finds child "a", then "b" within it. Among children of the
// same name the first wins, and a missing step gives null.
SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* o = this;
    while (!path.empty() && o) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& c : o->children_)
            if (c->name() == part) {
                next = c.get();
                break;
            }
        o = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // o is still this object only when the path was empty, which counts as not found.
    return const_cast<SceneObject*>(o == this ? nullptr : o);
}

int SceneObject::SiblingIndex() const {
    // A root has no sibling list here, so it reports 0, and SetSiblingIndex leaves it where it is.
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    int from = SiblingIndex();
    // The index is the final position, counted after removal: moving A to 2 in A B C D gives B C A
    // D. Values out of range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    auto self = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    sib.insert(sib.begin() + index, std::move(self));
}

}  // namespace engine
