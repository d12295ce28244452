/*
 * Registers the cutscene components for content and supplies the custom readers a PlayableDirector
 * needs. Its timeline is loaded by name as the field is read, while the objects in "bindings" and
 * "exposed" go through ReadObjectList, which leaves them to engine::BindReference. The callbacks
 * given to it check each key against the timeline before they store the object. They answer with
 * the reason for a refusal, or with an empty string on success.
 */
#include "engine/content/templates.h"
#include "engine/timeline/director.h"
#include "services/cutscene/cutscene.h"
#include "services/cutscene/cutscene_bindings.h"

namespace services {

namespace {

// {"track" or "name": ..., "object": "Root/Child[:Type]"}: the key is checked
// against the director's timeline once the tree is built (every field is read
// by then, whatever the order of the JSON keys).
template <class Bind>
void ReadObjectList(engine::PlayableDirector& d, engine::FieldValue& v, const char* keyName, Bind bind) {
    for (auto& item : v.Items()) {
        // Refuses fields other than the two expected ones, so a misspelt field is reported under
        // its own name.
        for (auto& key : item->Keys())
            if (key != keyName && key != "object") item->Member(key)->Fail("unknown key '" + key + "'");
        std::string key = item->Member(keyName)->String();
        // The key and the callback are captured by value because this runs after the loop's locals
        // are gone. The director is captured by reference and has to live until the references are
        // resolved.
        engine::BindReference(*item->Member("object"), [&d, key, bind](engine::Object* o) -> std::string {
            // The callbacks use the director's timeline without a test of their own and rely on
            // this one.
            if (!d.timeline()) return "the director has no timeline";
            return bind(d, key, o);
        });
    }
}

}  // namespace

void RegisterCutsceneComponents(engine::ComponentRegistry& registry) {
    using namespace engine;
    registry.AddDeclared<PlayableDirector>("PlayableDirector", [](ComponentType<PlayableDirector>& t) {
        // Read (and checked) with the template, so a broken timeline fails
        // the template at load, naming both files.
        t.Custom("timeline", FieldKind::String,
                 [](PlayableDirector& d, FieldValue& v) {
                     std::string name = v.String();
                     // Only a plain name is accepted, not a path: "a/b" and ".a" are refused,
                     // "a.b" passes.
                     if (name.empty() || name.find_first_of("/\\") != std::string::npos || name[0] == '.')
                         v.Fail("'" + name + "' is not a timeline name");
                     std::string error;
                     auto timeline = Timelines::Get(name, &error);
                     // The loader's own message is preferred; the general one stands in when it
                     // left the text empty.
                     if (!timeline) v.Fail(error.empty() ? "timeline '" + name + "' did not load" : error);
                     d.SetTimeline(timeline);
                 })
            .Field("unscaledTime", &PlayableDirector::unscaledTime)
            .Custom("bindings", FieldKind::List,
                    [](PlayableDirector& d, FieldValue& v) {
                        ReadObjectList(
                            d, v, "track", [](PlayableDirector& dir, const std::string& track, Object* o) {
                                int i = dir.timeline()->FindTrack(track);
                                // Has to come before the track's kind is read below, as a negative
                                // index would reach outside the list.
                                if (i < 0) return "the timeline has no track '" + track + "'";
                                std::string why =
                                    PlayableDirector::BindingFits(dir.timeline()->tracks[i].kind, o);
                                // Stores the object only if it suits the kind of track; otherwise
                                // the reason is returned and the binding stays as it was.
                                if (why.empty()) dir.SetGenericBinding(track, o);
                                return why;
                            });
                    })
            .Custom("exposed", FieldKind::List, [](PlayableDirector& d, FieldValue& v) {
                ReadObjectList(d, v, "name", [](PlayableDirector& dir, const std::string& name, Object* o) {
                    // Only the name is checked here; unlike a track binding, the object is not
                    // tested for a fitting type.
                    if (!dir.timeline()->Exposes(name))
                        return "the timeline exposes no reference '" + name + "'";
                    dir.SetReferenceValue(name, o);
                    return std::string();
                });
            });
    });
    registry.Add<Cutscene>("Cutscene");
    registry.Add<FilmScript>("FilmScript");
    registry.Add<DynamicBindings>("DynamicBindings");
    registry.Add<UpdateReference>("UpdateReference");
    registry.Add<SignalEmitVEvent>("SignalEmitVEvent");
}

void RegisterCutsceneComponents() {
    RegisterCutsceneComponents(engine::ComponentRegistry::Current());
}

}  // namespace services
