// Registers the shoot training's components (TS_Controller, TS_Update,
// TargetShootManger, TargetShoot, TargetPieces, VfxAim) for content.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

// Safe to call more than once. Without an argument: the current context's.
void RegisterShootTrainingComponents(engine::ComponentRegistry& registry);
void RegisterShootTrainingComponents();

}  // namespace game
