// A player record on a fresh data folder, with a published registry holding
// a small requirement table and stat data, and the deferred-call scheduler
// running on the hand-driven frames.
#pragma once
#include <string>

#include "corelib/api_system.h"
#include "corelib/async.h"
#include "game/data/global_va.h"
#include "game/progress/user_info_asset.h"
#include "game/progress/user_properties.h"
#include "support/game_test.h"

namespace testing_support {

// Records every user property set, in order.
struct RecordingProperties : game::IUserPropertySink {
    std::vector<std::pair<std::string, std::string>> set;
    void SetUserProperty(std::string_view name, std::string_view value) override {
        set.emplace_back(std::string(name), std::string(value));
    }
    std::string Last(std::string_view name) const {
        for (auto it = set.rbegin(); it != set.rend(); ++it)
            if (it->first == name) return it->second;
        return "<unset>";
    }
};

class ProgressTest : public GameTest {
protected:
    ProgressTest() {
        ctx_.paths().persistentData = TempFolder();
        corelib::Async::Initialize();
        registry_._userInfo = &user_;
        registry_._lstTraining = &require_;
        registry_.listTrainingStatData = &statData_;
        registry_._isX2Money = &x2_;
        registry_.Init();
        user_.listTrainingInfo = &require_;
        ctx_.Get<game::UserPropertyTarget>().sink = &properties_;
    }

    // Rows of mission, stage, training, exercise, speed, ability, one per line.
    void Requirements(std::string rows) {
        while (!rows.empty() && rows.back() == '\n') rows.pop_back();  // a last empty line is a bad row
        ASSERT_TRUE(require_.FromTSV("mission\tstage\ttrainingId\texercise\tspeed\tability\n" + rows));
    }
    // Both trainings, every stat `steps` steps per level over `levels`
    // levels, costing 10 x level and earning 1 x level.
    void StatData(int steps, int levels = 12) {
        std::string stats;
        auto stat = [&](const char* training, const char* type) {
            std::string list;
            for (int l = 1; l <= levels; ++l)
                list += (l > 1 ? "," : "") +
                        fmt::format(R"({{"level":{},"cost":{},"idleMoney":{}}})", l, 10 * l, l);
            return fmt::format(R"({{"type":"{}","trainingId":"{}","upgradeTimes":{},"lstStat":[{}]}})", type,
                               training, steps, list);
        };
        std::string text = "[";
        for (const char* t : {"run", "shoot"})
            text += (text.size() > 1 ? "," : "") +
                    fmt::format(R"({{"trainingId":"{}","exercise":{},"speed":{},"ability":{}}})", t,
                                stat(t, "exercise"), stat(t, "speed"), stat(t, "ability"));
        ASSERT_TRUE(statData_.FromJson(text + "]"));
    }

    game::UserInfo& info() { return user_.info(); }
    std::filesystem::path SavePath() { return ctx_.paths().persistentData / "Kiv" / "UserInfo.dat"; }
    bool Change(int amount) { return corelib::ApiSystem::Execute<bool>("changeUserMoney", amount); }

    game::UserInfoAsset user_{"UserInfoAsset"};
    game::ListTrainingRequireAsset require_{"ListTrainingRequireAsset"};
    game::ListTrainingStatDataAsset statData_{"ListTrainingStatDataAsset"};
    varasset::BoolAsset x2_{"Game.X2Money"};
    game::GlobalVA registry_{"GlobalVA"};
    RecordingProperties properties_;
};

}  // namespace testing_support
