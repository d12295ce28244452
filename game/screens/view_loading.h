// The loading bar of the loading scene. On its first frame it copies its
// screen template under itself, takes the template's "fillbar" image and
// empties both the bar and the loading percentage; while enabled it follows
// every change of the percentage (clamped to 0..1) as the bar's fill amount.
// The start-up raises the percentage from 0 to 1 as it brings the game up.
#pragma once
#include "engine/content/registry.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace varasset {
class FloatAsset;
}
namespace engine {
class Image;
}
namespace corelib {
class PrefabModule;
}

namespace game {

class ViewLoading : public engine::Component {
public:
    engine::TemplateId viewID;
    varasset::FloatAsset* percentLoading = nullptr;

    static void Declare(engine::ComponentType<ViewLoading>& type);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // None until the template is loaded, or when it has no "fillbar" image.
    engine::Image* processBar() const { return m_processBar.get(); }
    corelib::PrefabModule* view() const { return m_view.get(); }

private:
    void OnPercentChanged();

    engine::WeakRef<engine::SceneObject> _gameObject;
    engine::Transform* _transform = nullptr;
    engine::WeakRef<engine::Image> m_processBar;
    engine::WeakRef<corelib::PrefabModule> m_view;
};

}  // namespace game
