// The loading scene's start-up, driven frame by frame on the hand clock with
// scripted services: the wait for the settings service, the loading bar, the
// first game event and the sign-out stamp.
#include <chrono>
#include <memory>
#include <thread>

#include "corelib/api_system.h"
#include "corelib/loader.h"
#include "engine/core/assets.h"
#include "engine/core/files.h"
#include "engine/services/recording.h"
#include "game/data/config_tables.h"
#include "game/data/global_va.h"
#include "game/data/startup/app_control.h"
#include "game/data/startup/config_system.h"
#include "game/data/startup/external_config.h"
#include "game/data/startup/initialization_control.h"
#include "game/progress/user_info_asset.h"
#include "http_test_server.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"
#include "support/game_test.h"
#include "varasset/config_asset.h"
#include "varasset/vasset.h"

namespace {

using engine::LogLevel;

// The fixture fills a context with scripted services and named assets, and wires the loading
// object while it is inactive. Begin switches that object on, and from then on the frames and the
// hand clock drive the start-up until scene 1 is loaded. Progress is read from the bar asset, the
// log and the files in the temporary folder. Whatever a test wants the start to see must be set
// before Begin. The derived fixtures add tables, a real local server and parameters for the
// fetching tests.
class StartupTest : public testing_support::GameTest {
protected:
    // The services and assets come first, since the components wired at the end point to them.
    StartupTest() {
        ctx_.paths().persistentData = TempFolder();
        auto remote = std::make_unique<engine::services::ScriptedRemoteConfig>();
        // Ownership moves to the services on the next line; this plain pointer lets the tests
        // script the replies later.
        remote_ = remote.get();
        engine::services::Current().SetRemoteConfig(std::move(remote));
        engine::services::Current().SetAnalytics(std::make_unique<engine::services::RecordingAnalytics>());

        auto& assets = ctx_.Get<engine::Assets>();
        percent_ = Add<varasset::FloatAsset>("Loading.Percent");
        timeOut_ = Add<varasset::IntAsset>("Config.TimeOutDownNimbus");
        // In seconds: how long the start waits for a settings service that does not answer.
        timeOut_->Value(3);
        timeOff_ = Add<varasset::IntAsset>("Config.TimeOffReward");
        // In hours: how long the player must be away before the idle reward comes first.
        timeOff_->Value(4);
        settings_ = Add<varasset::ConfigAsset>("Config.Global");
        training_ = Add<game::ListTrainingRequireAsset>("Table.TrainingRequire");
        user_ = Add<game::UserInfoAsset>("UserInfo");
        // The user record and the registry share this one training table.
        user_->listTrainingInfo = training_;
        registry_ = Add<game::GlobalVA>("GlobalVA");
        registry_->_userInfo = user_;
        registry_->_lstTraining = training_;
        tables_ = Add<game::ListExternalConfigAsset>("Config.Tables");
        (void)assets;

        corelib::Loader::Initialize();
        services::AnalyticSystem::Initialize();
        services::NimbusSystem::Initialize();
        // Scenes are built empty, so only the scene index shows that the game scene was asked for.
        world().SetSceneBuilder([](engine::World&, int) {});
        auto& loading = world().CreateObject("Loading");
        // The object has to be inactive before its components are added, or they could start with
        // their fields still unset.
        loading.SetActive(false);
        configSystem_ = &loading.AddComponent<game::ConfigSystem>();
        configSystem_->lstConfig = tables_;
        control_ = &loading.AddComponent<game::InitializationControl>();
        control_->percentLoading = percent_;
        control_->globalVa = registry_;
        control_->globalConfig = settings_;
        control_->timeOutDownNimbus = timeOut_;
        control_->config = configSystem_;
        control_->timeOffReward = timeOff_;
    }

    // Names the asset before handing it over, so it can be found by name from the start. The
    // context's Assets owns it; the returned pointer is good for as long as that lives.
    template <class T>
    T* Add(const char* name) {
        auto asset = std::make_unique<T>();
        asset->SetName(name);
        T* raw = asset.get();
        ctx_.Get<engine::Assets>().Add(std::move(asset));
        return raw;
    }

    void Begin() { world().Find("Loading")->SetActive(true); }
    // Frames until the game scene is built (at most `limit`), then its first
    // frame, where the start-up's first game event is sent.
    int RunToSceneLoad(int limit = 2000) {
        // Returns the number of frames until the scene index became 1, without the extra frame, or
        // -1 at the limit. A failure does not stop the test by itself, so callers check for a
        // result above 0.
        for (int i = 1; i <= limit; ++i) {
            frame();
            if (world().sceneIndex() == 1) {
                frame();
                return i;
            }
        }
        ADD_FAILURE() << "the game scene was never asked for; the bar is at " << percent_->Value();
        // The log is printed with the failure because a start that hangs otherwise shows nothing
        // but where the bar stopped.
        for (auto& line : log_.Lines())
            ADD_FAILURE() << engine::LogLevelName(line.level) << ": " << line.text;
        return -1;
    }
    // Game events are observed through the info line that is logged for each, so no listener has
    // to be registered before the start.
    bool Sent(const char* event) const {
        return log_.Has(LogLevel::Info, std::string("Game event: ") + event);
    }

    engine::services::ScriptedRemoteConfig* remote_;
    varasset::FloatAsset* percent_;
    varasset::IntAsset* timeOut_;
    varasset::IntAsset* timeOff_;
    varasset::ConfigAsset* settings_;
    game::ListTrainingRequireAsset* training_;
    game::UserInfoAsset* user_;
    game::GlobalVA* registry_;
    game::ListExternalConfigAsset* tables_;
    game::ConfigSystem* configSystem_;
    game::InitializationControl* control_;
};

// The temporary folder holds no record yet, so this is a first start: the story line opens and a
// new record is written.
TEST_F(StartupTest, FirstStartWritesTheRecordAndOpensTheStoryLine) {
    Begin();
    ASSERT_GT(RunToSceneLoad(), 0);
    EXPECT_TRUE(Sent("GE_Storyline"));
    EXPECT_FALSE(Sent("GE_Mainbase"));
    EXPECT_FLOAT_EQ(percent_->Value(), 1.0f);
    EXPECT_TRUE(game::GlobalVA::isInited());
    frames(2);  // the deferred save runs on the scheduler's next pass
    EXPECT_TRUE(std::filesystem::exists(TempFolder() / "Kiv" / "UserInfo.dat"));
}

// The time-out is 3 s. At 2.9 s the bar still stands at 0.1, and at 3.1 s it has moved on to at
// least 0.3 without any answer.
TEST_F(StartupTest, ServiceThatNeverAnswersHoldsTheBarUntilTheTimeOut) {
    remote_->answerAtOnce = false;
    Begin();
    tick(2.9);
    EXPECT_FLOAT_EQ(percent_->Value(), 0.1f);
    tick(0.2);
    EXPECT_GE(percent_->Value(), 0.3f);
    // Running out of time is not fatal: the start goes on to the game scene.
    EXPECT_GT(RunToSceneLoad(), 0);
}

// The service sends the key in lower case and the value as text. The setting RoundDuration must
// still be found and must receive the int 7.
TEST_F(StartupTest, RemoteSettingsReachTheGlobalSettingsWhenTheServiceIsReady) {
    auto* setting = Add<varasset::IntAsset>("RoundDuration");
    // Only settings in this list can be reached by the remote values.
    settings_->Value(
        std::make_shared<std::vector<varasset::VAsset*>>(std::vector<varasset::VAsset*>{setting}));
    remote_->remote = {{"roundduration", "7"}};
    Begin();
    ASSERT_GT(RunToSceneLoad(), 0);
    EXPECT_EQ(setting->Value(), 7);
}

// Fixes the end of the bar frame by frame: it passes 1, is set to exactly 1 a frame later, and
// only the frame after that loads the scene.
TEST_F(StartupTest, BarFillsFromSixTenthsInTwentyTwoFramesThenTheSceneLoads) {
    Begin();
    int frameAtSixTenths = 0;
    for (int i = 1; i < 500 && !frameAtSixTenths; ++i) {
        frame();
        // The bar can rest at 0.6 for a while, so the count starts at the first frame above it,
        // which already holds one addition.
        if (percent_->Value() > 0.6f) frameAtSixTenths = i;  // 0.6 and the first addition
    }
    ASSERT_GT(frameAtSixTenths, 0);
    // One addition is already in, so 20 more frames make 21.
    frames(20);
    EXPECT_GT(percent_->Value(), 1.0f) << "21 additions land just past 1";
    frame();
    // An exact comparison, since this frame replaces the overshoot with 1 instead of adding to it.
    EXPECT_EQ(percent_->Value(), 1.0f);
    EXPECT_NE(world().sceneIndex(), 1);
    frame();
    EXPECT_EQ(world().sceneIndex(), 1);
}

struct ReturnCase {
    int hoursAgo;  // 0: never signed out
    // The hours away that are needed for the reward, which the test writes into the setting before
    // the start.
    int timeOffReward;
    const char* event;
};

class FirstEventTest : public StartupTest, public ::testing::WithParamInterface<ReturnCase> {};

// With a confirmed mission the first event depends only on the hours since the last sign-out, and
// the story line is not opened again.
TEST_P(FirstEventTest, ConfirmedMissionPicksIdleRewardOrMainBaseByHoursAway) {
    const ReturnCase& c = GetParam();
    timeOff_->Value(c.timeOffReward);
    Begin();
    while (percent_->Value() < 0.6f) frame();
    // The loop above runs the start up to 0.6 first. The record is changed here, before the first
    // event is chosen from it.
    corelib::ApiSystem::Execute<bool>("confirmMission");
    // A stamp of 0 means there was no sign-out, so it is stored as it is and not counted back from
    // the current hour.
    user_->info().signOutTime = c.hoursAgo ? game::AppControl::GetTimeStampHour() - c.hoursAgo : 0;
    ASSERT_GT(RunToSceneLoad(), 0);
    EXPECT_TRUE(Sent(c.event));
    EXPECT_FALSE(Sent("GE_Storyline"));
}

// The limit is inclusive: 4 hours away with a limit of 4 gives the reward, while 5 hours with a
// limit of 6 does not. Without a sign-out stamp the main base opens, however long ago hour 0 was.
INSTANTIATE_TEST_SUITE_P(Table, FirstEventTest,
                         ::testing::Values(ReturnCase{0, 4, "GE_Mainbase"}, ReturnCase{5, 4, "GE_IdleReward"},
                                           ReturnCase{5, 6, "GE_Mainbase"},
                                           ReturnCase{4, 4, "GE_IdleReward"}));

TEST_F(StartupTest, HourStampsCountWholeUtcHours) {
    using namespace std::chrono;
    // Sets the hand clock's wall time on 1 January 2024 and reads the stamp for it.
    auto at = [&](int h, int m) {
        clock().SetWall(sys_days{year{2024} / 1 / 1} + hours{h} + minutes{m});
        return game::AppControl::GetTimeStampHour();
    };
    // That day is 19723 days after the start of 1970, and 19723 * 24 = 473352. The 59 minutes are
    // dropped, not rounded up.
    EXPECT_EQ(at(0, 59), 473352);
    EXPECT_EQ(at(1, 0), 473353);
}

TEST_F(StartupTest, TableFormatIsTrimmedAndCaseFreeAndOthersAreRefused) {
    auto* fights = Add<game::ListFightInfoAsset>("Table.FightInfo");
    configSystem_->SetDataConfig("  TSV ", "h\n1\t2\tw1\t3\t100", fights);
    EXPECT_EQ(fights->Count(), 1);
    // The text holds two good rows, so a count still at 1 shows that the unknown format was not
    // read as TSV.
    configSystem_->SetDataConfig("csv", "h\n2\t2\tw1\t3\t100\n3\t1\tw1\t3\t100", fights);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Unsupported format csv"));
    EXPECT_EQ(fights->Count(), 1);
}

// The check is a free function, so the start-up fixture with its services is not needed here.
class TableCheckTest : public testing_support::GameTest {};

// The check must be strict about shape, with columns, numbers and JSON records as the table needs
// them, yet accept a table without rows: a lone header or an empty JSON list passes.
TEST_F(TableCheckTest, ATextPassesOnlyWhenItReadsAsItsTable) {
    game::ListFightInfoAsset fights("FightInfo");
    game::ListTrainingStatConfigAsset costs("CostConfig");
    game::ListMiscConfigAsset misc("MiscConfig");
    game::ListTrainingStatDataAsset statData("TrainingStatData");
    // An array, but nested past any table.
    const std::string deep = "[" + std::string(200, '[') + std::string(200, ']') + "]";
    struct Case {
        const char* what;
        // May be null: a text without a table to read it never passes.
        const varasset::VAsset* table;
        const char* format;
        const char* text;
        bool reads;
    };
    // An unknown format such as csv passes with any text, because it is SetDataConfig that refuses
    // it with a warning. The deep array has 201 levels and must come back as false instead of
    // exhausting the stack.
    const Case cases[] = {
        {"fights", &fights, "tsv", "m\ts\tscene\tlvl\tmoney\n1\t1\tw1\t3\t100", true},
        {"format in capitals", &fights, " TSV ", "m\ts\tscene\tlvl\tmoney\n1\t1\tw1\t3\t100", true},
        {"header only", &fights, "tsv", "m\ts\tscene\tlvl\tmoney", true},
        {"login page with a tab", &fights, "tsv", "<html>\n<body>\tSign in</body>\n</html>", false},
        {"one-line page", &fights, "tsv", "<html><body>Sign in to the network</body></html>", false},
        {"empty", &fights, "tsv", "", false},
        {"too few columns", &fights, "tsv", "m\ts\n1\t1", false},
        {"a word for a number", &fights, "tsv", "m\ts\tscene\tlvl\tmoney\n1\tone\tw1\t3\t100", false},
        {"an empty line after the last row", &fights, "tsv", "m\ts\tscene\tlvl\tmoney\n1\t1\tw1\t3\t100\n",
         false},
        {"cost row", &costs, "tsv", "l\te\ts\ta\n1\t10\t20\t30", true},
        {"cost row short of a value", &costs, "tsv", "l\te\ts\ta\n1\t10\t20", false},
        {"misc settings", &misc, "tsv", "key\tvalue\nRoundDuration\t1.5", true},
        {"misc line without a value", &misc, "tsv", "key\tvalue\nRoundDuration", false},
        {"stat data", &statData, "json", R"([{"trainingId":"run"}])", true},
        {"no stat data", &statData, "json", "[]", true},
        {"an object for a list", &statData, "json", R"({"trainingId":"run"})", false},
        {"numbers for records", &statData, "json", "[1,2]", false},
        {"json page", &statData, "json", "<html>", false},
        {"nested past any table", &statData, "json", deep.c_str(), false},
        {"a TSV table read as JSON", &fights, "json", "[]", false},
        {"no table", nullptr, "tsv", "m\ts\n1\t1", false},
        {"a format applied later", &fights, "csv", "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(game::ReadsAsTable(c.table, c.format, c.text), c.reads);
    }
    // Several of the texts above were good for these tables, so a count of 0 shows that the check
    // did not write into the table it was given.
    EXPECT_EQ(fights.Count(), 0) << "a check loads nothing";
    EXPECT_EQ(statData.Count(), 0);
}

// Hostile replies from the table server, and a cache poisoned by an earlier
// build that took any text with a tab: fetched through the loader into a TSV
// and a JSON table that start with their authored rows.
struct HostileTable {
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* table;        // "FightInfo" (2 rows served when good) or "TrainingStatData"
    const char* served;       // the 200 reply; none: 404
    const char* cached;       // in the cache before the start, recorded at version 1; none: nothing
    int rows;                 // the table's rows afterwards (authored: 1)
    const char* cachedAfter;  // the cache file afterwards; none: no file and no record
    const char* warning;      // a warning that must be logged, or none
};

// GoogleTest finds this by the argument's type and prints the name in place of the raw bytes of
// the struct.
void PrintTo(const HostileTable& c, std::ostream* os) {
    *os << c.name;
}

// Two rows against the one authored row, so the count alone tells whether this text was applied.
constexpr const char* kGoodFights = "m\ts\tscene\tlvl\tmoney\n1\t1\tw1\t1\t100\n1\t2\tw1\t2\t200";
constexpr const char* kGoodStatData = R"([{"trainingId":"run"},{"trainingId":"shoot"}])";
// The tab matters: a check that only looks for a tab would take this page for a TSV table.
constexpr const char* kLoginPage = "<html>\n<body>\tSign in to the network</body>\n</html>";
// The warning continues after this, so it is compared as a prefix.
constexpr const char* kDropped = "Unexpected content in the cache, dropped and fetched again: ";

// One row afterwards means the authored table was kept, two that a good text was applied. In the
// last case the server has nothing to offer, so its two rows can only come from the cache.
const HostileTable kHostileTables[] = {
    {"good_table_is_applied_and_cached", "FightInfo", kGoodFights, nullptr, 2, kGoodFights, nullptr},
    {"login_page_with_a_tab", "FightInfo", kLoginPage, nullptr, 1, nullptr, nullptr},
    {"too_few_columns", "FightInfo", "m\ts\n1\t1", nullptr, 1, nullptr, nullptr},
    {"a_word_for_a_number", "FightInfo", "m\ts\tscene\tlvl\tmoney\n1\tone\tw1\t1\t100", nullptr, 1, nullptr,
     nullptr},
    {"json_numbers_for_records", "TrainingStatData", "[1,2]", nullptr, 1, nullptr, nullptr},
    {"json_login_page", "TrainingStatData", "<html>\tSign in</html>", nullptr, 1, nullptr, nullptr},
    {"poisoned_cache_is_dropped_and_fetched_again", "FightInfo", kGoodFights, kLoginPage, 2, kGoodFights,
     kDropped},
    {"poisoned_cache_with_the_server_down_keeps_the_authored_rows", "FightInfo", nullptr, kLoginPage, 1,
     nullptr, kDropped},
    {"poisoned_json_cache_is_dropped", "TrainingStatData", kGoodStatData, "[1,2]", 2, kGoodStatData,
     kDropped},
    {"good_cache_is_used", "FightInfo", nullptr, kGoodFights, 2, kGoodFights, nullptr},
};

// These cases call the config system directly and leave the loading object inactive, so no other
// part of the start-up takes part. The replies come from a real local server.
class HostileTableTest : public StartupTest, public ::testing::WithParamInterface<HostileTable> {
protected:
    HostileTableTest() {
        fights_ = Add<game::ListFightInfoAsset>("FightInfo");
        EXPECT_TRUE(fights_->FromTSV("m\ts\tscene\tlvl\tmoney\n1\t1\tw1\t1\t100"));
        statData_ = Add<game::ListTrainingStatDataAsset>("TrainingStatData");
        EXPECT_TRUE(statData_->FromJson(R"([{"trainingId":"authored"}])"));
        // The tables that may be filled; an entry of the external list names one of them.
        configSystem_->lstAssetConfig = {fights_, statData_};
    }
    int Rows(std::string_view table) const {
        return table == "FightInfo" ? fights_->Count() : statData_->Count();
    }
    // Frames (taking real time, for the server) until the tables are loaded.
    void LoadTables() {
        configSystem_->Load();
        // Real time, because the server does not follow the hand clock. It also ends the loop if a
        // reply never comes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (configSystem_->status != game::ConfigSystem::LoadState::Done) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the tables never loaded";
            frame();
            // Gives the server time to answer between two frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        frames(2);  // the index is saved on the loader's next step
    }

    testing_support::HttpTestServer server_;
    game::ListFightInfoAsset* fights_;
    game::ListTrainingStatDataAsset* statData_;
};

// File and index are checked together: a refused text must leave neither a cache file nor a
// record, and an accepted one must leave both.
TEST_P(HostileTableTest, OnlyATextThatReadsAsItsTableIsAppliedOrCached) {
    const HostileTable& c = GetParam();
    bool json = std::string_view(c.table) == "TrainingStatData";
    std::string path = json ? "/training_stat_data.json" : "/fight_info.tsv";
    if (c.served) server_.Serve(path, c.served);
    std::string url = server_.Url(path);
    // The loader's own id for the address. It names the cache file and the index record, so the
    // test has to derive it the same way.
    std::string id = corelib::Loader::GetAutoId(url).value_or("");
    auto cacheFile = TempFolder() / "data1" / id;
    // A cache entry needs both the file and its record in the index. The recorded version 1 equals
    // the version asked for below, so the loader takes the file as current and opens it before
    // asking the server.
    if (c.cached) {
        std::filesystem::create_directories(cacheFile.parent_path());
        ASSERT_TRUE(engine::WriteFileAtomic(cacheFile, c.cached));
        std::filesystem::create_directories(TempFolder() / "sys");
        ASSERT_TRUE(engine::WriteFileAtomic(TempFolder() / "sys" / "version.json",
                                            R"({"files":[{"id":")" + id + R"(","version":1}]})"));
    }
    tables_->Value(std::make_shared<std::vector<game::ExternalConfig>>(
        std::vector<game::ExternalConfig>{{c.table, 1, url, json ? "json" : "tsv"}}));

    LoadTables();
    EXPECT_EQ(Rows(c.table), c.rows);
    auto index = engine::ReadFile(TempFolder() / "sys" / "version.json").value_or("");
    if (c.cachedAfter) {
        EXPECT_EQ(engine::ReadFile(cacheFile).value_or("<no file>"), c.cachedAfter);
        EXPECT_NE(index.find(id), std::string::npos) << index;
    } else {
        // The old content is printed on failure to show which text was left behind.
        EXPECT_FALSE(std::filesystem::exists(cacheFile)) << engine::ReadFile(cacheFile).value_or("");
        EXPECT_EQ(index.find(id), std::string::npos) << index;
    }
    if (c.warning) {
        // The warning starts with the path of the cache file on a line of its own.
        EXPECT_TRUE(log_.HasPrefix(LogLevel::Warning, cacheFile.string() + "\n" + c.warning));
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, HostileTableTest, ::testing::ValuesIn(kHostileTables),
                         [](const auto& info) { return std::string(info.param.name); });

// The wait for the tables has one cap in machine time: a table server that
// never answers holds the loading bar only that long.
struct TableWait {
    const char* name;
    const char* remote;  // a remote "timeouttables"; none: the authored 8
    // The seconds the start is expected to wait once the setting has been brought into its range.
    double cap;
    const char* warning;  // about the setting, or none
};

void PrintTo(const TableWait& c, std::ostream* os) {
    *os << c.name;
}

class TableWaitTest : public StartupTest, public ::testing::WithParamInterface<TableWait> {};

// One table comes from the cache and the other hangs. The start must wait out the cap, keep the
// authored rows of the hanging table, still apply the cached one, and then go on.
TEST_P(TableWaitTest, AHungServerHoldsTheStartOnlyUntilTheCap) {
    const TableWait& c = GetParam();
    auto* fights = Add<game::ListFightInfoAsset>("FightInfo");
    ASSERT_TRUE(fights->FromTSV("m\ts\tscene\tlvl\tmoney\n1\t1\tw1\t1\t100"));
    auto* missions = Add<game::MissionConfigAsset>("MissionConfig");
    ASSERT_TRUE(missions->FromTSV("mission\tdescription\n1\tAuthored"));
    configSystem_->lstAssetConfig = {fights, missions};
    auto* wait = Add<varasset::IntAsset>("TimeOutTables");
    wait->Value(8);
    // The setting has to be in the global list, or the remote value could not reach it. The
    // control reads the same asset as its cap.
    settings_->Value(std::make_shared<std::vector<varasset::VAsset*>>(std::vector<varasset::VAsset*>{wait}));
    control_->timeOutTables = wait;
    if (c.remote) remote_->remote = {{"timeouttables", c.remote}};

    // The missions come from the cache; the fights from a server that never answers.
    static testing_support::SilentPort silent;
    // The port accepts the request but gives no reply, so only the cap can end the wait.
    std::string base = "http://127.0.0.1:" + std::to_string(silent.port());
    std::string missionsId = corelib::Loader::GetAutoId(base + "/missions.tsv").value_or("");
    std::filesystem::create_directories(TempFolder() / "data1");
    std::filesystem::create_directories(TempFolder() / "sys");
    // The text differs from the authored one, since both versions have one row and the count could
    // not tell them apart.
    ASSERT_TRUE(
        engine::WriteFileAtomic(TempFolder() / "data1" / missionsId, "mission\tdescription\n1\tCached"));
    ASSERT_TRUE(engine::WriteFileAtomic(TempFolder() / "sys" / "version.json",
                                        R"({"files":[{"id":")" + missionsId + R"(","version":1}]})"));
    tables_->Value(std::make_shared<std::vector<game::ExternalConfig>>(std::vector<game::ExternalConfig>{
        {"FightInfo", 1, base + "/fights.tsv", "tsv"}, {"MissionConfig", 1, base + "/missions.tsv", "tsv"}}));

    Begin();
    // Just short of the cap, for example 7.9 s of 8, the bar must still stand at 0.3. The next 0.2
    // s carry it past the cap.
    tick(c.cap - 0.1);
    EXPECT_FLOAT_EQ(percent_->Value(), 0.3f) << "the start did not wait for the tables";
    tick(0.2);
    EXPECT_GE(percent_->Value(), 0.4f) << "the start still waits past the cap";
    // Only the table that did not arrive is named; the missions were ready and must not appear.
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Tables not loaded within " + testing::PrintToString(c.cap) +
                                                " s, keeping the rows they have: FightInfo"));
    EXPECT_EQ(fights->Count(), 1);
    ASSERT_EQ(missions->Count(), 1);
    EXPECT_EQ((*missions)[0].description, "Cached");
    if (c.warning) {
        EXPECT_TRUE(log_.Has(LogLevel::Warning, c.warning));
    }
    EXPECT_GT(RunToSceneLoad(), 0);
}

// The accepted range is 1 to 60 s. A remote 0 waits 1 s and a remote 100000 waits 60 s, each with
// a warning, while 2 is used as it is.
INSTANTIATE_TEST_SUITE_P(
    Caps, TableWaitTest,
    ::testing::Values(TableWait{"authored", nullptr, 8, nullptr}, TableWait{"remote", "2", 2, nullptr},
                      TableWait{"remote_zero", "0", 1,
                                "TimeOutTables 0 s is out of range; waiting 1 s for the tables"},
                      TableWait{"remote_huge", "100000", 60,
                                "TimeOutTables 100000 s is out of range; waiting 60 s for the tables"}),
    [](const auto& info) { return std::string(info.param.name); });

// No frame runs between the quit and the reading of the file, so the save has to be finished when
// Quit returns. The deferred save of normal play would come too late.
TEST_F(StartupTest, QuitStampsTheSignOutHourAndSavesAtOnce) {
    auto& keeper = world().CreateObject("~AppControl");
    keeper.AddComponent<game::AppControl>();
    Begin();
    ASSERT_GT(RunToSceneLoad(), 0);
    world().Quit();
    auto saved = engine::ReadFile(TempFolder() / "Kiv" / "UserInfo.dat");
    ASSERT_TRUE(saved.has_value());
    // The hand clock has not moved since the quit, so the hour computed here is the one that was
    // stamped.
    EXPECT_NE(saved->find("\"signOutTime\":" + std::to_string(game::AppControl::GetTimeStampHour())),
              std::string::npos);
}

// Only one keeper may live, and the one that was there first stays. The whole object b goes, not
// just its component.
TEST_F(StartupTest, SecondAppControlRemovesItself) {
    auto& first = world().CreateObject("a");
    first.AddComponent<game::AppControl>();
    auto& second = world().CreateObject("b");
    second.AddComponent<game::AppControl>();
    // The removal takes effect within this frame, so the objects are looked up only afterwards.
    frame();
    EXPECT_EQ(world().Find("b"), nullptr);
    EXPECT_NE(world().Find("a"), nullptr);
}

}  // namespace
