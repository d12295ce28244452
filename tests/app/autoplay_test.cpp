// The bot playing the built game headless: runs replay byte for byte from
// their seed, step and date.
#include <gtest/gtest.h>

#include "app/game_binary.h"

namespace {

namespace fs = std::filesystem;
using namespace app_test;

class AutoplayTest : public GameBinaryTest {
protected:
    AutoplayTest() : GameBinaryTest("autoplay") {}

    // The files a run leaves that must replay: the record and the analytics.
    std::map<std::string, std::string> Played(const std::string& folder, const std::string& seed) {
        data_ = temp_ / folder;
        Outcome run =
            Play(900, {"--autoplay", "--seed", seed, "--fixed-dt", "0.05", "--clock", "2027-01-01 10:00:00"});
        EXPECT_TRUE(Exited(run.status, 0)) << DescribeStatus(run.status) << "\n" << run.err;
        EXPECT_NE(run.log.find("autoplay: tap"), std::string::npos) << run.log;
        std::map<std::string, std::string> files;
        for (const char* name :
             {"Kiv/UserInfo.dat", "analytics.jsonl", "analytics_user.json", "attribution.jsonl"})
            files[name] = ReadText(data_ / name);
        return files;
    }
};

TEST_F(AutoplayTest, ARunReplaysByteForByteFromItsSeedStepAndDate) {
    auto first = Played("first", "7");
    auto again = Played("again", "7");
    for (auto& [name, text] : first) {
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(text, again[name]) << name << " differs between two runs of one seed";
    }
}

}  // namespace
