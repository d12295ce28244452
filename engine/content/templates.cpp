/*
 * Stores object trees under ids and builds copies of them on demand. LoadFolder registers every
 * file through Add, then test-builds each new entry through Check and drops those that fail. An
 * entry holds its root as CBOR, which Instantiate decodes afresh for each copy, so changes to one
 * copy's JSON do not reach the next. BindReference serves field setters that accept either an
 * object or a component on it.
 */
#include "engine/content/templates.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <typeindex>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

Templates& Templates::Current() {
    return Context::Current().Get<Templates>();
}

std::vector<ContentError> Templates::LoadFolder(const std::filesystem::path& folder) {
    std::vector<ContentError> errors;
    // One bad file does not stop the others: its error is logged and collected for the caller.
    auto fail = [&errors](ContentError e) {
        LogError(std::string("Template not loaded: ") + e.what());
        errors.push_back(std::move(e));
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        fail(ContentError(folder.string(), "", "no templates folder"));
        return errors;
    }
    std::vector<std::filesystem::path> files;
    for (auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting makes the outcome repeatable when two files claim
    // one id: the first path in order keeps it and the later file is the error.
    std::sort(files.begin(), files.end());

    // Every id is known before any is checked, so templates may name each other.
    // The parsed roots are kept until checked: building from them spares
    // reading every template back from its stored form at start-up.
    std::vector<std::pair<std::string, nlohmann::json>> added;
    for (auto& f : files) {
        try {
            nlohmann::json file = ReadContentJson(f.string());
            std::string id = Add(file, f.string(), f.stem().string());
            // Add has already encoded its own copy of the root, so the parsed one can be moved out
            // here.
            added.emplace_back(std::move(id), std::move(file["root"]));
        } catch (const ContentError& e) {
            fail(e);
        }
    }
    InstallCheck();
    for (auto& [id, root] : added) {
        try {
            Check(id, root);
        } catch (const ContentError& e) {
            entries_.erase(entries_.find(id));
            fail(e);
        }
    }
    return errors;
}

std::string Templates::Add(const nlohmann::json& file, const std::string& fileName, std::string defaultId) {
    if (!file.is_object()) throw ContentError(fileName, "", "a template must be a JSON object with \"root\"");
    for (auto& [key, value] : file.items())
        if (key != "id" && key != "root")
            throw ContentError(fileName, "/" + key, "unknown key '" + key + "' of a template");
    std::string id = std::move(defaultId);
    if (auto it = file.find("id"); it != file.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            throw ContentError(fileName, "/id", "a template id must be a non-empty string");
        id = it->get<std::string>();
    }
    auto root = file.find("root");
    if (root == file.end() || !root->is_object())
        throw ContentError(fileName, "/root", "a template needs one root object entry");
    if (auto taken = entries_.find(id); taken != entries_.end())
        throw ContentError(fileName, "", "template id '" + id + "' is taken by " + taken->second.file);
    Entry entry{fileName, nlohmann::json::to_cbor(*root), {}};
    // The type names are kept beside the encoded root so that RootHas can answer without decoding
    // it. Entries without a string "type" are passed over here.
    if (auto components = root->find("components"); components != root->end() && components->is_array())
        for (auto& c : *components)
            if (auto t = c.find("type"); t != c.end() && t->is_string())
                entry.rootComponents.push_back(t->get<std::string>());
    entries_.emplace(id, std::move(entry));
    return id;
}

void Templates::InstallCheck() {
    if (checkInstalled_) return;
    checkInstalled_ = true;
    // The check captures this object, so it may be called only while the object lives.
    ContentChecks::Current().templateExists = [this](std::string_view id) { return Has(id); };
}

// The id must already be in entries_, as the result of find is used untested.
void Templates::Check(const std::string& id, const nlohmann::json& root) const {
    const Entry& e = entries_.find(id)->second;
    // Built once under a switched-off holder: nothing wakes, and the copy is
    // gone at the end of the frame.
    World& world = CurrentWorld();
    SceneObject& holder = world.CreateObject("~TemplateCheck");
    holder.SetActive(false);
    try {
        BuildTree(root, &holder, {e.file, "/root"});
    } catch (...) {
        // Whatever was built before the error hangs under the holder and goes with it; the rethrow
        // lets LoadFolder drop the entry.
        world.Destroy(holder);
        throw;
    }
    world.Destroy(holder);
}

bool Templates::Has(std::string_view id) const {
    return entries_.find(id) != entries_.end();
}

std::vector<std::string> Templates::Ids() const {
    std::vector<std::string> out;
    for (auto& [id, e] : entries_) out.push_back(id);
    return out;
}

// Compares type names as the template wrote them; an unknown id gives false.
bool Templates::RootHas(std::string_view id, std::string_view componentType) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) return false;
    const auto& types = it->second.rootComponents;
    return std::find(types.begin(), types.end(), componentType) != types.end();
}

// Returns null, after logging, for an unknown id or a content error, so callers must test the
// result.
SceneObject* Templates::Instantiate(std::string_view id, SceneObject* parent, bool active) const {
    auto it = entries_.find(id);
    if (it == entries_.end()) {
        LogError("No template '" + std::string(id) + "'");
        return nullptr;
    }
    const Entry& e = it->second;
    try {
        nlohmann::json root = nlohmann::json::from_cbor(e.root);
        // Only the decoded copy is changed. Passing true does not force the object on: an "active"
        // written in the template still stands.
        if (!active) root["active"] = false;
        return BuildTree(root, parent, {e.file, "/root"}).roots.front();
    } catch (const ContentError& error) {
        // Checked at load; only a change made since (an asset removed) gets here.
        LogError(std::string("Template '") + std::string(id) + "' not built: " + error.what());
        return nullptr;
    }
}

// A reference is "path" for an object or "path:Type" for a component, split at the last colon:
// "Rig/Arm:Door" looks for Door on Rig/Arm. Null calls bind at once with nullptr, while a path
// hands it to PathTo for later, so the closures hold bind by value. An unknown type name fails
// here, before any path is looked up.
void BindReference(FieldValue& v, std::function<std::string(Object*)> bind) {
    if (v.IsNull()) {
        if (std::string error = bind(nullptr); !error.empty()) v.Fail(error);
        return;
    }
    std::string text = v.String();
    auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        v.PathTo(text, [bind](SceneObject& o) { return bind(&o); });
        return;
    }
    std::string type = text.substr(colon + 1);
    const ComponentInfo* info = ComponentRegistry::Current().Find(type);
    if (!info) v.Fail("unknown component type '" + type + "' in reference '" + text + "'");
    v.PathTo(text.substr(0, colon), [bind, info](SceneObject& o) -> std::string {
        // The dynamic type must be exactly the registered one: a component of a derived class does
        // not match. The first match is bound.
        for (Component* c : o.GetComponents<Component>())
            if (std::type_index(typeid(*c)) == info->type) return bind(c);
        return "object '" + o.name() + "' has no " + info->name;
    });
}

}  // namespace engine
