/*
 * Appends field values to JSON text, checks integers read back from it, and finds child assets by
 * the field they mirror. The writers add to the caller's string, so the header's templates build a
 * whole record in one buffer. Failed integer reads throw a Mismatch that the calling readers
 * extend with the path. The child lookup is a map of plain pointers, filled on the first GetChild.
 */
#include "varasset/vrecord.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "varasset/kiv.h"
#include "varasset/vrecord_json.h"

namespace varasset {
namespace record_json {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // Continuation bytes (0x80 to 0xBF) cannot start a sequence, and 0xC0 and 0xC1 could only
    // start overlong ones, so all give 0.
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The size test must precede the reads below: E2 82 at the end of the text needs 3 bytes, has
    // 2, and gives 0.
    if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c1 = byte(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 > 0x9F) return 0;  // surrogate
    if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
    if (c == 0xF4 && c1 > 0x8F) return 0;  // beyond U+10FFFF
    return n;
}

}  // namespace

// Escapes what JSON needs; bytes that are not UTF-8 become U+FFFD, so the
// text always reads back.
void WriteString(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t n = Utf8Length(text, i);
            if (n == 0) {
                out.append("\xEF\xBF\xBD");
                // Skips a single byte, so a valid character right after a bad one survives; a
                // cut-off E2 82 becomes two U+FFFD.
                ++i;
            } else {
                out.append(text.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            case '\b':
                out.append("\\b");
                break;
            case '\f':
                out.append("\\f");
                break;
            default:
                if (c < 0x20) {
                    out.append("\\u00");
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else {
                    out.push_back(static_cast<char>(c));
                }
        }
        ++i;
    }
    out.push_back('"');
}

void WriteInt(std::string& out, long long v) {
    char buf[24];
    // to_chars writes no terminator, so its end pointer bounds the append.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void WriteFloat(std::string& out, double v, bool single) {
    if (!std::isfinite(v)) {
        out.append("null");
        return;
    }
    if (v == 0 && std::signbit(v)) {
        out.append("-0.0");  // "-0" would read back as the integer 0
        return;
    }
    char buf[32];
    // Narrowing first keeps float text short: 0.1f gives 0.1, but as a double 0.10000000149011612.
    char* end = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v)).ptr
                       : std::to_chars(buf, buf + sizeof buf, v).ptr;
    out.append(buf, end);
}

long long ReadInteger(const RecordJson& j, long long min, long long max) {
    // Tested first because is_number_integer is also true for unsigned values, and one above the
    // int64 range would wrap there.
    if (j.is_number_unsigned()) {
        auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(max)) return static_cast<long long>(v);
    } else if (j.is_number_integer()) {
        auto v = j.get<std::int64_t>();
        if (v >= min && v <= max) return v;
    }
    throw Mismatch("", "expected an integer from " + std::to_string(min) + " to " + std::to_string(max));
}

}  // namespace record_json

void VContainer::RefreshCache() {
    _cache.clear();
    for (size_t i = 0; i < children.size(); ++i) {
        VAsset* child = children[i];
        if (!child) {
            engine::LogWarning("Null child found at " + std::to_string(i));
            continue;
        }
        // emplace keeps the earlier entry, so the first child with a given id is the one GetChild
        // returns.
        if (!_cache.emplace(child->idFromParent, child).second)
            engine::LogWarning("Duplicated idFromParent: " + child->idFromParent);
    }
    cached_ = true;
}

VAsset* VContainer::GetChild(std::string_view id) {
    if (!cached_) RefreshCache();
    auto it = _cache.find(std::string(id));
    return it == _cache.end() ? nullptr : it->second;
}

void LogChildBeingDestroyed(const std::string& childName) {
    engine::LogInfo(childName + " : being destroyed!");
}

}  // namespace varasset
