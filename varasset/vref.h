// Object-reference assets: a variable asset whose value is a non-owning
// reference to an engine object (a scene object, a component, a resource),
// so one component can publish the object to use and others read it or
// listen for its change. A destroyed object reads as none; this layer never
// clears a reference itself.
//
// Each named kind (VRef_Animator, VRef_Camera...) holds its own engine type,
// so a typed write of another kind does not compile; the untyped write
// SetObject (content, generic publishers) refuses another kind with a
// warning. The kinds live in vref_kinds.h.
#pragma once
#include <typeinfo>
#include <vector>

#include "engine/core/scene.h"
#include "varasset/vrecord.h"

namespace varasset {

// A transform is part of its scene object, so it is reached through a weak
// reference to that object.
class TransformRef {
public:
    TransformRef() = default;
    TransformRef(std::nullptr_t) {}
    TransformRef(engine::Transform* t) : owner_(t ? &t->gameObject() : nullptr) {}
    engine::Transform* get() const { return owner_ ? &owner_->transform() : nullptr; }
    engine::Transform* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const TransformRef& other) const { return get() == other.get(); }

private:
    engine::WeakRef<engine::SceneObject> owner_;
};

template <>
struct IsObjectRef<TransformRef> : std::true_type {};
template <>
struct RawTraits<TransformRef> {
    static RawValue ToRaw(const TransformRef& v) { return v ? RawValue(v) : RawValue(); }
    static TransformRef FromRaw(const RawValue& raw) {
        return raw.has_value() ? std::any_cast<const TransformRef&>(raw) : TransformRef();
    }
    static const std::type_info& Type() { return typeid(TransformRef); }
};

class IVRef {
public:
    virtual ~IVRef() = default;
    // The type the asset refers to.
    virtual const std::type_info& targetTypeT() const = 0;
    // Writes `object` (none clears) as a plain write when it is of the
    // asset's kind; an object of another kind is refused with a warning and
    // the value stays. True when the value changed.
    virtual bool SetObject(engine::Object* object) = 0;
    // The object held, as an engine object (a transform reads as its scene
    // object); none when unset or gone.
    virtual engine::Object* GetObject() const = 0;
};
class IVRefComponent : public virtual IVRef {};

template <class T, class Handle = engine::WeakRef<T>>
class VRefT : public VAssetT<Handle>, public virtual IVRef {
public:
    using VAssetT<Handle>::VAssetT;
    std::string globalId;  // authoring identifier; unused at run time

    // Same object, or both none (a destroyed object counts as none).
    bool IsEqualT(const Handle& a, const Handle& b) const override { return a == b; }
    const std::type_info& targetTypeT() const override { return typeid(T); }
    bool SetObject(engine::Object* object) override {
        if (!object) return this->Value(Handle());
        T* typed = dynamic_cast<T*>(object);
        if (!typed) {
            auto* c = dynamic_cast<engine::Component*>(object);
            this->LogWarning(this->DisplayText() + " refuses " +
                             (c ? c->gameObject().name() : object->name()) + ": it holds " +
                             TypeName(typeid(T)) + ", not " + TypeName(typeid(*object)));
            return false;
        }
        return this->Value(Handle(typed));
    }

    engine::Object* GetObject() const override {
        if constexpr (std::is_base_of_v<engine::Object, T>)
            return get();
        else
            return get() ? &get()->gameObject() : nullptr;
    }

    T* get() const { return this->_value.get(); }
    // The object as U, or none when it is gone or of another kind.
    template <class U>
    U* As() const {
        return dynamic_cast<U*>(get());
    }
};

template <class T, class Handle = engine::WeakRef<T>>
class VRef_ComponentT : public VRefT<T, Handle>, public virtual IVRefComponent {
public:
    using VRefT<T, Handle>::VRefT;
};

// Lists reference assets for inspection; no run-time behaviour.
class VRefViewer : public engine::Component {
public:
    std::vector<VAsset*> listRefs;
};

}  // namespace varasset
