// The game's content with the offscreen renderer, for the screens between
// the main base and the duel: the shipped templates, tables and shared
// assets, a scripted ads SDK (interstitials ready), recorded analytics
// events and a watch on the game events sent.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/services/recording.h"
#include "engine/services/services.h"
#include "engine/ui/game_events.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/user_info.h"
#include "services/analytics/analytic_system.h"
#include "support/game_content.h"
#include "tests/engine/ui/ui_fixture.h"

namespace testing_support {

class BriefSearchTest : public WithGameContent<UiTest> {
protected:
    BriefSearchTest() {
        auto& services = ctx_.Get<engine::services::Services>();
        auto ads = std::make_unique<engine::services::ScriptedAds>();
        ads->interstitialReady = true;
        ads_ = ads.get();
        services.SetAds(std::move(ads));
        auto analytics = std::make_unique<engine::services::RecordingTracker>();
        analytics_ = analytics.get();
        services.SetEngineAnalytics(std::move(analytics));
        LoadPlayerRecord();
        services::AnalyticSystem::Initialize();
        engine::GameEvents::Current().Listen([this](const engine::GameEvent* e) {
            if (e) sent_.push_back(e->name);
        });
    }
    ~BriefSearchTest() override { world().Clear(); }

    template <class T>
    T* Asset(const std::string& name) {
        return engine::Assets::Current().FindAs<T>(name);
    }
    void At(int mission, int stage) {
        user().missionInfo.mission = mission;
        user().missionInfo.stage = stage;
    }
    // Every stat of both trainings past any stage's requirement: the fight is open.
    void TrainEverything() {
        for (const char* training : {"run", "shoot"})
            for (const char* type : {"exercise", "speed", "ability"})
                if (auto* stat = user().GetTrainingStat(type, training)) stat->level = 999;
    }
    int Logged(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics_->events) n += e.name == name;
        return n;
    }
    int Sent(const std::string& name) const {
        int n = 0;
        for (const auto& s : sent_) n += s == name;
        return n;
    }

    // A screen component on its own canvas, its fields set by `bind` before
    // it is enabled, as the scene builds it.
    template <class T, class Bind>
    T& Screen(const std::string& name, int order, Bind bind) {
        auto& canvas = MakeCanvas(name + "Canvas", order);
        auto& holder = world().CreateObject(name, &canvas);
        holder.SetActive(false);
        holder.AddComponent<engine::RectTransform>().Stretch();
        T& screen = holder.AddComponent<T>();
        bind(screen);
        holder.SetActive(true);
        return screen;
    }

    engine::services::ScriptedAds* ads_ = nullptr;
    engine::services::RecordingTracker* analytics_ = nullptr;  // every analytics event
    std::vector<std::string> sent_;
};

}  // namespace testing_support
