/*
 * Checks the loader's version index, a JSON list of ids and versions kept in sys/version.json, and
 * the calls the loader puts off to the next frame. The fixture's tests start a Launch over a data
 * folder, step a frame, change the index through the FileVersionManager and step again, because
 * changes reach the disk only on a later frame. The folder outlives a Launch, so a second one can
 * read back what the first saved.
 */
#include <gtest/gtest.h>

#include "loader_fixture.h"

namespace {

using corelib::FileVersionManager;
using corelib::Loader;
using engine::LogLevel;
using loader_testing::Launch;
using loader_testing::LoaderTest;
namespace fs = std::filesystem;

class FileVersionTest : public LoaderTest {};

TEST_F(FileVersionTest, ABrokenIndexReadsAsEmptyAndIsOverwritten) {
    // The last entry is 2^32 + 1: cut down to a 32-bit int it would pass for version 1.
    const std::string broken[] = {
        "{not json", R"({"files":7})", R"({"files":[{"id":3,"version":1}]})", R"({"other":[]})",
        // versions the game never writes: not cut down to an int
        R"({"files":[{"id":"a","version":1e75}]})", R"({"files":[{"id":"a","version":2.5}]})",
        R"({"files":[{"id":"a","version":4294967297}]})"};
    for (const auto& text : broken) {
        SCOPED_TRACE(text);
        fs::create_directories(data_ / "sys");
        ASSERT_TRUE(engine::WriteFileAtomic(versionFile(), text));
        Launch run(data_);
        run.frame();
        EXPECT_TRUE(run.log.HasPrefix(LogLevel::Warning, "Invalid version.json!\n"));
        auto* fv = Loader::fvManager();
        ASSERT_TRUE(fv);
        EXPECT_TRUE(fv->files.empty());
        EXPECT_EQ(fv->GetVersion("a"), -1);
        EXPECT_TRUE(fv->Write("a", 2));
        run.frame();
        EXPECT_EQ(VersionJson(), R"({"files":[{"id":"a","version":2}]})");
    }
}

TEST_F(FileVersionTest, WritesInOneFrameAreSavedOnceInOrderOnTheNext) {
    Launch run(data_);
    run.frame();
    auto& fv = *Loader::fvManager();
    EXPECT_TRUE(fv.Write("b", 1));
    EXPECT_TRUE(fv.Write("a", 4));
    EXPECT_TRUE(fv.Write("b", 3));
    EXPECT_FALSE(fs::exists(versionFile()));
    run.frame();
    // Raising b from 1 to 3 changes its entry in place, so b still comes before a.
    EXPECT_EQ(VersionJson(), R"({"files":[{"id":"b","version":3},{"id":"a","version":4}]})");
    // The count covers the whole launch, so starting without an index file gave no warning either.
    EXPECT_EQ(run.log.Count(LogLevel::Warning), 0) << "a higher version is no warning";

    EXPECT_TRUE(fv.Write("a", 2));  // lower: warned, and taken anyway
    EXPECT_TRUE(run.log.Has(LogLevel::Warning,
                            R"(Can not update to lower version: {"id":"a","version":4} newVersion=2)"));
    EXPECT_TRUE(fv.Delete("b"));
    EXPECT_FALSE(fv.Delete("zz"));
    run.frame();
    EXPECT_EQ(VersionJson(), R"({"files":[{"id":"a","version":2}]})");

    Launch next(data_);
    next.frame();
    EXPECT_EQ(Loader::fvManager()->GetVersion("a"), 2);
}

// No loader or frame drives this manager, so its map is never built: each call fails with one
// warning, three in all.
TEST(FileVersionManagerAlone, WarnsUntilItsMapIsBuilt) {
    engine::Context ctx;
    engine::LogCapture log;
    FileVersionManager fv;
    EXPECT_EQ(fv.GetVersion("a"), -1);
    EXPECT_FALSE(fv.Write("a", 1));
    EXPECT_FALSE(fv.Delete("a"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "versionMap not inited!"));
}

TEST(LoaderCalls, NextFrameCallsRunOnceInOrderAndAKeyKeepsOne) {
    engine::Context ctx;
    Loader::Initialize();
    ctx.world().Frame();
    std::vector<int> ran;
    int key = 0;
    Loader::CallNextFrame([&] { ran.push_back(1); }, &key);
    Loader::CallNextFrame([&] { ran.push_back(2); });
    // The address of key identifies the call. The one already waiting under it wins, so 3 is
    // dropped and neither replaces 1 nor runs after it.
    Loader::CallNextFrame([&] { ran.push_back(3); }, &key);
    Loader::CallNextFrame([&] { ran.push_back(4); });
    EXPECT_TRUE(ran.empty());
    ctx.world().Frame();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 4}));
    ctx.world().Frame();
    EXPECT_EQ(ran.size(), 3u);
}

}  // namespace
