/*
 * Looks up the named parts of a template copy, and makes such copies. Declare fills lstElement
 * from authored content: ids and list sizes are set at once, while the part references are bound
 * later. The header's GetElementT and GetElementsT then search through Find and turn to WarnEmpty,
 * WarnNone or CastError for their log lines. Load copies a template and returns the module at its
 * root; PrefabLoader calls it from Start.
 */
#include "corelib/prefab_module.h"

#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <memory>
#include <typeindex>

#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "engine/core/log.h"

namespace corelib {

std::string TypeName(const std::type_info& type) {
    // A registered component type answers with its content name. HasCurrent is asked first so that
    // the function also works with no current context, falling through to the C++ name.
    if (engine::Context::HasCurrent())
        if (auto* reg = engine::Context::Current().Find<engine::ComponentRegistry>())
            if (auto* info = reg->Find(std::type_index(type))) return info->name;
    if (type == typeid(engine::SceneObject)) return "GameObject";
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. On failure
    // the status is non-zero and the raw type name is returned instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

// The result points into lstElement, so it must not be kept across a change to that list.
const ElementInfo* PrefabModule::Find(std::string_view id) const {
    for (auto& e : lstElement)
        if (e.id == id) return &e;
    engine::LogWarning(fmt::format("{0} : elementId {1} not found!", gameObject().name(), id));
    return nullptr;
}

void PrefabModule::WarnEmpty(std::string_view id) const {
    engine::LogWarning(
        fmt::format("{0} with elementId: {1} should not be empty []", gameObject().name(), id));
}

void PrefabModule::WarnNone(std::string_view id, size_t index) const {
    engine::LogWarning(
        fmt::format("{0} with elementId {1} has null element at index: ", gameObject().name(), id) +
        std::to_string(index));
}

void PrefabModule::CastError(std::string_view id, const engine::Object& part, const std::type_info& want,
                             const char* why) const {
    engine::LogError(fmt::format("Can't Cast _ Element Name {0} from type {1} to {2}\n {3}", id,
                                 TypeName(typeid(part)), TypeName(want), why));
}

PrefabModule* PrefabModule::Load(std::string_view id, engine::Transform* parent) {
    if (id.empty()) {
        engine::LogWarning("PrefabModule:: Id shouldn't be null or empty!");
        return nullptr;
    }
    auto& templates = engine::Templates::Current();
    // Checked before the copy is made, so a template without a module leaves no stray object in
    // the scene.
    if (!templates.RootHas(id, "PrefabModule")) {
        engine::LogWarning("Prefab module not found: " + std::string(id));
        return nullptr;
    }
    engine::SceneObject* copy = templates.Instantiate(id, parent ? &parent->gameObject() : nullptr);
    return copy ? copy->GetComponent<PrefabModule>() : nullptr;
}

void PrefabModule::Declare(engine::ComponentType<PrefabModule>& t) {
    t.Custom("lstElement", engine::FieldKind::List, [](PrefabModule& m, engine::FieldValue& v) {
        auto items = v.Items();
        // Replaces earlier elements and fixes the size up front, since the bound callbacks index
        // into the list; it must not shrink before they run.
        m.lstElement.assign(items.size(), {});
        for (size_t i = 0; i < items.size(); ++i) {
            auto& item = *items[i];
            for (auto& key : item.Keys())
                if (key != "id" && key != "component")
                    item.Member(key)->Fail("unknown key '" + key + "' of an element");
            auto id = item.Member("id");
            if (id->IsNull()) id->Fail("an element needs an id");
            m.lstElement[i].id = id->String();
            auto parts = item.Member("component");
            if (parts->IsNull()) {
                parts->Fail("an element needs its component list");
            }
            auto refs = parts->Items();
            m.lstElement[i].component.assign(refs.size(), nullptr);
            // Bound once the whole tree exists; by index, the list is complete by then.
            for (size_t k = 0; k < refs.size(); ++k)
                engine::BindReference(*refs[k], [&m, i, k](engine::Object* o) {
                    // Runs when the reference is resolved; until then the slot is null. The module
                    // is captured by reference and must still exist, while i and k are copied
                    // because the loops have moved on.
                    m.lstElement[i].component[k] = o;
                    return std::string();
                });
        }
    });
}

void PrefabLoader::Start() {
    // The copy goes under this loader's own object; view is empty when Load returns none.
    view = PrefabModule::Load(id, &transform());
}

void PrefabLoader::Declare(engine::ComponentType<PrefabLoader>& t) {
    // Read as a template id, so a missing template is a content error at load.
    t.TemplateField("id", &PrefabLoader::id);
}

}  // namespace corelib
