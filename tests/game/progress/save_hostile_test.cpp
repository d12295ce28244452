// Saves written by someone other than this game: files that read as JSON but
// hold no player, numbers a record may not hold, a load that stops half-way,
// and prices and incomes that would take money the wrong way.
#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "game/data/campaign.h"
#include "game/progress/farm_money.h"
#include "game/progress/training_require.h"
#include "game/progress/training_stat.h"
#include "progress_fixture.h"
#include "varasset/vrecord_json.h"

namespace {

using engine::LogLevel;
using testing_support::ProgressTest;
namespace fs = std::filesystem;

// A good record as this game writes it, with one member changed or added.
std::string Record(int session, int money, const nlohmann::json& patch = nlohmann::json::object()) {
    // Doubled braces are literal braces to fmt; only the two single pairs take a value, session
    // and then money. Parsing the text first means a slip in the template throws here instead of
    // passing as one of the hostile files.
    nlohmann::json j = nlohmann::json::parse(fmt::format(
        R"({{"lstUserTrainingStat":[{{"trainingId":"run","lstUserStat":[)"
        R"({{"trainingId":"run","type":"exercise","level":2,"times":1}}],"unlock":true}}],)"
        R"("session":{},"enableSound":true,"money":{},)"
        R"("missionInfo":{{"mission":3,"stage":2,"maxStage":4,"confirm":true,"statusMission":2}}}})",
        session, money));
    // A merge patch joins objects member by member but replaces arrays whole, and a null would
    // remove the member. So {"missionInfo":{"stage":9}} changes the stage and leaves maxStage at
    // 4, while a patch of lstUserTrainingStat has to bring a complete list.
    j.merge_patch(patch);
    return j.dump();
}

// Finds a kept-aside file by its content: the path must contain ".corrupt-" and the bytes must be
// equal, so a truncated or rewritten copy does not count. The folder has to exist, since
// directory_iterator throws otherwise.
std::optional<std::string> AsideWith(const fs::path& folder, const std::string& bytes) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().string().find(".corrupt-") != std::string::npos && engine::ReadFile(e.path()) == bytes)
            return e.path().string();
    return std::nullopt;
}

// Looks for the part anywhere in a warning, for checks that don't depend on how the message
// begins.
bool SomeWarningHas(const engine::LogCapture& log, const std::string& part) {
    for (const auto& w : log.Texts(LogLevel::Warning))
        if (w.find(part) != std::string::npos) return true;
    return false;
}

// One start of the game on `folder`: its own context, record and scheduler.
struct Start {
    // Only prepares the start; nothing is read until the test calls user.Load(). The files must be
    // planted before that call.
    explicit Start(const fs::path& folder) {
        run.paths().persistentData = folder;
        // The context takes ownership of the clock. The raw pointer kept here lets the test move
        // time and stays valid only while `run` holds this same clock.
        auto hand = std::make_unique<engine::ManualClock>();
        clock = hand.get();
        run.SetClock(std::move(hand));
        corelib::Async::Initialize();
    }
    // Time moves before the frame runs, so a save left pending by a load or an edit is written in
    // this pass. Tests read the file back only after it.
    void Pass() {
        clock->Advance(1);
        run.world().Frame();
    }
    // The context is declared first, so it is built before the log capture and the record and
    // destroyed after them.
    engine::Context run;
    engine::ManualClock* clock;
    engine::LogCapture log;
    game::UserInfoAsset user{"UserInfoAsset"};
};

// Binary mode writes the bytes unchanged, and an existing file is replaced. The stream is a
// temporary that closes at the end of the statement, so the whole content is there before anything
// loads it.
void Plant(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class SaveHostileTest : public ProgressTest {};

// A record needs a non-null money or missionInfo to count as a player's. Refused files give way to
// the backup, whose session 4 loads as 5 because a load counts the new start; with no backup a new
// player begins with money 1000 and session 1. An accepted record is different: with the mission
// alone, the missing money is 0, not the new player's 1000, and the missing session 0 becomes 1.
TEST_F(SaveHostileTest, JsonThatNamesNeitherMoneyNorMissionIsKeptAsideAndTheBackupPlayed) {
    const std::string backup = Record(4, 400);
    const std::optional<std::string> none;
    struct Case {
        const char* what;
        std::string main;
        std::optional<std::string> bak;
        bool refused;  // kept aside with the warning
        int money, session;
    } cases[] = {
        {"an empty object", "{}", backup, true, 400, 5},
        {"an object of something else", R"({"a":{}})", backup, true, 400, 5},
        {"a build with renamed members",
         R"({"Money":700,"Session":7,"MissionInfo":{"mission":3,"stage":2,"maxStage":4}})", backup, true, 400,
         5},
        {"both members null", R"({"money":null,"missionInfo":null,"session":9})", backup, true, 400, 5},
        {"only the first members", R"({"lstUserTrainingStat":[],"session":3,"enableSound":true})", backup,
         true, 400, 5},
        {"an empty object and no backup", "{}", none, true, 1000, 1},
        // A real record missing members keeps the defaults of what it lacks.
        {"a record with money alone", R"({"money":55})", backup, false, 55, 1},
        {"a record with the mission alone", R"({"missionInfo":{"mission":2}})", backup, false, 0, 1},
    };
    // Each case gets a folder of its own, so a file kept aside by one case cannot satisfy or spoil
    // the check of another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = TempFolder() / c.what;
        fs::path main = folder / "Kiv/UserInfo.dat", bak = folder / "Kiv/UserInfo.dat.bak";
        Plant(main, c.main);
        if (c.bak) Plant(bak, *c.bak);
        Start start(folder);
        start.user.Load();
        EXPECT_EQ(start.user.info().money, c.money);
        EXPECT_EQ(start.user.info().session, c.session);
        EXPECT_EQ(
            start.log.HasPrefix(LogLevel::Warning, "Invalid json for: userinfoasset\nnot a player record"),
            c.refused);
        // Checked both ways: a refused file must survive byte for byte under another name, and an
        // accepted one must leave no such copy.
        EXPECT_EQ(AsideWith(folder / "Kiv", c.main).has_value(), c.refused);
        // The rest is about what happens to the backup after a refusal, so accepted records stop
        // here.
        if (!c.refused) continue;

        // The first save of the run does not turn the backup into the
        // hostile file; the next one keeps the record this run wrote.
        start.Pass();
        if (c.bak) {
            // Bytes are compared, not money: the record now in memory also has money 400, but its
            // session is 5, so a backup rewritten from it would differ.
            EXPECT_EQ(engine::ReadFile(bak).value(), *c.bak);
        }
        // The record is edited in place and then reported through FinishEditValueDirectly, so that
        // the next pass has something new to save.
        start.user.info().money += 1;
        start.user.FinishEditValueDirectly();
        start.Pass();
        // The second save moves the first one into the backup. With the backup played, the main
        // file now holds 401 and the backup 400; for the new player they are 1001 and 1000.
        auto saved = varasset::RecordFromJson<game::UserInfo>(engine::ReadFile(main).value());
        EXPECT_EQ(saved.money, c.money + 1);
        EXPECT_EQ(varasset::RecordFromJson<game::UserInfo>(engine::ReadFile(bak).value()).money, c.money);
    }
}

// The replacement is not always the nearer bound: scenaristTutorial -1 becomes 511, maxStage 0
// becomes 4 and statusMission 7 becomes 1. The repair comes before the start is counted, so
// session -7 is set to 0 and then reads 1. Each warning gives the full path of the member, list
// indexes included.
TEST_F(SaveHostileTest, NumbersARecordMayNotHoldArePutBackAtLoadNamingTheMember) {
    using game::UserInfo;
    using nlohmann::json;
    // Builds the whole training list with one member of its single stat overwritten, because the
    // merge patch in Record replaces the list instead of merging into it.
    auto stat = [](const char* member, long long v) {
        json s = {{"trainingId", "run"}, {"type", "exercise"}, {"level", 2}, {"times", 0}};
        s[member] = v;
        json training = {{"trainingId", "run"}, {"lstUserStat", json::array({s})}, {"unlock", true}};
        return json{{"lstUserTrainingStat", json::array({training})}};
    };
    // One member is enough here: missionInfo is an object, so the others keep the values Record
    // gave them.
    auto mission = [](const char* member, long long v) { return json{{"missionInfo", {{member, v}}}}; };
    struct Case {
        json patch;
        std::function<long long(const UserInfo&)> get;
        long long loaded;
        const char* warning;  // none: no warning at all
    } cases[] = {
        {json::object(), [](const UserInfo& u) { return u.money; }, 300, nullptr},
        {{{"money", -5}},
         [](const UserInfo& u) { return u.money; },
         0,
         "UserInfo.dat: money = -5 is outside 0 to 2147483647; set to 0"},
        {{{"money", INT_MIN}},
         [](const UserInfo& u) { return u.money; },
         0,
         "UserInfo.dat: money = -2147483648 is outside 0 to 2147483647; set to 0"},
        // At the top already, the start adds nothing.
        {{{"session", INT_MAX}}, [](const UserInfo& u) { return u.session; }, INT_MAX, nullptr},
        {{{"session", -7}},
         [](const UserInfo& u) { return u.session; },
         1,
         "UserInfo.dat: session = -7 is outside 0 to 2147483647; set to 0"},
        {{{"nFullAdsShow", -1}},
         [](const UserInfo& u) { return u.nFullAdsShow; },
         0,
         "UserInfo.dat: nFullAdsShow = -1 is outside 0 to 2147483647; set to 0"},
        {{{"nVideoAdsShow", INT_MIN}},
         [](const UserInfo& u) { return u.nVideoAdsShow; },
         0,
         "UserInfo.dat: nVideoAdsShow = -2147483648 is outside 0 to 2147483647; set to 0"},
        {{{"signOutTime", -100}},
         [](const UserInfo& u) { return u.signOutTime; },
         0,
         "UserInfo.dat: signOutTime = -100 is outside 0 to 2147483647; set to 0"},
        {{{"totalWin", -3}},
         [](const UserInfo& u) { return u.totalWin; },
         0,
         "UserInfo.dat: totalWin = -3 is outside 0 to 2147483647; set to 0"},
        {{{"totalLose", INT_MIN}},
         [](const UserInfo& u) { return u.totalLose; },
         0,
         "UserInfo.dat: totalLose = -2147483648 is outside 0 to 2147483647; set to 0"},
        {{{"scenaristTutorial", -1}},
         [](const UserInfo& u) { return static_cast<int>(u.scenaristTutorial); },
         511,
         "UserInfo.dat: scenaristTutorial = -1 is outside 0 to 511; set to 511"},
        {mission("mission", 0), [](const UserInfo& u) { return u.missionInfo.mission; }, 1,
         "UserInfo.dat: missionInfo.mission = 0 is outside 1 to 1000000; set to 1"},
        {mission("mission", INT_MAX), [](const UserInfo& u) { return u.missionInfo.mission; }, 1000000,
         "UserInfo.dat: missionInfo.mission = 2147483647 is outside 1 to 1000000; set to 1000000"},
        {mission("stage", 9), [](const UserInfo& u) { return u.missionInfo.stage; }, 4,
         "UserInfo.dat: missionInfo.stage = 9 is outside 1 to 4; set to 4"},
        {mission("maxStage", 0), [](const UserInfo& u) { return u.missionInfo.maxStage; }, 4,
         "UserInfo.dat: missionInfo.maxStage = 0 is outside 1 to 4; set to 4"},
        {mission("statusMission", 7),
         [](const UserInfo& u) { return static_cast<int>(u.missionInfo.statusMission); }, 1,
         "UserInfo.dat: missionInfo.statusMission = 7 is outside 0 to 2; set to 1"},
        {stat("level", INT_MIN),
         [](const UserInfo& u) { return u.lstUserTrainingStat.at(0).lstUserStat.at(0).level; }, 1,
         "UserInfo.dat: lstUserTrainingStat[0].lstUserStat[0].level = -2147483648 is outside 1 to 1000000; "
         "set "
         "to 1"},
        {stat("times", -4),
         [](const UserInfo& u) { return u.lstUserTrainingStat.at(0).lstUserStat.at(0).times; }, 0,
         "UserInfo.dat: lstUserTrainingStat[0].lstUserStat[0].times = -4 is outside 0 to 100; set to 0"},
    };
    // Folders are numbered because the patch text, with its quotes and braces, makes a poor folder
    // name; SCOPED_TRACE still shows the patch when a case fails.
    int n = 0;
    for (const auto& c : cases) {
        std::string text = Record(3, 300, c.patch);
        SCOPED_TRACE(c.patch.dump());
        fs::path folder = TempFolder() / std::to_string(n++);
        Plant(folder / "Kiv/UserInfo.dat", text);
        Start start(folder);
        start.user.Load();
        EXPECT_EQ(c.get(start.user.info()), c.loaded);
        if (c.warning) {
            // The whole list of warnings is compared, so a repair must warn exactly once and no
            // other member may be reported along with it.
            EXPECT_EQ(start.log.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        } else {
            EXPECT_TRUE(start.log.Texts(LogLevel::Warning).empty());
        }
        // The repaired record is the one saved.
        start.Pass();
        // No edit was made since the load, so this also shows that the load itself leaves a save
        // pending. Without it the bad number would stay on disk and be repaired again at each
        // start.
        auto saved =
            varasset::RecordFromJson<UserInfo>(engine::ReadFile(folder / "Kiv/UserInfo.dat").value());
        EXPECT_EQ(c.get(saved), c.loaded);
    }
}

TEST_F(SaveHostileTest, MoneyLoadedAtTheLowestIntTakesIdleIncomeAgain) {
    fs::create_directories(SavePath().parent_path());
    // INT_MIN is put back to 0 at load, so adding 12 gives 12. Kept as it was, the sum would still
    // be far below zero and the player would see no income.
    Plant(SavePath(), Record(3, INT_MIN));
    user_.Load();
    EXPECT_TRUE(Change(12));
    EXPECT_EQ(info().money, 12);
}

// An error while loading (here a listener of the record's change that
// throws; running out of memory does the same) leaves the record half made.
TEST_F(SaveHostileTest, ARunWhoseLoadStoppedNeverWritesThePlayersFile) {
    // Not in the form this game writes, so any save of it would show.
    const std::string main = " " + Record(7, 700), bak = Record(6, 600);
    Plant(SavePath(), main);
    // The backup is planted too, with a different record, so that a save which only rotated the
    // files would also be noticed.
    Plant(SavePath().string() + ".bak", bak);
    varasset::VEvent changed("UserInfoChanged");
    // The listener's exception leaves through Load before doneLoad is set. That flag staying false
    // is what marks the record in memory as unfit to write.
    changed.AddListener(varasset::Listener("fault", [] { throw std::runtime_error("a listener's fault"); }));
    user_.onChange = &changed;
    EXPECT_THROW(user_.Load(), std::runtime_error);
    EXPECT_FALSE(user_.doneLoad);
    // Both ways of saving are tried: the pending save on a frame here, and the forced one below.
    // Neither may touch the files.
    frame();  // the save the load asked for
    // Changes the record after the failed load, so the forced save has something that differs from
    // the file.
    user_.info().signOutTime = 5;
    // Clears what the load and the frame logged, so the warning found below must come from
    // ForceSave.
    log_.Clear();
    EXPECT_FALSE(user_.ForceSave());  // the quit handler's save
    EXPECT_TRUE(
        log_.Has(LogLevel::Warning,
                 "Not saving " + SavePath().string() +
                     ": the player record did not finish loading in this run; the file is left as it is"));
    // Equal bytes, leading space included, prove the file was not rewritten even with the same
    // values.
    EXPECT_EQ(engine::ReadFile(SavePath()).value(), main);
    EXPECT_EQ(engine::ReadFile(SavePath().string() + ".bak").value(), bak);
}

// The files are about 200,000 characters long, and a parse error may itself quote the token it
// stopped at, so both the reader's message and the quoted text need a limit.
TEST_F(SaveHostileTest, TheInvalidJsonWarningQuotesOnlyTheHeadOfTheFile) {
    const std::string backup = Record(4, 400);
    struct Case {
        const char* what;
        std::string main;
    } cases[] = {
        {"a long file that does not parse", "{\"money\":" + std::string(200'000, '7') + "x"},
        {"an unterminated string the reader quotes", "{\"money\":\"" + std::string(200'000, 'a')},
        {"a long file with no player", "{\"pad\":\"" + std::string(200'000, 'b') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path folder = TempFolder() / c.what;
        Plant(folder / "Kiv/UserInfo.dat", c.main);
        Plant(folder / "Kiv/UserInfo.dat.bak", backup);
        Start start(folder);
        start.user.Load();
        EXPECT_EQ(start.user.info().money, 400);
        std::string warning;
        // rfind with position 0 matches only at the start of the text, which makes this a test for
        // the prefix.
        for (const auto& w : start.log.Texts(LogLevel::Warning))
            if (w.rfind("Invalid json for: userinfoasset\n", 0) == 0) warning = w;
        ASSERT_FALSE(warning.empty());
        EXPECT_LE(warning.size(), 2 * 512 + 64) << warning.substr(0, 200);
        EXPECT_NE(warning.find("\n\n" + c.main.substr(0, 512)), std::string::npos) << "the head of the text";
        EXPECT_TRUE(AsideWith(folder / "Kiv", c.main).has_value()) << "the file itself is kept whole";
    }
}

// Prices and incomes placed in the stat data after loading (the loaders
// refuse them): the purchase and the idle payout still never move money the
// wrong way, and sums stop at the top.
class HostileEconomyTest : public ProgressTest {
protected:
    // The single requirement row asks for level 5 of all three stats. The tables are put in place
    // before the record loads and is verified against the game's data.
    HostileEconomyTest() {
        Requirements("1\t1\trun\t5\t5\t5\n");
        StatData(3);
        user_.Load();
        user_.VerifyDataUser();
        frame();
    }
    // Returns a reference into the shared stat data, so a test can write a bad price or income
    // straight into it. The type must exist, as the pointer is dereferenced unchecked.
    game::TrainingStat& Stat(const char* type) { return *registry_.GetStatData("run", type); }
    game::UserStat& Player(const char* type) { return *info().GetTrainingStat(type, "run"); }
};

// Paying a price of -10 out of 100 would leave 110, and subtracting INT_MIN would overflow. A
// price of 0 would give the upgrade away.
TEST_F(HostileEconomyTest, APriceOfZeroOrBelowIsNotForSale) {
    for (int cost : {-10, INT_MIN, 0}) {
        SCOPED_TRACE(cost);
        Player("speed").level = 2, Player("speed").times = 0;
        // Rows are indexed by level - 1, so index 1 is the price asked at level 2, the level set
        // above.
        Stat("speed").lstStat[1].cost = cost;
        info().money = 100;
        log_.Clear();
        // Starts as true so the check below shows that a refusal writes false, and does not merely
        // leave the caller's value alone.
        bool levelUp = true;
        EXPECT_FALSE(game::TryUpgrade(Stat("speed"), levelUp));
        EXPECT_FALSE(levelUp);
        EXPECT_EQ(info().money, 100);
        EXPECT_EQ(Player("speed").times, 0);
        EXPECT_TRUE(
            SomeWarningHas(log_, fmt::format("Price {} of run speed at level 2 is not above 0", cost)));
    }
}

// A cost table shorter than the idle-income table leaves levels with an
// income and no price row: their price is the cost table's growth, never 0
// (a button that opens and buys nothing).
TEST_F(HostileEconomyTest, ALevelPastTheCostTableCostsItsGrowth) {
    game::ListTrainingStatConfigAsset cost("CostConfig"), idle("IdleMoneyConfig");
    // The cost table ends at level 2 and the income table at level 4. Speed reads the s column, 20
    // and 40.
    ASSERT_TRUE(cost.FromTSV("level\te\ts\ta\n1\t10\t20\t30\n2\t20\t40\t60"));
    ASSERT_TRUE(idle.FromTSV("level\te\ts\ta\n1\t1\t1\t1\n2\t2\t2\t2\n3\t3\t3\t3\n4\t4\t4\t4"));
    // Empties the lists first, so every row checked below comes from SyncConfigToData and none
    // from the fixture's data.
    for (auto& entry : *statData_._value)
        for (auto* stat : {&entry.exercise, &entry.speed, &entry.ability}) stat->lstStat.clear();
    game::UpgradeBindingAsset binding("UpgradeBinding");
    binding._value->costConfig = &cost;
    binding._value->idleMoneyConfig = &idle;
    binding._value->lstData = &statData_;
    binding.SyncConfigToData();
    std::vector<int> prices;
    for (const game::Stat& s : Stat("speed").lstStat) prices.push_back(s.cost);
    // Levels 3 and 4 are levels 1 and 2 one lap on, grown by 40 / 20.
    EXPECT_EQ(prices, (std::vector<int>{20, 40, 40, 80}));
    // Index 3 is level 4. Its income comes from the income table's own row, while its price had to
    // be grown: 40 * 2 = 80.
    EXPECT_EQ(Stat("speed").lstStat[3].idleMoney, 4);
}

// However far the requirement table's growth goes, a stat stops at the
// campaign's top level: the record's load accepts no level past it.
TEST_F(HostileEconomyTest, AStatStopsAtTheTopLevelWhateverTheStageAsks) {
    using game::campaign::kTopLevel;
    // One authored mission asking for level 5: mission 1,000,000 is its
    // 999,999th lap, one level up each.
    info().missionInfo.mission = game::campaign::kLastMission;
    const game::TrainingRequire* row =
        game::GetTrainingRequire(require_, info().missionInfo.mission, 1, "run");
    ASSERT_NE(row, nullptr);
    // Uncapped, the growth would give 5 + 999,999 = 1,000,004, past the 1000000 a loaded level may
    // have. The row is held one below the top instead.
    EXPECT_EQ(row->exercise, kTopLevel - 1);
    // One level short of the top with two purchases already counted, so the next purchase
    // completes the level.
    Player("speed").level = kTopLevel - 1, Player("speed").times = 2;
    // With the most money an int holds, a refusal further down cannot be for lack of money.
    info().money = INT_MAX;
    bool levelUp = false;
    ASSERT_TRUE(game::TryUpgrade(Stat("speed"), levelUp));
    EXPECT_TRUE(levelUp);
    EXPECT_EQ(Player("speed").level, kTopLevel);
    // Taken after the paid purchase, so the last check shows that the refused one cost nothing.
    int money = info().money;
    EXPECT_EQ(game::GetUpgradeOffer(Stat("speed"), money), game::UpgradeOffer::AtMax);
    EXPECT_FALSE(game::TryUpgrade(Stat("speed"), levelUp));
    EXPECT_EQ(Player("speed").level, kTopLevel);
    EXPECT_EQ(Player("speed").times, 0);
    EXPECT_EQ(info().money, money);
}

// A negative income counts as 0 instead of reducing the others: -50, 3 and 4 pay 7, not -43. The
// sum of incomes and the addition to the player's money each stop at INT_MAX, so INT_MAX - 3 plus
// 15 ends at INT_MAX rather than wrapping below zero.
TEST_F(HostileEconomyTest, IdleIncomeOnlyEverPaysAndStopsAtTheTop) {
    struct Case {
        const char* what;
        int exercise, speed, ability;  // idle money of the level each stat is at
        int money;
        int due, after;
    } cases[] = {
        {"one level takes money away", -50, 3, 4, 100, 7, 107},
        {"every level takes money away", -1, INT_MIN, -5, 100, 0, 100},
        {"a sum past the top", INT_MAX, INT_MAX, 1, 100, INT_MAX, INT_MAX},
        {"money at the top", 5, 5, 5, INT_MAX - 3, 15, INT_MAX},
    };
    auto& farm = world().CreateObject("farm").AddComponent<game::FarmMoney>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int values[] = {c.exercise, c.speed, c.ability};
        const char* types[] = {"exercise", "speed", "ability"};
        // Only the row of the level each stat is at gets the value, since that is the row the
        // income is read from.
        for (int i = 0; i < 3; ++i)
            Stat(types[i]).lstStat[static_cast<size_t>(Player(types[i]).level - 1)].idleMoney = values[i];
        info().money = c.money;
        // The amount due is checked before the frame, apart from the payout, so a failure tells
        // whether the sum or the adding went wrong.
        EXPECT_EQ(info().GetIdleMoney(), c.due);
        farm.m_timeCooldown = 1;  // a cycle complete: the next frame pays
        frame();
        EXPECT_EQ(info().money, c.after);
    }
}

}  // namespace
