// Object-reference assets: a variable asset whose value is a non-owning
// reference to an engine object (a scene object, a component, a resource),
// so one component can publish the object to use and others read it or
// listen for its change. A destroyed object reads as none; this layer never
// clears a reference itself.
//
// The named kinds (VRef_Animator, VRef_Camera...) hold their object through
// the engine's base types (engine::Object, engine::Component); read them with
// As<T>(), which gives none for another kind. A caller that wants the type
// checked at compile time uses VRef_ComponentT<engine::Animator> directly.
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

// clang-format off
class VRef_AnyObject : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_SceneItem : public VRefT<engine::SceneObject> { public: using VRefT::VRefT; };
class VRef_AnimationClip : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_AnimatorController : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_AudioClip : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_TextAsset : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_Animator : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_AudioSource : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Camera : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Collider : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Light : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_ScriptPart : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Renderer : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Rigidbody : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Image : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_RectTransform : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Text : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Transform : public VRef_ComponentT<engine::Transform, TransformRef> { public: using VRef_ComponentT::VRef_ComponentT; };
// clang-format on

// Four references that travel together: the parent transform, the own
// transform, a script component and an animator. Never saved as text.
struct VRefGroup {
    TransformRef parent;
    TransformRef transform;
    engine::WeakRef<engine::Component> scriptPart;
    engine::WeakRef<engine::Component> animator;
    static constexpr auto Fields() {
        return std::tuple{Field("parent", &VRefGroup::parent), Field("transform", &VRefGroup::transform),
                          Field("scriptPart", &VRefGroup::scriptPart),
                          Field("animator", &VRefGroup::animator)};
    }
};

// Compiled once, in asset_loader.cpp (see vrecord_json.h).
extern template class VClassAssetT<VRefGroup>;

class VRefGroupAsset : public VClassAssetT<VRefGroup> {
public:
    using VClassAssetT::VClassAssetT;
};

// Lists reference assets for inspection; no run-time behaviour.
class VRefViewer : public engine::Component {
public:
    std::vector<VAsset*> listRefs;
};

}  // namespace varasset
