// How a cutscene reaches the objects of the current duel. The fighters'
// animators are published at run time into object-reference assets
// (UpdateReference writes a component into one); DynamicBindings reads those
// assets back and binds the cutscene's timeline tracks and exposed
// references to whatever they hold now, falling back to the objects the
// module was authored with. SignalEmitVEvent turns a timeline signal into
// an event asset: that is how a cutscene says it has finished.
#pragma once
#include <string>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "engine/timeline/director.h"
#include "varasset/vevent.h"
#include "varasset/vref.h"

namespace services {

struct TrackInfo {
    std::string key;                         // the timeline track, by name
    engine::WeakRef<engine::Object> target;  // the authored binding
    varasset::IVRef* valueAttach = nullptr;  // where to take it from at run time
};

struct RefInfo {
    std::string key;  // an exposed reference of the timeline
    engine::WeakRef<engine::Object> target;
    varasset::IVRef* valueAttach = nullptr;
};

class DynamicBindings : public engine::Component {
public:
    engine::WeakRef<engine::PlayableDirector> playableDirector;
    varasset::VEvent* eventRebindingRefValue = nullptr;  // may be unset
    std::vector<TrackInfo> listTracks;
    std::vector<RefInfo> listRefs;

    void SwapOwner();
    // Every listed track of the timeline gets the attach's current value,
    // else its authored target; a track not listed keeps its binding.
    void SwapOwnerTracks();
    void SwapOwnerRefs();
    // Authoring aid: lists every bound track of the timeline with its current
    // binding, keeping the attaches already listed and writing the binding
    // into each.
    void Refresh() { RefreshCacheTracks(); }
    void RefreshCacheTracks();
    void RefreshCacheRefs() {}

    void OnEnable() override;
    void OnDisable() override;
    static void Declare(engine::ComponentType<DynamicBindings>& t);
};

// Publishes `component` into `asset` when enabled (and on LinkRef).
class UpdateReference : public engine::Component {
public:
    varasset::IVRef* asset = nullptr;
    engine::WeakRef<engine::Component> component;

    void LinkRef();
    void OnEnable() override;
    static void Declare(engine::ComponentType<UpdateReference>& t);
};

// Raises `eventEmit` when a timeline signal reaches its object.
class SignalEmitVEvent : public engine::Component, public engine::TimelineSignalReceiver {
public:
    varasset::VEvent* eventEmit = nullptr;

    void Firer();
    void OnTimelineSignal(const std::string& name) override;
    static void Declare(engine::ComponentType<SignalEmitVEvent>& t);
};

}  // namespace services
