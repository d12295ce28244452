// The loading bar: its fill follows the loading percentage (clamped), it
// stops listening while disabled, the shipped loading screen draws the fill
// where the bar is, and in the shipped loading scene the bar follows the
// real start-up all the way to full.
#include "game/screens/view_loading.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "corelib/async.h"
#include "corelib/components.h"
#include "corelib/loader.h"
#include "engine/content/scenes.h"
#include "engine/content/templates.h"
#include "engine/core/assets.h"
#include "game/data/startup/game_content.h"
#include "game/screens/components.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

using namespace engine;
using testing_support::Near;

namespace {

std::filesystem::path ContentFolder() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return std::filesystem::path(source ? source : ".") / "content";
}

// The shipped loading screen template on the offscreen renderer, with a
// loading bar bound to a percentage asset of the test's own.
class ViewLoadingTest : public testing_support::UiTest {
protected:
    ViewLoadingTest() {
        corelib::RegisterComponents();
        game::RegisterScreenComponents();
        // Only the loading screen, so other templates cannot get in the way.
        std::filesystem::copy_file(ContentFolder() / "templates" / "Screen - Loading.json",
                                   TempFolder() / "Screen - Loading.json");
        EXPECT_TRUE(Templates::Current().LoadFolder(TempFolder()).empty());

        auto changed = std::make_unique<varasset::VEvent>();
        changed->SetName("Test.OnLoadingChange");
        auto percent = std::make_unique<varasset::FloatAsset>();
        percent->SetName("Test.LoadingPercent");
        percent->onChange = changed.get();
        percent_ = percent.get();
        ctx_.Get<Assets>().Add(std::move(changed));
        ctx_.Get<Assets>().Add(std::move(percent));

        auto& canvas = MakeCanvas("LoadingCanvas");
        // Fields first, then enabled, as content builds it.
        auto& holder = world().CreateObject("ViewLoading", &canvas);
        holder.SetActive(false);
        holder.AddComponent<RectTransform>().Stretch();
        bar_ = &holder.AddComponent<game::ViewLoading>();
        bar_->viewID = {"Screen - Loading"};
        bar_->percentLoading = percent_;
        holder.SetActive(true);
    }

    float fill() const { return bar_->processBar()->fillAmount; }

    varasset::FloatAsset* percent_;
    game::ViewLoading* bar_;
};

TEST_F(ViewLoadingTest, FirstFrameEmptiesTheBarAndThePercentage) {
    percent_->Value(0.7f);
    frame();
    ASSERT_NE(bar_->processBar(), nullptr) << "the template's \"fillbar\" image";
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_EQ(percent_->Value(), 0.0f);
}

TEST_F(ViewLoadingTest, FillFollowsEveryChangeClampedToTheBar) {
    frame();
    ASSERT_NE(bar_->processBar(), nullptr);
    struct Case {
        float percent, fill;
    } cases[] = {{0.1f, 0.1f}, {0.35f, 0.35f}, {1.0f, 1.0f}, {1.7f, 1.0f}, {0.6f, 0.6f}, {-0.4f, 0.0f}};
    for (auto& c : cases) {
        percent_->Value(c.percent);
        EXPECT_FLOAT_EQ(fill(), c.fill) << "percentage " << c.percent;
    }
}

TEST_F(ViewLoadingTest, DisabledBarIgnoresChangesAndFollowsAgainOnceEnabled) {
    frame();
    percent_->Value(0.3f);
    bar_->gameObject().SetActive(false);
    percent_->Value(0.8f);
    EXPECT_FLOAT_EQ(fill(), 0.3f);
    bar_->gameObject().SetActive(true);
    percent_->Value(0.9f);
    EXPECT_FLOAT_EQ(fill(), 0.9f);
}

TEST_F(ViewLoadingTest, RenderedBarIsFilledUpToThePercentageAndEmptyPast) {
    const Color gold = Color::Hex(0xffd23f);   // the fill
    const Color track = Color::Hex(0x0f1530);  // the empty bar behind it
    const Color night = Color::Hex(0x1b2340);  // the screen's background
    frame();
    // The bar: 412 px of fill centred 236 px above the bottom edge, from x 64 to 476.
    struct Case {
        float percent, x;
        Color expected;
    } cases[] = {
        {0.5f, 80, gold},   {0.5f, 250, gold},   {0.5f, 290, track}, {0.5f, 460, track},
        {0.25f, 150, gold}, {0.25f, 190, track}, {1.0f, 460, gold},  {0.0f, 80, track},
    };
    for (auto& c : cases) {
        percent_->Value(c.percent);
        auto img = Shot();
        EXPECT_PRED2(Near, At(img, c.x, 236), c.expected) << "fill " << c.percent << " at x " << c.x;
        EXPECT_PRED2(Near, At(img, 20, 400), night) << "background beside the bar";
    }
}

// The shipped loading scene with everything the app registers and loads,
// run on the hand clock until it opens the game scene.
class LoadingSceneTest : public testing_support::UiTest {};

TEST_F(LoadingSceneTest, BarFollowsTheStartUpToFullBeforeTheGameSceneOpens) {
    ctx_.paths().content = ContentFolder();
    ctx_.paths().persistentData = TempFolder();
    game::RegisterGameContent();
    ASSERT_TRUE(game::LoadGameContent(ContentFolder()));
    corelib::Async::Initialize();
    corelib::Loader::Initialize();
    ::services::AnalyticSystem::Initialize();
    ::services::NimbusSystem::Initialize();
    InstallSceneBuilder(world(), ContentFolder() / "scenes");
    world().LoadScene(0);
    frames(2);  // the scene is built at the end of the first, and starts in the second

    auto* holder = world().Find("LoadingCanvas/ViewLoading");
    ASSERT_NE(holder, nullptr);
    auto* view = holder->GetComponent<game::ViewLoading>();
    ASSERT_NE(view, nullptr);
    auto* percent = ctx_.Get<Assets>().FindAs<varasset::FloatAsset>("Game.LoadingPercent");
    ASSERT_NE(percent, nullptr);

    WeakRef<Image> bar = view->processBar();
    ASSERT_TRUE(bar);
    float lastFill = -1;
    int partial = 0;
    for (int i = 0; i < 1200 && bar; ++i) {
        EXPECT_FLOAT_EQ(bar->fillAmount, std::clamp(percent->Value(), 0.0f, 1.0f)) << "frame " << i;
        lastFill = bar->fillAmount;
        if (lastFill > 0 && lastFill < 1) ++partial;
        frame();
    }
    EXPECT_FALSE(bar) << "the game scene replaced the loading scene";
    EXPECT_EQ(lastFill, 1.0f) << "the bar was full when the game scene opened";
    EXPECT_GT(partial, 10) << "the bar filled step by step";
    EXPECT_EQ(world().sceneIndex(), 1);
    frame();  // the game scene's first frame brings the start-up's first game event
    EXPECT_TRUE(log_.Has(LogLevel::Info, "Game event: GE_Storyline"));
    for (auto& line : log_.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
