// Registers the advert components ("AdSystem", "AdMediationController")
// for content.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace services {

// Safe to call more than once. Without an argument: the current context's.
void RegisterAdComponents(engine::ComponentRegistry& registry);
void RegisterAdComponents();

}  // namespace services
