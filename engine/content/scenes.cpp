/*
 * Reads numbered scene files, checks their outer shape and hands the object array to BuildTree;
 * the installed builder turns a content error into a log line instead of letting it reach World.
 */
#include "engine/content/scenes.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

BuiltTree LoadSceneFile(const std::string& file) {
    nlohmann::json j = ReadContentJson(file);
    if (!j.is_object()) throw ContentError(file, "", "a scene must be a JSON object with \"objects\"");
    // Unknown keys are refused before "objects" is looked for, so a misspelt {"object": []} is
    // reported at /object, not as a missing array.
    for (auto& [key, value] : j.items())
        if (key != "objects") throw ContentError(file, "/" + key, "unknown key '" + key + "' of a scene");
    auto objects = j.find("objects");
    if (objects == j.end() || !objects->is_array())
        throw ContentError(file, "/objects", "a scene needs an array of objects");
    return BuildTree(*objects, nullptr, {file, "/objects"});
}

std::filesystem::path SceneFile(const std::filesystem::path& scenesFolder, int index) {
    return scenesFolder / (std::to_string(index) + ".json");
}

void InstallSceneBuilder(World& world, std::filesystem::path scenesFolder) {
    // The closure owns the folder, since it runs after this call returns.
    world.SetSceneBuilder([folder = std::move(scenesFolder)](World&, int index) {
        try {
            LoadSceneFile(SceneFile(folder, index).string());
        } catch (const ContentError& e) {
            LogError(std::string("Scene ") + std::to_string(index) + " not loaded: " + e.what());
        }
    });
}

}  // namespace engine
