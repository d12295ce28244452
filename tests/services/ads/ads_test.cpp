// The advert controller over a scripted SDK: every SDK event gives its
// analytics events, flags and record counters; the interstitial is kept
// loaded on the one-second tick; rewarded callbacks hear true only for a
// video watched to the end.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/assets.h"
#include "engine/net/http.h"
#include "engine/services/recording.h"
#include "game/data/global_va.h"
#include "game/data/startup/game_content.h"
#include "game/progress/user_info.h"
#include "services/ads/ad_mediation_controller.h"
#include "services/ads/ad_system.h"
#include "services/analytics/analytic_system.h"
#include "support/game_test.h"
#include "varasset/vasset.h"

namespace {

using engine::LogLevel;
using engine::NetworkReachability;
using services::AdMediationController;
using services::AdSystem;
using Names = std::vector<std::string>;

class AdsTest : public testing_support::GameTest {
protected:
    AdsTest() {
        auto& s = ctx_.Get<engine::services::Services>();
        auto sdk = std::make_unique<engine::services::ScriptedAds>();
        auto tracker = std::make_unique<engine::services::RecordingTracker>();
        // The raw pointers are taken before the services become the owners; through them the tests
        // play the SDK's part and read what was tracked.
        sdk_ = sdk.get();
        tracker_ = tracker.get();
        s.SetAds(std::move(sdk));
        s.SetEngineAnalytics(std::move(tracker));
        s.SetAnalytics(std::make_unique<engine::services::RecordingAnalytics>());
        s.SetAttribution(std::make_unique<engine::services::RecordingTracker>());
        Setting<varasset::StringAsset>("Config.Ads.AppKeyAndroid", std::optional<std::string>("0a1b2c3d"));
        Setting<varasset::StringAsset>("Config.Ads.AppKeyIos", std::optional<std::string>("4e5f6a7b"));
        fill_ = &Setting<varasset::FloatAsset>("Config.Ads.Fill", 1.0f);
        loadDelay_ = &Setting<varasset::FloatAsset>("Config.Ads.LoadDelay", 2.0f);
        length_ = &Setting<varasset::FloatAsset>("Config.Ads.Length", 5.0f);
        closeAfter_ = &Setting<varasset::FloatAsset>("Config.Ads.CloseAfter", 2.0f);
        Setting<varasset::BoolAsset>("Config.Ads.LoadFails", false);
        Setting<varasset::BoolAsset>("Config.Ads.ShowFails", false);
        // Asks for network_ at each call, so a test can go offline or online at any moment by
        // setting the member.
        AdMediationController::SetReachability([this] { return network_; });
        // The registry knows the record from here on but is published only by Init() in Start.
        // user() reads the record directly and works either way.
        registry_._userInfo = &record_;
    }

    // Puts a settings asset under its name into the asset store, with the value written before it
    // is added. The store owns the asset; the returned reference lets a test change the value
    // later.
    template <class A, class V>
    A& Setting(const char* name, V value) {
        auto asset = std::make_unique<A>(name);
        asset->_value = value;
        A& ref = *asset;
        engine::Assets::Current().Add(std::move(asset));
        return ref;
    }

    // The facades up and the controller's first frame run; the registry
    // published unless told otherwise.
    void Start(bool registry = true) {
        if (registry) registry_.Init();
        services::AnalyticSystem::Initialize();
        AdSystem::Initialize();
        AdMediationController::Initialize();
        frame();
        // Drops the events of the start-up, so a test sees only those it causes itself.
        Events();
        log_.Clear();
    }

    // The analytics events since the last call.
    Names Events() {
        Names names;
        for (auto& e : tracker_->events) names.push_back(e.name);
        // Emptying the tracker makes each call return just the events since the one before, in
        // order. An expected list therefore also proves that nothing else was sent.
        tracker_->events.clear();
        return names;
    }

    // A loaded interstitial: requested on the first tick, answered.
    void LoadInterstitial() {
        // A little more than one second, so that the one-second tick is surely passed once.
        tick(1.05);
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Events(), Names{"fullads_request"});
        sdk_->LoadSucceeds();
        ASSERT_EQ(Events(), Names{"fullads_request_success"});
    }

    game::UserInfo& user() { return *record_.Value(); }

    engine::services::ScriptedAds* sdk_;
    engine::services::RecordingTracker* tracker_;
    varasset::FloatAsset* fill_;
    varasset::FloatAsset* loadDelay_;
    varasset::FloatAsset* length_;
    varasset::FloatAsset* closeAfter_;
    NetworkReachability network_ = NetworkReachability::ReachableViaLocalAreaNetwork;
    game::UserInfoRecordAsset record_{"UserInfo"};
    game::GlobalVA registry_{"GlobalVA"};
};

TEST_F(AdsTest, FirstFrameStartsTheSdkInOrderWithTheKeyFromTheSettings) {
    // The controller is added by hand instead of through Start, because its three switches have to
    // be set before the first frame, when the SDK is started.
    auto& controller = engine::CurrentWorld().CreateObject("ads").AddComponent<AdMediationController>();
    controller.validateIntegration = true;
    controller.shouldTrackNetworkState = true;
    controller.adapterDebug = true;
    frame();
    EXPECT_EQ(controller.adm_key(), "0a1b2c3d");
    EXPECT_EQ(controller.adm_key_ios, "4e5f6a7b");
    // The order is part of the check: callbacks, debug switches and the user id all come before
    // the first Init, and each of the three advert kinds gets an Init of its own.
    EXPECT_EQ(sdk_->calls,
              (Names{"SetClientSideCallbacks", "AdvertiserId", "ValidateIntegration",
                     "ShouldTrackNetworkState", "SetAdaptersDebug", "SetUserId", "Init", "Init", "Init"}));
    EXPECT_TRUE(sdk_->clientSideCallbacks);
    EXPECT_TRUE(sdk_->trackNetworkState);
    EXPECT_TRUE(sdk_->adaptersDebug);
    EXPECT_EQ(sdk_->userId, "ad-id-1");
    using Init = std::pair<std::string, std::string>;
    EXPECT_EQ(sdk_->inits,
              (std::vector<Init>{
                  {"0a1b2c3d", "rewardedvideo"}, {"0a1b2c3d", "interstitial"}, {"0a1b2c3d", "banner"}}));
    // Pausing the game tells the SDK.
    world().Pause(true);
    world().Pause(false);
    EXPECT_EQ(sdk_->pauses, (std::vector<bool>{true, false}));
}

TEST_F(AdsTest, TheIntegrationCheckRunsOnlyWhenAsked) {
    Start();
    // Start leaves validateIntegration at its default, so this checks that the default is off.
    EXPECT_EQ(std::count(sdk_->calls.begin(), sdk_->calls.end(), "ValidateIntegration"), 0);
}

TEST_F(AdsTest, InterstitialLoadedShownClickedClosedAndLoadedAgain) {
    Start();
    EXPECT_EQ(Events(), Names{});  // the first tick comes a second after the start
    ASSERT_NO_FATAL_FAILURE(LoadInterstitial());
    EXPECT_FALSE(AdMediationController::isRequestingAds());
    EXPECT_TRUE(AdSystem::inter_hasCache());
    EXPECT_EQ(sdk_->loads, 1);
    // Three more ticks pass here; a loaded interstitial must keep them from sending a request.
    tick(3);  // loaded: nothing more is asked
    EXPECT_EQ(sdk_->loads, 1);

    AdSystem::Inter_Show();
    EXPECT_EQ(Events(), (Names{"videoads_show_ready", "fullads_show_called"}));
    EXPECT_EQ(sdk_->interstitialShows, 1);
    // The counter goes up with the request to show, before the SDK has reported anything.
    EXPECT_EQ(user().nFullAdsShow, 1);
    sdk_->InterstitialShown();
    sdk_->events.interstitialClicked.Invoke();
    sdk_->InterstitialClosed();
    EXPECT_EQ(Events(), (Names{"fullads_show_success", "fullads_click", "fullads_finish"}));
    // Closing uses up the loaded advert and lowers the flag, which is what lets the next tick
    // request another one.
    EXPECT_FALSE(AdSystem::inter_hasCache());

    tick(1.05);
    EXPECT_EQ(Events(), Names{"fullads_request"});
    EXPECT_EQ(sdk_->loads, 2);
    // The second request has had no answer yet, so it still counts as running.
    EXPECT_TRUE(AdMediationController::isRequestingAds());
}

TEST_F(AdsTest, OneRequestAtATimeAndAFailedLoadIsAskedAgainOnTheNextTick) {
    Start();
    tick(1.05);
    // The request is unanswered, so these further ticks must not send a second one.
    tick(3);
    EXPECT_EQ(sdk_->loads, 1);
    EXPECT_EQ(Events(), Names{"fullads_request"});
    // The failure ends the running request without raising the cache flag, so the next tick is
    // free to ask again.
    sdk_->LoadFails();
    EXPECT_EQ(Events(), Names{"fullads_request_failed"});
    EXPECT_FALSE(AdMediationController::isRequestingAds());
    EXPECT_FALSE(AdSystem::inter_hasCache());
    tick(1);
    EXPECT_EQ(Events(), Names{"fullads_request"});
    EXPECT_EQ(sdk_->loads, 2);
}

TEST_F(AdsTest, InterstitialShowFailedAndNotReady) {
    Start();
    // Nothing is loaded yet: the call gives one event and neither reaches the SDK nor touches the
    // counter.
    AdSystem::Inter_Show();
    EXPECT_EQ(Events(), Names{"videoads_show_notready"});
    EXPECT_EQ(sdk_->interstitialShows, 0);
    EXPECT_EQ(user().nFullAdsShow, 0);

    ASSERT_NO_FATAL_FAILURE(LoadInterstitial());
    AdSystem::Inter_Show();
    sdk_->events.interstitialShowFailed.Invoke({520, "show failed"});
    EXPECT_EQ(Events(), (Names{"videoads_show_ready", "fullads_show_called", "fullads_show_failed"}));
    EXPECT_EQ(user().nFullAdsShow, 1);  // counted when asked, as shown
}

TEST_F(AdsTest, BeforeTheRegistryIsUpAnAdvertIsShownButNotCounted) {
    Start(/*registry=*/false);
    // Set on the SDK directly, without a report to the controller. The show still goes ahead, so
    // it depends on the SDK's own answer and not on the controller's cache flag.
    sdk_->interstitialReady = true;
    sdk_->rewardedAvailable = true;
    AdSystem::Inter_Show();
    AdSystem::RewardAd_Show([](bool) {});
    EXPECT_EQ(sdk_->interstitialShows, 1);
    EXPECT_EQ(sdk_->rewardedShows, 1);
    EXPECT_EQ(user().nFullAdsShow, 0);
    EXPECT_EQ(user().nVideoAdsShow, 0);
}

TEST_F(AdsTest, CountersStopAtTheTopOfTheirRange) {
    Start();
    // One more would overflow a signed int, which is undefined behaviour in C++, so the counter
    // has to stay where it is.
    user().nFullAdsShow = INT_MAX;
    sdk_->interstitialReady = true;
    AdSystem::Inter_Show();
    EXPECT_EQ(user().nFullAdsShow, INT_MAX);
}

TEST_F(AdsTest, OfflineNothingIsRequestedOnlineWithinASecond) {
    network_ = NetworkReachability::NotReachable;
    Start();
    tick(5);
    EXPECT_EQ(Events(), Names{});
    EXPECT_EQ(sdk_->loads, 0);
    // Nothing is restarted here: the tick goes on while offline, and the first one that finds a
    // network sends the request.
    network_ = NetworkReachability::ReachableViaCarrierDataNetwork;
    tick(1.05);
    EXPECT_EQ(Events(), Names{"fullads_request"});
}

TEST_F(AdsTest, ALoadedInterstitialIsAskedAgainAfter300SecondsAndReplacedWhenItExpired) {
    Start();
    ASSERT_NO_FATAL_FAILURE(LoadInterstitial());
    sdk_->interstitialReady = false;  // it expires without a word
    // 296 s is still short of the 300 s limit, so the flag stays up although the SDK no longer has
    // the advert.
    for (int i = 0; i < 296; ++i) frame(1.0);
    EXPECT_TRUE(AdSystem::inter_hasCache());
    EXPECT_EQ(Events(), Names{});
    // Now 302 s have passed. The SDK is asked again, the flag falls, and the replacement is
    // requested within these same few seconds.
    for (int i = 0; i < 6; ++i) frame(1.0);
    EXPECT_FALSE(AdSystem::inter_hasCache());
    EXPECT_EQ(Events(), Names{"fullads_request"});
    EXPECT_EQ(sdk_->loads, 2);
}

struct RewardCase {
    const char* name;
    bool watched;
    Names events;
    // A list rather than one value, so a callback called twice or not at all is noticed too.
    std::vector<bool> heard;
};

TEST_F(AdsTest, RewardedVideoWatchedOrClosedEarly) {
    const RewardCase cases[] = {
        {"watched", true, {"videoads_show_ready", "videoads_show", "videoads_rewardReceived"}, {true}},
        {"closed_early", false, {"videoads_show_ready", "videoads_show"}, {false}},
    };
    Start();
    sdk_->RewardedAvailable(true);
    EXPECT_TRUE(AdSystem::rewardAd_hasCache());
    int shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<bool> heard;
        AdSystem::RewardAd_Show([&heard](bool rewarded) { heard.push_back(rewarded); });
        EXPECT_TRUE(AdMediationController::isShowing());
        // The counter runs on across the cases: 1 after the first show, 2 after the second,
        // whether or not the video is watched to its end.
        EXPECT_EQ(user().nVideoAdsShow, ++shown);
        sdk_->RewardedShown();
        // The callback has to wait for the close; the start of the video alone says nothing about
        // the reward.
        EXPECT_TRUE(heard.empty());
        sdk_->RewardedClosed(c.watched);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(heard, c.heard);
        EXPECT_FALSE(AdMediationController::isShowing());
        // The reward flag must fall after each video. The watched case runs first, so a flag left
        // up would make the video closed early pay out as well.
        EXPECT_FALSE(AdMediationController::hasReceiveReward());
        EXPECT_FALSE(AdMediationController::hasPendingReward());
        sdk_->RewardedClosed(true);  // a stray close finds no callback
        EXPECT_EQ(heard, c.heard);
        // Throws away what the stray close has tracked, so the next case starts with an empty
        // list.
        Events();
    }
}

TEST_F(AdsTest, OnlyTheLastOfTwoRewardedCallbacksIsCalled) {
    Start();
    sdk_->RewardedAvailable(true);
    std::vector<std::string> heard;
    AdSystem::RewardAd_Show([&heard](bool) { heard.push_back("first"); });
    // Takes the place of the first callback, which is dropped without being called, not even with
    // false.
    AdSystem::RewardAd_Show([&heard](bool r) { heard.push_back(r ? "second:true" : "second:false"); });
    sdk_->RewardedClosed(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"second:true"}));
}

TEST_F(AdsTest, RewardedNotReadyWarnsAndKeepsTheCallbackPending) {
    Start();
    int calls = 0;
    AdSystem::RewardAd_Show([&calls](bool) { ++calls; });
    // Two events, not three: the second name is a single string with a space in it.
    EXPECT_EQ(Events(), (Names{"videoads_show_notready", "videoads_show videoads_show_failed"}));
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Reward Ad not ready!"));
    EXPECT_EQ(sdk_->rewardedShows, 0);
    EXPECT_EQ(user().nVideoAdsShow, 0);
    EXPECT_EQ(calls, 0);
    // The callback is neither called nor dropped, so it stays registered until a rewarded video
    // closes or another show replaces it.
    EXPECT_TRUE(AdMediationController::hasPendingReward());
    // Its flag is only ever raised by an "available" report.
    sdk_->RewardedAvailable(false);
    EXPECT_FALSE(AdSystem::rewardAd_hasCache());
    sdk_->RewardedAvailable(true);
    // Reporting "not available" after "available" does not lower the flag, so a raised flag does
    // not prove that a video is ready.
    sdk_->RewardedAvailable(false);
    EXPECT_TRUE(AdSystem::rewardAd_hasCache());
}

TEST_F(AdsTest, RewardedShowFailedThenClickedAndClosed) {
    Start();
    sdk_->RewardedAvailable(true);
    std::vector<bool> heard;
    AdSystem::RewardAd_Show([&heard](bool r) { heard.push_back(r); });
    Events();
    // The reward arrives before the failure. The failure must take it back, or the close at the
    // end would report true.
    sdk_->events.rewardedReceived.Invoke({});
    sdk_->events.rewardedShowFailed.Invoke({520, "show failed"});
    EXPECT_FALSE(AdMediationController::hasReceiveReward());
    EXPECT_TRUE(heard.empty());  // no close, no callback
    sdk_->events.rewardedClicked.Invoke({});
    EXPECT_EQ(Events(),
              (Names{"videoads_rewardReceived", "videoads_show videoads_show_failed", "videoads_click"}));
    sdk_->events.rewardedClosed.Invoke();
    // The callback outlives the failed show and is called by the later close, with false as the
    // reward was withdrawn.
    EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(AdsTest, AThrowingCallbackIsLoggedAndTheAdvertsGoOn) {
    Start();
    sdk_->RewardedAvailable(true);
    AdSystem::RewardAd_Show([](bool) { throw std::runtime_error("boom"); });
    sdk_->RewardedClosed(true);
    EXPECT_TRUE(log_.Has(LogLevel::Error, "The rewarded advert's callback failed: boom"));
    // The flags are cleared even though the callback threw. Otherwise the adverts would count as
    // showing from then on, and the next video would start with a reward.
    EXPECT_FALSE(AdMediationController::hasReceiveReward());
    EXPECT_FALSE(AdMediationController::isShowing());

    // A listener of the game's own that throws does not keep the event from the controller.
    sdk_->events.interstitialReady.AddListener([] { throw std::runtime_error("bang"); });
    tick(1.05);
    sdk_->LoadSucceeds();
    EXPECT_TRUE(log_.Has(LogLevel::Error, "An advert listener failed: bang"));
    // The controller still gets the event after the other listener has thrown, so the flag goes up
    // as usual.
    EXPECT_TRUE(AdSystem::inter_hasCache());

    // After both exceptions an ordinary rewarded video must still work from show to callback.
    std::vector<bool> heard;
    AdSystem::RewardAd_Show([&heard](bool r) { heard.push_back(r); });
    sdk_->RewardedClosed(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(AdsTest, ASecondFacadeOrControllerRemovesItself) {
    Start();
    auto& extra = engine::CurrentWorld().CreateObject("extra");
    extra.AddComponent<AdSystem>();
    extra.AddComponent<AdMediationController>();
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Multiple AdSystem found!!!"));
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Multiple AdMediationController found!!!"));
    // The warnings come as soon as the components are added; their removal is checked only after a
    // frame has run.
    frame();
    EXPECT_EQ(extra.GetComponent<AdSystem>(), nullptr);
    EXPECT_EQ(extra.GetComponent<AdMediationController>(), nullptr);
    EXPECT_NE(AdSystem::Current(), nullptr);
    EXPECT_EQ(AdMediationController::Current()->gameObject().name(), "~AdMediationController");
    // The newcomer neither started the SDK again nor listens.
    EXPECT_EQ(sdk_->inits.size(), 3u);
    sdk_->interstitialReady = true;
    AdSystem::Inter_Show();
    EXPECT_EQ(Events(), (Names{"videoads_show_ready", "fullads_show_called"}));
}

TEST_F(AdsTest, ADisabledControllerHearsNothingAndRequestsNothing) {
    Start();
    AdMediationController::Current()->SetEnabled(false);
    tick(3);
    // A load reported while the controller is disabled is lost: it gives no event and does not
    // raise the flag.
    sdk_->LoadSucceeds();
    EXPECT_EQ(Events(), Names{});
    EXPECT_FALSE(AdSystem::inter_hasCache());
    AdMediationController::Current()->SetEnabled(true);
    // Enabling makes the controller listen again. The report is accepted although no request of
    // its own came before it.
    sdk_->LoadSucceeds();
    EXPECT_EQ(Events(), Names{"fullads_request_success"});
}

struct SettingCase {
    const char* name;
    float fill, loadDelay, length, closeAfter;
    // What is left after clamping. Only the four numbers are compared below; the two flags at the
    // end are not.
    engine::services::AdSimulation expected;
    std::vector<std::string> warnings;
};

TEST_F(AdsTest, OutOfRangeSettingsAreClampedWithAWarning) {
    // Values beyond a limit move to the nearer one: a fill of 1.5 becomes 1, a delay of -1 becomes
    // 0 and 1e9 seconds become 120. NaN has no nearer limit and is expected to become 0.
    const SettingCase cases[] = {
        {"in_range", 0.5f, 0, 3, 1, {0.5, 0, 3, 1, false, false}, {}},
        {"fill_above_1",
         1.5f,
         2,
         5,
         2,
         {1, 2, 5, 2, false, false},
         {"Advert setting Config.Ads.Fill = 1.5 is outside 0 to 1; set to 1"}},
        {"negative_length_and_delay",
         1,
         -1,
         -3,
         2,
         {1, 0, 0, 2, false, false},
         {"Advert setting Config.Ads.LoadDelay = -1 is outside 0 to 60; set to 0",
          "Advert setting Config.Ads.Length = -3 is outside 0 to 120; set to 0"}},
        {"not_a_number",
         NAN,
         2,
         5,
         1e9f,
         {0, 2, 5, 120, false, false},
         {"Advert setting Config.Ads.Fill = nan is outside 0 to 1; set to 0",
          "Advert setting Config.Ads.CloseAfter = 1000000000 is outside 0 to 120; set to 120"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings were added to the store by the fixture; changing them in place is enough,
        // since ReadAdSimulation reads them anew at each call.
        fill_->_value = c.fill;
        loadDelay_->_value = c.loadDelay;
        length_->_value = c.length;
        closeAfter_->_value = c.closeAfter;
        log_.Clear();
        auto s = services::ReadAdSimulation();
        EXPECT_EQ(s.fill, c.expected.fill);
        EXPECT_EQ(s.loadDelay, c.expected.loadDelay);
        EXPECT_EQ(s.length, c.expected.length);
        EXPECT_EQ(s.closeAfter, c.expected.closeAfter);
        // Compares the whole list, so an in-range value that warns fails the test just as a
        // missing warning does.
        EXPECT_EQ(log_.Texts(LogLevel::Warning), c.warnings);
    }
    // The controller hands them to the platform services before the SDK starts.
    Start();
    // The assets still hold the last case, whose CloseAfter of 1e9 must reach the services already
    // clamped to 120.
    EXPECT_EQ(ctx_.Get<engine::services::Services>().adSimulation.closeAfter, 120);
}

// The shipped settings: in range, with keys of the right form.
class ShippedAdSettingsTest : public testing_support::GameTest {};

TEST_F(ShippedAdSettingsTest, ReadWithoutAWarning) {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    // Without the variable the test fails instead of being skipped, and it stops here because a
    // null pointer cannot be made into a path.
    ASSERT_NE(source, nullptr);
    ctx_.paths().persistentData = TempFolder();
    game::RegisterGameContent();
    ASSERT_TRUE(game::LoadGameContent(std::filesystem::path(source) / "content"));
    // Loading the content may log warnings of its own; from here on only those about the adverts
    // count.
    log_.Clear();
    services::ReadAdSimulation();
    // No frame is run in this test, so the keys checked below must already be read when the
    // component is added.
    auto& controller = engine::CurrentWorld().CreateObject("ads").AddComponent<AdMediationController>();
    // The text after << is evaluated only when the check fails. There is a warning then, so
    // front() has a line to return.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0) << log_.Lines().front().text;
    for (const std::string& key : {controller.adm_key_android, controller.adm_key_ios}) {
        // A key must be exactly eight characters long and, by the next check, made of hexadecimal
        // digits in either case.
        EXPECT_EQ(key.size(), 8u) << key;
        EXPECT_EQ(key.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos) << key;
    }
}

}  // namespace
