// Object templates: screens, list items, guns, effects... authored once as
// JSON and copied into the scene by id, as many times as the game asks.
//
// One file per template under content/templates/:
//
//   {"id": "Screen - Setting",            optional: the file name without .json otherwise
//    "root": {"name": "ScreenSetting", "components": [{"type": "PrefabModule", "fields":
//             {"lstElement": [{"id": "btn_close", "component": ["ScreenSetting/Close:Button"]}]}}],
//             "children": [ ... ]}}
//
// "root" is one object entry of the object-tree format (tree.h). Ids are
// compared exactly. Every template is checked when the folder loads by
// building it once, hidden: an unknown component type, field or asset, a
// path that names nothing, or a template id that is not in the folder is one
// ContentError naming the file and the JSON path, logged, and that template
// is left out. A copy is a fresh build of the stored JSON, so copies share
// nothing with each other or with the template.
//
// Object references inside content (element tables, recorded properties) are
// written "Root/Child" for the object itself or "Root/Child:Type" for its
// component of that registered type; BindReference reads them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/content/tree.h"

namespace engine {

class Templates {
public:
    static Templates& Current();

    // Reads every *.json file of the folder (in name order) and checks each
    // template; from then on template ids in content are checked against
    // this set. Returns the errors (each also logged); a missing folder is
    // one error.
    std::vector<ContentError> LoadFolder(const std::filesystem::path& folder);
    // One template from its file's JSON (the {"id", "root"} object), stored
    // unchecked (LoadFolder checks what it adds); throws ContentError for a
    // malformed file or an id already taken. Returns the id.
    std::string Add(const nlohmann::json& file, const std::string& fileName, std::string defaultId);

    bool Has(std::string_view id) const;
    std::vector<std::string> Ids() const;
    // True when the template's root entry carries a component of that type name.
    bool RootHas(std::string_view id, std::string_view componentType) const;

    // A new copy of the template as the last child of `parent` (none: a scene
    // root). `active` false builds it switched off whatever the file says
    // (copies made to wait in a pool). None, with an error line, when there
    // is no such template or the copy cannot be built.
    SceneObject* Instantiate(std::string_view id, SceneObject* parent, bool active = true) const;

private:
    struct Entry {
        std::string file;
        // The root entry kept as CBOR: a parsed tree of every template would
        // be several times its size for the whole run, and a copy is built
        // from a fresh tree anyway.
        std::vector<std::uint8_t> root;
        std::vector<std::string> rootComponents;  // the root's component type names
    };
    void Check(const std::string& id, const nlohmann::json& root) const;  // root: the entry as parsed
    void InstallCheck();

    std::map<std::string, Entry, std::less<>> entries_;
    bool checkInstalled_ = false;
};

// Reads an object reference ("Root/Child" or "Root/Child:Type") from `v` and
// hands the object or component to `bind` once the tree is built; null
// content gives none at once. Unknown type names, objects without that
// component and a non-empty text returned by `bind` are content errors at
// `v`'s path.
void BindReference(FieldValue& v, std::function<std::string(Object*)> bind);

}  // namespace engine
