/*
 * Tests single-value assets: how a write passes the change check, the read-only flag, the asset's
 * own event and the parent record, and how values are read from and printed as text. The fixture
 * ties a money asset to a wallet record so that both events can be counted for one write. Tests
 * commonly assign `_value` first, which sets a starting value without any event, and then create
 * the watches that count what follows. Table-driven tests restore that start for each row.
 */
#include "varasset/vasset.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/game_test.h"
#include "tests/varasset/fixtures.h"

using namespace varasset;
using engine::LogLevel;
using vtest::EventWatch;

namespace {

class VAssetTest : public testing_support::GameTest {
protected:
    // The wallet's record starts with money 0, the same as the money asset, so the two agree
    // before the first write.
    VAssetTest() {
        money.onChange = &moneyChanged;
        money.parent = &wallet;
        money.idFromParent = "money";
        wallet.onChange = &walletChanged;
        wallet.AddChild(&money);
    }
    VEvent moneyChanged{"Game.OnMoneyChange"};
    VEvent walletChanged{"Game.OnWalletChange"};
    vtest::WalletAsset wallet{"Game.Wallet"};
    IntAsset money{"Game.Money"};
};

// How each kind of write treats an equal or a different value, and whether
// it tells the parent record.
struct WriteCase {
    const char* what;
    bool check4Changes;
    bool bubbleEvents;
    int newValue;   // current value is 5
    bool viaValue;  // Value(v) rather than SetValue(v)
    // None leaves the decision to the asset's check4Changes flag; true or false replaces that flag
    // for this one call.
    std::optional<bool> overrideCheck;
    // When false the value is still stored, but neither the asset nor its parent announces it.
    bool triggerChange;
    bool returns;
    int stored;
    int events;
    // Times the wallet's event fires. It is 0 both when the write is refused as equal and when the
    // asset keeps a real change to itself.
    int parentEvents;
};

TEST_F(VAssetTest, WritesFollowTheChangeCheckAndBubbleFlags) {
    // Value follows bubbleEvents, whereas SetValue, called here with true as its third argument,
    // tells the parent even when that flag is off. An equal value with the check off counts as a
    // full write: it returns true and raises both events.
    const WriteCase cases[] = {
        {"equal through Value", true, true, 5, true, std::nullopt, true, false, 5, 0, 0},
        {"equal with check off", false, true, 5, true, std::nullopt, true, true, 5, 1, 1},
        {"different through Value, no bubbling", true, false, 6, true, std::nullopt, true, true, 6, 1, 0},
        {"SetValue bubbles although bubbleEvents is off", true, false, 6, false, std::nullopt, true, true, 6,
         1, 1},
        {"SetValue equal with the check overridden off", true, true, 5, false, false, true, true, 5, 1, 1},
        {"SetValue with the check overridden on", false, true, 5, false, true, true, false, 5, 0, 0},
        {"SetValue without triggering", true, true, 6, false, std::nullopt, false, true, 6, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row leaves its own value behind, so the start of 5 has to be set again.
        money._value = 5;
        money.check4Changes = c.check4Changes;
        money.bubbleEvents = c.bubbleEvents;
        EventWatch own(moneyChanged), up(walletChanged);
        bool result = c.viaValue ? money.Value(c.newValue)
                                 : money.SetValue(c.newValue, c.overrideCheck, true, c.triggerChange);
        EXPECT_EQ(result, c.returns);
        EXPECT_EQ(money.Value(), c.stored);
        EXPECT_EQ(own.count, c.events);
        EXPECT_EQ(up.count, c.parentEvents);
        // The record is not reset between rows. When the parent was not told, its money field may
        // still hold an earlier row's value, so it is compared only after a bubble.
        if (c.parentEvents) {
            EXPECT_EQ(wallet.Value()->money, c.stored);
        }
    }
}

// The new value is stored before the event fires, which is why the listener reads 42 and not the
// old value. The initial -1 would remain if the listener never ran.
TEST_F(VAssetTest, ListenerSeesTheNewValueAndParentHearsAfterTheChild) {
    std::vector<std::string> order;
    int seen = -1;
    moneyChanged.AddListener(this, "read", [&] { seen = money.Value(); });
    EventWatch own(moneyChanged, &order, "money"), up(walletChanged, &order, "wallet");
    money.Value(42);
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(order, (std::vector<std::string>{"money", "wallet"}));
}

// Writing 250 stores it and fires the event; the listener then writes 100, which fires a second
// time. On that inner pass 100 is not above the limit, so the nesting stops. The outer call still
// returns true although the final value is 100.
TEST_F(VAssetTest, ListenerWritingTheSameAssetNestsUntilTheValueSettles) {
    // A listener that clamps money to 100 writes it again from inside the write.
    moneyChanged.AddListener(this, "clamp", [&] {
        if (money.Value() > 100) money.Value(100);
    });
    EventWatch own(moneyChanged);
    EXPECT_TRUE(money.Value(250));
    EXPECT_EQ(money.Value(), 100);
    EXPECT_EQ(own.count, 2);
}

// An equal value is refused without a log line, even when the change check is overridden off. A
// different value is refused with a single warning that carries the asset's name, its full C++
// type name and both values, so renaming the class or its namespace changes that text.
TEST_F(VAssetTest, ReadOnlyRefusesWithOneWarningOnlyForADifferentValue) {
    money._value = 5;
    money.readOnly = true;
    EventWatch own(moneyChanged);
    EXPECT_FALSE(money.Value(5));
    EXPECT_FALSE(money.SetValue(5, false, true));
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_FALSE(money.SetValue(6, false, true));
    EXPECT_EQ(money.Value(), 5);
    EXPECT_EQ(own.count, 0);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Game.Money (varasset::IntAsset) is [READONLY]\n Failed to change value 5 --> 6"}));
}

// The event is optional: without one the write is still stored and still reaches the parent.
TEST_F(VAssetTest, AssetWithoutEventStillStoresAndBubbles) {
    money.onChange = nullptr;
    EventWatch up(walletChanged);
    EXPECT_TRUE(money.Value(9));
    EXPECT_EQ(up.count, 1);
    EXPECT_EQ(wallet.Value()->money, 9);
}

// The derived name is the asset name in lower case with dots turned into underscores. It is worked
// out on the first read and then kept, so a later rename does not change it.
TEST_F(VAssetTest, VariableNameIsDerivedOnceUnlessGiven) {
    const std::pair<const char*, const char*> cases[] = {
        {"Config.Ads.Enabled", "config_ads_enabled"}, {"Game.Money", "game_money"}, {"plain", "plain"}};
    for (auto [name, expected] : cases) {
        BoolAsset a(name);
        EXPECT_EQ(a.variableName(), expected);
        a.SetName("Renamed.Later");
        EXPECT_EQ(a.variableName(), expected);  // kept
    }
    BoolAsset named("Config.X");
    // Set before the first read, the explicit name is used and nothing is derived.
    named._variableName = "explicit_id";
    EXPECT_EQ(named.variableName(), "explicit_id");
}

struct JsonCase {
    const char* text;
    bool ok;
    // A double holds every int exactly, so one table type serves both int and float assets. The
    // value is cast to the asset's own type before comparing.
    double stored;
    int events;
};

// Feeds every case to `asset`, set to 99 before each, with `changed` as its
// change event.
template <class Asset, std::size_t N>
void ExpectFromJson(Asset& asset, VEvent& changed, const JsonCase (&cases)[N]) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // 99 is not the expected result of any case, so a failed parse that left the old value
        // alone would be noticed.
        asset._value = 99;
        EventWatch own(changed);
        EXPECT_EQ(asset.FromJson(c.text), c.ok);
        EXPECT_EQ(asset.Value(), static_cast<decltype(asset._value)>(c.stored));
        EXPECT_EQ(own.count, c.events);
    }
}

// Blanks around the number and one leading sign are accepted; anything else beside the digits
// fails, as does 2147483648, one above the range. A failure does not keep the old value: it stores
// 0 and raises no event.
TEST_F(VAssetTest, IntFromJsonStoresDirectlyAndAnnouncesOnlyOnSuccess) {
    const JsonCase cases[] = {
        {"12", true, 12, 1},
        {" -7 ", true, -7, 1},
        {"+3", true, 3, 1},
        {"\t2147483647\r\n", true, 2147483647, 1},
        {"-2147483648", true, -2147483648.0, 1},
        {"2147483648", false, 0, 0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"1.5", false, 0, 0},
        {"0x10", false, 0, 0},
        {"- 1", false, 0, 0},
        {"++1", false, 0, 0},
        {"1 2", false, 0, 0},
    };
    ExpectFromJson(money, moneyChanged, cases);
}

// Digits may be missing on one side of the point but not on both, so ".5" and "5." read while "."
// fails. Too small and too large differ: 1e-50 becomes 0 and counts as success, while 1e39 exceeds
// the float range and fails.
TEST_F(VAssetTest, FloatFromJsonAcceptsPlainDecimalsOnly) {
    FloatAsset rate("Game.Rate");
    VEvent changed;
    rate.onChange = &changed;
    const JsonCase cases[] = {
        {"1.5", true, 1.5, 1},     {" -2.5e3 ", true, -2500, 1}, {".5", true, 0.5, 1}, {"5.", true, 5, 1},
        {"+1E-2", true, 0.01f, 1}, {"1e-50", true, 0, 1},        {"abc", false, 0, 0}, {"inf", false, 0, 0},
        {"nan", false, 0, 0},      {"1e39", false, 0, 0},        {"1,5", false, 0, 0}, {"", false, 0, 0},
        {"0x1p3", false, 0, 0},    {"1e", false, 0, 0},          {".", false, 0, 0},
    };
    ExpectFromJson(rate, changed, cases);
}

// Reading never fails here. "TRUE", "true" and "1" give true, and the other texts, even the empty
// one and "truee", give false with a true return.
TEST_F(VAssetTest, BoolFromJsonAlwaysSucceedsAndAlwaysAnnounces) {
    BoolAsset flag("Game.Flag");
    VEvent changed;
    flag.onChange = &changed;
    const std::pair<const char*, bool> cases[] = {{"TRUE", true},  {"true", true}, {"1", true},
                                                  {"yes", false},  {"", false},    {"0", false},
                                                  {"truee", false}};
    for (auto [text, expected] : cases) {
        SCOPED_TRACE(text);
        // Starting from the expected value shows that the event comes from the reading itself and
        // not from a change.
        flag._value = expected;  // the same value still announces
        EventWatch own(changed);
        EXPECT_TRUE(flag.FromJson(text));
        EXPECT_EQ(flag.Value(), expected);
        EXPECT_EQ(own.count, 1);
    }
}

// Unlike the number assets, a refused text leaves the old value in place. notEmpty rejects "" but
// lets a null pointer through as none, and only notNull rejects that.
TEST_F(VAssetTest, StringFromJsonHonoursNotEmptyAndNotNull) {
    StringAsset title("Game.Title");
    VEvent changed;
    title.onChange = &changed;
    EventWatch own(changed);
    title._value = "old";
    title.notEmpty = true;
    EXPECT_FALSE(title.FromJson(""));
    EXPECT_EQ(title.Value(), "old");
    EXPECT_TRUE(title.FromJson(nullptr));  // none is not empty text
    EXPECT_EQ(title.Value(), std::nullopt);
    title.notNull = true;
    title._value = "old";
    EXPECT_FALSE(title.FromJson(nullptr));
    EXPECT_TRUE(title.FromJson("new"));
    EXPECT_EQ(title.Value(), "new");
    // The two accepted readings, the null pointer and "new"; the refused ones raised nothing.
    EXPECT_EQ(own.count, 2);
    EXPECT_EQ(title.ToJson(), "new");
}

// readOnly blocks Value and SetValue but not FromJson, which stores the value and returns true
// without an event or a warning.
TEST_F(VAssetTest, FromJsonOnAReadOnlyAssetTakesTheValueSilently) {
    money.readOnly = true;
    EventWatch own(moneyChanged);
    EXPECT_TRUE(money.FromJson("31"));
    EXPECT_EQ(money.Value(), 31);
    EXPECT_EQ(own.count, 0);
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(VAssetTest, TextForms) {
    IntAsset i;
    FloatAsset f;
    BoolAsset b;
    i._value = -5;
    EXPECT_EQ(i.ToJson(), "-5");
    // Floats print with up to seven significant digits, and very large or small ones with a
    // capital E and at least two exponent digits: 123456789 becomes 1.234568E+08.
    const std::pair<float, const char*> floats[] = {{0.1f, "0.1"},
                                                    {1.5f, "1.5"},
                                                    {1e8f, "1E+08"},
                                                    {1.5e-5f, "1.5E-05"},
                                                    {123456789.0f, "1.234568E+08"},
                                                    {-0.25f, "-0.25"},
                                                    {100.0f, "100"},
                                                    {NAN, "NaN"},
                                                    {-INFINITY, "-Infinity"}};
    for (auto [v, text] : floats) {
        f._value = v;
        EXPECT_EQ(f.ToJson(), text);
    }
    EXPECT_EQ(b.ToJson(), "false");
    ColorAsset c;
    // A colour has no text form, so both directions throw instead of returning a failure.
    EXPECT_THROW(c.ToJson(), std::logic_error);
    EXPECT_THROW(c.FromJson("1"), std::logic_error);
}

// Fractions are cut toward zero, so -2.9 gives -2. Values outside the int range stop at its limits
// and NaN gives 0, cases where a plain cast would be undefined behaviour.
TEST_F(VAssetTest, NumberViews) {
    FloatAsset f;
    const std::pair<float, int> cases[] = {
        {2.9f, 2}, {-2.9f, -2}, {1e10f, INT_MAX}, {-1e10f, INT_MIN}, {NAN, 0}};
    for (auto [v, expected] : cases) {
        f._value = v;
        EXPECT_EQ(f.intValue(), expected) << v;
    }
    money._value = 7;
    EXPECT_EQ(money.floatValue(), 7.0f);
}

// From 0 the value goes to 1, 0 and -1, with one event for each step. At INT_MAX the increment
// leaves the value as it is instead of overflowing, so the change check finds nothing to announce.
TEST_F(VAssetTest, IncrementWritesThroughValueAndStopsAtTheRange) {
    EventWatch own(moneyChanged);
    IntAsset& same = ++money;
    EXPECT_EQ(&same, &money);
    money--;
    money--;
    EXPECT_EQ(money.Value(), -1);
    EXPECT_EQ(own.count, 3);
    money._value = INT_MAX;
    ++money;
    EXPECT_EQ(money.Value(), INT_MAX);
    EXPECT_EQ(own.count, 3);  // no change, nothing announced
}

// Raw access never converts: an int asset throws on a float request and on the text "3". An empty
// raw value also throws for an int asset, but for a string asset it is the valid value none.
TEST_F(VAssetTest, RawValuesAreTypedAndAWrongTypeThrows) {
    money._value = 3;
    EXPECT_EQ(money.GetValueT<int>(), 3);
    EXPECT_THROW(money.GetValueT<float>(), std::bad_any_cast);
    EXPECT_THROW(money.SetRawValue(std::string("3")), std::bad_any_cast);
    EXPECT_THROW(money.SetRawValue(RawValue()), std::bad_any_cast);
    EXPECT_TRUE(money.SetValueRaw(4, true, true));
    EXPECT_EQ(money.Value(), 4);

    StringAsset s;
    EXPECT_EQ(s.GetValueT<std::string>(), std::nullopt);
    s.rawValue(std::string("hi"));
    EXPECT_EQ(s.GetValueT<std::string>(), "hi");
    s.rawValue(RawValue());  // none passes as none
    EXPECT_EQ(s.Value(), std::nullopt);
}

TEST_F(VAssetTest, MissingEqualityIsAProgrammingError) {
    // Derives from the value template for double without overriding isEqualT, so the first write
    // that has to compare values throws. The message names the asset and the value type.
    struct NoEquality : VAssetT<double> {
        using VAssetT::VAssetT;
    } asset("Game.Odd");
    try {
        asset.Value(1.0);
        FAIL() << "expected an error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(),
                     "Game.Odd ---> double --> Descendant class must override (implement) isEqualT<T, T>");
    }
}

// Each change raises the general event first and then the event attached to the new value, if it
// has one. Run has none, so the second write adds just "general". Attaching a second event to
// Shoot does not replace the first.
TEST_F(VAssetTest, EnumRaisesGeneralEventThenTheValueEvent) {
    EnumAssetT<vtest::Mode> mode("Game.Mode");
    VEvent general, onShoot, onShootOther, onFight;
    mode.onChange = &general;
    mode.AttachHandler(vtest::Mode::Shoot, &onShoot);
    mode.AttachHandler(vtest::Mode::Shoot, &onShootOther);  // the first stays
    mode.AttachHandler(vtest::Mode::Fight, &onFight);
    std::vector<std::string> order;
    EventWatch g(general, &order, "general"), s(onShoot, &order, "shoot"), o(onShootOther, &order, "other"),
        f(onFight, &order, "fight");
    mode.Value(vtest::Mode::Shoot);
    mode.Value(vtest::Mode::Run);
    EXPECT_EQ(order, (std::vector<std::string>{"general", "shoot", "general"}));
    // intValue is the enum's own number, not its position: Run is 0 and Fight is 7.
    EXPECT_EQ(mode.intValue(), 0);
    mode.Value(vtest::Mode::Fight);
    EXPECT_EQ(mode.intValue(), 7);
}

TEST_F(VAssetTest, EnumSetupListenerWarnsForAMissingEvent) {
    EnumAssetT<vtest::Mode> mode("Game.Mode");
    VEvent evt;
    int heard = 0;
    Listener l(this, "h", [&] { ++heard; });
    // The last argument adds the listener when true and removes it when false, so the second
    // trigger goes unheard and the count stays at 1.
    mode.SetupListener(&evt, "OnRun", vtest::Mode::Run, l, true);
    evt.Trigger();
    mode.SetupListener(&evt, "OnRun", vtest::Mode::Run, l, false);
    evt.Trigger();
    EXPECT_EQ(heard, 1);
    // Without an event there is nothing to listen to, and the call only logs a warning. The text
    // "OnRun" is there to name the event in it.
    mode.SetupListener(nullptr, "OnRun", vtest::Mode::Run, l, true);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Game.Mode (varasset::EnumAssetT<vtest::Mode>) Event <OnRun> not yet enabled! "}));
}

TEST_F(VAssetTest, DebugChangeLogsOnlyWhenAsked) {
    money.Value(1);
    EXPECT_TRUE(log_.Lines().empty());
    money.debugChange = true;
    money.Value(2);
    EXPECT_EQ(log_.Texts(LogLevel::Info), (std::vector<std::string>{"Game.Money : 1 --> 2"}));
}

TEST_F(VAssetTest, MissingAssetGivesTheDefaultAndVStringReadsEitherWay) {
    // The type has to be spelled out because nullptr carries none. A missing asset then reads as
    // the type's default, 0.
    EXPECT_EQ(ValueOf<IntAsset>(nullptr), 0);
    EXPECT_EQ(ValueOf(&money), 0);
    money._value = 3;
    EXPECT_EQ(ValueOf(&money), 3);

    StringAsset s;
    s._value = "from asset";
    // Starts on the constant. The asset is read at each target() call, so later changes to it show
    // through, and a none value reads as empty text rather than falling back to the constant.
    VString text{false, &s, "constant"};
    EXPECT_EQ(text.target(), "constant");
    text.useAsset = true;
    EXPECT_EQ(text.target(), "from asset");
    s._value.reset();
    EXPECT_EQ(text.target(), "");
}

TEST_F(VAssetTest, ColorsCompareAllFourComponents) {
    ColorAsset c;
    // A new colour is all zeros, so this write is equal and refused. The next two each change a
    // single component, alpha and then blue, and that is enough to count as different.
    EXPECT_FALSE(c.Value(Color{0, 0, 0, 0}));
    EXPECT_TRUE(c.Value(Color{0, 0, 0, 1}));
    EXPECT_TRUE(c.Value(Color{0, 0, 1, 1}));
    EXPECT_FALSE(c.Value(Color{0, 0, 1, 1}));
}

}  // namespace
