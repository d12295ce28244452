// The whole game as a player's machine runs it: the stickduel binary started
// headless on a data folder of the test's own, its log and saved record read
// back afterwards, and the config server of tools/ serving the authored
// tables on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>

#include "app/child_process.h"

namespace {

namespace fs = std::filesystem;
using app_test::ChildProcess;
using app_test::DescribeStatus;
using app_test::ReadText;
using nlohmann::json;

// The first game event comes about 25 frames in (the bar alone fills over 22).
// Runs that fetch tables or end by a signal wait for the event instead
// (RunToFirstEvent): requests take real time, headless frames next to none.
constexpr int kFramesToFirstEvent = 40;
constexpr double kRunTimeout = 60;  // seconds; a sanitised build on a busy machine is slow

int HourNow() {
    using namespace std::chrono;
    return static_cast<int>(duration_cast<hours>(system_clock::now().time_since_epoch()).count());
}

bool Exited(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// The first game event the log names ("" when none): the start-up's choice
// between the story line, the idle reward and the main base. Later events
// belong to the game scene.
std::string FirstGameEvent(const std::string& log) {
    static const std::regex event("Game event: (GE_[A-Za-z]+)");
    std::smatch m;
    return std::regex_search(log, m, event) ? m[1].str() : "";
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct Outcome {
    std::optional<int> status;
    std::string log;  // the --log-file
    std::string err;  // standard error
};

class GameRunTest : public ::testing::Test {
protected:
    GameRunTest() {
        std::string tmpl = (fs::temp_directory_path() / "stickduel-run-XXXXXX").string();
        temp_ = mkdtemp(tmpl.data());
        data_ = temp_ / "data";
    }
    ~GameRunTest() override { fs::remove_all(temp_); }

    fs::path Record() const { return data_ / "Kiv" / "UserInfo.dat"; }

    json ReadRecord() const { return json::parse(ReadText(Record()), nullptr, false); }

    void WriteRecord(const json& record) const {
        fs::create_directories(Record().parent_path());
        std::ofstream(Record(), std::ios::binary | std::ios::trunc) << record.dump();
    }

    // Starts the game headless on this test's data folder.
    std::unique_ptr<ChildProcess> Start(long frames, const std::vector<std::string>& extra = {}) {
        ++runs_;
        log_ = temp_ / ("run" + std::to_string(runs_) + ".log");
        std::vector<std::string> args{"--headless",  "--data-dir", data_.string(),        "--log-file",
                                      log_.string(), "--frames",   std::to_string(frames)};
        args.insert(args.end(), extra.begin(), extra.end());
        return std::make_unique<ChildProcess>(STICKDUEL_GAME, args, temp_ / "out.txt", temp_ / "err.txt");
    }

    Outcome Finish(ChildProcess& game) {
        Outcome run;
        run.status = game.Wait(kRunTimeout);
        run.log = ReadText(log_);
        run.err = game.Err();
        return run;
    }

    Outcome RunGame(long frames, const std::vector<std::string>& extra = {}) {
        auto game = Start(frames, extra);
        return Finish(*game);
    }

    // Plays until the start-up names its first game event, then ends the
    // game as a player would (SIGTERM); a run that never gets there ends
    // after kRunTimeout with whatever it logged.
    Outcome RunToFirstEvent(const std::vector<std::string>& extra) {
        auto game = Start(1'000'000, extra);
        app_test::WaitFor([this] { return !FirstGameEvent(ReadText(log_)).empty(); }, kRunTimeout);
        game->Signal(SIGTERM);
        return Finish(*game);
    }

    fs::path temp_, data_, log_;
    int runs_ = 0;
};

TEST_F(GameRunTest, FirstStartTellsTheStoryThenAReturningPlayerIsGreetedByTheHoursAway) {
    Outcome first = RunGame(kFramesToFirstEvent);
    ASSERT_TRUE(Exited(first.status, 0)) << DescribeStatus(first.status) << "\n" << first.err;
    EXPECT_EQ(FirstGameEvent(first.log), "GE_Storyline") << first.log;
    json record = ReadRecord();
    ASSERT_TRUE(record.is_object()) << ReadText(Record());
    EXPECT_EQ(record["missionInfo"]["confirm"], false);
    EXPECT_NEAR(record["signOutTime"].get<int>(), HourNow(), 1);

    // The next starts read the record the game wrote, edited as a player
    // who confirmed the mission's story line and then left for a while.
    struct Case {
        const char* away;
        int hoursAgo;
        const char* event;
    };
    const Case cases[] = {
        {"a hundred hours ago", 100, "GE_IdleReward"},
        {"this hour", 0, "GE_Mainbase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        record["missionInfo"]["confirm"] = true;
        record["signOutTime"] = HourNow() - c.hoursAgo;
        WriteRecord(record);

        Outcome again = RunGame(kFramesToFirstEvent);
        ASSERT_TRUE(Exited(again.status, 0)) << DescribeStatus(again.status) << "\n" << again.err;
        EXPECT_EQ(FirstGameEvent(again.log), c.event) << again.log;
        record = ReadRecord();
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(record["missionInfo"]["confirm"], true) << "the record read at start was not the one saved";
        EXPECT_NEAR(record["signOutTime"].get<int>(), HourNow(), 1) << "quitting stamps the hour again";
    }
}

TEST_F(GameRunTest, SigtermEndsAPlayingGameCleanlyWithTheRecordSaved) {
    // A returning player's record that only says what matters here; the
    // rest of the record takes its defaults.
    WriteRecord({{"signOutTime", HourNow() - 50},
                 {"money", 4321},
                 {"missionInfo", {{"mission", 1}, {"stage", 1}, {"maxStage", 4}, {"confirm", true}}}});

    Outcome run = RunToFirstEvent({});
    ASSERT_EQ(FirstGameEvent(run.log), "GE_IdleReward") << run.log << run.err;
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_NE(run.log.find("stickduel stopped"), std::string::npos) << run.log;
    json record = ReadRecord();
    ASSERT_TRUE(record.is_object()) << ReadText(Record());
    EXPECT_NEAR(record["signOutTime"].get<int>(), HourNow(), 1) << "the quit did not stamp the sign-out hour";
    // Idle income may have paid while the game scene ran; nothing took money.
    EXPECT_GE(record["money"].get<int>(), 4321);
}

TEST_F(GameRunTest, BadCommandLinesExitWithStatusTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the message must mention
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--frames", "abc"}, "abc"},
        {{"--frames", "-3"}, "--frames"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args{"--headless", "--data-dir", data_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess game(STICKDUEL_GAME, args, temp_ / "out.txt", temp_ / "err.txt");
        auto status = game.Wait(kRunTimeout);
        EXPECT_TRUE(Exited(status, 2)) << DescribeStatus(status);
        EXPECT_NE(game.Err().find(c.named), std::string::npos) << game.Err();
        EXPECT_FALSE(fs::exists(data_)) << "a refused start touched the data folder";
    }
}

// The config server of tools/ serving the authored tables on a free port.
class ConfigServer {
public:
    explicit ConfigServer(const fs::path& temp)
        : process_(STICKDUEL_CONFIG_SERVER, {"--root", STICKDUEL_TABLES, "--port", "0"}, temp / "server.out",
                   temp / "server.err") {
        static const std::regex address("http://127\\.0\\.0\\.1:([0-9]+)/");
        app_test::WaitFor(
            [this] {
                std::smatch m;
                std::string out = process_.Out();
                if (std::regex_search(out, m, address)) base_ = m[0];
                return !base_.empty() || !process_.running();
            },
            10);
    }
    const std::string& base() const { return base_; }  // empty when it did not come up
    std::string Stop() {
        process_.Signal(SIGTERM);
        return DescribeStatus(process_.Wait(10));
    }

private:
    ChildProcess process_;
    std::string base_;
};

std::vector<std::string> AuthoredTableFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(STICKDUEL_TABLES))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Files of the cache folder, by name, with their contents.
std::map<std::string, std::string> CachedFiles(const fs::path& data) {
    std::map<std::string, std::string> files;
    if (fs::is_directory(data / "data1"))
        for (const auto& entry : fs::directory_iterator(data / "data1"))
            files[entry.path().filename().string()] = ReadText(entry.path());
    return files;
}

TEST_F(GameRunTest, TablesAreFetchedAndCachedThenReadFromTheCacheWhenTheServerIsGone) {
    ConfigServer server(temp_);
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    const auto tables = AuthoredTableFiles();
    ASSERT_FALSE(tables.empty());

    Outcome first = RunToFirstEvent({"--config-url", server.base()});
    ASSERT_TRUE(Exited(first.status, 0)) << DescribeStatus(first.status) << "\n" << first.err;
    EXPECT_EQ(FirstGameEvent(first.log), "GE_Storyline") << first.log;

    // One cache file per table, named from its URL, holding exactly the
    // served bytes; the index lists every one at the version asked for.
    auto cached = CachedFiles(data_);
    EXPECT_EQ(cached.size(), tables.size());
    json index = json::parse(ReadText(data_ / "sys" / "version.json"), nullptr, false);
    ASSERT_TRUE(index.is_object() && index["files"].is_array()) << ReadText(data_ / "sys" / "version.json");
    std::map<std::string, int> versions;
    for (const auto& f : index["files"]) versions[f.value("id", "")] = f.value("version", -1);
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        auto hit = std::find_if(cached.begin(), cached.end(),
                                [&](const auto& c) { return c.first.ends_with("_" + table); });
        ASSERT_NE(hit, cached.end());
        EXPECT_EQ(hit->second, ReadText(fs::path(STICKDUEL_TABLES) / table));
        EXPECT_EQ(versions[hit->first], 1) << index.dump();
    }
    EXPECT_EQ(versions.size(), tables.size()) << index.dump();

    ASSERT_EQ(server.Stop(), "exit 0");
    Outcome second = RunToFirstEvent({"--config-url", server.base()});
    ASSERT_TRUE(Exited(second.status, 0)) << DescribeStatus(second.status) << "\n" << second.err;
    EXPECT_EQ(FirstGameEvent(second.log), "GE_Storyline") << second.log;
    EXPECT_EQ(Count(second.log, "A cached version [1] with localId <"), static_cast<int>(tables.size()))
        << second.log;
    EXPECT_EQ(Count(second.log, "can not be found"), 0) << second.log;
    EXPECT_EQ(CachedFiles(data_), cached) << "a start from the cache changed the cache";
}

TEST_F(GameRunTest, APortWhereNothingListensStillStartsOnTheAuthoredTables) {
    // A socket bound but never listening: connections to its port are
    // refused for as long as the test holds it, and no one else can take it.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::string base = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    Outcome run = RunToFirstEvent({"--config-url", base});
    close(sock);
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_EQ(FirstGameEvent(run.log), "GE_Storyline") << run.log;
    EXPECT_TRUE(CachedFiles(data_).empty()) << "a refused connection left a file in the cache";
    if (fs::path index = data_ / "sys" / "version.json"; fs::exists(index)) {
        json versions = json::parse(ReadText(index), nullptr, false);
        EXPECT_TRUE(versions.is_object() && versions.value("files", json::array()).empty())
            << versions.dump();
    }
}

}  // namespace
