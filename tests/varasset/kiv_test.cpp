/*
 * Checks Kiv's text conversions, its seconds stamp and its path builders on literal inputs. The
 * parse calls write through reference arguments and answer whether the text was good, so several
 * tests seed the outputs with a wrong value to see whether they were written. The fixture's
 * hand-set clock, folder paths and log capture stand in for the real surroundings.
 */
#include "varasset/kiv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "tests/support/game_test.h"

using namespace varasset;
using engine::LogLevel;

namespace {

class KivTest : public testing_support::GameTest {};

TEST_F(KivTest, TryParseBoolIsExactAndAlwaysSucceeds) {
    const std::pair<const char*, bool> cases[] = {{"true", true}, {"1", true}, {"True", false},
                                                  {"yes", false}, {"", false}, {" true", false}};
    for (auto [text, expected] : cases) {
        // Starts as the opposite of what is expected, so an output left unwritten fails the check.
        bool out = !expected;
        EXPECT_TRUE(Kiv::TryParse(text, out)) << text;
        EXPECT_EQ(out, expected) << text;
    }
}

TEST_F(KivTest, TryParseNumbersResetTheOutputOnFailure) {
    int i = 5;
    EXPECT_FALSE(Kiv::TryParse("x", i));
    EXPECT_EQ(i, 0);
    // White space and a trailing carriage return are accepted around a number, whereas text
    // further down is kept exactly as given.
    EXPECT_TRUE(Kiv::TryParse(" -12\r", i));
    EXPECT_EQ(i, -12);
    // Too large for a 32-bit int: the parse fails and leaves 0, not a clipped value.
    EXPECT_FALSE(Kiv::TryParse("99999999999", i));
    EXPECT_EQ(i, 0);
    float f = 5;
    EXPECT_FALSE(Kiv::TryParse("1.2.3", f));
    EXPECT_EQ(f, 0);
    EXPECT_TRUE(Kiv::TryParse("2.5\r", f));
    EXPECT_EQ(f, 2.5f);
    std::string s = "old";
    EXPECT_TRUE(Kiv::TryParse(" keep as is\r", s));
    EXPECT_EQ(s, " keep as is\r");
}

TEST_F(KivTest, TryParseOfAnotherTypeWarns) {
    double d = 1;
    EXPECT_FALSE(Kiv::TryParse("1", d));
    EXPECT_EQ(d, 0);
    EXPECT_EQ(log_.Texts(LogLevel::Warning), (std::vector<std::string>{"Unsupported type: double"}));
}

TEST_F(KivTest, TryParseTsvParsesEveryFieldEvenAfterAFailure) {
    int a = 1, b = 1;
    // The first field fails and becomes 0, yet the second is still parsed to 7. That differs from
    // a row with too few fields, where nothing is written.
    EXPECT_FALSE(Kiv::TryParseTSV("x\t7", a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 7);

    a = b = 1;
    EXPECT_FALSE(Kiv::TryParseTSV("7", a, b));  // too few fields: outputs untouched
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    std::string s;
    EXPECT_TRUE(Kiv::TryParseTSV("5\tabc\r", a, s));
    EXPECT_EQ(s, "abc\r");
    // A carriage return at the end of a row is harmless when the last field is a number, but stays
    // in the value when it is text, as in the row before.
    EXPECT_TRUE(Kiv::TryParseTSV("abc\t5\r", s, a));
    EXPECT_EQ(a, 5);
    EXPECT_TRUE(Kiv::TryParseTSV("\t", s, s));  // two empty fields

    int i1, i2, i4, i5, i6;
    std::string s3;
    // Seven fields for six outputs: the surplus one is ignored.
    EXPECT_TRUE(Kiv::TryParseTSV("1\t2\tname\t4\t5\t6\textra", i1, i2, s3, i4, i5, i6));
    EXPECT_EQ(i6, 6);
    float f2, f5;
    EXPECT_TRUE(Kiv::TryParseTSV("1\t0.5\t3\tx\t-1e2", i1, f2, i4, s3, f5));
    EXPECT_EQ(f5, -100.0f);
    std::string t[7];
    EXPECT_TRUE(Kiv::TryParseTSV("a\tb\tc\td\te\tf\tg", t[0], t[1], t[2], t[3], t[4], t[5], t[6]));
    EXPECT_EQ(t[6], "g");
    EXPECT_FALSE(Kiv::TryParseTSV("a\tb\tc\td\te\tf", t[0], t[1], t[2], t[3], t[4], t[5], t[6]));
}

TEST_F(KivTest, ToTsvEndsEveryItemWithATab) {
    EXPECT_EQ(Kiv::ToTSV(3, "b"), "3\tb\t");
    EXPECT_EQ(Kiv::ToTSV(1, std::string("a"), 0.1f, true, -7), "1\ta\t0.1\ttrue\t-7\t");
    float f = 0;
    int i = 0;
    // The row ends in a tab, which leaves an empty third field that the two-output parse ignores.
    // Reading both floats back with exact equality shows that the text keeps their full precision.
    std::string row = Kiv::ToTSV(16777216.0f, 1.0f / 3);
    std::string s;
    ASSERT_TRUE(Kiv::TryParseTSV(row, f, s));
    EXPECT_EQ(f, 16777216.0f);
    ASSERT_TRUE(Kiv::TryParse(s, f));
    EXPECT_EQ(f, 1.0f / 3);
    (void)i;
}

// Sets TZ for one test and puts it back.
struct ScopedTimeZone {
    explicit ScopedTimeZone(const char* tz) {
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv("TZ")) saved = old;
        setenv("TZ", tz, 1);
        // Makes the C library take up the changed variable.
        tzset();
    }
    ~ScopedTimeZone() {
        if (saved.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved.c_str(), 1);
        tzset();
    }
    std::string saved;
};

TEST_F(KivTest, SecondsStampCountsLocalTimeFrom2010) {
    using namespace std::chrono;
    const auto epoch2010 = sys_days(year(2010) / January / 1);
    {
        ScopedTimeZone utc("UTC0");
        clock().SetWall(epoch2010 + seconds(90));
        EXPECT_EQ(Kiv::SecondsTS(), 90);
        clock().SetWall(sys_days(year(2026) / March / 5) + hours(7) + milliseconds(999));
        // Whole days since 2010 in seconds plus seven hours; the 999 milliseconds are dropped, not
        // rounded up.
        EXPECT_EQ(Kiv::SecondsTS(), (sys_days(year(2026) / March / 5) - epoch2010) / seconds(1) + 7 * 3600);
    }
    {
        // POSIX writes the offset as what is added to local time to get UTC, so a zone ahead of
        // UTC has a minus sign.
        ScopedTimeZone east(
            "XST-2");  // two hours ahead of UTC: local midnight 2010 is 22:00 UTC the day before
        clock().SetWall(epoch2010 - hours(2));
        EXPECT_EQ(Kiv::SecondsTS(), 0);
    }
}

TEST_F(KivTest, PathsGoUnderTheDataFolders) {
    auto root = TempFolder();
    ctx_.paths().persistentData = root / "data";
    ctx_.paths().temporaryCache = root / "cache";
    // With false the path is only put together; with true, as below, the folders are created as
    // well, nested ones included.
    EXPECT_EQ(Kiv::GetPersistentPath("Kiv", "UserInfo.dat", false),
              (root / "data" / "Kiv" / "UserInfo.dat").string());
    EXPECT_FALSE(std::filesystem::exists(root / "data" / "Kiv"));
    EXPECT_EQ(Kiv::GetPersistent("Kiv/sub", "x", true), (root / "data" / "Kiv" / "sub" / "x").string());
    EXPECT_TRUE(std::filesystem::is_directory(root / "data" / "Kiv" / "sub"));
    EXPECT_EQ(Kiv::GetTempPath("data1", "f.txt", true), (root / "cache" / "data1" / "f.txt").string());
    EXPECT_TRUE(std::filesystem::is_directory(root / "cache" / "data1"));
}

}  // namespace
