// The named object-reference kinds, one per kind of engine object the game
// hands between components. Each holds its own engine type: a typed write of
// another kind does not compile, and SetObject refuses one with a warning.
//
// The engine has no light, no renderer base component and no resource
// objects for animation clips, animator controllers or text files: those
// kinds hold any component (VRef_Light, VRef_Renderer) or any object
// (VRef_AnimationClip, VRef_AnimatorController, VRef_TextAsset).
#pragma once
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "varasset/vref.h"

namespace varasset {

// clang-format off
class VRef_AnyObject : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_SceneItem : public VRefT<engine::SceneObject> { public: using VRefT::VRefT; };
class VRef_AnimationClip : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_AnimatorController : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_AudioClip : public VRefT<engine::AudioClip> { public: using VRefT::VRefT; };
class VRef_TextAsset : public VRefT<engine::Object> { public: using VRefT::VRefT; };
class VRef_Animator : public VRef_ComponentT<engine::Animator> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_AudioSource : public VRef_ComponentT<engine::AudioSource> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Camera : public VRef_ComponentT<engine::Camera> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Collider : public VRef_ComponentT<engine::Collider> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Light : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_ScriptPart : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Renderer : public VRef_ComponentT<engine::Component> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Rigidbody : public VRef_ComponentT<engine::Rigidbody> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Image : public VRef_ComponentT<engine::Image> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_RectTransform : public VRef_ComponentT<engine::RectTransform> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Text : public VRef_ComponentT<engine::Text> { public: using VRef_ComponentT::VRef_ComponentT; };
class VRef_Transform : public VRef_ComponentT<engine::Transform, TransformRef> { public: using VRef_ComponentT::VRef_ComponentT; };
// clang-format on

// Four references that travel together: the parent transform, the own
// transform, a script component and an animator; each field pairs with a
// child asset of its kind. Never saved as text.
struct VRefGroup {
    TransformRef parent;
    TransformRef transform;
    engine::WeakRef<engine::Component> scriptPart;
    engine::WeakRef<engine::Animator> animator;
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

}  // namespace varasset
