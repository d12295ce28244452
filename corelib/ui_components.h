// The engine's UI components (and the world's shapes and cameras) under their content names, with the fields
// templates and scenes set on them ("Image" {"color": "#ffd23f", "shape":
// "RoundedRectangle"}, "RectTransform" {"anchoredPosition": [0, 120]}...),
// so screens can be authored as templates. Part of RegisterComponents().
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace corelib {

void RegisterUiComponents(engine::ComponentRegistry& registry);

}  // namespace corelib
