// What floats over the screens in the shipped game scene covers none of
// their buttons: on the main base the bonus bag through each of its three
// flights, the boost countdowns, a stat's gain pill through its flight and
// the training's hint; on the result screen the mission's closing card. Each
// is read where the screen lays it out, frame by frame where it moves,
// against every button the screen shows and the money counter.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corelib/async.h"
#include "corelib/prefab_module.h"
#include "engine/anim/animator.h"
#include "engine/content/scenes.h"
#include "engine/content/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/game_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/battle/content_fixture.h"
#include "game/progress/training_stat.h"
#include "game/progress/user_info_asset.h"
#include "game/screens/money_reward_game.h"
#include "game/screens/view_main_base.h"
#include "game/training/effects.h"
#include "game/training/tap_control.h"
#include "tests/game/screens/screen_rects.h"
#include "varasset/vasset.h"

namespace {

using testing_support::Overlap;
using testing_support::ScreenRect;

struct Box {
    std::string name;
    engine::RectF rect;
};

class ScreenLayoutTest : public testing_support::ContentTest {
protected:
    void SetUp() override { ASSERT_TRUE(loaded_); }

    // The game scene on a finished tutorial at (mission 1, `stage`), on the main base.
    void Start(int stage) {
        ctx_.paths().persistentData = TempFolder();
        corelib::Async::Initialize();
        auto training = [](const char* id) {
            std::string stats;
            for (const char* type : {"exercise", "speed", "ability"})
                stats += fmt::format(R"({}{{"trainingId":"{}","type":"{}","level":1,"times":0}})",
                                     stats.empty() ? "" : ",", id, type);
            return fmt::format(R"({{"trainingId":"{}","unlock":true,"lstUserStat":[{}]}})", id, stats);
        };
        std::string save = fmt::format(
            R"({{"lstUserTrainingStat":[{},{}],"statusTutorial":1,"scenaristTutorial":0,"money":100000,)"
            R"("missionInfo":{{"mission":1,"stage":{},"maxStage":4,"confirm":true,"statusMission":2}}}})",
            training("run"), training("shoot"), stage);
        std::filesystem::create_directories(ctx_.paths().persistentData / "Kiv");
        std::ofstream(ctx_.paths().persistentData / "Kiv" / "UserInfo.dat") << save;
        Asset<game::UpgradeBindingAsset>("UpgradeBinding").SyncConfigToData();
        Asset<game::UserInfoAsset>("UserInfo").Load();
        // Short waits and flights: the path's shape does not depend on them.
        Asset<varasset::FloatAsset>("RewardGame.DelayTime").Value(1);
        Asset<varasset::FloatAsset>("RewardGame.ShowTime").Value(3);
        engine::InstallSceneBuilder(world(), ctx_.paths().content / "scenes");
        world().LoadScene(1);
        frame();
        frame();
        world().Find("FarmMoney")->SetActive(false);
        engine::GameEvents::Current().Send("GE_Mainbase");
        tick(2.5);
    }

    // A screen of the scene, on its canvas ("Mainbase" on "MainbaseCanvas").
    engine::SceneObject* Screen(const std::string& name) {
        return world().Find(name + "Canvas")->FindChild(name);
    }
    // Every button shown under `screen`, and its money counter.
    std::vector<Box> Buttons(const char* screen) {
        std::vector<Box> out;
        engine::SceneObject* root = Screen(screen);
        for (engine::Button* b : root->GetComponentsInChildren<engine::Button>())
            out.push_back({b->gameObject().name(), ScreenRect(b->gameObject())});
        for (engine::RectTransform* rt : root->GetComponentsInChildren<engine::RectTransform>())
            if (rt->gameObject().name() == "PanelMoney")
                out.push_back({"the money counter", ScreenRect(rt->gameObject())});
        return out;
    }
    // What `o` draws and takes taps on: the box around its shown graphics.
    static engine::RectF Drawn(engine::SceneObject& o) {
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (engine::Graphic* g : o.GetComponentsInChildren<engine::Graphic>()) {
            engine::RectF r = ScreenRect(g->gameObject());
            if (!any) x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
            x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
            x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
            any = true;
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The buttons `what` (drawn at `r`) covers.
    static std::string Covered(const engine::RectF& r, const std::vector<Box>& buttons) {
        std::string hit;
        for (const Box& b : buttons)
            if (Overlap(r, b.rect)) hit += (hit.empty() ? "" : ", ") + b.name;
        return hit;
    }
    static std::string At(const engine::RectF& r) {
        return fmt::format("({}, {}) {}x{}", r.x, r.y, r.w, r.h);
    }
};

TEST_F(ScreenLayoutTest, NothingFloatingOverTheMainBaseCoversAButton) {
    Start(1);
    std::vector<Box> buttons = Buttons("Mainbase");
    ASSERT_GE(buttons.size(), 10u);

    // The training's hint, as it shows before the first tap.
    auto* tap = world().Find("TrainingShoot")->GetComponentInChildren<game::ControlTapTap>();
    ASSERT_TRUE(tap && tap->hint.get());
    EXPECT_EQ(Covered(ScreenRect(*tap->hint.get()), buttons), "") << "the training's hint";

    // Every frame of one set of three flights (one of each bonus).
    auto* game = Screen("MoneyRewardGame")->GetComponent<game::MoneyRewardGame>();
    ASSERT_NE(game, nullptr);
    for (int flight = 0; flight < 3; ++flight) {
        for (int i = 0; i < 600 && !game->flying(); ++i) frame();
        ASSERT_TRUE(game->flying()) << "flight " << flight;
        std::string first;  // the first frame it covers a button, if any
        for (int i = 0; game->flying(); ++i, frame()) {
            engine::RectF bag = Drawn(game->bag()->gameObject());
            if (std::string hit = Covered(bag, buttons); first.empty() && !hit.empty())
                first = fmt::format("{} at {} frames, {}", hit, i, At(bag));
        }
        EXPECT_EQ(first, "") << "bag kind " << static_cast<int>(game->state());
    }

    // Both boosts running: their countdowns.
    game->RewardX2Money(true);
    game->RewardAutoTap(true);
    tick(1);
    for (const char* id : {"anim_X2Money", "anim_auto_tap"}) {
        engine::SceneObject& indicator = game->view()->GetElementT<engine::Animator>(id)->gameObject();
        ASSERT_TRUE(indicator.GetComponent<engine::Canvas>()->enabled()) << id;
        EXPECT_EQ(Covered(ScreenRect(indicator), buttons), "") << id << " at " << At(ScreenRect(indicator));
    }

    // A stat's gain on each training, every frame of its flight.
    auto* mainbase = Screen("Mainbase")->GetComponent<game::ViewMainBase>();
    for (const char* training : {"shoot", "run"}) {
        Asset<varasset::StringAsset>("Game.Mode").Value(training);
        mainbase->HandleLevelUp();
        int shown = 0;
        bool notGreen = false;
        std::string first;
        for (int i = 0; i < 90; ++i, frame())
            for (game::EffectTraining* pill :
                 Screen("Mainbase")->GetComponentsInChildren<game::EffectTraining>()) {
                engine::Canvas* canvas = pill->gameObject().GetComponent<engine::Canvas>();
                if (!canvas || !canvas->enabled()) continue;
                ++shown;
                // A gain is the player's: both pills wear the gain green, told apart by their glyph.
                const engine::Color look =
                    pill->gameObject().FindChild("Pill")->GetComponent<engine::Image>()->color;
                const engine::Color green = engine::Color::Hex(0x4cc46a);
                if (std::abs(look.r - green.r) + std::abs(look.g - green.g) + std::abs(look.b - green.b) >
                    0.01f)
                    notGreen = true;
                engine::RectF r = ScreenRect(pill->gameObject());
                if (std::string hit = Covered(r, buttons); first.empty() && !hit.empty())
                    first = fmt::format("{} at {} frames, {}", hit, i, At(r));
            }
        EXPECT_EQ(first, "") << training << "'s gain";
        EXPECT_GT(shown, 30) << training << "'s gain flew";
        EXPECT_FALSE(notGreen) << training << "'s gain pill is not the gain green";
    }
}

TEST_F(ScreenLayoutTest, AMissionsClosingCardStandsWholeAboveTheResult) {
    Start(4);
    engine::GameEvents::Current().Send("GE_Complete");
    tick(1);
    std::vector<Box> shown = Buttons("Complete");
    ASSERT_GE(shown.size(), 3u);
    engine::SceneObject* panel = Screen("Complete")->FindChild("ScreenComplete")->FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    shown.push_back({"the result's panel", ScreenRect(*panel)});

    for (const char* id : {"CS_Rescue", "CS_Garrik"}) {
        engine::SceneObject* cut = engine::Templates::Current().Instantiate(id, nullptr);
        ASSERT_NE(cut, nullptr) << id;
        engine::SceneObject* banner = cut->FindChild("director")->FindChild("banner");
        banner->SetActive(true);
        engine::RectF card = ScreenRect(*banner->FindChild("panel"));
        EXPECT_EQ(Covered(card, shown), "") << id << "'s card at " << At(card);
        EXPECT_TRUE(card.x >= 24 && card.x + card.w <= 516 && card.y + card.h <= 960 - 24) << id;
        world().Destroy(*cut);
        frame();
    }
}

}  // namespace
