// Scenes from content: content/scenes/<index>.json holds {"objects": [...]}
// in the object-tree format of tree.h (0 the loading scene, 1 the game
// scene). InstallSceneBuilder hooks the files into World::LoadScene; a scene
// with a content error is logged (file and JSON path) and left empty.
#pragma once
#include <filesystem>
#include <string>

#include "engine/content/tree.h"

namespace engine {

class World;

// Builds the scene file's objects as roots of the current world; throws
// ContentError.
BuiltTree LoadSceneFile(const std::string& file);

std::filesystem::path SceneFile(const std::filesystem::path& scenesFolder, int index);

void InstallSceneBuilder(World& world, std::filesystem::path scenesFolder);

}  // namespace engine
