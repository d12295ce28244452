#include "engine/core/files.h"

#include "support/game_test.h"

namespace {

using testing_support::GameTest;
class FilesTest : public GameTest {};

TEST_F(FilesTest, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    auto path = TempFolder() / "save.dat";
    ASSERT_TRUE(engine::WriteFileAtomic(path, "first version, quite long"));
    ASSERT_TRUE(engine::WriteFileAtomic(path, "second"));
    EXPECT_EQ(engine::ReadFile(path).value(), "second");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsWithReason) {
    std::string error;
    EXPECT_FALSE(engine::WriteFileAtomic(TempFolder() / "no" / "such" / "f", "x", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(FilesTest, ReadOfMissingFileIsNone) { EXPECT_FALSE(engine::ReadFile(TempFolder() / "nope").has_value()); }

}  // namespace
