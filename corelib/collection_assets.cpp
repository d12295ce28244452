/*
 * Turns authored entries into filled collection objects. Each registered type pairs a create step,
 * which makes an empty named collection, with a configure step, which fills it from the names in
 * the entry. Clips and picture files are checked during configuration, while template ids are
 * stored at once and checked by a deferred callback.
 */
#include "corelib/collection_assets.h"

#include <nlohmann/json.hpp>

#include "corelib/collections.h"
#include "engine/content/templates.h"
#include "engine/core/context.h"

namespace corelib {
namespace {

// A name kept with its JSON path, so that a later check can still point at the exact element.
struct Named {
    std::string name;
    std::string path;  // under the entry
};

// The entry's "list": an array of non-empty names.
std::vector<Named> Names(varasset::AssetEntry& e) {
    std::vector<Named> out;
    const auto* list = e.Take("list");
    // With no list to take, the collection stays empty and no error is raised.
    if (!list) return out;
    if (!list->is_array()) e.Fail("/list", "expected an array of names");
    for (size_t i = 0; i < list->size(); ++i) {
        std::string path = "/list/" + std::to_string(i);
        const auto& item = (*list)[i];
        if (!item.is_string() || item.get_ref<const std::string&>().empty()) e.Fail(path, "expected a name");
        out.push_back({item.get<std::string>(), path});
    }
    return out;
}

// Builds the type record for collection class C. The static_cast in configure holds only for
// objects made by the create step of the same record.
template <class C>
varasset::AssetTypes::Type Collection(std::function<void(C&, varasset::AssetEntry&)> configure) {
    varasset::AssetTypes::Type type;
    type.create = [](std::string name) -> std::unique_ptr<engine::Object> {
        return std::make_unique<C>(std::move(name));
    };
    type.configure = [configure](engine::Object& o, varasset::AssetEntry& e) {
        configure(static_cast<C&>(o), e);
    };
    return type;
}

// Serves as a lookup for SoundCollector and as a bare check for StringCollector, which drops the
// result.
engine::AudioClip* Clip(varasset::AssetEntry& e, const Named& n) {
    engine::AudioClip* clip = engine::AudioSystem::Current().FindClip(n.name);
    if (!clip) e.Fail(n.path, "no audio clip named \"" + n.name + "\" (content/audio)");
    return clip;
}

}  // namespace

void RegisterCollectionAssetTypes(varasset::AssetTypes& types) {
    types.Register("SoundCollector",
                   Collection<SoundCollector>([](SoundCollector& c, varasset::AssetEntry& e) {
                       for (const Named& n : Names(e)) c.list.emplace_back(Clip(e, n));
                   }));
    types.Register("StringCollector",
                   Collection<StringCollector>([](StringCollector& c, varasset::AssetEntry& e) {
                       auto names = Names(e);
                       if (const auto* v = e.Take("clipNames"); v && e.Bool(*v, "clipNames"))
                           for (const Named& n : names) Clip(e, n);
                       // The strings are moved out last, because the clip check above still reads
                       // them.
                       for (Named& n : names) c.list.push_back(std::move(n.name));
                   }));
    types.Register("PrefabCollector",
                   Collection<PrefabCollector>([](PrefabCollector& c, varasset::AssetEntry& e) {
                       for (const Named& n : Names(e)) {
                           c.list.push_back(engine::TemplateId{n.name});
                           // The lambda copies the id, because n is gone by the time the check
                           // runs. An empty result means the template exists.
                           e.Later(n.path, [id = n.name]() -> std::string {
                               if (engine::Templates::Current().Has(id)) return {};
                               return "no template named \"" + id + "\" (content/templates)";
                           });
                       }
                   }));
    types.Register("TextureCollector",
                   Collection<TextureCollector>([](TextureCollector& c, varasset::AssetEntry& e) {
                       const auto& content = engine::Context::Current().paths().content;
                       for (const Named& n : Names(e)) {
                           std::filesystem::path file(n.name);
                           std::error_code ec;
                           // Absolute names are refused first, since joining one to the content
                           // folder would replace the folder. Passing ec makes a failed file query
                           // count as no file instead of throwing.
                           if (file.is_absolute() || !std::filesystem::is_regular_file(content / file, ec))
                               e.Fail(n.path, "no picture file \"" + n.name + "\" in the content folder");
                           // The path stays relative; TextureFile::Load joins it to the content
                           // folder again.
                           c.Add(file);
                       }
                   }));
}

}  // namespace corelib
