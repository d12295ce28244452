/*
 * Runs the engine's HTTP client against a real loopback server and checks what a request reports
 * once it ends. Get hands back a request that is still open, so a test sets up a route first,
 * calls Get, pumps frames through RunUntilDone and then reads status, body or error. The failure
 * cases are rows of one table behind a single parameterised test. The last tests cover a request
 * without a holder and one without its context.
 */
#include "engine/net/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/files.h"
#include "http_test_server.h"
#include "support/game_test.h"

namespace {

using testing_support::HttpTestServer;

class HttpTest : public testing_support::GameTest {
protected:
    engine::Http& http() { return ctx_.Get<engine::Http>(); }

    // Runs frames until the request is done; the deadline only guards a
    // broken build from hanging the suite.
    void RunUntilDone(const engine::HttpRequest& r) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!r.isDone()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "request never ended: " << r.url();
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Each test gets a new fixture, so no route carries over. As a member of the derived class the
    // server is destroyed before the base's ctx_.
    HttpTestServer server_;
};

TEST_F(HttpTest, DownloadGivesStatusBodyAndFullProgress) {
    std::string body = "id\tvalue\nhero\t100\n";
    server_.Serve("/cfg/t.tsv", body);
    auto r = http().Get(server_.Url("/cfg/t.tsv"));
    EXPECT_FALSE(r->isDone()) << "a GET is started, not run, by the call";
    RunUntilDone(*r);
    EXPECT_FALSE(r->isError()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), body);
    EXPECT_EQ(r->bytes(), std::vector<std::uint8_t>(body.begin(), body.end()));
    EXPECT_FLOAT_EQ(r->progress(), 1.0f);
    EXPECT_EQ(http().running(), 0);
}

TEST_F(HttpTest, ReadsLocalFilesThroughFileUrls) {
    auto path = TempFolder() / "clip.bin";
    // The length is passed because the data starts with a NUL, where a plain C string would end.
    ASSERT_TRUE(engine::WriteFileAtomic(path, std::string("\x00\x01\xff", 3)));
    auto r = http().Get("file://" + path.string());
    RunUntilDone(*r);
    EXPECT_FALSE(r->isError()) << r->error();
    EXPECT_EQ(r->text(), std::string("\x00\x01\xff", 3));
}

// One failure: setup prepares the server, settings adjusts the default settings, and errorHas is a
// fragment looked for anywhere in the message, so "onnect" fits either case of the first letter. A
// status of 0 is not checked.
struct Fault {
    const char* name;
    std::function<std::string(HttpTestServer&)> setup;  // gives the URL
    std::function<void(engine::HttpSettings&)> settings;
    std::string errorHas;
    long status = 0;
};

void Short(engine::HttpSettings& s) {
    s.connectTimeout = 1;
    s.totalTimeout = 0.4;
}

const Fault kFaults[] = {
    {"not_found", [](HttpTestServer& s) { return s.Url("/missing.tsv"); }, Short, "404", 404},
    {"server_error",
     [](HttpTestServer& s) {
         s.Serve("/boom", "oops", 500);
         return s.Url("/boom");
     },
     Short, "500", 500},
    {"body_cut_short",
     [](HttpTestServer& s) {
         // 500 of 1000 promised bytes arrive. The headers came through whole, so the status is 200
         // although the request fails.
         s.Cut("/cut", std::string(500, 'x'), 1000);
         return s.Url("/cut");
     },
     Short, "", 200},
    {"trickle_past_the_overall_timeout",
     [](HttpTestServer& s) {
         s.Trickle("/slow", std::string(100, 'x'), 50);
         return s.Url("/slow");
     },
     Short, "timed out", 200},
    {"trickle_below_the_low_speed_limit",
     [](HttpTestServer& s) {
         // The same 100 bytes at 50 ms each, about 20 a second against a limit of 1000. Short is
         // not used here: its totalTimeout of 0.4 would end the request before the speed check
         // could.
         s.Trickle("/slow", std::string(100, 'x'), 50);
         return s.Url("/slow");
     },
     [](engine::HttpSettings& st) {
         st.lowSpeedLimit = 1000;
         st.lowSpeedTime = 1;
     },
     "too slow", 200},
    {"server_never_answers",
     [](HttpTestServer&) {
         // Static, because only the URL leaves the lambda: a local port would close on return and
         // the request would be refused, not left waiting.
         static testing_support::SilentPort silent;
         return "http://127.0.0.1:" + std::to_string(silent.port()) + "/t.tsv";
     },
     Short, "timed out"},
    {"connection_refused",
     [](HttpTestServer&) {
         return "http://127.0.0.1:" + std::to_string(testing_support::RefusedPort()) + "/";
     },
     Short, "onnect"},
    {"larger_than_the_cap",
     [](HttpTestServer& s) {
         s.Serve("/big", std::string(2000, 'x'));
         return s.Url("/big");
     },
     [](engine::HttpSettings& st) { st.maxBytes = 1000; }, "larger than 1000 bytes"},
    {"nul_in_the_url", [](HttpTestServer& s) { return s.Url("/a") + std::string(1, '\0') + "/../b"; }, Short,
     "Invalid URL"},
};

class HttpFaultTest : public HttpTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(HttpFaultTest, EndsWithAnErrorAndNeverHangs) {
    const Fault& f = GetParam();
    engine::HttpSettings settings;
    f.settings(settings);
    auto r = http().Get(f.setup(server_), settings);
    RunUntilDone(*r);
    EXPECT_TRUE(r->isError());
    EXPECT_NE(r->error().find(f.errorHas), std::string::npos) << r->error();
    if (f.status) {
        EXPECT_EQ(r->status(), f.status);
    }
    EXPECT_EQ(http().running(), 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, HttpFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpTest, FramesGoOnWhileAServerStaysSilent) {
    testing_support::SilentPort silent;
    engine::HttpSettings s;
    s.totalTimeout = 0.3;
    auto r = http().Get("http://127.0.0.1:" + std::to_string(silent.port()) + "/", s);
    // Had a frame waited on the socket, the 0.3 timeout would have ended the request before the
    // next check.
    frames(3);
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(http().running(), 1);
    RunUntilDone(*r);
    EXPECT_TRUE(r->isError());
}

TEST_F(HttpTest, ARequestNobodyHoldsIsDropped) {
    server_.Trickle("/slow", std::string(50, 'x'), 20);
    // The returned pointer is dropped at once. The body needs 50 x 20 ms = 1 s, so a count of 0
    // after one frame can't come from a normal finish.
    http().Get(server_.Url("/slow"));
    frame();
    EXPECT_EQ(http().running(), 0);
}

TEST(HttpLifetime, ARequestOutlivingItsContextReadsAsCancelled) {
    HttpTestServer server;
    server.Trickle("/slow", std::string(50, 'x'), 20);
    // Declared outside the block to outlive ctx; its error must be readable with no context left.
    std::shared_ptr<engine::HttpRequest> r;
    {
        engine::Context ctx;
        r = ctx.Get<engine::Http>().Get(server.Url("/slow"));
        ctx.world().Frame();
    }
    EXPECT_TRUE(r->isError());
    EXPECT_EQ(r->error(), "Request cancelled");
}

}  // namespace
