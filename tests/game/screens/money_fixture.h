// The shipped game content on the offscreen renderer, with the player's
// money and idle income held by the test ("getUserMoney" and "getIdleMoney"
// answer money_ and idle_), and a screen whose template carries the
// counter's "resourceCash" holder at the top centre, as the screens do.
#pragma once
#include <stdexcept>
#include <string>

#include "corelib/api_system.h"
#include "corelib/easy_pool.h"
#include "corelib/prefab_module.h"
#include "engine/core/assets.h"
#include "game/progress/user_info.h"
#include "support/game_content.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace testing_support {

class MoneyTest : public WithGameContent<UiTest> {
protected:
    MoneyTest() {
        corelib::EasyPool::Initialize();
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetUserMoney, [this] { return money_; });
        corelib::ApiSystem::AddCommand(game::UserInfo::CMD_GetIdleMoney, [this] { return idle_; });
    }
    ~MoneyTest() override { world().Clear(); }

    template <class T>
    static T& Asset(const char* name) {
        auto* a = engine::Assets::Current().FindAs<T>(name);
        if (!a) throw std::runtime_error(std::string("no asset ") + name);
        return *a;
    }
    varasset::BoolAsset& dirty() { return Asset<varasset::BoolAsset>("Game.BoolUpdateMoney"); }
    varasset::BoolAsset& x2() { return Asset<varasset::BoolAsset>("Game.IsX2Money"); }
    varasset::FloatAsset& fill() { return Asset<varasset::FloatAsset>("Game.FarmMoneyPercentFill"); }
    // What every announced change of the player record raises.
    varasset::VEvent& moneyChanged() { return Asset<varasset::VEvent>("UserInfo.OnChange"); }

    // A full-screen screen module on its own canvas whose element
    // "resourceCash" is an empty holder at the top centre.
    corelib::PrefabModule& MakeScreen(bool withHolder = true) {
        auto& canvas = MakeCanvas("MainbaseCanvas", 20);
        auto& screen = world().CreateObject("Screen", &canvas);
        screen.AddComponent<engine::RectTransform>().Stretch();
        auto& module = screen.AddComponent<corelib::PrefabModule>();
        if (withHolder) {
            auto& holder = world().CreateObject("ResourceCash", &screen);
            holder.AddComponent<engine::RectTransform>().Place({0.5f, 1}, {0, -60}, {300, 72});
            module.lstElement.push_back({"resourceCash", {engine::WeakRef<engine::Object>(&holder)}});
        }
        return module;
    }

    int money_ = 0;
    int idle_ = 0;
};

}  // namespace testing_support
