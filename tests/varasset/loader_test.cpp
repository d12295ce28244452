/*
 * Runs JSON asset lists through the loader and checks both outcomes: a good list gives typed,
 * linked assets, and a faulty one gives a false return and an error in the log. The fixture
 * registers the extra asset types by name before a test body runs, because the texts refer to
 * types by those names. Loaded assets collect in one `assets` member, so successive loads in one
 * test see what earlier ones added. The last test parses the game's own asset file directly and
 * checks only its shape.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "engine/core/files.h"
#include "tests/support/game_test.h"
#include "tests/varasset/fixtures.h"
#include "varasset/asset_loader.h"
#include "varasset/vref_kinds.h"

using namespace varasset;
using engine::LogLevel;
using vtest::EventWatch;

namespace {

// One row of a level table as tab-separated text. Reading and writing list the fields in the same
// order, level then hp, and that order must also match the columns of the table text: "2\t150"
// reads as level 2 with hp 150.
struct LevelRow {
    int level = 0, hp = 0;
    bool FromTSV(std::string_view line) { return Kiv::TryParseTSV(line, level, hp); }
    std::string ToTSV() const { return Kiv::ToTSV(level, hp); }
};

class LoaderTest : public testing_support::GameTest {
protected:
    // The string given to Register is what an entry's "type" must say. The texts also use types
    // such as IntAsset, VEvent and ConfigAsset, which load without being registered here.
    LoaderTest() {
        auto& types = CurrentAssetTypes();
        types.Register<vtest::WalletAsset>("WalletAsset");
        types.Register<VListLevelAssetT<LevelRow>>("LevelTable");
        types.Register<VListAssetJson<vtest::Stat>>("StatList");
        types.Register<EnumAssetT<vtest::Mode>>("ModeAsset");
    }
    // No file is opened: "test.json" is just the label the loader puts in front of its error
    // texts, which the expected strings below repeat.
    bool Load(const std::string& text) { return LoadAssets(text, "test.json", assets); }
    template <class T>
    T* Get(const char* name) {
        return assets.FindAs<T>(name);
    }
    engine::Assets assets;
};

// The entries refer to each other in both directions on purpose: Game.Money names a parent and an
// event that come later in the list, while Game.Config names assets that come before it. Loading
// must therefore link by name whatever the order of the entries.
TEST_F(LoaderTest, CreatesEveryAssetWithItsFlagsValuesAndLinks) {
    ASSERT_TRUE(Load(R"({"assets":[
        {"name":"Game.Money","type":"IntAsset","value":-3,"parent":"Game.Wallet","idFromParent":"money",
         "onChange":"Game.OnMoney","readOnly":false,"check4Changes":false,"bubbleEvents":true,"debugChange":false,
         "variableName":"cash","subName":"money","drawDefault":true,"allowDelete":true,"pauseOnChange":false},
        {"name":"Game.OnMoney","type":"VEvent"},
        {"name":"Game.OnWallet","type":"VEvent"},
        {"name":"Game.Wallet","type":"WalletAsset","onChange":"Game.OnWallet",
         "value":{"money":7,"missionInfo":{"stage":2},"lstTraining":[{"id":"run"}]}},
        {"name":"Game.Title","type":"StringAsset","value":null,"notNull":true,"notEmpty":true,
         "parent":"Game.Wallet","idFromParent":"title"},
        {"name":"Game.Rate","type":"FloatAsset","value":0.25},
        {"name":"Game.Tint","type":"ColorAsset","value":[1,0.5,0,1]},
        {"name":"Game.OnShoot","type":"VEvent"},
        {"name":"Game.Mode","type":"ModeAsset","value":1,"valueEvents":{"1":"Game.OnShoot"}},
        {"name":"Game.Levels","type":"LevelTable","value":"level\thp\n1\t100\n2\t150"},
        {"name":"Game.Stats","type":"StatList","value":[{"type":"speed","level":2}]},
        {"name":"Game.Config","type":"ConfigAsset","entries":["Game.Rate","Game.Money"]},
        {"name":"Hero.Animator","type":"VRef_Animator","globalId":"hero-anim"}
    ]})"));
    // A good file loads without logging anything, at any level.
    EXPECT_TRUE(log_.Lines().empty());
    auto* money = Get<IntAsset>("Game.Money");
    auto* wallet = Get<vtest::WalletAsset>("Game.Wallet");
    // Both pointers are dereferenced below, so a failed lookup has to end the test here.
    ASSERT_TRUE(money && wallet);
    // Parent and child hold different numbers after loading: -3 from the child's own "value", 7
    // from the wallet's. Loading copies neither into the other; the write of 11 below is what
    // brings them together.
    EXPECT_EQ(money->Value(), -3);
    EXPECT_FALSE(money->check4Changes);
    EXPECT_TRUE(money->drawDefault);
    EXPECT_EQ(money->variableName(), "cash");
    EXPECT_EQ(money->onChange, Get<VEvent>("Game.OnMoney"));
    EXPECT_EQ(wallet->Value()->money, 7);
    EXPECT_EQ(wallet->Value()->missionInfo.stage, 2);
    EXPECT_EQ(wallet->Value()->lstTraining.at(0).id, "run");
    // Children are listed in file order, money before title, although the wallet's own entry
    // stands between them.
    EXPECT_EQ(wallet->container.children, (std::vector<VAsset*>{money, Get<VAsset>("Game.Title")}));

    // The watch starts after loading, so it counts just the write that follows. That write differs
    // from -3 and bubbleEvents is on, so it reaches the record's money field and raises the
    // wallet's event once.
    EventWatch up(*Get<VEvent>("Game.OnWallet"));
    money->Value(11);
    EXPECT_EQ(wallet->Value()->money, 11);
    EXPECT_EQ(up.count, 1);

    auto* title = Get<StringAsset>("Game.Title");
    // A null "value" loads as none even with notNull and notEmpty both set in the same entry.
    EXPECT_EQ(title->Value(), std::nullopt);
    EXPECT_TRUE(title->notNull && title->notEmpty);
    EXPECT_EQ(Get<FloatAsset>("Game.Rate")->Value(), 0.25f);
    EXPECT_EQ(Get<ColorAsset>("Game.Tint")->Value(), (Color{1, 0.5f, 0, 1}));

    auto* mode = Get<EnumAssetT<vtest::Mode>>("Game.Mode");
    // Enums are given by number in the file, both as "value" and as the keys of "valueEvents": 1
    // is Mode::Shoot in both places.
    EXPECT_EQ(mode->Value(), vtest::Mode::Shoot);
    EXPECT_EQ(mode->enumDict.at(vtest::Mode::Shoot), Get<VEvent>("Game.OnShoot"));

    auto* levels = Get<VListLevelAssetT<LevelRow>>("Game.Levels");
    // The text has three lines but two rows: the first line is a header and is not counted.
    ASSERT_EQ(levels->Count(), 2);
    EXPECT_EQ(levels->GetInfo(2)->hp, 150);
    EXPECT_EQ(Get<VListAssetJson<vtest::Stat>>("Game.Stats")->ToJson(), R"([{"type":"speed","level":2}])");
    // One line per entry, in the order of "entries": key, tab, value. Game.Rate has no
    // variableName, so its key comes from its name, while Game.Money uses "cash". The 11 is the
    // value written above, so the text reflects current values and not the loaded ones.
    EXPECT_EQ(Get<ConfigAsset>("Game.Config")->ToKJson(), "game_rate\t0.25\ncash\t11\n");
    EXPECT_EQ(Get<VRef_Animator>("Hero.Animator")->globalId, "hero-anim");
}

// Each case appends faulty JSON to two good entries, which take indexes 0 and 1, so the fault is
// normally reported under /assets/2. The case that adds a valid colour first moves it to
// /assets/3.
TEST_F(LoaderTest, AFaultIsOneErrorNamingFileAndPathAndAddsNothing) {
    // Ends with a comma so that a case's text can follow directly. The event and the record also
    // serve the cases where a name exists but is of the wrong kind, such as an onChange that names
    // the wallet.
    const std::string good =
        R"({"name":"Game.OnMoney","type":"VEvent"},{"name":"Game.Wallet","type":"WalletAsset"},)";
    struct Case {
        std::string entries;
        std::string error;
    };
    // Allowed keys depend on the type: readOnly is fine on an IntAsset but unknown on a VEvent. A
    // name of the wrong kind gives the same message as a missing one for onChange, and 2147483648
    // is one above the int range.
    const Case cases[] = {
        {R"({"name":"A","type":"Nope"})", "/assets/2/type: unknown type \"Nope\""},
        {R"({"type":"IntAsset"})", "/assets/2/name: expected a non-empty name"},
        {R"({"name":"Game.OnMoney","type":"IntAsset"})",
         "/assets/2/name: a second asset named \"Game.OnMoney\""},
        {R"({"name":"A","type":"IntAsset","valu":1})", "/assets/2/valu: unknown key"},
        {R"({"name":"A","type":"VEvent","readOnly":true})", "/assets/2/readOnly: unknown key"},
        {R"({"name":"A","type":"IntAsset","onChange":"Missing"})",
         "/assets/2/onChange: no event named \"Missing\""},
        {R"({"name":"A","type":"IntAsset","onChange":"Game.Wallet"})",
         "/assets/2/onChange: no event named \"Game.Wallet\""},
        {R"({"name":"A","type":"IntAsset","parent":"Game.OnMoney","idFromParent":"money"})",
         "/assets/2/parent: no record asset named \"Game.OnMoney\""},
        {R"({"name":"A","type":"IntAsset","parent":"Game.Wallet"})",
         "/assets/2/parent: a parent without idFromParent"},
        {R"({"name":"A","type":"IntAsset","parent":"Game.Wallet","idFromParent":"mode"})",
         "/assets/2/idFromParent: the record of \"Game.Wallet\" has no bindable field \"mode\""},
        {R"({"name":"A","type":"FloatAsset","parent":"Game.Wallet","idFromParent":"money"})",
         "/assets/2/idFromParent: field \"money\" holds int, this asset holds float"},
        {R"({"name":"A","type":"IntAsset","value":"5"})",
         "/assets/2/value: expected an integer from -2147483648 to 2147483647"},
        {R"({"name":"A","type":"IntAsset","value":2147483648})",
         "/assets/2/value: expected an integer from -2147483648 to 2147483647"},
        {R"({"name":"A","type":"BoolAsset","value":1})", "/assets/2/value: expected true or false"},
        {R"({"name":"A","type":"ColorAsset","value":[1,2,3]})",
         "/assets/2/value: expected [r, g, b, a] numbers"},
        {R"({"name":"A","type":"StringAsset","notNull":"yes"})", "/assets/2/notNull: expected true or false"},
        {R"({"name":"A","type":"WalletAsset","value":{"missionInfo":{"stage":"x"}}})",
         "/assets/2/value/missionInfo/stage: expected an integer from -2147483648 to 2147483647"},
        {R"({"name":"A","type":"LevelTable","value":"h\n1\t2\n"})",
         "/assets/2/value: a row of the TSV text does not read"},
        {R"({"name":"A","type":"StatList","value":[{"level":true}]})",
         "/assets/2/value/0/level: expected an integer from -2147483648 to 2147483647"},
        {R"({"name":"A","type":"ConfigAsset","entries":["Game.OnMoney"]})",
         "/assets/2/entries/0: \"Game.OnMoney\" is not an integer, float, boolean, string or JSON list asset"},
        // A colour and a record take no remote text: refused here, not at the first remote key.
        {R"({"name":"C","type":"ColorAsset"},{"name":"A","type":"ConfigAsset","entries":["C"]})",
         "/assets/3/entries/0: \"C\" is not an integer, float, boolean, string or JSON list asset"},
        {R"({"name":"A","type":"ConfigAsset","entries":["Game.Wallet"]})",
         "/assets/2/entries/0: \"Game.Wallet\" is not an integer, float, boolean, string or JSON list asset"},
        {R"({"name":"A","type":"ConfigAsset","entries":["Nobody"]})",
         "/assets/2/entries/0: unknown asset \"Nobody\""},
        {R"({"name":"A","type":"ModeAsset","valueEvents":{"1":"Game.Wallet"}})",
         "/assets/2/valueEvents/1: no event named \"Game.Wallet\""},
        {R"({"name":"A","type":"VEvent","value":1})", "/assets/2/value: unknown key"},
        {R"(7)", "/assets/2: expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        log_.Clear();
        EXPECT_FALSE(Load(R"({"assets":[)" + good + c.entries + "]}"));
        // Comparing the whole list demands exactly one error with exactly this text, so a fault
        // that set off follow-up errors would fail.
        EXPECT_EQ(log_.Texts(LogLevel::Error), (std::vector<std::string>{"test.json: " + c.error}));
        // Even the two good entries are absent after a fault. The cases depend on this: leftovers
        // from one case would make the next one fail on a duplicate Game.OnMoney.
        EXPECT_TRUE(assets.all().empty());
    }
}

TEST_F(LoaderTest, FileLevelFaults) {
    // Two hundred nested arrays inside the outer object and its array, well past the limit of 128
    // levels.
    const std::string deep = R"({"assets":[)" + std::string(200, '[') + std::string(200, ']') + "]}";
    // The second text is only the start of the expected error. For empty input just the label and
    // the root path are fixed, and the parser's own wording after them is left open.
    const std::pair<const char*, const char*> cases[] = {
        {"", "test.json: /: "},
        {"[]", "test.json: /: expected an object with an \"assets\" array"},
        {R"({"asset":[]})", "test.json: /asset: unknown key"},
        {R"({"assets":{}})", "test.json: /assets: expected an array"},
        {deep.c_str(), "test.json: /: JSON nested more than 128 levels deep"},
    };
    for (auto [text, prefix] : cases) {
        log_.Clear();
        EXPECT_FALSE(Load(text));
        auto errors = log_.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
    }
    log_.Clear();
    EXPECT_FALSE(LoadAssetFile(TempFolder() / "missing.json", assets));
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
}

// All three loads share `assets`. The second links to an event from the first, and the third is
// refused for reusing a name although its own list has no duplicate.
TEST_F(LoaderTest, LaterFilesReferToEarlierOnesButCannotReuseTheirNames) {
    ASSERT_TRUE(Load(R"({"assets":[{"name":"Game.OnMoney","type":"VEvent"}]})"));
    ASSERT_TRUE(Load(R"({"assets":[{"name":"Game.Money","type":"IntAsset","onChange":"Game.OnMoney"}]})"));
    EXPECT_EQ(Get<IntAsset>("Game.Money")->onChange, Get<VEvent>("Game.OnMoney"));
    EXPECT_FALSE(Load(R"({"assets":[{"name":"Game.Money","type":"IntAsset"}]})"));
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"test.json: /assets/0/name: a second asset named \"Game.Money\""}));
}

// The game's own file holds asset types that later layers register, so its
// full load is checked where those types live; here: its shape.
TEST_F(LoaderTest, TheGamesAssetFileHasTheDocumentedShape) {
    // The environment variable, when set, wins over the source folder fixed at build time.
    const char* source = std::getenv("STICKDUEL_SOURCE");
    std::filesystem::path root = source ? source : STICKDUEL_SOURCE_DIR;
    auto text = engine::ReadFile(root / "content" / "assets.json");
    ASSERT_TRUE(text);
    RecordJson file = RecordJson::parse(*text);
    ASSERT_TRUE(file.contains("assets") && file["assets"].is_array());
    std::set<std::string> names;
    for (const auto& entry : file["assets"]) {
        ASSERT_TRUE(entry.contains("name") && entry["name"].is_string()) << entry.dump();
        ASSERT_TRUE(entry.contains("type") && entry["type"].is_string()) << entry.dump();
        // insert reports false in `second` for a name already seen. EXPECT lets the loop go on, so
        // one run shows every duplicate.
        EXPECT_TRUE(names.insert(entry["name"].get<std::string>()).second) << entry.dump();
    }
}

}  // namespace
