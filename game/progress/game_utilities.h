// The number and time texts every screen shows: money with a thousands
// suffix ("1.5K", "2.1B"), durations ("1h2m"), seconds since a stamped date,
// and writing a text into a text element.
//
// Money texts always use "." as the decimal point, whatever the machine's
// locale: the same save and the same screens read alike everywhere.
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace game::GameUtilities {

namespace Currencies {
// Index i stands for 1000 to the power i + 1.
extern const std::array<const char*, 30> format;
// Below 1000 the whole number; above, one decimal under 100 of the unit, a
// whole number otherwise (halves to the even neighbour): 12345 -> "12.3K".
std::string Convert(double input);
}  // namespace Currencies

namespace DateTime {
// "1d1h", "1h2m", "1m", "59s": the two largest units, the second only when not zero.
std::string Convert(int second);
// Seconds from a local date and time "YYYY-MM-DD HH:MM:SS" (or with a "T")
// to the clock's now, rounded half to even; 0 for the empty text. A text that
// does not read as a date gives 0 with a warning.
int Offline(std::string_view dateTime);
// The clock's now as seconds from 1970-01-01 00:00 in the machine's local time.
long long LocalNowSeconds();
}  // namespace DateTime

namespace String {
// The element's text becomes `content`. Works with any text element that
// has SetText(string) or a `text` member; a missing element is skipped.
template <class TextElement>
void ToText(TextElement* text, std::string_view content) {
    if (!text) return;
    if constexpr (requires { text->SetText(std::string(content)); })
        text->SetText(std::string(content));
    else
        text->text = std::string(content);
}
}  // namespace String

}  // namespace game::GameUtilities
