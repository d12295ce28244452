// Reading an int from JSON the game reads back from outside (its own files,
// which a player or a broken disk may have changed). The JSON reader turns a
// fraction or a number past an int's range into an int by casting, which
// cuts it down or, for a number past the range, is undefined: here such a
// value is no int at all, and the caller treats the file as broken.
#pragma once
#include <climits>
#include <cstdint>
#include <optional>

namespace engine {

// The value when it is a whole number an int holds; none otherwise.
template <class Json>
std::optional<int> JsonInt(const Json& v) {
    if (v.is_number_unsigned()) {
        auto n = v.template get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(n);
    } else if (v.is_number_integer()) {
        auto n = v.template get<std::int64_t>();
        if (n >= INT_MIN && n <= INT_MAX) return static_cast<int>(n);
    }
    return std::nullopt;
}

}  // namespace engine
