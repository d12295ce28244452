/*
 * Covers a Wallet record in two roles: as plain data turned into JSON and back, and as the value
 * of a WalletAsset whose child assets mirror single fields. The fixture links a money and a title
 * asset to the wallet and gives each of the three its own event, so tests can follow a change down
 * into the children or up into the record and check who announces it, and in what order. Assigning
 * `_value` directly sets a starting state without raising events.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/game_test.h"
#include "tests/varasset/fixtures.h"
#include "varasset/vrecord.h"

using namespace varasset;
using engine::LogLevel;
using vtest::EventWatch;
using vtest::Wallet;
using vtest::WalletAsset;

namespace {

class RecordTest : public testing_support::GameTest {
protected:
    RecordTest() {
        wallet.onChange = &walletChanged;
        Bind(money, "money", moneyChanged);
        Bind(title, "title", titleChanged);
    }
    // Links both ways: the child knows its parent and the field it mirrors, and the wallet gets
    // the child in its list.
    void Bind(VAsset& child, const char* field, VEvent& evt) {
        child.parent = &wallet;
        child.idFromParent = field;
        child.onChange = &evt;
        wallet.AddChild(&child);
    }
    // Declared before the assets that point to them, so the events are destroyed after those
    // assets.
    VEvent walletChanged, moneyChanged, titleChanged;
    WalletAsset wallet{"Game.Wallet"};
    IntAsset money{"Game.Money"};
    StringAsset title{"Game.Title"};
};

// Gives every field a value other than its default, so a field lost on the way shows up. The title
// mixes a quote, a newline, a tab, a backslash and a two-byte UTF-8 character to exercise
// escaping.
Wallet FullWallet() {
    Wallet w;
    w.money = 1234;
    w.rate = 0.1f;
    w.title = "say \"hi\"\n\t\\ caf\xC3\xA9";
    w.vip = true;
    w.mode = vtest::Mode::Fight;
    w.missionInfo = {3, 4};
    w.lstTraining = {{"run", {{"exercise", 2}, {"speed", 0}}}, {"shoot", {}}};
    w.sessionTaps = 77;
    return w;
}

// The exact text matters here: keys in declaration order, the enum as its number (Fight is 7),
// 0.1f as 0.1 rather than its longer double expansion, and é written as itself. sessionTaps does
// not appear, even when it is 77.
TEST_F(RecordTest, JsonFormIsDeclarationOrderWithoutWhiteSpace) {
    EXPECT_EQ(
        RecordToJson(Wallet{}),
        R"({"money":0,"rate":1.5,"title":"rookie","vip":false,"mode":0,"missionInfo":{"mission":1,"stage":1},)"
        R"("lstTraining":[]})");
    EXPECT_EQ(
        RecordToJson(FullWallet()),
        R"({"money":1234,"rate":0.1,"title":"say \"hi\"\n\t\\ café","vip":true,"mode":7,)"
        R"("missionInfo":{"mission":3,"stage":4},"lstTraining":[{"id":"run","lstStat":[{"type":"exercise",)"
        R"("level":2},{"type":"speed","level":0}]},{"id":"shoot","lstStat":[]}]})");
}

TEST_F(RecordTest, JsonRoundTripKeepsEveryValue) {
    Wallet back = RecordFromJson<Wallet>(RecordToJson(FullWallet()));
    EXPECT_EQ(RecordToJson(back), RecordToJson(FullWallet()));
    EXPECT_EQ(back.sessionTaps, 0);  // not saved

    // Edge values for the printed form: the largest float, the smallest denormal, and 16777217,
    // which a float cannot hold and which is already rounded to 16777216 before it is written.
    const float floats[] = {0.1f, 1.0f / 3, 1e-30f, FLT_MAX, -0.0f, FLT_TRUE_MIN, 16777217.0f, 2.5e-7f};
    for (float f : floats) {
        Wallet w;
        w.rate = f;
        float read = RecordFromJson<Wallet>(RecordToJson(w)).rate;
        EXPECT_EQ(read, f) << RecordToJson(w);
        // Negative zero equals zero under ==, so its sign needs a check of its own.
        EXPECT_EQ(std::signbit(read), std::signbit(f));
    }
}

TEST_F(RecordTest, TextThatIsNotUtf8IsRepairedSoTheRecordReadsBack) {
    Wallet w;
    // The literal is split because a hex escape would swallow the following "b" as another digit,
    // and the length 4 is explicit. The zero byte is added separately, since a constructor taking
    // a plain C string would stop at it. 0xFF never occurs in UTF-8 and 0xC3 lacks its second
    // byte, so each becomes the three-byte replacement character EF BF BD.
    w.title = std::string(
                  "a\xFF"
                  "b\xC3",
                  4) +
              std::string(1, '\0') + "\x01";
    std::string json = RecordToJson(w);
    EXPECT_NE(json.find("\"title\":\"a\xEF\xBF\xBD"
                        "b\xEF\xBF\xBD\\u0000\\u0001\""),
              std::string::npos)
        << json;
    EXPECT_EQ(RecordFromJson<Wallet>(json).title,
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD" +
                  std::string(1, '\0') + "\x01");
}

// A null member counts as missing, so title keeps "rookie". The rule also holds inside nested
// records: stage becomes 3 while mission keeps its default 1. A float field accepts a whole number
// such as 2.
TEST_F(RecordTest, ReadingKeepsDefaultsForMissingMembersAndIgnoresUnknownOnes) {
    Wallet w =
        RecordFromJson<Wallet>(R"({"unknown":[1,2],"money":5,"title":null,"missionInfo":{"stage":3}})");
    EXPECT_EQ(w.money, 5);
    EXPECT_EQ(w.title, "rookie");
    EXPECT_EQ(w.rate, 1.5f);
    EXPECT_EQ(w.missionInfo.mission, 1);
    EXPECT_EQ(w.missionInfo.stage, 3);
    EXPECT_EQ(RecordFromJson<Wallet>(R"({"rate":2})").rate, 2.0f);
}

TEST_F(RecordTest, BadJsonWarnsAndKeepsTheRecord) {
    // Nested past what any record needs, even in a member the record ignores.
    const std::string deep = R"({"money":5,"x":)" + std::string(128, '[') + std::string(128, ']') + "}";
    // The second text is a fragment that must occur in the warning. The 128 arrays sit inside the
    // outer object, which makes 129 levels, one past the limit. 1e39 is too large for a float,
    // whose maximum is about 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {"", "parse error"},
        {R"({"money":5,)", "parse error"},
        {R"([1])", "expected an object"},
        {R"({"money":"5"})", "/money: expected an integer"},
        {R"({"money":2147483648})", "/money: expected an integer"},
        {R"({"money":1.5})", "/money: expected an integer"},
        {R"({"vip":1})", "/vip: expected true or false"},
        {R"({"rate":1e39})", "number overflow"},
        {R"({"lstTraining":{}})", "/lstTraining: expected an array"},
        {R"({"lstTraining":[{"lstStat":[{"level":"x"}]}]})",
         "/lstTraining/0/lstStat/0/level: expected an integer"},
        {deep.c_str(), "JSON nested more than 128 levels deep"},
    };
    for (auto [text, why] : cases) {
        SCOPED_TRACE(text);
        log_.Clear();
        // This is the pointer to the record, so the comparison below proves that the same object
        // stays in place and not merely equal content.
        auto before = wallet.Value();
        EventWatch changed(walletChanged);
        EXPECT_FALSE(wallet.FromJson(text));
        EXPECT_EQ(wallet.Value(), before);
        EXPECT_EQ(changed.count, 0);
        auto warnings = log_.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("Invalid json for: game_wallet\n", 0), 0u) << warnings[0];
        EXPECT_NE(warnings[0].find(why), std::string::npos) << warnings[0];
        // The warning ends with a blank line and the full rejected text. The tail compared is
        // therefore the text's length plus 2 for the two newlines; for empty input it is just
        // those newlines.
        EXPECT_EQ(warnings[0].substr(warnings[0].size() - std::string(text).size() - 2),
                  "\n\n" + std::string(text));
    }
}

TEST_F(RecordTest, FromJsonReplacesPushesIntoChildrenAndAnnouncesWithoutBubbling) {
    WalletAsset outer("Game.Outer");  // a parent that must not hear
    VEvent outerChanged;
    outer.onChange = &outerChanged;
    wallet.parent = &outer;
    wallet.idFromParent = "money";

    std::vector<std::string> order;
    EventWatch w(walletChanged, &order, "wallet"), m(moneyChanged, &order, "money"),
        t(titleChanged, &order, "title"), o(outerChanged, &order, "outer");
    auto before = wallet.Value();
    // Without this the title asset would start as none, differ from the record's "rookie", and
    // announce a change.
    title._value = "rookie";
    EXPECT_TRUE(wallet.FromJson(R"({"money":40,"title":"rookie"})"));
    EXPECT_NE(wallet.Value(), before);
    EXPECT_EQ(money.Value(), 40);
    EXPECT_EQ(order, (std::vector<std::string>{"money", "wallet"}));  // title unchanged: silent

    // The same text again still builds a new record object, so the wallet announces. The money
    // asset already holds 40 and stays silent.
    order.clear();
    EXPECT_TRUE(wallet.FromJson(R"({"money":40,"title":"rookie"})"));  // equal content, new record
    EXPECT_EQ(order, (std::vector<std::string>{"wallet"}));
}

// The child's event comes first and the record's second. A write to a child updates the one field
// inside the existing record.
TEST_F(RecordTest, ChildWriteChangesTheFieldAndTheRecordAnnouncesAfterTheChild) {
    std::vector<std::string> order;
    EventWatch w(walletChanged, &order, "wallet"), m(moneyChanged, &order, "money");
    money.Value(500);
    EXPECT_EQ(wallet.Value()->money, 500);
    EXPECT_EQ(order, (std::vector<std::string>{"money", "wallet"}));

    title.Value(std::string("champ"));
    EXPECT_EQ(wallet.Value()->title, "champ");
    title.Value(std::nullopt);  // a none string is the empty text in the record
    EXPECT_EQ(wallet.Value()->title, "");
}

TEST_F(RecordTest, NewRecordFiresOnlyChildrenWhoseFieldDiffers) {
    // Bubbling is switched on to make the check below meaningful: if the child told its parent
    // while the record was being pushed down, the wallet's event would fire twice.
    money.bubbleEvents = true;
    title._value = "rookie";
    auto next = std::make_shared<Wallet>();
    next->money = 10;  // title stays "rookie"
    EventWatch w(walletChanged), m(moneyChanged), t(titleChanged);
    EXPECT_TRUE(wallet.SetValue(next));
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(w.count, 1);                // its own announcement only: the child did not bubble
    EXPECT_FALSE(wallet.SetValue(next));  // the same record object
}

// The reverse of pushing a record down: the children's values are copied into the record's fields,
// and the wallet stays silent.
TEST_F(RecordTest, PullingChildrenIntoTheRecordAnnouncesNothing) {
    money._value = 8;
    title._value = "boss";
    EventWatch w(walletChanged);
    wallet.CopyAssetValue2Class();
    EXPECT_EQ(wallet.Value()->money, 8);
    EXPECT_EQ(wallet.Value()->title, "boss");
    EXPECT_EQ(w.count, 0);
}

TEST_F(RecordTest, EditingTheRecordDirectlyThenFinishingAnnouncesIt) {
    EventWatch w(walletChanged), m(moneyChanged);
    // Writing through the pointer raises nothing and leaves the money asset out of date.
    // FinishEditValueDirectly must follow; it brings the child to 70 and raises each event once.
    wallet.Value()->money = 70;
    wallet.FinishEditValueDirectly();
    EXPECT_EQ(money.Value(), 70);
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(m.count, 1);
}

// Being bindable is separate from being saved: sessionTaps is in the table though absent from the
// JSON, while the enum, the nested record and the list are saved but not bindable.
TEST_F(RecordTest, FieldTableHoldsBindableFieldsInOrder) {
    VClass<Wallet> info;
    info.Scan();
    EXPECT_EQ(info.fieldIds, (std::vector<std::string>{"money", "rate", "title", "vip", "sessionTaps"}));
    Wallet w;
    // An unknown field is ignored on writing and gives an empty value on reading. A known field
    // demands its exact type: 2.0f fits rate, but the int 2 throws.
    info.SetFieldValue("rate", w, 2.0f);
    info.SetFieldValue("nope", w, 2.0f);
    EXPECT_EQ(w.rate, 2.0f);
    EXPECT_FALSE(info.GetFieldValue("nope", w).has_value());
    EXPECT_EQ(std::any_cast<int>(info.GetFieldValue("money", w)), 0);
    EXPECT_THROW(info.SetFieldValue("rate", w, 2), std::bad_any_cast);
    EXPECT_EQ(wallet.FieldRawType("title"), &typeid(std::string));
    EXPECT_EQ(wallet.FieldRawType("mode"), nullptr);
}

TEST_F(RecordTest, ContainerWarnsAboutEmptySlotsAndDuplicates) {
    WalletAsset r("R");
    IntAsset first, second;
    first.idFromParent = second.idFromParent = "money";
    r.container.children = {nullptr, &first, &second};
    // The first lookup builds the table and logs the two warnings; later lookups do not repeat
    // them. Of two children with the same field, the earlier one wins.
    EXPECT_EQ(r.container.GetChild("money"), &first);
    EXPECT_EQ(r.container.GetChild("title"), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Null child found at 0", "Duplicated idFromParent: money"}));
    IntAsset late;
    late.idFromParent = "rate";
    r.container.children.push_back(&late);
    EXPECT_EQ(r.container.GetChild("rate"), nullptr);  // the lookup was built once
}

TEST_F(RecordTest, NoneRecordIgnoresChildrenAndWritesNoText) {
    wallet._value.reset();
    EventWatch w(walletChanged);
    // With no record there is no field to write into, so the wallet's event stays silent.
    money.Value(3);
    EXPECT_EQ(w.count, 0);
    EXPECT_EQ(wallet.ToJson(), "");
    EXPECT_TRUE(wallet.DestroyChild(money));
    EXPECT_TRUE(log_.Has(LogLevel::Info, "Game.Money : being destroyed!"));
}

}  // namespace
