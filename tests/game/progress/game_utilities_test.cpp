/*
 * Feeds tables of inputs to the money, duration and date helpers and compares the exact text or
 * number that comes back, so a change in rounding or in the choice of suffix fails a row. The date
 * cases rest on a fixture that fixes the time zone and the wall clock before the test body runs.
 */
#include "game/progress/game_utilities.h"

#include <chrono>
#include <cstdlib>

#include "support/game_test.h"

namespace {

using namespace game::GameUtilities;
using testing_support::GameTest;

// The suffix is chosen before rounding: 999999 is 999.999 thousands and prints as 1000K, not 1M. A
// quotient below 100 keeps one decimal and ties go to even, so 1250 gives 1.2K and 1750 gives
// 1.8K.
TEST(MoneyText, SuffixesRoundingAndSmallNumbers) {
    struct Case {
        double input;
        const char* text;
    } cases[] = {
        {0, "0"},
        {950, "950"},
        {999.5, "1000"},  // half to even, and still below the range
                          // test
        {998.5, "998"},
        {-2500, "-2500"},
        {-0.4, "0"},
        {1000, "1K"},
        {1250, "1.2K"},
        {1750, "1.8K"},
        {1500, "1.5K"},
        {12345, "12.3K"},
        {123456, "123K"},
        {999999, "1000K"},
        {1000000, "1M"},
        {2147483647, "2.1B"},
        {1e12, "1T"},
        {1e15, "1aa"},
        {4.2e16, "42aa"},
        {1e90, "1az"},
        {1e93, "1000"},  // beyond the table: the last quotient, no suffix
    };
    for (const auto& c : cases) EXPECT_EQ(Currencies::Convert(c.input), c.text) << "input " << c.input;
}

// Smaller units are cut off, not rounded up: 3725 s is 1h 2m 5s and prints as 1h2m.
TEST(DurationText, TwoLargestUnits) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {{0, "0s"},        {59, "59s"},     {60, "1m"},     {61, "1m1s"},
                 {3599, "59m59s"}, {3600, "1h"},    {3725, "1h2m"}, {86399, "23h59m"},
                 {86400, "1d"},    {90061, "1d1h"}, {172800, "2d"}, {-5, "-5s"}};
    for (const auto& c : cases) EXPECT_EQ(DateTime::Convert(c.seconds), c.text) << c.seconds << " s";
}

class OfflineTest : public GameTest {
protected:
    OfflineTest() {
        setenv("TZ", "UTC", 1);
        tzset();
        // 2026-01-01 00:00:00 UTC and a half second
        clock().SetWall(engine::WallTime(std::chrono::milliseconds(1767225600500LL)));
    }
};

TEST_F(OfflineTest, SecondsSinceALocalDate) {
    EXPECT_EQ(DateTime::Offline(""), 0);
    EXPECT_EQ(DateTime::Offline("2025-12-31 23:00:00"), 3600);  // 3600.5 rounds to the even 3600
    EXPECT_EQ(DateTime::Offline("2025-12-31T23:59:58"), 2);     // 2.5 -> 2
    EXPECT_EQ(DateTime::Offline("2025-12-31 23:59:57"), 4);     // 3.5 -> 4
    EXPECT_EQ(DateTime::Offline("2026-01-01 00:01:00"), -60);   // ahead of the clock: -59.5 -> -60
    EXPECT_TRUE(log_.Lines().empty());
    // A bad date also gives 0, so the warning is what tells it from no time passed.
    for (const char* bad : {"yesterday", "2025-13-01 00:00:00", "2025-12-31 23:00:00 junk", "2025-12-31"}) {
        log_.Clear();
        EXPECT_EQ(DateTime::Offline(bad), 0) << bad;
        EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, std::string("Cannot read the date ") + bad)) << bad;
    }
}

TEST(TextElement, ToTextWritesThroughEitherForm) {
    struct WithSetter {
        std::string shown;
        void SetText(std::string t) { shown = std::move(t); }
    } a;
    struct WithMember {
        std::string text;
    } b;
    String::ToText(&a, "1.5K");
    String::ToText(&b, "2d");
    // A null element must be ignored; the type is spelled out because nullptr gives the template
    // nothing to deduce.
    String::ToText<WithMember>(nullptr, "x");
    EXPECT_EQ(a.shown, "1.5K");
    EXPECT_EQ(b.text, "2d");
}

}  // namespace
