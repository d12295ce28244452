// The screen flow as the game installs it: the navigation graph of
// content/ui/navigation.json loaded the way the game loads it, over plain
// views registered under the game's twelve screen names, so each game event
// is checked for exactly the screens it shows and hides; and the start-up's
// first game event, which must reach the game scene's graph and listeners
// once that scene is up, a frame before the scene says it is ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "corelib/async.h"
#include "corelib/loader.h"
#include "engine/content/scenes.h"
#include "engine/content/tree.h"
#include "engine/core/log.h"
#include "engine/ui/game_events.h"
#include "engine/ui/view.h"
#include "game/data/startup/app_control.h"
#include "game/screens/game_events.h"
#include "game/screens/view_ingame.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"
#include "support/game_content.h"

namespace {

using engine::ViewState;
using Names = std::set<std::string>;

using testing_support::ContentFolder;

class ScreenFlowTest : public testing_support::WithGameContent<testing_support::GameTest> {
protected:
    // A plain view for every screen of the game that has none yet, each
    // shown or hidden at once when told.
    void AddFixtureViews() {
        auto& root = world().CreateObject("FixtureScreens");
        for (std::string_view name : game::Screens::all) {
            if (engine::Views::Current().Find(name)) continue;
            auto& o = world().CreateObject(std::string(name), &root);
            o.SetActive(false);
            o.AddComponent<engine::View>().animation = engine::ViewAnimation::None;
            o.SetActive(true);
        }
    }
    engine::View& View(std::string_view name) {
        engine::View* v = engine::Views::Current().Find(name);
        if (!v) throw std::runtime_error("no view " + std::string(name));
        return *v;
    }
    Names Visible() {
        Names out;
        for (std::string_view name : game::Screens::all)
            if (View(name).visible()) out.insert(std::string(name));
        return out;
    }
};

struct Route {
    std::string_view event;
    Names show, hide;
};

Names AllBut(const Names& hidden) {
    Names out;
    for (std::string_view name : game::Screens::all)
        if (!hidden.count(std::string(name))) out.insert(std::string(name));
    return out;
}

TEST_F(ScreenFlowTest, EachGameEventShowsAndHidesExactlyItsScreens) {
    ASSERT_TRUE(loaded_);
    AddFixtureViews();
    using G = game::GE;
    const Route routes[] = {
        {G::Storyline, {"Storyline"}, {"Loading", "Mainbase", "Complete", "IdleReward"}},
        {G::IdleReward, {"IdleReward"}, {"Loading", "Mainbase"}},
        {G::Mainbase,
         {"Mainbase"},
         {"Loading", "Storyline", "IdleReward", "Search", "Ingame", "Complete", "MissionBrief", "Setting",
          "PlayerInfo", "Ratting", "Collection"}},
        {G::SceneGarrikLoaded, {}, {"Loading"}},
        {G::MissionBrief, {"MissionBrief"}, {}},
        {G::Setting, {"Setting"}, {}},
        {G::PlayerInfo, {"PlayerInfo"}, {}},
        {G::Ratting, {"Ratting"}, {}},
        {G::Collection, {"Collection"}, {}},
        {G::Search, {"Search"}, {"Mainbase", "MissionBrief"}},
        {G::Ingame, {"Ingame"}, {"Search"}},
        {G::Complete, {"Complete"}, {"Ingame"}},
    };
    ASSERT_EQ(std::size(routes), G::all.size());
    for (const Route& r : routes) {
        SCOPED_TRACE(r.event);
        EXPECT_NE(std::find(G::all.begin(), G::all.end(), r.event), G::all.end());
        for (std::string_view name : game::Screens::all) View(name).Hide();
        engine::GameEvents::Current().Send(r.event);
        EXPECT_EQ(Visible(), r.show) << "over no screen";
        for (std::string_view name : game::Screens::all) View(name).Show();
        engine::GameEvents::Current().Send(r.event);
        EXPECT_EQ(Visible(), AllBut(r.hide)) << "over every screen";
    }
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
}

// Hears every game event in the game scene, with the frame it came in.
class Ear : public engine::Component {
public:
    struct Heard {
        std::string event;
        long frame;
        bool hudBuilt;
    };
    void OnEnable() override {
        engine::GameEvents::Current().Listen(*this, [this](const engine::GameEvent* e) {
            if (!e) return;
            auto* hud = gameObject().world().Find("IngameCanvas/Ingame");
            auto* screen = hud ? hud->GetComponent<game::ViewIngame>() : nullptr;
            heard.push_back({e->name, engine::Context::Current().time().frameCount,
                             screen && static_cast<bool>(screen->view)});
        });
    }
    void OnDisable() override { engine::GameEvents::Current().Unlisten(*this); }
    std::vector<Heard> heard;
};

struct FirstEvent {
    const char* player;
    const char* record;  // none: a first start
    std::string_view event;
    std::string_view screen;
};

void PrintTo(const FirstEvent& c, std::ostream* os) {
    *os << c.player;
}

class FirstEventTest : public ScreenFlowTest, public ::testing::WithParamInterface<FirstEvent> {
protected:
    FirstEventTest() {
        corelib::Async::Initialize();
        corelib::Loader::Initialize();
        ::services::AnalyticSystem::Initialize();
        ::services::NimbusSystem::Initialize();
        // The shipped scenes; the game scene also gets a view for every screen
        // it has none for yet, and an ear, as it is built.
        world().SetSceneBuilder([this](engine::World& w, int index) {
            engine::LoadSceneFile(engine::SceneFile(ContentFolder() / "scenes", index).string());
            if (index != 1) return;
            AddFixtureViews();
            ear = &w.CreateObject("Ear").AddComponent<Ear>();
        });
    }
    Ear* ear = nullptr;
};

TEST_P(FirstEventTest, TheGameSceneHearsItOnceItIsUpAFrameBeforeItIsReady) {
    const FirstEvent& c = GetParam();
    ASSERT_TRUE(loaded_);
    if (c.record) {
        std::filesystem::create_directories(TempFolder() / "Kiv");
        std::string record = c.record;
        auto at = record.find("HOURS");
        if (at != std::string::npos)
            record.replace(at, 5, std::to_string(game::AppControl::GetTimeStampHour() - 100));
        std::ofstream(TempFolder() / "Kiv" / "UserInfo.dat") << record;
    }
    world().LoadScene(0);
    for (int i = 0; i < 2000 && !(ear && ear->heard.size() >= 2); ++i) frame();
    ASSERT_NE(ear, nullptr) << "the game scene never opened";
    ASSERT_EQ(ear->heard.size(), 2u);
    EXPECT_EQ(ear->heard[0].event, c.event);
    EXPECT_TRUE(ear->heard[0].hudBuilt) << "the screens are started before they hear it";
    EXPECT_EQ(ear->heard[1].event, game::GE::SceneGarrikLoaded);
    EXPECT_EQ(ear->heard[1].frame, ear->heard[0].frame + 1);
    tick(0.5);  // the game's own screens show with their animation
    EXPECT_EQ(View(c.screen).state(), ViewState::Shown);
    EXPECT_EQ(Visible(), Names{std::string(c.screen)});
    for (auto& line : log_.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Players, FirstEventTest,
    ::testing::Values(
        FirstEvent{"new", nullptr, game::GE::Storyline, "Storyline"},
        FirstEvent{
            "back_this_hour",
            R"({"signOutTime": 0, "missionInfo": {"mission": 1, "stage": 1, "maxStage": 4, "confirm": true}})",
            game::GE::Mainbase, "Mainbase"},
        FirstEvent{
            "back_after_days",
            R"({"signOutTime": HOURS, "missionInfo": {"mission": 1, "stage": 1, "maxStage": 4, "confirm": true}})",
            game::GE::IdleReward, "IdleReward"}),
    [](const auto& info) { return std::string(info.param.player); });

}  // namespace
