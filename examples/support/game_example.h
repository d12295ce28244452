// What the examples that play a piece of the game share: the game's content
// loaded and its registry, pool and sound library up as the game scene has
// them, and a piece of the scene built from an object tree beside the example.
#pragma once
#include <string>

#include "corelib/collections.h"
#include "corelib/easy_pool.h"
#include "engine/audio/audio.h"
#include "engine/content/tree.h"
#include "engine/core/assets.h"
#include "engine/core/context.h"
#include "engine/core/world.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "services/sound/easy_sound.h"

namespace examples {

// False (the content's errors logged) when the content does not load.
inline bool StartGameContent(engine::Context& ctx, bool headless) {
    auto& audio = engine::AudioSystem::Current();
    auto backend = headless ? nullptr : engine::MakeSdlAudioBackend();
    audio.SetBackend(backend ? std::move(backend) : engine::MakeSilentAudioBackend());
    game::RegisterGameContent();
    if (!game::LoadGameContent(ctx.paths().content)) return false;
    if (auto* registry = engine::Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
    corelib::EasyPool::Initialize();
    auto& sound = engine::CurrentWorld().CreateObject("EasySound").AddComponent<services::EasySound>();
    if (auto* effects = engine::Assets::Current().FindAs<corelib::SoundCollector>("Sounds.Effects"))
        sound.sounds.emplace_back(effects);
    return true;
}

// Builds the objects of `file` (a JSON file of {"objects": [...]}) at the
// top of the scene.
inline void BuildObjects(const std::string& file, const std::string& shownName) {
    engine::BuildTree(engine::ReadContentJson(file)["objects"], nullptr, {shownName, "/objects"});
}

}  // namespace examples
