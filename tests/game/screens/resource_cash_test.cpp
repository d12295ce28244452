// The money counter on the shipped "Panel - Money": it is built once into a
// screen's holder, counts to each new amount in a quarter second (and to the
// exact last one when changes overlap), labels the idle income with the
// boost, sparkles once per idle cycle, stops listening while disabled, and
// its texts fit at 0 and at the int maximum.
#include "game/screens/resource_cash.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "game/progress/game_utilities.h"
#include "game/screens/ui_particle_burst.h"
#include "tests/game/screens/money_fixture.h"

namespace {

using engine::LogLevel;
using game::ResourceCash;

class ResourceCashTest : public testing_support::MoneyTest {
protected:
    // The counter attached to a fresh screen and bound as the screens bind it.
    ResourceCash& Bound(varasset::VEvent* onUpgrade = nullptr) {
        screen_ = &MakeScreen();
        ResourceCash* cash = ResourceCash::AttachTo(*screen_);
        if (!cash) throw std::runtime_error("no counter");
        cash->MatchingParameter(cash->module(), &dirty(), &x2(), onUpgrade);
        return *cash;
    }
    static std::string Text(const ResourceCash& c) { return c.cashTxt ? c.cashTxt->text : "<none>"; }

    corelib::PrefabModule* screen_ = nullptr;
};

TEST_F(ResourceCashTest, AttachingBuildsThePanelOnceInTheHolder) {
    ASSERT_TRUE(loaded_);
    auto& screen = MakeScreen();
    ResourceCash* first = ResourceCash::AttachTo(screen);
    ASSERT_TRUE(first && first->module());
    EXPECT_EQ(first->gameObject().name(), "ResourceCash");
    EXPECT_EQ(ResourceCash::AttachTo(screen), first);
    EXPECT_EQ(first->gameObject().children().size(), 1u) << "one panel, however often it is attached";
    EXPECT_FALSE(first->view()) << "idle until bound";

    log_.Clear();
    auto& bare = MakeScreen(false);
    EXPECT_EQ(ResourceCash::AttachTo(bare), nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Screen : elementId resourceCash not found!"));
}

// The counter shows money and offers nothing to press: no button on it
// (the money-for-an-advert offer is the bonus bag's).
TEST_F(ResourceCashTest, BindingShowsTheMoneyAtOnceAndTheCounterHasNoButton) {
    ASSERT_TRUE(loaded_);
    money_ = 1234;
    idle_ = 12;
    ResourceCash& cash = Bound();
    EXPECT_EQ(Text(cash), "1.2K");
    EXPECT_EQ(cash.m_currentMoney, 1234);
    EXPECT_EQ(cash.idleMoneyTxt->text, "+12/s");
    EXPECT_TRUE(cash.cashTxt && cash.idleMoneyTxt && cash.m_imgTimeFill && cash.prefabVfx);

    frame();
    std::vector<std::string> shown;
    for (engine::Button* b : cash.module()->gameObject().GetComponentsInChildren<engine::Button>())
        shown.push_back(b->gameObject().name());
    EXPECT_EQ(shown, std::vector<std::string>{});
}

TEST_F(ResourceCashTest, TheTextCountsToTheNewMoneyInAQuarterSecond) {
    ASSERT_TRUE(loaded_);
    money_ = 1200;
    ResourceCash& cash = Bound();
    frame();  // the binding's own recount: already shown
    ASSERT_EQ(Text(cash), "1.2K");

    money_ = 1500;
    moneyChanged().Trigger();
    EXPECT_TRUE(dirty().Value());
    std::vector<int> shown;
    std::vector<std::string> texts;
    for (int i = 0; i < 20; ++i) {
        frame();
        shown.push_back(cash.m_currentMoney);
        if (texts.empty() || texts.back() != Text(cash)) texts.push_back(Text(cash));
    }
    EXPECT_FALSE(dirty().Value()) << "the late frame clears the flag";
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i - 1], shown[i]) << "counts up, never back";
    EXPECT_GT(shown[5], 1200);
    EXPECT_LT(shown[5], 1500) << "still counting a tenth of a second in";
    EXPECT_EQ(shown[16], 1500) << "done a quarter second after the late frame that started it";
    EXPECT_EQ(texts, (std::vector<std::string>{"1.2K", "1.3K", "1.4K", "1.5K"}));
}

TEST_F(ResourceCashTest, OverlappingChangesEndOnTheExactLastAmount) {
    ASSERT_TRUE(loaded_);
    struct Case {
        int from, first, second, framesBetween;
    } cases[] = {
        {1200, 5000, 300, 5},           // up, then down from where it stood
        {0, INT_MAX, 1234567, 3},       // the int maximum on the way
        {10, 20, 20, 1},                // the same amount asked again mid-count
        {999999, 1000001, 999998, 14},  // the second one a frame before the first would end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.first) + " -> " +
                     std::to_string(c.second));
        world().Clear();
        money_ = c.from;
        ResourceCash& cash = Bound();
        frame();
        money_ = c.first;
        cash.SetDirty();
        frames(c.framesBetween + 1);
        int midway = cash.m_currentMoney;
        money_ = c.second;
        cash.SetDirty();
        frame();
        // The second count starts from the amount shown, not from either end.
        if (c.first != c.second && c.framesBetween < 14) EXPECT_NE(midway, c.first);
        tick(0.5);
        EXPECT_EQ(cash.m_currentMoney, c.second);
        EXPECT_EQ(Text(cash), game::GameUtilities::Currencies::Convert(c.second));
        EXPECT_FALSE(engine::Tween::IsTweening(&cash.cashTxt->gameObject()));
    }
}

// The main base's, the search's and the result's counters all run, hidden
// or not, on one shared flag: whichever way a change is announced, each
// shows the money and the idle income when its screen comes up.
TEST_F(ResourceCashTest, EveryScreensCounterShowsTheMoneyAndIdleIncomeAfterEachChange) {
    ASSERT_TRUE(loaded_);
    money_ = 1000;
    idle_ = 5;
    ResourceCash& mainBase = Bound();  // first in the frame, as the main base is
    ResourceCash& result = Bound();
    frame();
    struct Case {
        const char* how;
        int money, idle;
        std::function<void()> announce;
    } cases[] = {
        {"the record changed (a reward paid, an upgrade bought)", 4600, 41,
         [&] { moneyChanged().Trigger(); }},
        {"the idle reward raised the shared flag", 15, 8, [&] { dirty().Value(true); }},
        {"the main base refreshed its own counter", 12100, 9, [&] { mainBase.SetDirty(); }},
        {"the result screen showed", 320, 12, [&] { result.SetDirty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        money_ = c.money;
        idle_ = c.idle;
        c.announce();
        tick(0.5);
        const std::string money = game::GameUtilities::Currencies::Convert(c.money);
        const std::string idle = "+" + std::to_string(c.idle) + "/s";
        for (ResourceCash* cash : {&mainBase, &result}) {
            EXPECT_EQ(Text(*cash), money) << (cash == &mainBase ? "main base" : "result");
            EXPECT_EQ(cash->idleMoneyTxt->text, idle) << (cash == &mainBase ? "main base" : "result");
        }
        EXPECT_FALSE(dirty().Value());
    }
}

TEST_F(ResourceCashTest, MarkingItDirtyAtTheShownAmountOnlyRewritesTheText) {
    ASSERT_TRUE(loaded_);
    money_ = 1500;
    ResourceCash& cash = Bound();
    frame();
    cash.cashTxt->text = "stale";
    cash.SetDirty();
    frame();
    EXPECT_EQ(Text(cash), "1.5K");
    EXPECT_EQ(cash.m_currentMoney, 1500);
    EXPECT_FALSE(engine::Tween::IsTweening(&cash.cashTxt->gameObject())) << "no count for no change";
    EXPECT_FALSE(dirty().Value());
}

TEST_F(ResourceCashTest, TheIdleLabelDoublesWithTheBoost) {
    ASSERT_TRUE(loaded_);
    varasset::VEvent upgraded;
    struct Case {
        bool boost;
        int idle;
        const char* label;
    } cases[] = {{false, 12, "+12/s"},
                 {true, 12, "+24/s"},
                 {false, 0, "+0/s"},
                 {true, INT_MAX, "+4.3B/s"},
                 {false, INT_MAX, "+2.1B/s"}};
    idle_ = 1;
    ResourceCash& cash = Bound(&upgraded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        idle_ = c.idle;
        x2().Value(!c.boost);
        x2().Value(c.boost);  // the boost's change event relabels
        EXPECT_EQ(cash.idleMoneyTxt->text, c.label);
    }
    idle_ = 7;
    x2().Value(false);
    idle_ = 8;
    upgraded.Trigger();  // an upgrade changes the idle income
    EXPECT_EQ(cash.idleMoneyTxt->text, "+8/s");
}

TEST_F(ResourceCashTest, TheRingSparklesOncePerCycleAsItPasses65PerCent) {
    ASSERT_TRUE(loaded_);
    ResourceCash& cash = Bound();
    auto plays = [&] {
        int n = 0;
        for (auto& e : cash._poolVfxMoneyFill)
            if (e) n += e->plays();
        return n;
    };
    struct Step {
        float fill;
        int plays;
    } steps[] = {{0.3f, 0},  {0.64f, 0}, {0.65f, 1}, {0.9f, 1},  {0.5f, 1}, {0.7f, 1}, {0.11f, 1},
                 {0.66f, 1}, {0.1f, 1},  {0.4f, 1},  {0.66f, 2}, {0.0f, 2}, {1.0f, 3}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fill);
        fill().Value(s.fill);
        tick(0.6);  // the fill may rest a while: what counts is where it passes
        EXPECT_EQ(cash.m_imgTimeFill->fillAmount, s.fill);
        EXPECT_EQ(plays(), s.plays);
    }
    EXPECT_EQ(cash._poolVfxMoneyFill.size(), 1u) << "a spent sparkle is played again";
    EXPECT_EQ(cash.prefabVfx->plays(), 0) << "the template itself never plays";
}

TEST_F(ResourceCashTest, DisabledItStopsListeningToTheMoney) {
    ASSERT_TRUE(loaded_);
    money_ = 50;
    ResourceCash& cash = Bound();
    frame();
    cash.gameObject().SetActive(false);
    money_ = 80;
    moneyChanged().Trigger();
    EXPECT_FALSE(dirty().Value());
    frame();
    EXPECT_EQ(Text(cash), "50");
    cash.gameObject().SetActive(true);  // shown again: it catches up
    tick(0.5);
    EXPECT_EQ(Text(cash), "80");
    money_ = 90;
    moneyChanged().Trigger();
    tick(0.5);
    EXPECT_EQ(Text(cash), "90");
}

// The widest money texts an int can give, and the idle label at the
// boosted int maximum, inside their boxes on the shipped panel.
TEST_F(ResourceCashTest, TheTextsFitTheirBoxesFromZeroToTheIntMaximum) {
    ASSERT_TRUE(loaded_);
    ResourceCash& cash = Bound();
    engine::Renderer& renderer = *graphics().renderer();
    auto fits = [&](engine::Text& text) {
        engine::TextStyle style;
        style.size = text.fontSize;
        style.bold = text.bold;
        glm::ivec2 size = renderer.MeasureText(text.text, style);
        const engine::RectF& box = text.gameObject().GetComponent<engine::RectTransform>()->rect();
        EXPECT_LE(size.x, box.w) << "\"" << text.text << "\"";
        EXPECT_LE(size.y, box.h) << "\"" << text.text << "\"";
    };
    for (int money : {0, 999, 99999, 999999, 999999999, INT_MAX}) {
        cash.CashTextRefresh(money);
        idle_ = money;
        x2().Value(true);
        cash.RefreshIdleMoney();
        frame();
        fits(*cash.cashTxt);
        fits(*cash.idleMoneyTxt);
    }
    EXPECT_EQ(Text(cash), "2.1B");
    EXPECT_EQ(cash.idleMoneyTxt->text, "+4.3B/s");
}

}  // namespace
