/*
 * Loads list assets from TSV and JSON text, checks the stored vector, the change event and the
 * warnings, and writes the text back out. The fixtures connect an event to a list through
 * onChange, and an EventWatch counts its triggers while it is in scope. A refused load must leave
 * the old vector in place, so tests compare shared pointers and not just contents. The last part
 * feeds key/value text to a config asset, which passes the values on to the assets it lists, and
 * tests the reader that splits such text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_test.h"
#include "tests/varasset/fixtures.h"
#include "varasset/config_asset.h"
#include "varasset/kiv.h"
#include "varasset/vlist.h"

using namespace varasset;
using engine::LogLevel;
using vtest::EventWatch;

namespace {

struct PairRow {
    int a = 0, b = 0;
    bool FromTSV(std::string_view line) { return Kiv::TryParseTSV(line, a, b); }
    std::string ToTSV() const { return Kiv::ToTSV(a, b); }
};

// Has its text field last, where a carriage return at the end of a line ends up.
struct NamedRow {
    int id = 0;
    std::string name;
    bool FromTSV(std::string_view line) { return Kiv::TryParseTSV(line, id, name); }
    std::string ToTSV() const { return Kiv::ToTSV(id, name); }
};

class ListTest : public testing_support::GameTest {
protected:
    ListTest() { pairs.onChange = &pairsChanged; }
    // Declared before the list that points to it, so it is destroyed after that list.
    VEvent pairsChanged;
    VListAssetTSV<PairRow> pairs{"Table.Pairs"};
};

TEST_F(ListTest, TsvSkipsTheHeaderAndTreatsEveryLaterLineAsARow) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::pair<int, int>> rows;
    };
    const Case cases[] = {
        {"a\tb\n1\t2", true, {{1, 2}}},     {"whatever the header says\n1\t2\n3\t4", true, {{1, 2}, {3, 4}}},
        {"a\tb\n1\t2\n", false, {}},  // the empty last line is a row, and a bad one
        {"a\tb\n1\t2\n\n3\t4", false, {}},  {"a\tb\n1\t2\t99", true, {{1, 2}}},  // extra fields are ignored
        {"a\tb\n 1 \t2\r", true, {{1, 2}}},  // white space around integers is allowed
        {"header only", true, {}},          {"", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A recognisable old value for each round: a refused table must leave this very pointer,
        // an accepted one must replace its rows.
        auto previous = std::make_shared<std::vector<PairRow>>(std::vector<PairRow>{{9, 9}});
        pairs._value = previous;
        // Created after the old value is stored and gone at the end of the round, so its count
        // covers this one load.
        EventWatch changed(pairsChanged);
        // One bad row refuses the whole table: in "1\t2" followed by an empty line, the good row
        // is not kept either. A text without rows is accepted, stores an empty list and still
        // announces it.
        EXPECT_EQ(pairs.FromTSV(c.text), c.ok);
        if (!c.ok) {
            EXPECT_EQ(pairs.Value(), previous);
            EXPECT_EQ(changed.count, 0);
            continue;
        }
        EXPECT_EQ(changed.count, 1);
        std::vector<std::pair<int, int>> rows;
        for (int i = 0; i < pairs.Count(); ++i) rows.emplace_back(pairs[i].a, pairs[i].b);
        EXPECT_EQ(rows, c.rows);
    }
}

TEST_F(ListTest, TsvKeepsTheCarriageReturnInTheLastTextField) {
    VListAssetTSV<NamedRow> named;
    ASSERT_TRUE(named.FromTSV("id\tname\r\n5\tabc\r"));
    EXPECT_EQ(named[0].id, 5);
    EXPECT_EQ(named[0].name, "abc\r");
    // Writing puts a tab after each field and then a newline, so the carriage return lands in
    // front of the last tab.
    EXPECT_EQ(named.ToTSV(), "5\tabc\r\t\n");
}

TEST_F(ListTest, AReadOnlyListRefusesTsvAndJsonAndSaysSo) {
    pairs.readOnly = true;
    auto previous = pairs.Value();
    EventWatch changed(pairsChanged);
    EXPECT_FALSE(pairs.FromTSV("h\n1\t2"));
    EXPECT_EQ(pairs.Value(), previous);

    VListAssetJson<vtest::Stat> levels("Table.Stats");
    levels.readOnly = true;
    auto before = levels.Value();
    EXPECT_FALSE(levels.FromJson(R"([{"level":2}])"));
    EXPECT_EQ(levels.Value(), before);
    EXPECT_EQ(changed.count, 0);
    // One warning from the TSV refusal and one from the JSON refusal.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 2);
}

TEST_F(ListTest, IndexingOutsideTheListIsAnErrorAndWritesAreSilent) {
    ASSERT_TRUE(pairs.FromTSV("h\n1\t2"));
    EventWatch changed(pairsChanged);
    // Writing through the index changes the stored row in place and triggers no event; the new
    // numbers still show up in ToTSV below.
    pairs[0] = PairRow{7, 8};
    EXPECT_EQ(pairs[0].a, 7);
    EXPECT_EQ(changed.count, 0);
    EXPECT_THROW(pairs[1], std::out_of_range);
    EXPECT_THROW(pairs[-1], std::out_of_range);
    EXPECT_EQ(pairs.ToTSV(), "7\t8\t\n");
}

TEST_F(ListTest, LevelListLooksRowsUpByLevel) {
    VListLevelAssetT<PairRow> levels;
    ASSERT_TRUE(levels.FromTSV("level\thp\n1\t100\n2\t150\n3\t225"));
    // Levels count from 1, so with three rows 1 to 3 are found. Outside that range the answer is
    // null, where the index operator throws.
    EXPECT_EQ(levels.GetInfo(0), nullptr);
    EXPECT_EQ(levels.GetInfo(-1), nullptr);
    EXPECT_EQ(levels.GetInfo(4), nullptr);
    ASSERT_NE(levels.GetInfo(1), nullptr);
    EXPECT_EQ(levels.GetInfo(1)->b, 100);
    EXPECT_EQ(levels.GetInfo(3)->b, 225);
    // Both 150 and 225 pass the test; the earlier row, level 2, is returned.
    EXPECT_EQ(levels.Find([](const PairRow& r) { return r.b > 120; })->a, 2);
    EXPECT_EQ(levels.Find([](const PairRow& r) { return r.b > 1000; }), nullptr);
}

TEST_F(ListTest, NoneListReadsAsEmptyAndRawReadFillsIt) {
    pairs._value.reset();
    EXPECT_EQ(pairs.Count(), 0);
    // Counting did not create a vector: the list still has no value, and reads the same as a null
    // asset.
    EXPECT_EQ(ValueOf(&pairs), nullptr);
    EXPECT_EQ(ValueOf<VListAssetTSV<PairRow>>(nullptr), nullptr);
    EventWatch changed(pairsChanged);
    // The raw read does create one. It stores the new vector in the list and hands out the same
    // pointer, without triggering the event.
    auto raw = std::any_cast<std::shared_ptr<std::vector<PairRow>>>(pairs.GetRawValue());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(pairs.Value(), raw);
    EXPECT_EQ(changed.count, 0);
}

class JsonListTest : public testing_support::GameTest {
protected:
    JsonListTest() { stats.onChange = &changed; }
    VEvent changed;
    VListAssetJson<vtest::Stat> stats{"Table.Stats"};
};

TEST_F(JsonListTest, JsonListIsABareArrayOfRecords) {
    EXPECT_EQ(stats.ToJson(), "[]");
    stats._value.reset();
    EXPECT_EQ(stats.ToJson(), "[]");
    EventWatch w(changed);
    // A missing member keeps its default, and a null element becomes a whole default record, so
    // three elements give three rows.
    ASSERT_TRUE(stats.FromJson(R"([{"type":"speed","level":3},{"level":1},null])"));
    EXPECT_EQ(stats.Count(), 3);
    EXPECT_EQ(stats[1].type, "");
    EXPECT_EQ(stats.ToJson(), R"([{"type":"speed","level":3},{"type":"","level":1},{"type":"","level":0}])");
    EXPECT_EQ(w.count, 1);
}

TEST_F(JsonListTest, EmptyArrayStoresAnEmptyListAndAnnounces) {
    ASSERT_TRUE(stats.FromJson(R"([{"level":1}])"));
    auto before = stats.Value();
    EventWatch w(changed);
    EXPECT_TRUE(stats.FromJson("[]"));
    EXPECT_EQ(stats.Count(), 0);
    // Holding the old pointer keeps that vector alive, so the new one cannot have the same address
    // by chance.
    EXPECT_NE(stats.Value(), before);
    EXPECT_EQ(w.count, 1);
}

TEST_F(JsonListTest, BadArrayWarnsWithTheEnvelopedText) {
    // Nested past what any table needs, even in a member the rows ignore.
    const std::string deep = R"([{"level":1,"x":)" + std::string(128, '[') + std::string(128, ']') + "}]";
    // The text is wrapped as {"data":...} before it is parsed. That is why "[] , 1" fails,
    // although it begins with a good array, and why an empty text fails as well.
    const char* cases[] = {"{", R"({"level":1})", R"([{"level":"x"}])", R"([1,2])", "[] , 1",
                           "",  deep.c_str()};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        log_.Clear();
        auto before = stats.Value();
        EventWatch w(changed);
        EXPECT_FALSE(stats.FromJson(text));
        EXPECT_EQ(stats.Value(), before);
        EXPECT_EQ(w.count, 0);
        auto warnings = log_.Texts(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // The asset named "Table.Stats" is reported as table_stats. Only the beginning and the end
        // of the message are compared, which leaves the part between them free.
        EXPECT_EQ(warnings[0].rfind("Invalid Json Array format for: table_stats\n", 0), 0u);
        std::string tail = "\n\n{\"data\":" + std::string(text) + "}";
        EXPECT_EQ(warnings[0].substr(warnings[0].size() - tail.size()), tail);
    }
}

TEST_F(JsonListTest, JsonLoadAlwaysAnnouncesAndBubbles) {
    // The list is empty before and after the load and its bubbling is switched off, yet the
    // parent's event must still fire once.
    stats.check4Changes = true;
    stats.bubbleEvents = false;  // FinishEditValueDirectly bubbles regardless
    vtest::WalletAsset owner("Owner");
    VEvent ownerChanged;
    owner.onChange = &ownerChanged;
    stats.parent = &owner;
    // Matches no field of the parent's record, and the parent is told all the same.
    stats.idFromParent = "notAField";
    EventWatch o(ownerChanged);
    EXPECT_TRUE(stats.FromJson("[]"));
    EXPECT_EQ(o.count, 1);
}

class ConfigTest : public testing_support::GameTest {
protected:
    ConfigTest() {
        config._value =
            std::make_shared<std::vector<VAsset*>>(std::vector<VAsset*>{&ads, nullptr, &lives, &title, &dup});
        // Gives this entry the same key as ads, to show which of two entries with one key is used.
        dup._variableName = "config_ads_enabled";
    }
    BoolAsset ads{"Config.Ads.Enabled"};
    IntAsset lives{"Config.Lives"};
    StringAsset title{"Config.Title"};
    IntAsset dup{"Config.Duplicate"};
    ConfigAsset config{"Game.Config"};
};

TEST_F(ConfigTest, MapIsBuiltOnceFirstEntryWins) {
    const auto& map = config.assetMap();
    // Five entries, less the null one and the one with a repeated key, leave three.
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("config_ads_enabled"), &ads);
    // Added after the map was built, so its key stays unknown.
    IntAsset late{"Config.Late"};
    config.Value()->push_back(&late);
    EXPECT_EQ(config.assetMap().count("config_late"), 0u);
}

TEST_F(ConfigTest, FromDictionaryFeedsKnownKeysAndCountsSuccesses) {
    // Unknown keys are passed over without a warning, and the answer is false because nothing was
    // applied.
    EXPECT_FALSE(config.FromDictionary(KeyValues{{"nobody", "1"}, {"other", "2"}}));
    EXPECT_TRUE(log_.Lines().empty());

    // Starts at 5 to show that a number that fails to parse overwrites the old value with 0.
    lives._value = 5;
    EXPECT_FALSE(config.FromDictionary(KeyValues{{"config_lives", "many"}}));
    EXPECT_EQ(lives.Value(), 0);

    // An empty value is warned about and not applied, even for a text entry.
    EXPECT_FALSE(config.FromDictionary(KeyValues{{"config_title", ""}}));
    EXPECT_EQ(log_.Texts(LogLevel::Warning), (std::vector<std::string>{"Empty value for key: config_title"}));

    EXPECT_TRUE(config.FromDictionary(
        std::map<std::string, std::string>{{"config_lives", "3"}, {"config_ads_enabled", "1"}}));
    EXPECT_EQ(lives.Value(), 3);
    EXPECT_TRUE(ads.Value());
}

TEST_F(ConfigTest, AnEntryThatCannotTakeTextIsSkippedNotThrown) {
    ColorAsset tint{"Config.Tint"};
    // Has to go in before the first lookup, because the key map is built once and would not see it
    // later.
    config.Value()->insert(config.Value()->begin(), &tint);
    EXPECT_TRUE(config.FromKJson("config_tint\t#ff0000\nconfig_lives\t2"));
    EXPECT_EQ(lives.Value(), 2) << "the keys after it still apply";
    auto warnings = log_.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Can't read value for key: config_tint", 0), 0u) << warnings[0];
}

TEST_F(ConfigTest, KeyValueTextInAndOut) {
    // Spaces around a value are trimmed, and a second tab in a line is dropped, which joins
    // "hello" and "world".
    EXPECT_TRUE(config.FromKJson("config_lives\t 4 \nconfig_title\thello\tworld\nunknown\t1\n"));
    EXPECT_EQ(lives.Value(), 4);
    EXPECT_EQ(title.Value(), "helloworld");
    // No known key is in this text and the answer is still true, so a true answer here does not
    // mean that a value was applied.
    EXPECT_TRUE(config.FromKJson("garbage"));
    // Written from the list and not from the key map: the null entry is left out, but the repeated
    // key appears twice, first as the bool and then as the int.
    EXPECT_EQ(config.ToKJson(),
              "config_ads_enabled\tfalse\nconfig_lives\t4\nconfig_title\thelloworld\n"
              "config_ads_enabled\t0\n");
}

TEST(ReadKJson, ReadsCharacterByCharacter) {
    struct Case {
        const char* text;
        KeyValues expected;
    };
    // The first value for a key wins, so the later "a" with 3 is ignored. A line without a
    // separator gives a key with an empty value, unless the text ends there: then the last
    // character becomes the value, which splits "xyz" into "xy" and "z" and leaves "q" with an
    // empty key.
    const Case cases[] = {
        {"a\t1\nb\t2\na\t3", {{"a", "1"}, {"b", "2"}}},
        {"k\tx\ty", {{"k", "xy"}}},
        {"a\t1\n", {{"a", "1"}}},
        {" a \t 1 \r\nb\t2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"lonely\nb\t2", {{"lonely", ""}, {"b", "2"}}},
        {"\n\nb\t2", {{"", ""}, {"b", "2"}}},
        {"a\t1\nxyz", {{"a", "1"}, {"xy", "z"}}},  // the last character always lands in the value
        {"a\t1\n\t", {{"a", "1"}, {"", ""}}},
        {"", {}},
        {"q", {{"", "q"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VUtils::ReadKJson(c.text, '\t'), c.expected);
    }
    // The same rules hold for another separator: the second "=" is dropped, so "2=3" reads as
    // "23".
    EXPECT_EQ(VUtils::ReadKJson("a=1\nb=2=3", '='), (KeyValues{{"a", "1"}, {"b", "23"}}));
}

}  // namespace
