// Text helpers of the configuration rows: parsing a tab-separated row into
// typed fields, writing one, the game's seconds stamp and the data-folder
// paths. Parsing never allocates beyond what the output itself needs.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "varasset/vasset.h"

namespace varasset {

// A 32-bit signed decimal integer; white space (tab, line feed, vertical tab,
// form feed, carriage return, blank) around it and one leading sign allowed.
// False on anything else or on overflow (output untouched).
bool ParseInt(std::string_view text, int& output);
// A decimal number with "." as the point, optional sign and exponent, white
// space around it. Words such as "inf" or "nan" and hexadecimal forms are not
// numbers here. A value beyond the float range is refused; one too small
// reads as 0. False when it does not parse (output untouched).
bool ParseFloat(std::string_view text, float& output);
// The shortest text that reads back as the same float.
std::string FloatRoundTripText(float v);

namespace Kiv {

void WarnUnsupportedType(const std::type_info& type);

// Output first takes T's default. string: the text as it is; int, float: as
// ParseInt/ParseFloat; bool: true only for exactly "true" or "1" (case
// matters) and always succeeds; any other type: the warning
// "Unsupported type: " + its name, and false.
template <class T>
bool TryParse(std::string_view source, T& output) {
    output = T{};
    if constexpr (std::is_same_v<T, std::string>) {
        output.assign(source.data(), source.size());
        return true;
    } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        output.emplace(source);
        return true;
    } else if constexpr (std::is_same_v<T, int>) {
        return ParseInt(source, output);
    } else if constexpr (std::is_same_v<T, float>) {
        return ParseFloat(source, output);
    } else if constexpr (std::is_same_v<T, bool>) {
        output = source == "true" || source == "1";
        return true;
    } else {
        WarnUnsupportedType(typeid(T));
        return false;
    }
}

// Splits `source` at tabs into the first `count` fields; false (fields
// untouched) when there are fewer.
bool SplitTSV(std::string_view source, std::string_view* fields, size_t count);

// Parses the first n tab-separated fields into the outputs, in order; every
// field is parsed even after one fails; fields beyond n are ignored. False,
// with the outputs untouched, when there are fewer than n fields.
template <class... Ts>
requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 7) bool TryParseTSV(std::string_view source, Ts&... outputs) {
    std::string_view fields[sizeof...(Ts)];
    if (!SplitTSV(source, fields, sizeof...(Ts))) return false;
    size_t i = 0;
    bool ok = true;
    ((ok = TryParse(fields[i++], outputs) && ok), ...);
    return ok;
}

void AppendTSVItem(std::string& out, std::string_view text);
void AppendTSVItem(std::string& out, long long v);
void AppendTSVItem(std::string& out, float v);

// Each item's text followed by a tab (so the text ends with a tab). Numbers
// in plain decimal (floats so that they read back the same), booleans as
// "true"/"false" (what TryParse<bool> reads back), enumerations as integers.
template <class... Ts>
std::string ToTSV(const Ts&... items) {
    std::string out;
    auto append = [&out](const auto& item) {
        using I = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<I, bool>)
            AppendTSVItem(out, item ? std::string_view("true") : std::string_view("false"));
        else if constexpr (std::is_enum_v<I> || std::is_integral_v<I>)
            AppendTSVItem(out, static_cast<long long>(item));
        else if constexpr (std::is_floating_point_v<I>)
            AppendTSVItem(out, static_cast<float>(item));
        else if constexpr (std::is_same_v<I, std::optional<std::string>>)
            AppendTSVItem(out, item ? std::string_view(*item) : std::string_view());
        else
            AppendTSVItem(out, std::string_view(item));
    };
    (append(items), ...);
    return out;
}

// Whole seconds from 1 January 2010 00:00 to now, both in local time; now is
// the engine clock's WallNow.
int SecondsTS();

// `path` under the persistent data folder (created with its parents when
// createDir), joined with fileName. GetTempPath: the same under the
// temporary-cache folder.
std::string GetPersistentPath(std::string_view path, std::string_view fileName, bool createDir = false);
std::string GetTempPath(std::string_view path, std::string_view fileName, bool createDir = false);
inline std::string GetPersistent(std::string_view path, std::string_view fileName, bool createDir = false) {
    return GetPersistentPath(path, fileName, createDir);
}
inline std::string GetTemp(std::string_view path, std::string_view fileName, bool createDir = false) {
    return GetTempPath(path, fileName, createDir);
}

}  // namespace Kiv
}  // namespace varasset
