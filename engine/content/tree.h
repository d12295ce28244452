// Object trees from JSON: the one format for scenes and templates.
//
//   {"name": "Hero", "active": true, "tag": "Player", "layer": 0,
//    "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//    "components": [{"type": "Attach", "enabled": true, "fields": {"target": "Hero/Hand", "offset": [0, 0,
//    1]}}], "children": [ ... ]}
//
// Every key is optional except "name" and a component's "type"; a key the
// format does not know is an error (a typo never passes silently). Rotation
// is Euler angles in degrees [x, y, z] or a quaternion [w, x, y, z]. Object
// paths name objects from a root of the tree being built ("Hero/Hand").
//
// The whole tree is built inactive, its fields bound and its paths resolved;
// only then do the roots take their authored active flag, so components wake
// with their fields set. Any fault (unknown component type, field or asset,
// a value of the wrong shape, a path that resolves to nothing) throws one
// ContentError naming the file and the JSON path, and the half-built tree
// is destroyed.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace engine {

class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string pointer, const std::string& what);
    const std::string& file() const { return file_; }
    const std::string& pointer() const { return pointer_; }  // JSON pointer ("/objects/0/name")
    const std::string& reason() const { return reason_; }

private:
    std::string file_, pointer_, reason_;
};

struct TemplateUse {
    std::string pointer;
    std::string id;
};

struct BuiltTree {
    std::vector<SceneObject*> roots;
    std::vector<TemplateUse> templates;  // every template id bound, for checks made later
};

// Where a JSON value came from, for error texts: the file and the JSON
// pointer of the value within it.
struct ContentSource {
    std::string file;
    std::string pointer;
};

// Builds the objects of `objects` (a JSON array of object entries, or one
// object entry) under `parent` (none: scene roots), with components from the
// context's ComponentRegistry and assets from its engine::Assets.
BuiltTree BuildTree(const nlohmann::json& objects, SceneObject* parent, const ContentSource& source);

// Reads a JSON file; a missing file or bad JSON is a ContentError.
nlohmann::json ReadContentJson(const std::string& file);

}  // namespace engine
