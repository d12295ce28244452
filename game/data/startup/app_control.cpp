/*
 * Keeps one AppControl per engine context and lets it record the sign-out hour at quit. Awake
 * claims the slot that Current reads, and OnApplicationQuit acts only for the object holding it.
 */
#include "game/data/startup/app_control.h"

#include <chrono>

#include "engine/core/context.h"
#include "engine/core/world.h"
#include "game/data/global_va.h"
#include "game/progress/user_info_asset.h"

namespace game {
namespace {
struct AppControlSlot {
    // Weak, so a destroyed holder reads as null and a later instance can claim the slot.
    engine::WeakRef<AppControl> instance;
};
}  // namespace

int AppControl::GetTimeStampHour() {
    auto now = engine::Context::Current().clock().WallNow();
    // The cast drops the part hour: 7199 seconds give 1, 7200 give 2.
    auto hours = std::chrono::duration_cast<std::chrono::hours>(now.time_since_epoch()).count();
    return static_cast<int>(hours);
}

AppControl* AppControl::Current() {
    return engine::Context::Current().Get<AppControlSlot>().instance.get();
}

void AppControl::Awake() {
    auto& slot = engine::Context::Current().Get<AppControlSlot>();
    if (slot.instance && slot.instance.get() != this) {
        gameObject().world().Destroy(gameObject());
        return;
    }
    slot.instance = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void AppControl::OnApplicationQuit() {
    if (Current() != this || !GlobalVA::isInited()) return;
    auto* asset = dynamic_cast<UserInfoAsset*>(GlobalVA::userInfoAsset());
    if (!asset) return;
    // Stamped before the save so that the written record includes it.
    asset->info().signOutTime = GetTimeStampHour();
    asset->ForceSave();
}

}  // namespace game
