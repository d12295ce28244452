/*
 * Points a timeline's tracks and exposed references at objects looked up at the time of the swap.
 * UpdateReference writes a component into a reference asset; SwapOwner, called directly or raised
 * through eventRebindingRefValue, reads those assets and hands the results to the director. An
 * asset therefore has to be filled before the swap that should use it, since a later write reaches
 * the director only with the next swap. Loading fills the lists from content and checks their keys
 * against the director's timeline.
 */
#include "services/cutscene/cutscene_bindings.h"

#include <map>

#include "engine/content/templates.h"
#include "engine/core/log.h"

namespace services {
namespace {

// An attach wins even when it holds nothing: its null is returned as it is, and the target counts
// only for entries without an attach.
engine::Object* Current(varasset::IVRef* attach, const engine::WeakRef<engine::Object>& target) {
    return attach ? attach->GetObject() : target.get();
}

}  // namespace

void DynamicBindings::OnEnable() {
    if (!eventRebindingRefValue) return;
    // Removing first keeps a single registration when the component is enabled twice in a row, so
    // one raise of the event means one swap.
    eventRebindingRefValue->RemoveListener<&DynamicBindings::SwapOwner>(this);
    eventRebindingRefValue->AddListener<&DynamicBindings::SwapOwner>(this);
}

void DynamicBindings::OnDisable() {
    if (eventRebindingRefValue) eventRebindingRefValue->RemoveListener<&DynamicBindings::SwapOwner>(this);
}

void DynamicBindings::SwapOwner() {
    SwapOwnerTracks();
    SwapOwnerRefs();
}

void DynamicBindings::SwapOwnerTracks() {
    engine::PlayableDirector* d = playableDirector.get();
    if (!d || !d->timeline()) return;
    std::map<std::string, engine::Object*, std::less<>> bound;
    // When a key is listed twice the later entry wins: "A" with target x, then "A" with target y,
    // binds y.
    for (const TrackInfo& t : listTracks) bound[t.key] = Current(t.valueAttach, t.target);
    // Walking the timeline's own tracks skips listed keys that have no track. Tracks sharing a
    // name all get the same object.
    for (const engine::TimelineTrack& track : d->timeline()->tracks)
        if (auto it = bound.find(track.name); it != bound.end()) d->SetGenericBinding(track.name, it->second);
}

void DynamicBindings::SwapOwnerRefs() {
    engine::PlayableDirector* d = playableDirector.get();
    if (!d) return;
    // Unlike the tracks, these go to the director in list order without a look at the timeline,
    // and a null result is passed on too.
    for (const RefInfo& r : listRefs) d->SetReferenceValue(r.key, Current(r.valueAttach, r.target));
}

void DynamicBindings::RefreshCacheTracks() {
    engine::PlayableDirector* d = playableDirector.get();
    if (!d || !d->timeline()) return;
    std::map<std::string, varasset::IVRef*, std::less<>> attaches;
    // The attaches are known only from the old list, so they are saved before it is cleared.
    for (const TrackInfo& t : listTracks) attaches[t.key] = t.valueAttach;
    listTracks.clear();
    for (const engine::TimelineTrack& track : d->timeline()->tracks) {
        engine::Object* binding = d->GetGenericBinding(track.name);
        auto it = attaches.find(track.name);
        varasset::IVRef* attach = it == attaches.end() ? nullptr : it->second;
        // An unbound track stays listed if it has an attach. With A bound, B unbound but attached
        // and C neither, the new list is A, B.
        if (!binding && !attach) continue;
        listTracks.push_back({track.name, binding, attach});
        // For an unbound track this writes null, which replaces whatever the asset held.
        if (attach) attach->SetObject(binding);
    }
}

void UpdateReference::OnEnable() {
    // Enabling without a component leaves the asset's present value alone, whereas a direct
    // LinkRef would write null into it.
    if (asset && component) LinkRef();
}

void UpdateReference::LinkRef() {
    if (asset) asset->SetObject(component.get());
}

void SignalEmitVEvent::Firer() {
    if (eventEmit) varasset::VUtils::SafeTrigger(eventEmit);
}

// The name is ignored: whichever signal arrives raises the same event.
void SignalEmitVEvent::OnTimelineSignal(const std::string& /*name*/) {
    Firer();
}

namespace {

varasset::IVRef* ReadAttach(engine::FieldValue& v) {
    if (v.IsNull()) return nullptr;
    engine::Object* o = v.Asset();
    // The cast asks for the interface, so an asset of whatever concrete type passes as long as it
    // implements IVRef.
    auto* ref = dynamic_cast<varasset::IVRef*>(o);
    if (!ref) v.Fail("asset '" + o->name() + "' is not an object-reference asset");
    return ref;
}

// A list of {"key", "target", "valueAttach"}.
template <class Info>
void ReadInfos(std::vector<Info>& out, engine::FieldValue& v) {
    auto items = v.Items();
    // The list gets its full size before any target is bound, because the callbacks below write
    // into it by index and may run after this loop. It must not shrink before they have run.
    out.assign(items.size(), {});
    for (size_t i = 0; i < items.size(); ++i) {
        auto& item = *items[i];
        for (auto& key : item.Keys())
            if (key != "key" && key != "target" && key != "valueAttach")
                item.Member(key)->Fail("unknown key '" + key + "'");
        out[i].key = item.Member("key")->String();
        out[i].valueAttach = ReadAttach(*item.Member("valueAttach"));
        // Captures the list and an index rather than the entry's address. The empty string it
        // returns means no error.
        engine::BindReference(*item.Member("target"), [&out, i](engine::Object* o) -> std::string {
            out[i].target = o;
            return {};
        });
    }
}

// Why the listed keys do not all belong to the director's timeline ("" when they do).
std::string CheckKeys(const DynamicBindings& b, const engine::PlayableDirector& d) {
    const engine::Timeline* t = d.timeline();
    if (!t) return "the director has no timeline";
    // Only the first mismatch is reported, with its position: keys "A", "B" on a timeline that has
    // just "A" give "listTracks[1]: ...".
    for (size_t i = 0; i < b.listTracks.size(); ++i)
        if (t->FindTrack(b.listTracks[i].key) < 0)
            return "listTracks[" + std::to_string(i) + "]: the timeline has no track '" +
                   b.listTracks[i].key + "'";
    for (size_t i = 0; i < b.listRefs.size(); ++i)
        if (!t->Exposes(b.listRefs[i].key))
            return "listRefs[" + std::to_string(i) + "]: the timeline exposes no reference '" +
                   b.listRefs[i].key + "'";
    return {};
}

}  // namespace

void DynamicBindings::Declare(engine::ComponentType<DynamicBindings>& t) {
    // The keys are checked against the director's timeline once the tree is
    // built: every field is read by then.
    t.Custom("playableDirector", engine::FieldKind::ObjectPath,
             [](DynamicBindings& b, engine::FieldValue& v) {
                 // Cleared first, so a null field leaves the component without a director, and
                 // both swaps then do nothing.
                 b.playableDirector = nullptr;
                 if (v.IsNull()) return;
                 v.Path([&b](engine::SceneObject& o) -> std::string {
                     auto* d = o.GetComponent<engine::PlayableDirector>();
                     if (!d) return "object '" + o.name() + "' has no PlayableDirector";
                     // Set before the check, so the director stays assigned even when CheckKeys
                     // returns an error.
                     b.playableDirector = d;
                     return CheckKeys(b, *d);
                 });
             })
        .Field("eventRebindingRefValue", &DynamicBindings::eventRebindingRefValue)
        .Custom("listTracks", engine::FieldKind::List,
                [](DynamicBindings& b, engine::FieldValue& v) { ReadInfos(b.listTracks, v); })
        .Custom("listRefs", engine::FieldKind::List,
                [](DynamicBindings& b, engine::FieldValue& v) { ReadInfos(b.listRefs, v); });
}

void UpdateReference::Declare(engine::ComponentType<UpdateReference>& t) {
    t.Custom("asset", engine::FieldKind::Asset, [](UpdateReference& u, engine::FieldValue& v) {
         u.asset = ReadAttach(v);
     }).Field("component", &UpdateReference::component);
}

void SignalEmitVEvent::Declare(engine::ComponentType<SignalEmitVEvent>& t) {
    t.Field("eventEmit", &SignalEmitVEvent::eventEmit);
}

}  // namespace services
