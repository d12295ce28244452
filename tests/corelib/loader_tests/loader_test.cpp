/*
 * Runs the loader against a local HTTP server and a temporary data folder, from the URL to the
 * cached file. An accepted URL is turned into a cache id; on a later frame the loader looks for a
 * recorded file of that id, and downloads when there is none it can use. A finished download is
 * written to data1, and its version is saved to the index one frame later. Since work advances by
 * frames, tests set options such as accept after Load and before the first frame. The remaining
 * tests cover faults, the limits on parallel work, groups, and URLs that could lead out of the
 * cache folder.
 */
#include <gtest/gtest.h>

#include "http_test_server.h"
#include "loader_fixture.h"

namespace {

using corelib::Loader;
using engine::LogLevel;
using loader_testing::Launch;
using loader_testing::LoaderTest;
using S = Loader::LDStatus;
using corelib::Bytes;
namespace fs = std::filesystem;
using testing_support::HttpTestServer;

// The first cell and its tab are what LooksLikeATable asks for, so this text passes as a table.
const std::string kTable = "id\tname\tvalue\n1\thero\t100\n";

struct IdCase {
    std::string url;
    std::string id;
};

TEST(LoaderAutoId, CleansUrlsIntoFileNames) {
    engine::Context ctx;
    const IdCase cases[] = {
        {"https://a/Cfg/T.tsv?v=1", "a_cfg_t.tsv_v_1"},
        {"http://Host/a b&c=d", "host_a_b_c_d"},
        {"http://x/a?/b", "x_a_b"},         // "__" -> "_"
        {"http://x/a?&/b", "x_a__b"},       // one left-to-right pass: three become two
        {"http://x/https://y/z", "x_y_z"},  // every scheme goes, wherever it is
        {"http://" + std::string(121, 'q'), std::string(121, 'q')},
        {"http://" + std::string(128, 'q'), std::string(128, 'q')},  // 128 stays as it is
    };
    for (const auto& c : cases) EXPECT_EQ(Loader::GetAutoId(c.url), c.id) << c.url;
    // An empty URL has no id at all, which differs from an id that is an empty string.
    EXPECT_EQ(Loader::GetAutoId(""), std::nullopt);
}

TEST(LoaderAutoId, LongUrlsThatEndAlikeGetTheirOwnIds) {
    engine::Context ctx;
    // The tail has 152 characters, so the last 128 of both URLs are the same. An id cut down to
    // its end alone would make the two share one cache file.
    std::string tail = "/" + std::string(140, 't') + "/config.tsv";
    auto a = Loader::GetAutoId("http://one.example" + tail);
    auto b = Loader::GetAutoId("http://two.example" + tail);
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->size(), 128u);
    EXPECT_TRUE(a->ends_with("t_config.tsv")) << *a;
    EXPECT_EQ(Loader::GetAutoId("http://one.example" + tail), a) << "the id must be the same on every launch";
}

TEST(LoaderAutoId, RefusesIdsThatAreNotAPlainFileName) {
    struct Case {
        std::string id;
        bool safe;
    };
    // A dot is fine inside a name, but "." and ".." are folders. Percent signs are refused even
    // when encoded twice, as in "%252e", which decodes to "%2e" first. The NUL case passes its
    // length of 3, because the literal alone would end after "a".
    const Case cases[] = {
        {"a_cfg_t.tsv_v_1", true},
        {"a..b", true},
        {"...", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"..\\x", false},
        {std::string("a\0b", 3), false},
        {"%2e%2e%2f", false},
        {"x%2E%2E%2Fy", false},
        {"%2e%2e", false},
        {"%252e%252e%252f", false},
        {"x%5cy", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Loader::IsSafeCacheId(c.id), c.safe) << c.id;
}

class LoaderRunTest : public LoaderTest {
protected:
    // Every test gets its own server. Its port is part of the URL and so of the cache id.
    HttpTestServer server_;
};

TEST_F(LoaderRunTest, FirstLaunchDownloadsCachesAndRecordsThenTheNextReadsTheCache) {
    server_.Serve("/cfg/T.tsv", kTable);
    std::string url = server_.Url("/cfg/T.tsv");
    // The id keeps the host and port with their colon, while the path is in lower case: T.tsv
    // becomes t.tsv.
    std::string id = "127.0.0.1:" + std::to_string(server_.port()) + "_cfg_t.tsv";
    {
        // The block ends the first launch before the second one starts. The data folder belongs to
        // the fixture and stays.
        Launch run(data_);
        std::string got;
        int completed = 0;
        auto info = Loader::Load<std::string>(
            url,
            [&](Loader::LDInfo& e) {
                ++completed;
                got = *e.GetLoadedData<std::string>();
            },
            nullptr, 3);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->id, id);
        EXPECT_EQ(info->localId, id);
        run.RunUntil([&] { return completed > 0; });
        EXPECT_EQ(got, kTable);
        EXPECT_FLOAT_EQ(info->progress, 1.0f);
        EXPECT_EQ(engine::ReadFile(data1() / id), kTable);
        EXPECT_TRUE(run.log.Has(LogLevel::Info, "A cached version with localId <" + id +
                                                    "> can not be found!\n" + (data1() / id).string() + "\n" +
                                                    url));
        // The callback runs with the file already written but its record not yet saved. A record
        // on disk therefore never comes before its file.
        EXPECT_FALSE(fs::exists(versionFile()) && VersionJson().find(id) != std::string::npos)
            << "the index is saved on the step after the write";
        run.frame();
        EXPECT_EQ(VersionJson(), R"({"files":[{"id":")" + id + R"(","version":3}]})");
        EXPECT_EQ(completed, 1);
    }
    // With the server gone, the second launch can succeed from the cache alone.
    server_.Stop();
    {
        Launch run(data_);
        int completed = 0;
        std::string got;
        Loader::Load<std::string>(
            url,
            [&](Loader::LDInfo& e) {
                ++completed;
                got = *e.GetLoadedData<std::string>();
            },
            nullptr, 7);  // any version: the cache is used
        // 1: the index is read; 2: the cache is looked at and read; 3: the callback.
        run.frames(2);
        EXPECT_EQ(completed, 0);
        run.frame();
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(got, kTable);
        EXPECT_TRUE(run.log.Has(LogLevel::Info, "A cached version [3] with localId <" + id + "> found!\n" +
                                                    (data1() / id).string() + "\n" + url));
        // Asking for version 7 does not touch the record: it still gives 3, the version that was
        // downloaded.
        EXPECT_EQ(VersionJson(), R"({"files":[{"id":")" + id + R"(","version":3}]})");
    }
    EXPECT_EQ(server_.TotalHits(), 1);
}

// The index claims version 5 in both rounds, but the file is missing or has no bytes. Either way
// the record alone must not count as a cached copy.
TEST_F(LoaderRunTest, ARecordWithoutAUsableFileIsDownloadedAgain) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "missing file");
        // Both rounds use the same folder, so the file downloaded in the first has to go before
        // the second.
        fs::remove_all(data_);
        server_.Serve("/t.tsv", kTable);
        // The id is worked out before the launch because IdOf makes an engine context of its own.
        std::string id = IdOf(server_.Url("/t.tsv"));
        fs::create_directories(data1());
        fs::create_directories(data_ / "sys");
        ASSERT_TRUE(
            engine::WriteFileAtomic(versionFile(), R"({"files":[{"id":")" + id + R"(","version":5}]})"));
        if (empty) {
            ASSERT_TRUE(engine::WriteFileAtomic(data1() / id, ""));
        }
        Launch run(data_);
        bool done = false;
        Loader::Load<std::string>(
            server_.Url("/t.tsv"), [&](Loader::LDInfo&) { done = true; }, nullptr, 5);
        run.RunUntil([&] { return done; });
        run.frame();
        EXPECT_EQ(engine::ReadFile(data1() / id), kTable);
        // An equal version draws the warning too, since the old record is still there when the new
        // download is recorded: 5 is not higher than 5.
        EXPECT_TRUE(run.log.Has(LogLevel::Warning, R"(Can not update to lower version: {"id":")" + id +
                                                       R"(","version":5} newVersion=5)"));
        EXPECT_EQ(VersionJson(), R"({"files":[{"id":")" + id + R"(","version":5}]})");
    }
}

// One way for a download to go wrong. The setup prepares the server where it is needed and returns
// the URL to load.
struct Fault {
    const char* name;
    std::function<std::string(HttpTestServer&)> setup;  // gives the URL
};

// Builds a URL for a port that is not served by HttpTestServer.
std::string Port(int port, const char* path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Each entry becomes a test of its own, and its name ends up in the test's name, so it may hold
// nothing but letters, digits and underscores.
const Fault kFaults[] = {
    {"not_found", [](HttpTestServer& s) { return s.Url("/missing.tsv"); }},
    {"server_error",
     [](HttpTestServer& s) {
         s.Serve("/t.tsv", "oops", 500);
         return s.Url("/t.tsv");
     }},
    {"body_cut_short",
     [](HttpTestServer& s) {
         s.Cut("/t.tsv", kTable, kTable.size() * 4);
         return s.Url("/t.tsv");
     }},
    {"trickle_slower_than_the_timeout",
     [](HttpTestServer& s) {
         s.Trickle("/t.tsv", kTable, 60);
         return s.Url("/t.tsv");
     }},
    {"server_never_answers",
     [](HttpTestServer&) {
         // Static, so that the port stays taken after this function returns. A local object would
         // be gone before the loader connects.
         static testing_support::SilentPort silent;
         return Port(silent.port(), "/t.tsv");
     }},
    {"connection_refused", [](HttpTestServer&) { return Port(testing_support::RefusedPort(), "/t.tsv"); }},
    {"not_a_table",
     [](HttpTestServer& s) {
         // The request itself succeeds here. What makes the load fail is the accept check, which
         // finds no table header.
         s.Serve("/t.tsv", "<html>Sign in to the network</html>");
         return s.Url("/t.tsv");
     }},
};

class LoaderFaultTest : public LoaderRunTest, public ::testing::WithParamInterface<Fault> {};

// A table is the only thing the game loads: it starts with its header.
bool LooksLikeATable(std::string_view text) {
    // Also refuses an empty text.
    return text.starts_with("id\t");
}

// Takes a snapshot of the index and the files after one good download, then lets the faulty one
// fail and expects both to be unchanged.
TEST_P(LoaderFaultTest, FailsWithoutCachingAnythingAndKeepsTheIndex) {
    // One good table cached before, so the index has something to keep.
    server_.Serve("/good.tsv", kTable);
    std::string url = GetParam().setup(server_);
    Launch run(data_);
    auto group = Loader::CreateGroup(nullptr);
    group->Add<std::string>(server_.Url("/good.tsv"), 1, LooksLikeATable);
    run.RunUntil([&] { return group->nSuccess == 1; });
    // One more frame saves the record of the good table. Without it, the snapshot would miss that
    // save and the comparison below would fail.
    run.frame();
    std::string indexBefore = VersionJson();
    auto filesBefore = AllFiles();

    // Points into the entry that info keeps alive, so it may be read after the callback has
    // returned.
    Loader::LDInfo* failed = nullptr;
    bool completed = false;
    auto info = Loader::Load<std::string>(
        url, [&](Loader::LDInfo&) { completed = true; }, [&](Loader::LDInfo& e) { failed = &e; }, 2);
    // Set after Load has returned, which is early enough because the entry is first looked at in a
    // later frame.
    info->accept = LooksLikeATable;
    run.RunUntil([&] { return failed || completed; });
    // Gives a deferred save the time to show up, in case the failure had queued one.
    run.frames(2);
    ASSERT_TRUE(failed);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(failed->errorMessage.empty());
    EXPECT_FLOAT_EQ(failed->progress, 0.0f);
    EXPECT_EQ(failed->GetLoadedData<std::string>(), nullptr);
    EXPECT_EQ(AllFiles(), filesBefore) << "nothing partial (and no temporary) is left in the cache";
    EXPECT_EQ(VersionJson(), indexBefore);
}

INSTANTIATE_TEST_SUITE_P(Faults, LoaderFaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoaderRunTest, ACachedFileThatIsNotWhatTheCallerExpectsIsFetchedAgain) {
    server_.Serve("/t.tsv", kTable);
    std::string id = IdOf(server_.Url("/t.tsv"));
    fs::create_directories(data1());
    fs::create_directories(data_ / "sys");
    ASSERT_TRUE(engine::WriteFileAtomic(versionFile(), R"({"files":[{"id":")" + id + R"(","version":1}]})"));
    // The record and the file are both there, so nothing but the accept check can tell that this
    // is a login page.
    ASSERT_TRUE(engine::WriteFileAtomic(data1() / id, "<html>portal</html>"));
    Launch run(data_);
    std::string got;
    auto info = Loader::Load<std::string>(server_.Url("/t.tsv"),
                                          [&](Loader::LDInfo& e) { got = *e.GetLoadedData<std::string>(); });
    info->accept = LooksLikeATable;
    run.RunUntil([&] { return !got.empty(); });
    EXPECT_EQ(got, kTable);
    // The refused file is replaced on disk as well, so the next launch finds the table.
    EXPECT_EQ(engine::ReadFile(data1() / id), kTable);
}

// Here the replacement download fails with a 404. The refused file and its record must be gone all
// the same.
TEST_F(LoaderRunTest, ARefusedCachedFileIsDroppedWithItsRecordEvenWhenTheDownloadFails) {
    std::string url = server_.Url("/gone.tsv");  // 404
    std::string id = IdOf(url);
    fs::create_directories(data1());
    fs::create_directories(data_ / "sys");
    ASSERT_TRUE(engine::WriteFileAtomic(versionFile(), R"({"files":[{"id":")" + id + R"(","version":1}]})"));
    ASSERT_TRUE(engine::WriteFileAtomic(data1() / id, "<html>portal</html>"));
    Launch run(data_);
    bool failed = false;
    auto info = Loader::Load<std::string>(url, nullptr, [&](Loader::LDInfo&) { failed = true; });
    info->accept = LooksLikeATable;
    run.RunUntil([&] { return failed; });
    // The record's removal reaches version.json a frame after the change, as other index changes
    // do.
    run.frame();
    EXPECT_FALSE(fs::exists(data1() / id)) << "the next start would read it again";
    EXPECT_EQ(VersionJson(), R"({"files":[]})");
    EXPECT_TRUE(run.log.Has(
        LogLevel::Warning,
        (data1() / id).string() + "\nUnexpected content in the cache, dropped and fetched again: " + url));
}

TEST_F(LoaderRunTest, AtMostFourDownloadsRunAtOnce) {
    Launch run(data_);
    std::vector<Loader::LDInfoPtr> infos;
    for (int i = 0; i < 6; ++i) {
        std::string path = "/t" + std::to_string(i) + ".tsv";
        // Sent slowly, so that the first downloads are still running when the entries are counted.
        server_.Trickle(path, "id\t" + std::to_string(i), 5);
        infos.push_back(Loader::Load<std::string>(server_.Url(path)));
    }
    auto count = [&](S status) {
        return std::count_if(infos.begin(), infos.end(), [&](auto& e) { return e->wbStatus == status; });
    };
    run.frames(2);  // the index is read, then every entry is looked at
    // Four of the six entries start and the other two wait as Idle for a free place.
    EXPECT_EQ(count(S::Start), 4);
    EXPECT_EQ(count(S::Idle), 2);
    long most = 0;
    run.RunUntil([&] {
        // Takes the highest count seen after any frame, since a limit broken later, when waiting
        // entries move up, would not show in the check above.
        most = std::max(most, count(S::Start));
        return count(S::Success) == 6;
    });
    EXPECT_LE(most, 4);
}

// Twelve cached files against a limit of ten: the first round reads ten and the next frame the
// other two.
TEST_F(LoaderRunTest, ReadsAtMostTenCachedFilesPerFrame) {
    fs::create_directories(data1());
    fs::create_directories(data_ / "sys");
    std::string index = R"({"files":[)";
    std::vector<std::string> urls;
    for (int i = 0; i < 12; ++i) {
        urls.push_back(server_.Url("/t" + std::to_string(i) + ".tsv"));
        std::string id = IdOf(urls.back());
        ASSERT_TRUE(engine::WriteFileAtomic(data1() / id, "id\t" + std::to_string(i)));
        // The comma goes in front of each record but the first, to keep the list valid JSON.
        index += (i ? "," : "") + std::string(R"({"id":")") + id + R"(","version":1})";
    }
    ASSERT_TRUE(engine::WriteFileAtomic(versionFile(), index + "]}"));
    Launch run(data_);
    std::vector<Loader::LDInfoPtr> infos;
    for (auto& url : urls) infos.push_back(Loader::Load<Bytes>(url));
    auto count = [&](S status) {
        return std::count_if(infos.begin(), infos.end(), [&](auto& e) { return e->lcStatus == status; });
    };
    // The first frame reads the index and the second looks at the entries. The two over the limit
    // are known to exist but are not yet read.
    run.frames(2);
    EXPECT_EQ(count(S::Success), 10);
    EXPECT_EQ(count(S::LCExist), 2);
    run.frame();
    EXPECT_EQ(count(S::Success), 12);
    // Entry 11 holds "id", a tab and "11", which shows that files read in different frames still
    // land at their own entries.
    EXPECT_EQ(*infos[11]->GetLoadedData<corelib::Bytes>(), (corelib::Bytes{'i', 'd', '\t', '1', '1'}));
    // The server has none of these paths set up. A request for one would still be counted as a
    // hit.
    EXPECT_EQ(server_.TotalHits(), 0);
}

TEST_F(LoaderRunTest, AGroupKeepsPositionsAndCompletesOnce) {
    server_.Serve("/a.tsv", kTable);
    Launch run(data_);
    int completions = 0;
    // One good URL and two that Load refuses. The refused ones keep their places and count as
    // failed, so the group can still complete.
    auto group =
        Loader::CreateGroup<std::string>({server_.Url("/a.tsv"), "file:///etc/passwd", "tables/b.tsv"},
                                         [&](Loader::LDGroup&) { ++completions; });
    EXPECT_TRUE(run.log.Has(LogLevel::Warning,
                            "Unsupported protocol, are you using the - not yet supported - relative links? "
                            "-->\nfile:///etc/passwd"));
    ASSERT_EQ(group->list.size(), 3u);
    run.RunUntil([&] { return completions > 0; });
    run.frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(group->nSuccess, 1);
    EXPECT_EQ(group->nFailed, 2);
    // Progress is the average over the entries: one at 1 and two at 0 give a third, even though
    // the group is done.
    EXPECT_FLOAT_EQ(group->progress, 1.0f / 3);
    auto data = group->GetLoadedData<std::string>();
    ASSERT_EQ(data.size(), 3u);
    ASSERT_TRUE(data[0]);
    EXPECT_EQ(*data[0], kTable);
    // A failed entry gives null at its own position, so results can be matched with URLs by index.
    EXPECT_EQ(data[1], nullptr);
    EXPECT_TRUE(run.log.Has(LogLevel::Warning, "Invalid cast: none --> text"));
    run.log.Clear();
    // Text is not converted to bytes. Asking for another type than the one loaded gives null and a
    // warning.
    EXPECT_EQ(group->GetLoadedDataAt<corelib::Bytes>(0), nullptr);
    EXPECT_TRUE(run.log.Has(LogLevel::Warning, "Invalid cast: text --> bytes"));
    // A position past the end gives null instead of an error.
    EXPECT_EQ(group->GetLoadedDataAt<std::string>(7), nullptr);
}

// No entry ever finishes here to trigger the completion, so the group has to check itself once.
// Its progress is then 1, although there is nothing to average.
TEST_F(LoaderRunTest, AGroupWithNothingToLoadCompletesInTheNextStep) {
    Launch run(data_);
    int completions = 0;
    auto group = Loader::CreateGroup<std::string>({}, [&](Loader::LDGroup&) { ++completions; });
    run.frames(2);  // the index is read, then the group's check runs
    EXPECT_EQ(completions, 1);
    run.frames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(group->progress, 1.0f);
}

TEST_F(LoaderRunTest, GroupsThatAreDoneLeaveTheLoadersList) {
    server_.Serve("/a.tsv", kTable);
    Launch run(data_);
    int completions = 0;
    // Not held by the caller: the loader keeps it until it is done.
    Loader::CreateGroup<std::string>({server_.Url("/a.tsv")}, [&](Loader::LDGroup&) { ++completions; });
    auto empty = Loader::CreateGroup<std::string>({}, [&](Loader::LDGroup&) { ++completions; });
    // The empty group is listed too, until its check has run.
    EXPECT_EQ(Loader::allGroups().size(), 2u);
    run.RunUntil([&] { return completions == 2; });
    EXPECT_TRUE(Loader::allGroups().empty());
    // The loader has let go of its share, so the caller's pointer is the last one.
    EXPECT_EQ(empty.use_count(), 1);
}

// A refused URL gives null and never enters the queue, so neither callback can be expected from
// it. Callers have to check the result.
TEST_F(LoaderRunTest, RefusesEmptyAndNonWebUrls) {
    Launch run(data_);
    EXPECT_EQ(Loader::Load<std::string>(""), nullptr);
    EXPECT_TRUE(run.log.Has(LogLevel::Warning, "URL should not be null!"));
    EXPECT_EQ(Loader::Load<std::string>("tables/a.tsv"), nullptr);
    EXPECT_EQ(Loader::queue().size(), 0u);
}

TEST_F(LoaderRunTest, ASecondLoaderRemovesItself) {
    Launch run(data_);
    auto& other = run.ctx.world().CreateObject("other").AddComponent<Loader>();
    EXPECT_TRUE(run.log.Has(LogLevel::Warning, "Multiple Loader found!!!"));
    run.frame();
    EXPECT_NE(Loader::Current(), nullptr);
    // Looked up by name, because the component behind other has been removed by now.
    EXPECT_EQ(run.ctx.world().Find("other")->GetComponent<Loader>(), nullptr);
    (void)other;
}

// URLs whose cache id would leave "data1": none may create a file anywhere
// but inside it; the ones that can be fetched are fetched without caching.
TEST_F(LoaderRunTest, NoUrlWritesOutsideTheCacheFolder) {
    server_.Serve("/x", kTable);
    server_.Serve("/escape.tsv", kTable);
    // The NUL is added as a one-character string, since a literal passed to Url would end there.
    std::string nul = server_.Url("/a") + std::string(1, '\0') + "/../../../escape.tsv";
    struct Case {
        std::string url;
        bool cached;  // the id is usable
        bool fetched;
    };
    const Case cases[] = {
        {"http://..", false, false},
        {"http://%2e%2e%2f%2e%2e%2fescape.tsv", false, false},
        {server_.Url("/x?p=%2e%2e%2f%2e%2e%2fescape.tsv"), false, true},
        {server_.Url("\\..\\..\\escape.tsv"), true, true},
        {nul, false, false},
        {"https://", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Starts from an empty folder, so the file count at the end belongs to this case.
        fs::remove_all(data_);
        Launch run(data_);
        bool ended = false, ok = false;
        auto info = Loader::Load<std::string>(
            c.url, [&](Loader::LDInfo&) { ended = ok = true; }, [&](Loader::LDInfo&) { ended = true; });
        // The entry is created even for an id that cannot be used. Only its localId stays empty,
        // which marks it as not cached.
        ASSERT_TRUE(info);
        run.RunUntil([&] { return ended; });
        run.frames(2);
        EXPECT_EQ(ok, c.fetched);
        EXPECT_EQ(!info->localId.empty(), c.cached);
        if (!c.cached) {
            EXPECT_TRUE(run.log.HasPrefix(LogLevel::Warning, "Cache id can not be a file name"));
        }
        // Searches the whole test root and not just the data folder, so a file written one level
        // too high is found.
        for (auto& f : AllFiles())
            EXPECT_TRUE(f.starts_with("data/data1/") || f == "data/sys/version.json") << f;
        // The braces stand for the end iterator, so this counts the entries of data1. The folder
        // may not exist when nothing was cached.
        auto cached = fs::exists(data1()) ? std::distance(fs::directory_iterator(data1()), {}) : 0;
        EXPECT_EQ(cached, c.cached && c.fetched ? 1 : 0);
    }
}

}  // namespace
