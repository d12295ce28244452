/*
 * Builds a small served folder with one file outside it and a link to that file inside, then asks
 * ServedPath for plain, encoded and dotted paths and checks which ones get an answer.
 */
#include "tools/config-server/served_path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;

class ServedPathTest : public testing_support::GameTest {};

TEST_F(ServedPathTest, ServesOnlyRegularFilesInsideTheFolder) {
    fs::path root = TempFolder() / "tables";
    fs::create_directories(root / "sub");
    std::ofstream(root / "mission.tsv") << "id\n";
    std::ofstream(root / "sub" / "levels.tsv") << "id\n";
    std::ofstream(TempFolder() / "secret.txt") << "no\n";
    // The link's name lies inside the folder but its target does not, so judging by the name alone
    // would serve it.
    fs::create_symlink(TempFolder() / "secret.txt", root / "link.tsv");

    struct Case {
        std::string path;
        bool served;
    };
    // The last path needs its explicit length of 14: built from the bare literal it would end at
    // the zero byte and equal the first, served path.
    const Case cases[] = {
        {"/mission.tsv", true},
        {"/sub/levels.tsv", true},
        {"/sub/../mission.tsv", true},
        {"/%6Dission.tsv", true},
        {"/", false},
        {"/sub", false},
        {"/../secret.txt", false},
        {"/%2e%2e/secret.txt", false},
        {"/%2e%2e%2fsecret.txt", false},
        {"/link.tsv", false},
        {"/..\\secret.txt", false},
        {"/missing.tsv", false},
        {std::string("/mission.tsv\0x", 14), false},
    };
    for (const auto& c : cases) {
        auto got = config_server::ServedPath(root, c.path);
        EXPECT_EQ(got.has_value(), c.served) << c.path;
        if (got) {
            EXPECT_EQ(got->parent_path().string().find(fs::canonical(root).string()), 0u) << c.path;
        }
    }
}

}  // namespace
