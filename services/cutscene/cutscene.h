// The cutscene player of the game scene. The game asks for a cutscene by
// writing its id ("CS_EndWin") into the shared `cutsceneId` string asset, or
// through Request(). The first ask loads the cutscene's module (the template
// of that id, with the elements "director" and "binding") under a child
// named by the id; every ask rebinds it to the current duel's objects and
// plays it from its start. Cutscenes tell their end through a timeline
// signal that raises `eventCutSceneFinish`.
//
// A caller that waits for a cutscene asks with Request(id, onFinish): the
// player then calls onFinish exactly once, whatever the content does:
// - when the cutscene raises eventCutSceneFinish;
// - at once, with a warning naming the id, when there is no such cutscene;
// - with a warning naming the id, once the cutscene has played its length
//   (or stopped, or was hidden) without raising it;
// - at once when a newer Request replaces the wait.
// A player that is switched off keeps its wait until it is back on.
// Such a caller listens to onFinish only, not to the event itself. A
// cutscene nobody waits for ("CS_RotationCamera") is asked for without one.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"
#include "varasset/vevent.h"

namespace corelib {
class PrefabModule;
}
namespace engine {
class PlayableDirector;
}
namespace varasset {
class StringAsset;
}

namespace services {

class DynamicBindings;

// One loaded cutscene.
class FilmScript : public engine::Component {
public:
    engine::WeakRef<engine::PlayableDirector> playableDirector;
    std::string id;
    engine::WeakRef<corelib::PrefabModule> m_module;
    engine::WeakRef<DynamicBindings> m_binding;

    // Loads the module `id` under this object and takes its elements; false
    // (with a warning) when there is no such template or it lacks one.
    bool StartComponent();
    void Binding();
    void Play();
    void StopPlayer();
    void Hide();
};

class Cutscene : public engine::Component {
public:
    std::vector<engine::WeakRef<FilmScript>> _poolFilmScripts;
    varasset::StringAsset* cutsceneId = nullptr;
    varasset::VEvent* eventCleanCutScene = nullptr;
    varasset::VEvent* eventCutSceneFinish = nullptr;

    // The player of the running scene; none until its object has woken.
    static Cutscene* Current();

    // Asks for `id` as writing cutsceneId does (change check off, so the
    // same id twice replays it).
    void Request(std::string_view id);
    // As above, and calls `onFinish` exactly once (see the top of this file).
    void Request(std::string_view id, const varasset::Listener& onFinish);

    void HandleCutSceneIdChange();
    void HandleEventCleanCutScene();
    FilmScript* Find(std::string_view id) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    static void Declare(engine::ComponentType<Cutscene>& t);

private:
    struct Wait {
        std::string id;
        varasset::Listener onFinish;
        engine::WeakRef<FilmScript> film;
    };
    void PlayId(const std::string& id);
    void HandleFinish();
    // Calls the wait's listener (after taking it out, so the listener may ask again).
    void Settle(const std::string& warning);

    std::optional<Wait> wait_;
    bool handled_ = false;  // a request reached PlayId
};

// Registers the cutscene components and the timeline player for content:
// "Cutscene", "FilmScript", "DynamicBindings", "UpdateReference",
// "SignalEmitVEvent" and "PlayableDirector". Safe to call more than once.
void RegisterCutsceneComponents(engine::ComponentRegistry& registry);
void RegisterCutsceneComponents();

}  // namespace services
