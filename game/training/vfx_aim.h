// The crosshair over the target about to be shot: Play drops it in from a
// point on a circle round the target's centre (a random whole angle,
// `radius` away) to the centre in `timeAim` seconds, facing the training's
// camera, and sets its animator's "show"; Hide puts it on the centre with
// "hide".
#pragma once
#include "engine/anim/animator.h"
#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace corelib {
class PrefabModule;
}

namespace game {

class LookAt;

class VfxAim : public engine::Component {
public:
    engine::WeakRef<corelib::PrefabModule> m_view;
    engine::WeakRef<engine::Animator> m_crossHair;
    engine::WeakRef<engine::SceneObject> m_aimObject;
    engine::WeakRef<LookAt> m_lookAt;
    engine::WeakRef<engine::SceneObject> centerTransform;
    float radius = 0.75f;
    float timeAim = 0.35f;
    int _showHash = 0;
    int _hideHash = 0;

    // The view's "crosshair" element and its animator.
    void StartComponent(corelib::PrefabModule* view);
    void Play();
    void Hide();

    void Awake() override;
    void OnDisable() override;

    static void Declare(engine::ComponentType<VfxAim>& t);
};

}  // namespace game
