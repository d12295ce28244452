// The data folder a game plays on, made sure of at start: a path that leaves
// room for every file the game keeps in it.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Why the game's files would not fit under `folder` (a path has at most
// PATH_MAX - 1 characters); nothing when they do.
std::optional<std::string> CheckRoomForFiles(const std::filesystem::path& folder);

}  // namespace app
