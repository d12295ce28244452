// The balance tool's play on a campaign of one authored mission (the
// authored tables cut to their first mission): it goes through that
// mission, then the laps asked for past it, and ends; each row names its lap
// and the stage it replays.
#include "tools/balance/balance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

fs::path AuthoredTables() {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    return fs::path(source ? source : ".") / "content" / "tables";
}

class BalanceTest : public ::testing::Test {
protected:
    BalanceTest() {
        // Memory-backed when there is such a folder: the record is saved at every stage.
        fs::path under = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (under / "stickduel-balance-test-XXXXXX").string();
        temp_ = mkdtemp(tmpl.data());
        data_ = temp_ / "data";
        fs::create_directory(tables_ = temp_ / "tables");
        for (const char* file : {"training_stat_data.json", "cost_config.tsv", "idle_money_config.tsv"})
            fs::copy_file(AuthoredTables() / file, tables_ / file);
        // The authored tables cut to their first mission (a table's text
        // ends with its last row: a final line feed would be an empty row).
        for (const char* file : {"training_require.tsv", "fight_info.tsv"}) {
            std::ifstream in(AuthoredTables() / file);
            std::ofstream out(tables_ / file);
            std::string line;
            std::getline(in, line);
            out << line;
            while (std::getline(in, line))
                if (line.rfind("1\t", 0) == 0) out << "\n" << line;
        }
    }
    ~BalanceTest() override { fs::remove_all(temp_); }

    fs::path temp_, tables_, data_;
};

// One lap past the one authored mission: mission 2 replays it, and the
// play ends there.
TEST_F(BalanceTest, ItPlaysTheAuthoredMissionsThenTheLapsAskedForAndEndsEachRowSayingItsLap) {
    auto rows = balance::Play(tables_, data_, false, 1);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 8u);
    for (size_t i = 0; i < rows->size(); ++i) {
        const balance::StageRow& r = (*rows)[i];
        int lap = static_cast<int>(i / 4);
        EXPECT_EQ(r.mission, lap + 1) << i;
        EXPECT_EQ(r.stage, static_cast<int>(i % 4) + 1) << i;
        EXPECT_EQ(r.lap, lap) << i;
        EXPECT_EQ(r.replays, 1) << i;
        EXPECT_FALSE(r.stuck) << i;
    }

    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    balance::Print(out, "idle only", *rows);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    std::istringstream lines(text);
    std::vector<std::string> printed;
    for (std::string line; std::getline(lines, line);) printed.push_back(line);
    ASSERT_EQ(printed.size(), 3 + rows->size() + 1) << text;  // a gap, the policy, the header, ..., the total
    EXPECT_TRUE(std::regex_search(printed[2], std::regex("^stage +lap +replays +minutes"))) << text;
    EXPECT_TRUE(std::regex_search(printed[3], std::regex("^ 1-1 +0 +- +[0-9]"))) << text;
    EXPECT_TRUE(std::regex_search(printed[7], std::regex("^ 2-1 +1 +1-1 +[0-9]"))) << text;
    EXPECT_TRUE(std::regex_search(printed[10], std::regex("^ 2-4 +1 +1-4 +[0-9]"))) << text;
}

}  // namespace
