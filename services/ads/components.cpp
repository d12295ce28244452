/*
 * Ties the names used in content to the advert component types, either in a given registry or in
 * the current context's.
 */
#include "services/ads/components.h"

#include "engine/content/registry.h"
#include "services/ads/ad_mediation_controller.h"
#include "services/ads/ad_system.h"

namespace services {

void RegisterAdComponents(engine::ComponentRegistry& registry) {
    registry.Add<AdSystem>("AdSystem");
    registry.Add<AdMediationController>("AdMediationController");
}

void RegisterAdComponents() {
    RegisterAdComponents(engine::ComponentRegistry::Current());
}

}  // namespace services
