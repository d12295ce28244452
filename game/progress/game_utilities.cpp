/*
 * Turns amounts and durations into short texts and measures time since a stamped date. Money is
 * scaled by powers of 1000 until it drops below 1000 of a unit. Dates are compared as local wall
 * time: the clock's now is shifted by the zone offset, and the stamp is read as if it were UTC, so
 * the two can be subtracted directly.
 */
#include "game/progress/game_utilities.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace game::GameUtilities {

namespace Currencies {

const std::array<const char*, 30> format = {"K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af",
                                            "ag", "ah", "ai", "aj", "ak", "al", "am", "an", "ao", "ap",
                                            "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};

namespace {
// nearbyint rounds in the default mode: to nearest, halves to the even neighbour.
double RoundHalfEven(double v) {
    return std::nearbyint(v) + 0.0;
}  // + 0.0 turns -0 into 0
}  // namespace

std::string Convert(double input) {
    if (input < 1000) return fmt::format("{:.0f}", RoundHalfEven(input));
    double q = input;
    for (size_t i = 0; i < format.size(); ++i) {
        // Divides the original input each time, so rounding errors do not build up from unit to
        // unit.
        q = input / std::pow(1000.0, static_cast<double>(i + 1));
        if (q < 1000) {
            // The unit is chosen before rounding: 12345 gives 12.345, then 123 / 10 = 12.3, while
            // 999999 stays in thousands and shows "1000K".
            double shown = q < 100 ? RoundHalfEven(q * 10) / 10 : RoundHalfEven(q);
            return fmt::format("{}{}", shown, format[i]);
        }
    }
    return fmt::format("{:.15g}", q);  // 15 digits: no float noise in the last place
}

}  // namespace Currencies

namespace DateTime {

std::string Convert(int second) {
    int days = second / 86400, hours = second % 86400 / 3600, minutes = second % 3600 / 60,
        seconds = second % 60;
    // 90000 s is "1d1h"; 86460 s is just "1d", as the odd minute is dropped.
    if (second >= 86400) return hours > 0 ? fmt::format("{}d{}h", days, hours) : fmt::format("{}d", days);
    if (second % 86400 >= 3600)
        return minutes > 0 ? fmt::format("{}h{}m", hours, minutes) : fmt::format("{}h", hours);
    if (second % 3600 < 60) return fmt::format("{}s", seconds);
    return seconds > 0 ? fmt::format("{}m{}s", minutes, seconds) : fmt::format("{}m", minutes);
}

namespace {
double LocalNowExact() {
    auto wall = engine::Context::Current().clock().WallNow();
    std::time_t now = std::chrono::system_clock::to_time_t(wall);
    std::tm local{};
    ::localtime_r(&now, &local);
    // Adds the zone's offset and keeps the fraction: at UTC+2, 1000.5 becomes 8200.5.
    return std::chrono::duration<double>(wall.time_since_epoch()).count() +
           static_cast<double>(local.tm_gmtoff);
}
}  // namespace

long long LocalNowSeconds() {
    // Floor, because a plain cast would round times before 1970 up towards zero.
    return static_cast<long long>(std::floor(LocalNowExact()));
}

int Offline(std::string_view dateTime) {
    if (dateTime.empty()) return 0;
    std::string text(dateTime);
    std::tm t{};
    char sep = 0;
    int consumed = 0;
    // %n is not counted in the result, so 7 means that the six numbers and the separator were
    // read. Comparing consumed with the length refuses trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday, &sep,
                    &t.tm_hour, &t.tm_min, &t.tm_sec, &consumed) != 7 ||
        (sep != ' ' && sep != 'T') || consumed != static_cast<int>(text.size()) || t.tm_mon < 1 ||
        t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
        t.tm_sec > 60) {
        engine::LogWarning("Cannot read the date " + text);
        return 0;
    }
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    // Both sides in local time, counted as if they were UTC.
    long long then = static_cast<long long>(::timegm(&t));
    double seconds = std::nearbyint(LocalNowExact() - static_cast<double>(then));
    // Clamped first, since converting a double outside int's range is undefined. A stamp ahead of
    // the clock gives a negative count.
    return static_cast<int>(std::clamp(seconds, -2147483648.0, 2147483647.0));
}

}  // namespace DateTime

}  // namespace game::GameUtilities
