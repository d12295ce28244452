// The game's own content on a hand-driven clock: every component and asset
// type registered, the shared assets, tables and templates of content/
// loaded, the registry published and the pool made. The fighters and the
// shoot training are tested on the real stickman, guns and targets.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "corelib/easy_pool.h"
#include "engine/audio/audio.h"
#include "engine/core/assets.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/user_info.h"
#include "support/game_test.h"

namespace testing_support {

class ContentTest : public GameTest {
protected:
    ContentTest() {
        const char* source = std::getenv("STICKDUEL_SOURCE");
        ctx_.paths().content = std::filesystem::path(source ? source : ".") / "content";
        engine::AudioSystem::Current().SetBackend(engine::MakeSilentAudioBackend());
        game::RegisterGameContent();
        loaded_ = game::LoadGameContent(ctx_.paths().content);
        if (auto* registry = engine::Assets::Current().FindAs<game::GlobalVA>("GlobalVA")) registry->Init();
        corelib::EasyPool::Initialize();
    }

    template <class T>
    T& Asset(const std::string& name) {
        T* a = engine::Assets::Current().FindAs<T>(name);
        if (!a) throw std::runtime_error("no asset " + name);
        return *a;
    }
    game::UserInfo& user() { return *game::GlobalVA::userInfo(); }
    // The player's level of one stat of the shoot training.
    void ShootLevel(const char* type, int level) { user().GetTrainingStat(type, "shoot")->level = level; }

    bool loaded_ = false;
};

}  // namespace testing_support
