// The desktop advert network: loads answer after their delay as the
// simulation says; a shown advert is a panel over the game that takes every
// tap, shows its close button after a while and closes itself at its end.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/render/input.h"
#include "engine/services/desktop.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "support/game_test.h"

namespace {

using engine::LogLevel;
using engine::services::AdError;
using engine::services::AdSimulation;
using engine::services::DesktopAds;
using Names = std::vector<std::string>;

// Eight hexadecimal characters, the form that Init accepts.
constexpr const char* kKey = "0a1b2c3d";
// Screen points (y up) of the panel's parts.
constexpr glm::vec2 kClose{460, 880};
constexpr glm::vec2 kAdvert{270, 496};
// The one spot here whose tap counts as a click on the advert. The game's button stretches under
// it too.
constexpr glm::vec2 kLearnMore{270, 344};

// Writes what the network announces into one list of short names, so a test compares both the
// events and their order.
class DesktopAdsTest : public testing_support::GameTest {
protected:
    // The member initialiser has already built ads_, so Hear() has a network to listen to.
    DesktopAdsTest() {
        engine::Input::Current();
        sim() = AdSimulation{};
        Hear();
    }

    // The live settings and not a copy: a change in mid-test, such as showFails, decides the next
    // show.
    AdSimulation& sim() { return ctx_.Get<engine::services::Services>().adSimulation; }

    // A game button over the whole screen under the advert, right where its
    // close button will be; the count of its clicks.
    int& GameButtonUnderTheAdvert() {
        auto& game = world().CreateObject("game");
        game.AddComponent<engine::Canvas>();
        game.AddComponent<engine::GraphicRaycaster>();
        auto& under = world().CreateObject("under", &game);
        under.AddComponent<engine::RectTransform>().Stretch();
        under.AddComponent<engine::Image>();
        under.AddComponent<engine::Button>().onClick.AddListener([this] { ++gameClicks_; });
        // A reference, so a test sees later clicks and can set the count back between cases.
        return gameClicks_;
    }

    // Rewarded events carry an "r." prefix and failures their code, as in "loadFailed:509". The
    // listeners belong to the present ads_, so this must run again when ads_ is replaced.
    void Hear() {
        auto& e = ads_->events;
        // n is captured by value, as the listener runs after this helper's parameter is gone.
        auto name = [this](std::string n) { return [this, n] { heard_.push_back(n); }; };
        auto error = [this](std::string n) {
            return [this, n](const AdError& err) { heard_.push_back(n + ":" + std::to_string(err.code)); };
        };
        e.interstitialReady.AddListener(name("ready"));
        e.interstitialLoadFailed.AddListener(error("loadFailed"));
        e.interstitialOpened.AddListener(name("opened"));
        e.interstitialShowSucceeded.AddListener(name("showSucceeded"));
        e.interstitialShowFailed.AddListener(error("showFailed"));
        e.interstitialClicked.AddListener(name("clicked"));
        e.interstitialClosed.AddListener(name("closed"));
        e.rewardedOpened.AddListener(name("r.opened"));
        e.rewardedClosed.AddListener(name("r.closed"));
        e.rewardedAvailabilityChanged.AddListener(
            [this](bool a) { heard_.push_back(a ? "r.available" : "r.unavailable"); });
        e.rewardedStarted.AddListener(name("r.started"));
        e.rewardedEnded.AddListener(name("r.ended"));
        e.rewardedReceived.AddListener([this](const engine::services::AdPlacement& p) {
            heard_.push_back("r.rewarded:" + p.rewardName);
        });
        e.rewardedShowFailed.AddListener(error("r.showFailed"));
        e.rewardedClicked.AddListener(
            [this](const engine::services::AdPlacement&) { heard_.push_back("r.clicked"); });
    }

    // Hands over the list and leaves it empty, so each expectation covers only what came since the
    // last call. Dropping the result forgets events that do not matter.
    Names Heard() { return std::exchange(heard_, {}); }

    // Starting the rewarded unit also begins a load, so "r.available" comes one load delay later
    // without being asked for.
    void InitUnits() {
        for (const char* unit : {"rewardedvideo", "interstitial", "banner"}) ads_->Init(kKey, unit);
    }
    // An interstitial loaded, the events it took forgotten.
    void LoadedInterstitial() {
        // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        // The tick may also bring the rewarded video's answer, which the last line drops.
        ads_->LoadInterstitial();
        tick(sim().loadDelay + 0.05);
        ASSERT_TRUE(ads_->IsInterstitialReady());
        Heard();
    }
    // The frame lets the click be handled before this returns, so each tap also moves the advert
    // on by a frame.
    void Tap(glm::vec2 at) {
        engine::Input::Current().InjectClick(at);
        frame();
    }
    engine::SceneObject* Panel() { return world().Find("~Advert"); }
    // Finds the button while it is hidden too, so tests ask activeSelf() whether it shows.
    engine::SceneObject* CloseButton() { return world().Find("~Advert/panel/close"); }

    std::unique_ptr<DesktopAds> ads_ = std::make_unique<DesktopAds>();
    Names heard_;
    int gameClicks_ = 0;
};

struct LoadCase {
    const char* name;
    std::function<void(AdSimulation&)> set;
    bool initialised;
    Names loads;
};

TEST_F(DesktopAdsTest, LoadsAnswerAsTheSimulationSays) {
    // A fill of 0.5 is not left to chance: every second load is filled, beginning with a failure.
    // The codes tell the causes apart: 509 for no fill, 510 for a failing load, 508 for a unit not
    // initialised.
    const LoadCase cases[] = {
        {"filled", [](AdSimulation&) {}, true, {"ready", "ready", "ready", "ready"}},
        {"half_filled",
         [](AdSimulation& s) { s.fill = 0.5; },
         true,
         {"loadFailed:509", "ready", "loadFailed:509", "ready"}},
        {"never_filled",
         [](AdSimulation& s) { s.fill = 0; },
         true,
         {"loadFailed:509", "loadFailed:509", "loadFailed:509", "loadFailed:509"}},
        {"failing",
         [](AdSimulation& s) { s.loadFails = true; },
         true,
         {"loadFailed:510", "loadFailed:510", "loadFailed:510", "loadFailed:510"}},
        {"not_initialised",
         [](AdSimulation&) {},
         false,
         {"loadFailed:508", "loadFailed:508", "loadFailed:508", "loadFailed:508"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ads_ = std::make_unique<DesktopAds>();
        Hear();
        // Back to the defaults before c.set, or "failing" would keep the fill of 0 from the case
        // before it.
        sim() = AdSimulation{};
        sim().loadDelay = 0.5;
        c.set(sim());
        // Only this unit is started: a rewarded one would add events of its own and break the
        // count of one answer per load.
        if (c.initialised) ads_->Init(kKey, "interstitial");
        Names loads;
        for (int i = 0; i < 4; ++i) {
            ads_->LoadInterstitial();
            tick(0.55);
            Names heard = Heard();
            ASSERT_EQ(heard.size(), 1u);
            loads.push_back(heard.front());
            // The loaded advert is used up here, or the next load would be answered as already
            // loaded and show nothing of the simulation.
            if (ads_->IsInterstitialReady()) {
                ads_->ShowInterstitial();
                ads_->Close();
                Heard();
            }
        }
        EXPECT_EQ(loads, c.loads);
        frame();  // the panels go
    }
}

TEST_F(DesktopAdsTest, ALoadAnswersFromTheFrameAfterItsDelay) {
    InitUnits();
    Heard();
    tick(1.9);
    ads_->LoadInterstitial();
    // By the end of this tick the rewarded video has waited 3.8 s and the interstitial 1.9 s,
    // still short of its delay. The next 0.2 s take it to 2.1 s.
    tick(1.9);
    EXPECT_EQ(Heard(), Names{"r.available"});  // the rewarded video asked at its unit's start
    tick(0.2);
    EXPECT_EQ(Heard(), Names{"ready"});
    // Asked again while loaded: answered from the next frame, not inside the call.
    ads_->LoadInterstitial();
    EXPECT_EQ(Heard(), Names{});
    frame();
    EXPECT_EQ(Heard(), Names{"ready"});
}

TEST_F(DesktopAdsTest, AnInterstitialRunsItsLengthWithItsCloseButtonFromAFewSecondsOn) {
    InitUnits();
    ASSERT_NO_FATAL_FAILURE(LoadedInterstitial());
    ads_->ShowInterstitial();
    EXPECT_EQ(Heard(), (Names{"opened", "showSucceeded"}));
    // Showing uses the advert up at once, not when it closes.
    EXPECT_FALSE(ads_->IsInterstitialReady());
    ASSERT_NE(Panel(), nullptr);
    EXPECT_FALSE(CloseButton()->activeSelf());
    // Halfway through the 5 s, the bar stands at 0.5 and the 2.5 s left are shown rounded up as 3.
    tick(2.5);
    EXPECT_TRUE(CloseButton()->activeSelf());
    auto* bar = world().Find("~Advert/panel/progress/bar")->GetComponent<engine::Image>();
    EXPECT_NEAR(bar->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(world().Find("~Advert/panel/countdown")->GetComponent<engine::Text>()->text,
              "Advert ends in 3 s");
    tick(2.55);
    EXPECT_EQ(Heard(), Names{"closed"});
    EXPECT_EQ(Panel(), nullptr);
    EXPECT_FALSE(ads_->showing());
}

TEST_F(DesktopAdsTest, ARewardedVideoWatchedToTheEndGrantsItsRewardThenClosesAndLoadsAgain) {
    InitUnits();
    tick(2.05);
    EXPECT_EQ(Heard(), Names{"r.available"});
    ads_->ShowRewardedVideo();
    EXPECT_EQ(Heard(), (Names{"r.unavailable", "r.opened", "r.started"}));
    EXPECT_EQ(world().Find("~Advert/panel/countdown")->GetComponent<engine::Text>()->text, "Reward in 5 s");
    tick(5.05);
    // The reward comes before the close, so a listener to the close can already know whether it
    // was earned.
    EXPECT_EQ(Heard(), (Names{"r.ended", "r.rewarded:Reward", "r.closed"}));
    EXPECT_FALSE(ads_->IsRewardedVideoAvailable());
    // No load is asked for: the unit fetches its next video by itself.
    tick(2.05);
    EXPECT_EQ(Heard(), Names{"r.available"});
}

TEST_F(DesktopAdsTest, TheCloseButtonClosesEarlyWithoutARewardAndThePanelTakesEveryTap) {
    int& gameClicks = GameButtonUnderTheAdvert();

    InitUnits();
    tick(2.05);
    ads_->ShowRewardedVideo();
    Heard();
    Tap(kClose);  // not there yet: the dimmed layer takes it
    EXPECT_TRUE(ads_->showing());
    // Long enough for the close button to appear, but short of the 5 s at which the reward would
    // be granted.
    tick(2);
    Tap(kLearnMore);
    EXPECT_EQ(Heard(), Names{"r.clicked"});
    Tap(kClose);
    // Neither "r.ended" nor "r.rewarded" comes first, so closing early earns nothing.
    EXPECT_EQ(Heard(), Names{"r.closed"});
    EXPECT_FALSE(ads_->showing());
    EXPECT_EQ(gameClicks, 0);
    tick(DesktopAds::kTapGuardSeconds);
    Tap(kClose);  // the advert gone, the game hears taps again
    EXPECT_EQ(gameClicks, 1);
}

// The close button sits over the game's own buttons: a tap aimed at the
// advert just as it ends by itself, or a second tap on its close button,
// lands on nothing; the game hears taps again a moment later.
TEST_F(DesktopAdsTest, ATapMeantForTheAdvertNeverReachesTheGameUnderIt) {
    int& gameClicks = GameButtonUnderTheAdvert();
    InitUnits();
    const struct {
        const char* name;
        std::function<void()> close;
    } cases[] = {
        {"it ends by itself", [&] { tick(sim().length + 0.02); }},
        {"its close button, tapped twice",
         [&] {
             tick(sim().closeAfter + 0.1);
             Tap(kClose);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(LoadedInterstitial());
        ads_->ShowInterstitial();
        c.close();
        ASSERT_FALSE(ads_->showing());
        EXPECT_EQ(Panel(), nullptr) << "the advert is gone from the screen";
        // In the second case this is the second tap on the close button; in the first it is aimed
        // at a button that has just gone.
        Tap(kClose);
        // Still within the guard: the 0.1 s left out has to cover the frames that the taps take.
        tick(DesktopAds::kTapGuardSeconds - 0.1);
        Tap(kLearnMore);
        EXPECT_EQ(gameClicks, 0) << "taps right after the advert are not the game's";
        tick(0.1);
        Tap(kClose);
        EXPECT_EQ(gameClicks, 1) << "then the game hears them again";
        gameClicks = 0;
    }
}

TEST_F(DesktopAdsTest, ShowsThatCannotHappenFail) {
    InitUnits();
    // The units are started but no time has passed, so nothing is loaded and both kinds answer
    // 509.
    ads_->ShowInterstitial();
    EXPECT_EQ(Heard(), Names{"showFailed:509"});
    ads_->ShowRewardedVideo();
    EXPECT_EQ(Heard(), Names{"r.showFailed:509"});
    // Its tick also makes the rewarded video available, so the later refusal comes from the advert
    // on screen (526) and not from an empty unit (509).
    ASSERT_NO_FATAL_FAILURE(LoadedInterstitial());
    sim().showFails = true;
    ads_->ShowInterstitial();
    EXPECT_EQ(Heard(), Names{"showFailed:520"});
    EXPECT_TRUE(ads_->IsInterstitialReady());  // it may still be shown later
    sim().showFails = false;
    ads_->ShowInterstitial();
    tick(0.5);
    EXPECT_TRUE(ads_->IsRewardedVideoAvailable());
    Heard();
    ads_->ShowRewardedVideo();  // one advert at a time
    EXPECT_EQ(Heard(), Names{"r.showFailed:526"});
    // The refused show leaves the interstitial up with its button working.
    Tap(kLearnMore);
    EXPECT_EQ(Heard(), Names{"clicked"});
}

// A player tapping the advert's picture, its title or around it has not
// clicked it: only its "LEARN MORE" button is a click, one per tap.
TEST_F(DesktopAdsTest, OnlyTheLearnMoreButtonIsAClick) {
    InitUnits();
    ASSERT_NO_FATAL_FAILURE(LoadedInterstitial());
    ads_->ShowInterstitial();
    Heard();
    // Two points bound the button: 40 above its centre and 150 to its left must both miss.
    const struct {
        const char* where;
        glm::vec2 at;
    } elsewhere[] = {
        {"the picture", kAdvert},
        {"the headline", {270, 456}},
        {"just above the button", {270, 384}},
        {"beside the button", {120, 344}},
        {"the title", {270, 832}},
        {"the countdown", {270, 200}},
        {"the dimmed edge", {8, 480}},
    };
    for (auto& tap : elsewhere) {
        Tap(tap.at);
        EXPECT_EQ(Heard(), Names{}) << tap.where;
    }
    Tap(kLearnMore);
    EXPECT_EQ(Heard(), Names{"clicked"});
    EXPECT_TRUE(ads_->showing()) << "a click leaves the advert up";
    engine::SceneObject* label = world().Find("~Advert/panel/creative/more/label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Text>()->text, "LEARN MORE");
}

TEST_F(DesktopAdsTest, ABadKeyLeavesItsUnitOff) {
    ads_->Init("not-a-key", "interstitial");
    EXPECT_TRUE(
        log_.Has(LogLevel::Warning,
                 "Ads: the application key \"not-a-key\" is not 8 hexadecimal characters; the interstitial "
                 "unit stays off"));
    // A unit that stayed off still answers a load, with the same 508 as one never initialised.
    ads_->LoadInterstitial();
    tick(2.05);
    EXPECT_EQ(Heard(), Names{"loadFailed:508"});
}

TEST_F(DesktopAdsTest, AnAdvertOfNoLengthClosesOnTheNextFrame) {
    sim().length = 0;
    InitUnits();
    tick(2.05);
    Heard();
    ads_->ShowRewardedVideo();
    // One frame brings the end, the reward and the close, in the same order as a video of full
    // length.
    frame();
    EXPECT_EQ(Heard(),
              (Names{"r.unavailable", "r.opened", "r.started", "r.ended", "r.rewarded:Reward", "r.closed"}));
}

TEST_F(DesktopAdsTest, AThrowingListenerIsLoggedAndTheAdvertStillCloses) {
    // This throws while the advert is closing; the exception must neither escape the tick nor
    // leave the panel up.
    ads_->events.rewardedClosed.AddListener([] { throw std::runtime_error("boom"); });
    InitUnits();
    tick(2.05);
    ads_->ShowRewardedVideo();
    tick(5.05);
    EXPECT_TRUE(log_.Has(LogLevel::Error, "An advert listener failed: boom"));
    EXPECT_FALSE(ads_->showing());
    frame();
    EXPECT_EQ(Panel(), nullptr);
}

}  // namespace
