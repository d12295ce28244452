/*
 * Turns a request path into a file below the root, or into nothing. Decoding comes first, so the
 * later checks see the characters that the file system will see.
 */
#include "tools/config-server/served_path.h"

#include <string>

namespace config_server {
namespace fs = std::filesystem;

std::optional<fs::path> ServedPath(const fs::path& root, std::string_view requestPath) {
    std::string decoded;
    for (std::size_t i = 0; i < requestPath.size(); ++i) {
        char c = requestPath[i];
        // Two hex digits must follow: "a%2Fb" becomes "a/b", while a trailing "%4" is kept as
        // written.
        if (c == '%' && i + 2 < requestPath.size() &&
            std::isxdigit(static_cast<unsigned char>(requestPath[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(requestPath[i + 2]))) {
            decoded += static_cast<char>(std::stoi(std::string(requestPath.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            decoded += c;
        }
    }
    if (decoded.find('\0') != std::string::npos || decoded.find('\\') != std::string::npos)
        return std::nullopt;
    while (!decoded.empty() && decoded.front() == '/') decoded.erase(0, 1);
    std::error_code ec;
    fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    fs::path target = fs::weakly_canonical(base / decoded, ec);
    if (ec) return std::nullopt;
    // Compares whole path components, so with base /srv/tables the target /srv/tables2/x differs
    // at the last base component and is refused. The base itself is refused too.
    auto [b, t] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
    if (b != base.end() || t == target.end()) return std::nullopt;
    if (!fs::is_regular_file(target, ec)) return std::nullopt;
    return target;
}

}  // namespace config_server
