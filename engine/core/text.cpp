/*
 * Reads numbers out of authored text: Trim narrows the view, ParseWhole hands the rest to
 * std::from_chars, and the ParseNumber overloads only choose the number type.
 */
#include "engine/core/text.h"

#include <charconv>

namespace engine {
namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

template <class N>
bool ParseWhole(std::string_view text, N& out) {
    std::string_view t = Trim(text);
    if (t.empty()) return false;
    // Read into a local, because from_chars stores 12 for "12px" and reports success; only the end
    // check below refuses it, and `out` must stay untouched.
    N value{};
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    out = value;
    return true;
}

}  // namespace

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool ParseNumber(std::string_view text, int& out) {
    return ParseWhole(text, out);
}
bool ParseNumber(std::string_view text, long long& out) {
    return ParseWhole(text, out);
}
bool ParseNumber(std::string_view text, float& out) {
    return ParseWhole(text, out);
}
bool ParseNumber(std::string_view text, double& out) {
    return ParseWhole(text, out);
}

}  // namespace engine
