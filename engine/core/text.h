// Small text helpers that every layer reads authored and saved text with.
// White space is ASCII's: blank, tab, line feed, vertical tab, form feed and
// carriage return, whatever the locale.
#pragma once
#include <string_view>

namespace engine {

// The text without the white space around it.
std::string_view Trim(std::string_view text);

// The whole text, white space around it allowed, as a decimal number (a
// leading "-" but no "+"; floating point also in exponent form). False, and
// `out` left as it was, for anything else or a number out of range.
bool ParseNumber(std::string_view text, int& out);
bool ParseNumber(std::string_view text, long long& out);
bool ParseNumber(std::string_view text, float& out);
bool ParseNumber(std::string_view text, double& out);

}  // namespace engine
