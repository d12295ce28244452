/*
 * Ties a fill image to a shared percentage: Start finds the image and sets both to zero, and a
 * listener held from OnEnable to OnDisable copies later changes into the image.
 */
#include "game/screens/view_loading.h"

#include <algorithm>

#include "corelib/prefab_module.h"
#include "engine/ui/graphic.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace game {

void ViewLoading::Declare(engine::ComponentType<ViewLoading>& type) {
    type.Field("viewID", &ViewLoading::viewID).Field("percentLoading", &ViewLoading::percentLoading);
}

void ViewLoading::Start() {
    _gameObject = &gameObject();
    _transform = &transform();
    m_view = corelib::PrefabModule::Load(viewID.id, _transform);
    if (auto* view = m_view.get()) m_processBar = view->GetElementT<engine::Image>("fillbar");
    if (auto* bar = m_processBar.get()) bar->fillAmount = 0;
    if (percentLoading) percentLoading->Value(0.0f);
}

void ViewLoading::OnEnable() {
    if (!percentLoading || !percentLoading->onChange) return;
    // Removing first keeps the listener single if this runs twice without an OnDisable between.
    percentLoading->onChange->RemoveListener<&ViewLoading::OnPercentChanged>(this);
    percentLoading->onChange->AddListener<&ViewLoading::OnPercentChanged>(this);
}

void ViewLoading::OnDisable() {
    if (percentLoading && percentLoading->onChange)
        percentLoading->onChange->RemoveListener<&ViewLoading::OnPercentChanged>(this);
}

void ViewLoading::OnPercentChanged() {
    auto* bar = m_processBar.get();
    // The listener can be live before Start has fetched the image, so a change may find none.
    if (!bar) return;
    bar->fillAmount = std::clamp(percentLoading->Value(), 0.0f, 1.0f);
}

}  // namespace game
