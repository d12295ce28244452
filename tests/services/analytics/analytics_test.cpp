/*
 * Checks how game events and remote settings pass through the two service systems, first against
 * recorders and then against the desktop backends. An event is turned into one log entry and a set
 * of text parameters, which go to the analytics, attribution and engine services. Analytics takes
 * events once the Nimbus start has succeeded, so the order of Initialize and Init decides which
 * service sees the splash event. Readiness follows the remote fetch, whose answers the recorder
 * holds back on request and the desktop backend delivers while frames run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <typeinfo>

#include "engine/core/files.h"
#include "engine/net/http.h"
#include "engine/services/desktop.h"
#include "engine/services/recording.h"
#include "http_test_server.h"
#include "services/analytics/analytic_system.h"
#include "services/analytics/nimbus_system.h"
#include "support/fault_fs.h"
#include "support/game_test.h"

namespace {

using engine::LogLevel;
using engine::services::Params;
using engine::services::RecordedEvent;
using services::AnalyticSystem;
using services::NimbusSystem;

class AnalyticsTest : public testing_support::GameTest {
protected:
    // The raw pointers are taken before the moves, which leave the unique_ptrs null. The context's
    // Services then own the recorders, so the pointers are good only while ctx_ keeps them.
    AnalyticsTest() {
        auto& s = ctx_.Get<engine::services::Services>();
        auto a = std::make_unique<engine::services::RecordingAnalytics>();
        auto t = std::make_unique<engine::services::RecordingTracker>();
        auto e = std::make_unique<engine::services::RecordingTracker>();
        auto r = std::make_unique<engine::services::ScriptedRemoteConfig>();
        analytics_ = a.get();
        attribution_ = t.get();
        engine_ = e.get();
        remote_ = r.get();
        s.SetAnalytics(std::move(a));
        s.SetAttribution(std::move(t));
        s.SetEngineAnalytics(std::move(e));
        s.SetRemoteConfig(std::move(r));
    }
    // Brings both systems up in their working order, then wipes what the start itself recorded,
    // the splash event among it. A test that calls this can therefore compare whole event lists
    // instead of searching in them.
    void StartAll() {
        AnalyticSystem::Initialize();
        NimbusSystem::Initialize();
        NimbusSystem::Init();
        log_.Clear();
        analytics_->events.clear();
        attribution_->events.clear();
        engine_->events.clear();
    }

    engine::services::RecordingAnalytics* analytics_;
    engine::services::RecordingTracker* attribution_;
    engine::services::RecordingTracker* engine_;
    engine::services::ScriptedRemoteConfig* remote_;
};

// One LogEvent call with its two expected results. The call sits in a callable because LogEvent
// takes a varying list of keys and values, which a table could not hold as data.
struct EventCase {
    const char* name;
    std::function<void()> log;
    std::string line;
    Params params;
};

// The log line and the forwarded parameters differ on a repeated key. For "a", 1, "a", 2 the line
// shows both pairs, while the services get just a = "1", the first value. Numbers and flags travel
// as text, and 1e20 is written out in full digits, not with an exponent.
TEST_F(AnalyticsTest, LogEventWritesItsLineAndForwardsTextParameters) {
    StartAll();
    const EventCase cases[] = {
        {"lone_key",
         [] { AnalyticSystem::LogEvent("e", "a", 1, "b"); },
         "------> LogEvent: e\n\ta: 1\n",
         {{"a", "1"}}},
        {"first_value_wins",
         [] { AnalyticSystem::LogEvent("e", "a", 1, "a", 2); },
         "------> LogEvent: e\n\ta: 1\n\ta: 2\n",
         {{"a", "1"}}},
        {"value_texts",
         [] { AnalyticSystem::LogEvent("e", "f", 2.5, "big", 1e20, "flag", true, "n", -3); },
         "------> LogEvent: e\n\tf: 2.5\n\tbig: 100000000000000000000\n\tflag: true\n\tn: -3\n",
         {{"f", "2.5"}, {"big", "100000000000000000000"}, {"flag", "true"}, {"n", "-3"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        analytics_->events.clear();
        attribution_->events.clear();
        engine_->events.clear();
        c.log();
        // Comparing the whole list also proves that an event makes a single Info entry, with its
        // line breaks inside it.
        EXPECT_EQ(log_.Texts(LogLevel::Info), std::vector<std::string>{c.line});
        EXPECT_EQ(analytics_->events, (std::vector<RecordedEvent>{{"e", c.params, true}}));
        EXPECT_EQ(attribution_->events, (std::vector<RecordedEvent>{{"e", c.params, true}}));
        EXPECT_EQ(engine_->events, (std::vector<RecordedEvent>{{"e", c.params, true}}));
    }
}

// Both pairs drop out here, one for its empty key and one for its null value, which leaves no
// parameters. The last field of RecordedEvent tells the two outcomes apart: analytics gets the
// name alone (false), while attribution still gets a parameter map, though an empty one (true).
TEST_F(AnalyticsTest, PairsWithAnEmptyKeyOrNoValueAreSkippedAndTheEventGoesByNameAlone) {
    StartAll();
    AnalyticSystem::LogEvent("e", "", 5, "c", nullptr);
    EXPECT_EQ(analytics_->events, (std::vector<RecordedEvent>{{"e", {}, false}}));
    EXPECT_EQ(attribution_->events, (std::vector<RecordedEvent>{{"e", {}, true}}));
}

// The 3 stands where a key belongs. The call compiles, so the mistake shows up only at run time,
// as a bad_cast out of LogEvent.
TEST_F(AnalyticsTest, AKeyThatIsNotTextIsAProgrammingError) {
    StartAll();
    EXPECT_THROW(AnalyticSystem::LogEvent("e", 3, "x"), std::bad_cast);
}

// StartAll is left out on purpose, so no AnalyticSystem exists. The call must warn and return
// without reaching a service.
TEST_F(AnalyticsTest, WithoutTheComponentEventsAreDropped) {
    AnalyticSystem::LogEvent("e", "a", 1);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "AnalyticSystem not found!"));
    EXPECT_TRUE(attribution_->events.empty());
}

// Initialize logs the splash before NimbusSystem::Init has run, so attribution has it and
// analytics does not. The second component warns as soon as it is added, but its removal is
// checked after a frame, and Current must still find a component then.
TEST_F(AnalyticsTest, TheFirstComponentLogsTheSplashAndASecondRemovesItself) {
    AnalyticSystem::Initialize();
    EXPECT_EQ(attribution_->events, (std::vector<RecordedEvent>{{"loading_splash_screen", {}, true}}));
    EXPECT_TRUE(analytics_->events.empty()) << "the service is not started yet";
    world().CreateObject("other").AddComponent<AnalyticSystem>();
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Multiple AnalyticSystem found!!!"));
    frame();
    EXPECT_EQ(world().Find("other")->GetComponent<AnalyticSystem>(), nullptr);
    EXPECT_NE(AnalyticSystem::Current(), nullptr);
}

// Ready means that waiting is over, not that Nimbus works: here the flag rises while app() stays
// null and no fetch was made. Code that waits for readiness would hang if this failure left the
// flag down. Analytics stays closed, but the other two services still get the event.
TEST_F(AnalyticsTest, MissingDependenciesRaiseReadinessAtOnceAndKeepTheOtherForwards) {
    remote_->dependencies = engine::services::DependencyStatus::UnavailableMissing;
    AnalyticSystem::Initialize();
    NimbusSystem::Init();
    EXPECT_TRUE(NimbusSystem::isReady());
    EXPECT_EQ(NimbusSystem::app(), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>{"Could not resolve all Nimbus dependencies: UnavailableMissing"});
    EXPECT_EQ(remote_->fetches, 0);
    AnalyticSystem::LogEvent("fight_click", "stage_id", 2);
    EXPECT_TRUE(analytics_->events.empty());
    EXPECT_EQ(attribution_->events.back().name, "fight_click");
    EXPECT_EQ(engine_->events.back().name, "fight_click");
}

// How the fetch task ended and the status reported after it are set separately, because a canceled
// task leaves the status at Pending. The config is what must be active afterwards.
struct FetchCase {
    const char* name;
    engine::services::TaskResult result;
    engine::services::FetchStatus status;
    std::string line;
    std::map<std::string, std::string> config;
};

// Each round holds the answers back and releases them in two steps, dependencies and then the
// fetch, to look at the state in between. A failed or canceled fetch still ends ready, with the
// default timeOutDownNimbus = 5 alone. The completed one adds timeOffReward = 7200 to it.
TEST_F(AnalyticsTest, ReadinessRisesOnlyWhenTheFetchEndsWithTheFetchedValuesActive) {
    using engine::services::FetchStatus;
    using engine::services::TaskResult;
    const FetchCase cases[] = {
        // Failures first: a later fetch keeps what an earlier one activated.
        {"failed",
         TaskResult::Faulted,
         FetchStatus::Failure,
         "Fetch encountered an error.",
         {{"timeOutDownNimbus", "5"}}},
        {"canceled",
         TaskResult::Canceled,
         FetchStatus::Pending,
         "Fetch canceled.",
         {{"timeOutDownNimbus", "5"}}},
        {"completed",
         TaskResult::Completed,
         FetchStatus::Success,
         "Fetch completed successfully!",
         {{"timeOffReward", "7200"}, {"timeOutDownNimbus", "5"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        remote_->answerAtOnce = false;
        remote_->fetchResult = c.result;
        remote_->statusAfterFetch = c.status;
        remote_->defaults = {{"timeOutDownNimbus", "5"}};
        remote_->remote = {{"timeOffReward", "7200"}};
        NimbusSystem::Init();
        remote_->AnswerDependencies();
        EXPECT_TRUE(log_.Has(LogLevel::Warning, "Nimbus Init successfully!"));
        EXPECT_EQ(remote_->logLevel, engine::services::ServiceLogLevel::Error);
        EXPECT_EQ(remote_->lastCacheExpiry, 0);
        // From the second round on this also proves that Init takes back the readiness and the
        // config of the round before.
        EXPECT_FALSE(NimbusSystem::isReady());
        EXPECT_EQ(NimbusSystem::GetConfig(), std::nullopt);
        remote_->AnswerFetch();
        EXPECT_TRUE(NimbusSystem::isReady());
        EXPECT_TRUE(log_.Has(LogLevel::Info, c.line));
        EXPECT_EQ(NimbusSystem::GetConfig(), c.config);
        EXPECT_NE(NimbusSystem::app(), nullptr);
    }
}

// The second Init has its dependencies still unanswered, so the one fetch that AnswerFetch can end
// belongs to the first Init. If that answer raised the flag, the game would go on while the newer
// start is still under way.
TEST_F(AnalyticsTest, ALateAnswerToAnEarlierInitDoesNotRaiseTheFlag) {
    remote_->answerAtOnce = false;
    NimbusSystem::Init();
    remote_->AnswerDependencies();
    auto stale = remote_->fetches;
    NimbusSystem::Init();  // the startup retried; the first fetch answers late
    remote_->AnswerFetch();
    // Shows that the first Init did get as far as its fetch; without one, the late answer would
    // test nothing.
    EXPECT_EQ(stale, 1);
    EXPECT_FALSE(NimbusSystem::isReady());
}

// Init leaves the state at Handling, and the merge of the empty sources needs frames to reach
// Done. In MergeConfig a later value replaces an earlier one, so "a" ends as "2", the opposite of
// the first-value rule for event parameters.
TEST_F(AnalyticsTest, RemoteConfigMergesItsEmptySourcesOverTwoFrames) {
    auto& rc = world().CreateObject("rc").AddComponent<services::RemoteConfig>();
    rc.Init();
    EXPECT_EQ(rc.status, services::RemoteConfig::RemoteConfigState::Handling);
    frames(2);
    EXPECT_EQ(rc.status, services::RemoteConfig::RemoteConfigState::Done);
    EXPECT_TRUE(rc.GetConfig().empty());
    rc.MergeConfig({{"a", "1"}});
    rc.MergeConfig({{"a", "2"}});
    EXPECT_EQ(rc.GetConfig().at("a"), "2");
}

// The desktop backends, against real files and a loopback server.
class DesktopServicesTest : public testing_support::GameTest {
protected:
    // No recorders are installed here, so the desktop services answer, and their files land in the
    // test's own folder.
    DesktopServicesTest() { ctx_.paths().persistentData = TempFolder(); }
    // The fetch takes real time, so this steps frames with a short sleep between them and gives up
    // after 15 seconds on the steady clock, which the test's wall clock does not affect. A failed
    // ASSERT leaves only this helper; the calling test goes on to its own checks.
    void RunUntilReady() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!NimbusSystem::isReady()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    testing_support::HttpTestServer server_;
};

// The wall clock is set before anything is logged, because each line carries its time. The splash
// precedes NimbusSystem::Init, so it is in attribution.jsonl and missing from analytics.jsonl,
// while "upgrade" is in both. The level 3 is stored as the text "3".
TEST_F(DesktopServicesTest, EventsAndUserPropertiesAreKeptInTheDataFolder) {
    clock().SetWall(engine::WallTime(std::chrono::seconds(1767261600)));  // 2026-01-01 10:00 UTC
    AnalyticSystem::Initialize();
    NimbusSystem::Init();
    AnalyticSystem::LogEvent("upgrade", "stat", "speed", "level", 3);
    engine::services::Current().analytics().SetUserProperty("money", "120");
    engine::services::Current().analytics().SetUserProperty("session", "4");
    EXPECT_FALSE(engine::ReadFile(TempFolder() / "analytics_user.json"))
        << "the properties of a frame are written once, at its end";
    frame();
    const std::string splash =
        R"({"time":"2026-01-01T10:00:00Z","name":"loading_splash_screen","parameters":{}})";
    const std::string upgrade =
        R"({"time":"2026-01-01T10:00:00Z","name":"upgrade","parameters":{"stat":"speed","level":"3"}})";
    EXPECT_EQ(engine::ReadFile(TempFolder() / "analytics.jsonl"), upgrade + "\n");
    EXPECT_EQ(engine::ReadFile(TempFolder() / "attribution.jsonl"), splash + "\n" + upgrade + "\n");
    // A missing file is read as JSON null, so the comparison below fails with a message instead of
    // the parser throwing.
    auto props =
        nlohmann::json::parse(engine::ReadFile(TempFolder() / "analytics_user.json").value_or("null"));
    EXPECT_EQ(props, (nlohmann::json{{"money", "120"}, {"session", "4"}}));
}

// The event logs on their own, with no test server: the full disk is made in
// a forked child, and a fork must not copy another thread's held locks.
class EventLogTest : public testing_support::GameTest {
protected:
    EventLogTest() { ctx_.paths().persistentData = TempFolder(); }
};

// Every line of an event log is one event, whatever the disk did, and a log
// never grows past its bound.
TEST_F(EventLogTest, EventLogsHoldWholeLinesOnAFullDiskAndRotateAtTheirBound) {
    using engine::services::JsonLinesEvents;
    // Gives the event name of each line. Parsing runs with exceptions off, so a broken line comes
    // back as a non-object and is listed as "torn:" with its first 80 characters, which makes a
    // failed comparison readable. A missing file gives an empty list.
    auto lines = [](const std::filesystem::path& file) {
        std::vector<std::string> names;
        std::istringstream in(engine::ReadFile(file).value_or(""));
        for (std::string line; std::getline(in, line);) {
            auto event = nlohmann::json::parse(line, nullptr, false);
            names.push_back(event.is_object() ? event.value("name", "?") : "torn: " + line.substr(0, 80));
        }
        return names;
    };
    {
        SCOPED_TRACE("a full disk");
        std::filesystem::path disk = TempFolder() / "small";
        std::filesystem::create_directories(disk);
        ctx_.paths().persistentData = disk;
        // The small disk is mounted inside the child's namespace, so the rest of the machine never
        // sees it. Checks made in the child reach the parent through the exit status alone, and a
        // mount that fails has a status of its own, which becomes a skip.
        int status = testing_support::InMountNamespace([&] {
            std::string why;
            if (!testing_support::MountTmpfs(disk, "16k", &why)) ::_exit(testing_support::kCannotMakeFault);
            // The log's last block is all but full, and the disk has none more.
            const std::string head = R"({"name":"first","parameters":{"pad":")";
            const std::string tail = "\"}}\n";
            // The line is padded to 4090 bytes with its newline, 6 short of a 4096-byte block. The
            // next event may thus start in the space left but cannot finish there.
            engine::AppendFile(disk / "analytics.jsonl",
                               head + std::string(4090 - head.size() - tail.size(), 'x') + tail);
            testing_support::FillDisk(disk / "filler");
            JsonLinesEvents events("analytics.jsonl");
            events.LogEvent("lost", {{"stage_id", "1"}});
            EXPECT_TRUE(log_.Has(LogLevel::Warning,
                                 "Cannot write " + (disk / "analytics.jsonl").string() + ": cannot write " +
                                     (disk / "analytics.jsonl").string() + ": No space left on device"));
            // With room again, "next" must stand on a line of its own. If the beginning of "lost"
            // had stayed in the file, "next" would be joined to it and the list would show a torn
            // line.
            std::filesystem::remove(disk / "filler");
            events.LogEvent("next");
            auto names = lines(disk / "analytics.jsonl");
            EXPECT_EQ(names, (std::vector<std::string>{"first", "next"}));
        });
        if (status == testing_support::kCannotMakeFault)
            GTEST_SKIP() << "this machine cannot make the fault (a mount namespace needs CAP_SYS_ADMIN)";
        EXPECT_EQ(status, 0) << "the child's failures are printed above";
        ctx_.paths().persistentData = TempFolder();
    }
    {
        SCOPED_TRACE("a log at its bound");
        JsonLinesEvents events("analytics.jsonl");
        events.LogEvent("old");
        // Growing the file pads it with zero bytes, which reaches the bound without writing that
        // many events. The following event must move the full file to .1 at exactly this size and
        // start a new one holding just "new".
        std::filesystem::resize_file(TempFolder() / "analytics.jsonl", JsonLinesEvents::kRotateBytes);
        events.LogEvent("new");
        EXPECT_EQ(std::filesystem::file_size(TempFolder() / "analytics.jsonl.1"),
                  JsonLinesEvents::kRotateBytes);
        EXPECT_EQ(lines(TempFolder() / "analytics.jsonl"), std::vector<std::string>{"new"});
    }
}

// The values come as a string, a number and a flag, and all three must end as text: 5 becomes "5"
// and true becomes "true". Init returns before the answer is in, hence the check that it is not
// yet ready.
TEST_F(DesktopServicesTest, RemoteSettingsAreFetchedAsTextThenReady) {
    server_.Serve("/remote.json", R"({"timeOffReward":"7200","timeOutDownNimbus":5,"flag":true})");
    engine::services::Current().remoteConfigUrl = server_.Url("/remote.json");
    NimbusSystem::Init();
    EXPECT_FALSE(NimbusSystem::isReady());
    RunUntilReady();
    EXPECT_EQ(NimbusSystem::GetConfig(),
              (std::map<std::string, std::string>{
                  {"flag", "true"}, {"timeOffReward", "7200"}, {"timeOutDownNimbus", "5"}}));
}

// Three sources fail in different ways: JSON that is no object, a path the server was not given,
// and a port that never answers and so runs into the 0.3 second timeout. Each must end ready with
// an empty map, not with nullopt, which means that nothing has been decided yet.
TEST_F(DesktopServicesTest, ABadOrSilentSourceStillEndsReadyWithNoSettings) {
    static testing_support::SilentPort silent;
    server_.Serve("/list.json", R"(["not", "an", "object"])");
    for (std::string url : {server_.Url("/list.json"), server_.Url("/missing.json"),
                            "http://127.0.0.1:" + std::to_string(silent.port()) + "/r.json"}) {
        SCOPED_TRACE(url);
        // A fresh context for each address starts with nothing ready and becomes the current one,
        // so the settings below go to its services. For the same reason the loop steps run.world()
        // and not the fixture's frame().
        engine::Context run;
        run.paths().persistentData = TempFolder();
        engine::services::Current().remoteConfigUrl = url;
        engine::services::Current().remoteConfigTimeout = 0.3;
        NimbusSystem::Init();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!NimbusSystem::isReady() && std::chrono::steady_clock::now() < deadline) {
            run.world().Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(NimbusSystem::isReady());
        EXPECT_EQ(NimbusSystem::GetConfig(), (std::map<std::string, std::string>{}));
    }
}

// With nothing to fetch, readiness must come inside Init, before a single frame has run.
TEST_F(DesktopServicesTest, WithNoUrlItIsReadyAtOnce) {
    NimbusSystem::Init();
    EXPECT_TRUE(NimbusSystem::isReady());
    EXPECT_EQ(NimbusSystem::GetConfig(), (std::map<std::string, std::string>{}));
}

}  // namespace
