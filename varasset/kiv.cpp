/*
 * Turns text from tab-separated rows into numbers and back, and supplies a local-time seconds
 * stamp and file paths under the game's data folders. The two number parsers trim and take off the
 * sign themselves, then let std::from_chars read the digits and store a result only once the whole
 * text has passed. SplitTSV cuts a row into views of the caller's text, which must outlive them.
 * The stamp and the paths read the clock and the root folders from the current engine context on
 * each call.
 */
#include "varasset/kiv.h"

#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "engine/core/context.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/text.h"

namespace varasset {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [digits][.digits][(e|E)[sign]digits] with at least one mantissa digit.
bool IsDecimal(std::string_view s, bool& negativeExponent) {
    size_t i = 0, n = s.size(), mantissa = 0;
    while (i < n && IsDigit(s[i])) ++i, ++mantissa;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) ++i, ++mantissa;
    }
    // Digits on either side of the point will do: "5." and ".5" pass, "." and "e5" do not.
    if (mantissa == 0) return false;
    negativeExponent = false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) negativeExponent = s[i++] == '-';
        size_t start = i;
        while (i < n && IsDigit(s[i])) ++i;
        if (i == start) return false;
    }
    return i == n;
}

}  // namespace

bool ParseInt(std::string_view text, int& output) {
    // Common case first: up to 9 plain digits cannot overflow.
    if (!text.empty() && text.size() <= 9) {
        int v = 0;
        size_t i = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i) v = v * 10 + (text[i] - '0');
        // A sign, a blank or any other non-digit stops the loop early, so " -5" goes on to the
        // slower path below with output still unwritten.
        if (i == text.size()) {
            output = v;
            return true;
        }
    }
    std::string_view s = engine::Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || !IsDigit(s.front())) return false;
    unsigned long long magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is refused.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return false;
    // The minus is applied in 64 bits because 2147483648 does not fit an int until it is negated.
    output = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

bool ParseFloat(std::string_view text, float& output) {
    std::string_view s = engine::Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    bool negativeExponent = false;
    // std::from_chars would also accept "inf", "nan" and a second minus as in "--5", so the shape
    // is checked first.
    if (!IsDecimal(s, negativeExponent)) return false;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // This error covers both ends of the float range, so the text is read again as a double to
    // tell them apart. "1e-50" gives a double below 1 and is stored as 0; "1e50" is refused. When
    // even the double is out of range, as for "1e-400", the sign of the exponent decides.
    if (ec == std::errc::result_out_of_range) {
        // Too small reads as 0; too large is refused.
        double wide = 0;
        auto [wend, wec] = std::from_chars(s.data(), s.data() + s.size(), wide, std::chars_format::general);
        bool tooSmall = wec == std::errc() ? wide < 1.0 : negativeExponent;
        if (!tooSmall) return false;
        value = wec == std::errc() ? static_cast<float>(wide) : 0.0f;
    } else if (ec != std::errc() || end != s.data() + s.size()) {
        return false;
    }
    output = negative ? -value : value;
    return true;
}

std::string FloatRoundTripText(float v) {
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    return std::string(buf, end);
}

namespace Kiv {

void WarnUnsupportedType(const std::type_info& type) {
    engine::LogWarning("Unsupported type: " + TypeName(type));
}

// The local arrays limit count to 8; TryParseTSV asks for at most 7. A tab at the very end opens
// one more, empty field, so "a\t" splits into "a" and "" for a count of 2.
bool SplitTSV(std::string_view source, std::string_view* fields, size_t count) {
    // Enough fields means at least count - 1 tabs; check before writing.
    const char* p = source.data();
    const char* end = p + source.size();
    const char* starts[8];
    const char* ends[8];
    size_t found = 0;
    while (found < count) {
        const char* tab = static_cast<const char*>(p == end ? nullptr : std::memchr(p, '\t', end - p));
        starts[found] = p;
        ends[found] = tab ? tab : end;
        ++found;
        if (!tab) break;
        p = tab + 1;
    }
    if (found < count) return false;
    for (size_t i = 0; i < count; ++i) fields[i] = std::string_view(starts[i], ends[i] - starts[i]);
    return true;
}

void AppendTSVItem(std::string& out, std::string_view text) {
    out.append(text);
    out.push_back('\t');
}

void AppendTSVItem(std::string& out, long long v) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    out.push_back('\t');
}

void AppendTSVItem(std::string& out, float v) {
    out.append(FloatRoundTripText(v));
    out.push_back('\t');
}

namespace {
// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // 2010-01-01 becomes year 2009, day 306 from 1 March, and the result is 14610.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

int SecondsTS() {
    auto now = engine::Context::Current().clock().WallNow();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Calendar fields are counted, not elapsed time, so 2 January 2010 01:00 local gives 90000 in
    // every time zone.
    long long seconds =
        (DaysFromCivil(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday) - DaysFromCivil(2010, 1, 1)) *
            86400LL +
        local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    // An int runs out in January 2078; from then on the stamp stays at the maximum instead of
    // wrapping.
    if (seconds > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (seconds < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(seconds);
}

namespace {
// A folder that cannot be created is only logged: the path is still returned, so the caller meets
// the failure when it opens the file.
std::string UnderFolder(const std::filesystem::path& root, std::string_view path, std::string_view fileName,
                        bool createDir) {
    std::filesystem::path folder = root / std::filesystem::path(std::string(path));
    if (createDir) {
        // A folder of the game's: a link there is refused, not followed.
        std::string error;
        if (!engine::EnsureFolderWithin(root, std::string(path), &error))
            engine::LogWarning("Cannot create folder " + folder.string() + ": " + error);
    }
    return (folder / std::filesystem::path(std::string(fileName))).string();
}
}  // namespace

std::string GetPersistentPath(std::string_view path, std::string_view fileName, bool createDir) {
    return UnderFolder(engine::Context::Current().paths().persistentData, path, fileName, createDir);
}

std::string GetTempPath(std::string_view path, std::string_view fileName, bool createDir) {
    return UnderFolder(engine::Context::Current().paths().temporaryCache, path, fileName, createDir);
}

}  // namespace Kiv
}  // namespace varasset
