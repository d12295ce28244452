// The rating prompt on the shipped template: built on its first show with
// five stars lit, a star lights that many, "later" and close hide it and then
// return to the main base, and "rate" opens the store page only at an
// https:// address (the authored one or a remote setting's), marks the
// prompt done in the record and returns at once.
#include "game/screens/view_ratting.h"

#include <gtest/gtest.h>

#include "corelib/visual_state.h"
#include "engine/anim/animator.h"
#include "engine/services/recording.h"
#include "engine/services/services.h"
#include "tests/game/screens/popup_fixture.h"
#include "varasset/config_asset.h"
#include "varasset/vasset.h"
#include "varasset/vevent.h"

namespace {

using engine::LogLevel;

// Opening an address is redirected to a recorder, so a test can read which addresses were asked
// for and no browser starts. The prompt gets the show event and the address asset from here; the
// event is a member, so the world has to be cleared before it is destroyed.
class ViewRattingTest : public testing_support::PopupTest {
protected:
    ~ViewRattingTest() override { world().Clear(); }  // before the events below go
    ViewRattingTest() {
        auto opener = std::make_unique<engine::services::RecordingUrlOpener>();
        // The list's address is taken before the opener is handed over. Moving the unique_ptr
        // passes on ownership but leaves the object where it is, so the pointer holds while that
        // opener stays installed.
        opened = &opener->opened;
        engine::services::Current().SetUrlOpener(std::move(opener));
        // The lookup can come back null, so a test that reads or writes the address through this
        // pointer asserts it first.
        storeUrl = engine::Assets::Current().FindAs<varasset::StringAsset>("Config.Store.Url");
    }
    game::ViewRatting& Build() {
        return Screen<game::ViewRatting>("Ratting", [this](game::ViewRatting& v) {
            v.showViewRatting = &show;
            v.storeUrl = storeUrl;
        });
    }
    varasset::VEvent show;
    varasset::StringAsset* storeUrl = nullptr;
    std::vector<std::string>* opened = nullptr;
};

TEST_F(ViewRattingTest, OnlyAnHttpsAddressIsAStorePage) {
    struct Case {
        const char* url;
        bool store;
    } cases[] = {
        {"", false},
        {"http://stickduel.example/store", false},
        {"https://stickduel.example/store", true},
        {"HTTPS://stickduel.example/store", true},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://stickduel.example/a b", false},
        {"https://stickduel.example/\n--flag", false},
        {"market://details?id=stickduel", false},
        {" https://stickduel.example", false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::IsStoreAddress(c.url), c.store) << '"' << c.url << '"';
}

TEST_F(ViewRattingTest, RateOpensOnlyHttpsAddressesAndAlwaysMarksThePromptDone) {
    ASSERT_TRUE(loaded_);
    ASSERT_NE(storeUrl, nullptr);
    // An asset without a value reads as the empty address, which the table above refuses.
    EXPECT_TRUE(game::IsStoreAddress(storeUrl->Value().value_or(""))) << "the authored address";
    auto& prompt = Build();
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"", false},
                 {"http://stickduel.example/store", false},
                 {"javascript:alert(1)", false},
                 {"https://stickduel.example/store", true}};
    // One prompt serves all the cases, so whatever the last round left behind is reset first: a
    // flag still true or an old "GE_Mainbase" would let a later round pass by itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        opened->clear();
        sent.clear();
        log_.Clear();
        info().isShowedRatting = false;
        storeUrl->Value(std::string(c.url));
        Open("GE_Ratting", show);
        Tap(prompt.rateBtn());
        EXPECT_EQ(*opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        // A refused address costs exactly one warning, and the prompt is marked done all the same.
        EXPECT_EQ(Warnings(), c.opens ? 0 : 1);
        EXPECT_TRUE(info().isShowedRatting);
        EXPECT_EQ(Sent("GE_Mainbase"), 1) << "at once, no hide animation";
        // The record is written by a deferred save, so a frame has to pass before the saved text
        // is read.
        frame();
        EXPECT_NE(Saved().find(R"("isShowedRatting":true)"), std::string::npos);
    }
}

// Remote settings name the asset in lower case with '_' for '.'.
TEST_F(ViewRattingTest, ARemoteSettingReplacesTheAddress) {
    ASSERT_TRUE(loaded_);
    auto* settings = engine::Assets::Current().FindAs<varasset::ConfigAsset>("GlobalConfig");
    ASSERT_NE(settings, nullptr);
    auto& prompt = Build();
    // The second address shows that a remote value goes through the same check as the authored
    // one: it replaces the setting but opens nothing.
    for (std::string url : {"https://stickduel.example/elsewhere", "http://stickduel.example/plain"}) {
        opened->clear();
        EXPECT_TRUE(settings->FromDictionary(std::map<std::string, std::string>{{"config_store_url", url}}));
        Open("GE_Ratting", show);
        Tap(prompt.rateBtn());
        EXPECT_EQ(opened->size(), game::IsStoreAddress(url) ? 1u : 0u) << url;
    }
}

TEST_F(ViewRattingTest, StarsLightAndLaterOrCloseHideBeforeReturning) {
    ASSERT_TRUE(loaded_);
    auto& prompt = Build();
    EXPECT_EQ(prompt.view(), nullptr) << "built on its first show";
    Open("GE_Ratting", show);
    ASSERT_NE(prompt.view(), nullptr);
    ASSERT_EQ(prompt.lstStarBtn().size(), 5u);
    EXPECT_EQ(prompt.vsStar()->state(), 5);
    EXPECT_TRUE(prompt.animator()->IsInState("Ratting Show"));
    tick(0.3);
    // The state is the star's index plus one: index 2 lights three stars, index 0 lights one.
    Tap(prompt.lstStarBtn()[2].get());
    EXPECT_EQ(prompt.vsStar()->state(), 3);
    Tap(prompt.lstStarBtn()[0].get());
    EXPECT_EQ(prompt.vsStar()->state(), 1);

    // The first round begins with one star lit from the taps above, so finding five again proves
    // that the show resets them.
    for (bool later : {true, false}) {
        SCOPED_TRACE(later ? "later" : "close");
        sent.clear();
        Open("GE_Ratting", show);
        EXPECT_EQ(prompt.vsStar()->state(), 5) << "every show starts at five";
        tick(0.3);
        Tap(later ? prompt.laterBtn() : prompt.closeBtn());
        EXPECT_TRUE(prompt.animator()->IsInState("Ratting Hide"));
        EXPECT_EQ(Sent("GE_Mainbase"), 0);
        tick(0.25);
        EXPECT_EQ(Sent("GE_Mainbase"), 1);
    }
    Open("GE_Ratting", show);
    tick(0.3);
    Escape();
    EXPECT_TRUE(prompt.animator()->IsInState("Ratting Hide")) << "Escape closes it as the button does";
    tick(0.25);
    // The list was last cleared at the start of the "close" round, which added one event; Escape
    // adds the second.
    EXPECT_EQ(Sent("GE_Mainbase"), 2);
    EXPECT_FALSE(info().isShowedRatting) << "only rating marks it done";
    EXPECT_TRUE(opened->empty());
}

TEST_F(ViewRattingTest, ADisabledPromptHearsNoClicksAndWiresAgainWhenEnabled) {
    ASSERT_TRUE(loaded_);
    auto& prompt = Build();
    Open("GE_Ratting", show);
    tick(0.3);
    prompt.SetEnabled(false);
    // The click event is invoked directly, so an unchanged state means that no listener of the
    // prompt was attached.
    prompt.lstStarBtn()[1].get()->onClick.Invoke();
    EXPECT_EQ(prompt.vsStar()->state(), 5);
    Open("GE_Ratting", show);  // not heard while disabled
    prompt.SetEnabled(true);
    // Five was still lit until here. Index 1 lighting two stars shows that enabling attached the
    // listeners again.
    Tap(prompt.lstStarBtn()[1].get());
    EXPECT_EQ(prompt.vsStar()->state(), 2);
}

}  // namespace
