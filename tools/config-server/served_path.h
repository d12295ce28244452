// Which file of the served folder a request path names: the path is
// percent-decoded, joined to the folder and resolved (symbolic links too);
// anything that resolves outside the folder, or is not a regular file, is
// refused.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace config_server {

std::optional<std::filesystem::path> ServedPath(const std::filesystem::path& root,
                                                std::string_view requestPath);

}  // namespace config_server
