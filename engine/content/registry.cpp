/*
 * Keeps the table that maps a component type name to its factory and declared fields, and answers
 * lookups by name or by exact C++ type. Insert keeps names and types unique, so either lookup has
 * at most one answer. Entries are not removed here, so a pointer from Find stays good as long as
 * the registry does.
 */
#include "engine/content/registry.h"

#include "engine/core/context.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Current() {
    return Context::Current().Get<ComponentRegistry>();
}

ContentChecks& ContentChecks::Current() {
    return Context::Current().Get<ContentChecks>();
}

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
        case FieldKind::Number:
            return "number";
        case FieldKind::Integer:
            return "integer";
        case FieldKind::Bool:
            return "bool";
        case FieldKind::String:
            return "string";
        case FieldKind::Vector:
            return "vector";
        case FieldKind::Color:
            return "colour";
        case FieldKind::Asset:
            return "asset";
        case FieldKind::Template:
            return "template";
        case FieldKind::ObjectPath:
            return "object path";
        case FieldKind::List:
            return "list";
    }
    return "?";
}

const FieldDecl* ComponentInfo::FindField(std::string_view field) const {
    for (auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

bool ComponentInfo::HasGroup(std::string_view prefix) const {
    // The size test comes first so that the index of the dot is in range. For "fogInfo",
    // "fogInfo.enable" matches, while "fogInfo" itself and "fogInfoExtra" do not.
    for (auto& f : fields)
        if (f.name.size() > prefix.size() && f.name.compare(0, prefix.size(), prefix) == 0 &&
            f.name[prefix.size()] == '.')
            return true;
    return false;
}

void ComponentRegistry::Insert(ComponentInfo info) {
    if (auto it = byName_.find(info.name); it != byName_.end()) {
        // The first registration stays, and the fields gathered in the new info are dropped.
        if (it->second->type == info.type) return;
        throw std::logic_error("component type name '" + info.name + "' is taken by another type");
    }
    if (Find(info.type)) throw std::logic_error("component type registered twice: '" + info.name + "'");
    // The key is copied out first, because moving info into the entry also moves its name away.
    std::string name = info.name;
    byName_.emplace(std::move(name), std::make_unique<ComponentInfo>(std::move(info)));
}

const ComponentInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentInfo* ComponentRegistry::Find(std::type_index type) const {
    // The map is ordered by name, so finding a type takes a scan.
    for (auto& [name, info] : byName_)
        if (info->type == type) return info.get();
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [name, info] : byName_) out.push_back(name);
    return out;
}

}  // namespace engine
