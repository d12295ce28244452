// The game's own content on a hand-driven clock: every component and asset
// type registered, the shared assets, tables and templates of content/
// loaded, the registry published and the pool made. The fighters and the
// shoot training are tested on the real stickman, guns and targets.
#pragma once
#include <stdexcept>
#include <string>

#include "corelib/easy_pool.h"
#include "engine/core/assets.h"
#include "game/data/global_va.h"
#include "game/progress/user_info.h"
#include "support/game_content.h"

namespace testing_support {

class ContentTest : public WithGameContent<GameTest> {
protected:
    ContentTest() { corelib::EasyPool::Initialize(); }

    template <class T>
    T& Asset(const std::string& name) {
        T* a = engine::Assets::Current().FindAs<T>(name);
        if (!a) throw std::runtime_error("no asset " + name);
        return *a;
    }
    // The player's level of one stat of the shoot training.
    void ShootLevel(const char* type, int level) { user().GetTrainingStat(type, "shoot")->level = level; }
};

}  // namespace testing_support
