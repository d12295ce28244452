// The game binary against hostile table servers: a login page served with
// status 200 for every table, a cache that an earlier build filled with such
// pages, and a server that takes the connection and never answers. The game
// runs headless on a data folder of the test's own; the config server of
// tools/ serves on loopback.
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

constexpr double kRunTimeout = 90;  // seconds; a sanitised build on a busy machine is slow
constexpr double kTableCap = 8;     // the authored TimeOutTables
constexpr const char* kLoginPage =
    "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>\n<body>\t<form>Sign in to the network</form>"
    "</body>\n</html>\n";

bool Exited(std::optional<int> status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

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

std::vector<std::string> AuthoredTableFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(STICKDUEL_TABLES))
        if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The config server of tools/ serving `root` on a free loopback port.
class ConfigServer {
public:
    ConfigServer(const fs::path& root, const fs::path& temp, const std::string& name)
        : process_(STICKDUEL_CONFIG_SERVER, {"--root", root.string(), "--port", "0"}, temp / (name + ".out"),
                   temp / (name + ".err")) {
        static const std::regex address("http://127\\.0\\.0\\.1:([0-9]+)/");
        app_test::WaitFor(
            [this] {
                std::smatch m;
                std::string out = process_.Out();
                if (std::regex_search(out, m, address)) {
                    base_ = m[0];
                    host_ = "127.0.0.1:" + m[1].str();
                }
                return !base_.empty() || !process_.running();
            },
            10);
    }
    const std::string& base() const { return base_; }  // empty when it did not come up
    // The cache id the game gives a file served here.
    std::string CacheId(const std::string& file) const { return host_ + "_" + file; }

private:
    ChildProcess process_;
    std::string base_, host_;
};

struct Outcome {
    std::optional<int> status;
    std::string log;
    std::string err;
    double seconds = 0;  // from the start to the first game event (or the give-up)
};

class TablesHostileTest : public ::testing::Test {
protected:
    TablesHostileTest() {
        std::string tmpl = (fs::temp_directory_path() / "stickduel-tables-XXXXXX").string();
        temp_ = mkdtemp(tmpl.data());
        data_ = temp_ / "data";
    }
    ~TablesHostileTest() override { fs::remove_all(temp_); }

    // Plays until the start-up names its first game event, then ends the
    // game with SIGTERM.
    Outcome RunToFirstEvent(const std::string& configUrl) {
        fs::path log = temp_ / ("run" + std::to_string(++runs_) + ".log");
        auto started = std::chrono::steady_clock::now();
        ChildProcess game(STICKDUEL_GAME,
                          {"--headless", "--data-dir", data_.string(), "--log-file", log.string(), "--frames",
                           "100000000", "--config-url", configUrl},
                          temp_ / "out.txt", temp_ / "err.txt");
        app_test::WaitFor([&] { return !FirstGameEvent(ReadText(log)).empty() || !game.running(); },
                          kRunTimeout);
        Outcome run;
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        game.Signal(SIGTERM);
        run.status = game.Wait(kRunTimeout);
        run.log = ReadText(log);
        run.err = game.Err();
        return run;
    }

    std::map<std::string, std::string> CachedFiles() const {
        std::map<std::string, std::string> files;
        if (fs::is_directory(data_ / "data1"))
            for (const auto& entry : fs::directory_iterator(data_ / "data1"))
                files[entry.path().filename().string()] = ReadText(entry.path());
        return files;
    }

    fs::path temp_, data_;
    int runs_ = 0;
};

TEST_F(TablesHostileTest, ALoginPageIsNeverCachedAndACachePoisonedByOneIsDroppedAndFetchedAgain) {
    const auto tables = AuthoredTableFiles();
    ASSERT_EQ(tables.size(), 14u);
    fs::path portal = temp_ / "portal";
    fs::create_directories(portal);
    for (const std::string& table : tables) std::ofstream(portal / table, std::ios::binary) << kLoginPage;

    {
        ConfigServer login(portal, temp_, "portal");
        ASSERT_FALSE(login.base().empty()) << "the config server did not come up";
        Outcome first = RunToFirstEvent(login.base());
        ASSERT_TRUE(Exited(first.status, 0)) << DescribeStatus(first.status) << "\n" << first.err;
        EXPECT_EQ(FirstGameEvent(first.log), "GE_Storyline") << first.log;
        EXPECT_TRUE(CachedFiles().empty()) << CachedFiles().size() << " login pages were cached";
    }

    // An earlier build cached the login page for every table and recorded it.
    ConfigServer server(STICKDUEL_TABLES, temp_, "tables");
    ASSERT_FALSE(server.base().empty()) << "the config server did not come up";
    fs::create_directories(data_ / "data1");
    fs::create_directories(data_ / "sys");
    nlohmann::json index = {{"files", nlohmann::json::array()}};
    for (const std::string& table : tables) {
        std::ofstream(data_ / "data1" / server.CacheId(table), std::ios::binary) << kLoginPage;
        index["files"].push_back({{"id", server.CacheId(table)}, {"version", 1}});
    }
    std::ofstream(data_ / "sys" / "version.json", std::ios::binary) << index.dump();

    Outcome second = RunToFirstEvent(server.base());
    ASSERT_TRUE(Exited(second.status, 0)) << DescribeStatus(second.status) << "\n" << second.err;
    EXPECT_EQ(Count(second.log, "Unexpected content in the cache, dropped and fetched again: "),
              static_cast<int>(tables.size()))
        << second.log;
    auto cached = CachedFiles();
    EXPECT_EQ(cached.size(), tables.size());
    for (const std::string& table : tables) {
        SCOPED_TRACE(table);
        EXPECT_EQ(cached[server.CacheId(table)], ReadText(fs::path(STICKDUEL_TABLES) / table));
    }
}

TEST_F(TablesHostileTest, AServerThatNeverAnswersHoldsTheStartOnlyForTheCap) {
    // A socket that listens and never accepts: the kernel completes each
    // connection, and nothing is ever read or answered.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(sock, 64), 0);
    socklen_t len = sizeof addr;
    ASSERT_EQ(getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::string base = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    Outcome run = RunToFirstEvent(base);
    close(sock);
    ASSERT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
    EXPECT_EQ(FirstGameEvent(run.log), "GE_Storyline") << run.log;
    // Machine time, not the stepped frames' time: the wait is the whole cap.
    EXPECT_GE(run.seconds, kTableCap);
    // Without the cap the fourteen requests hold the start four at a time,
    // each until its HTTP time-outs.
    EXPECT_LT(run.seconds, kTableCap + 15) << run.log;
    EXPECT_NE(
        run.log.find("Tables not loaded within 8 s, keeping the rows they have: PlayerLevel, EnemyLevel, "),
        std::string::npos)
        << run.log;
    EXPECT_TRUE(CachedFiles().empty());
}

}  // namespace
