/*
 * Plays cutscenes by id and tells a waiting caller when its cutscene is over. An id comes in
 * through Request or the id asset's change event, and both lead to PlayId, which reuses a pooled
 * FilmScript or builds one as a child object. A Request with a callback also records a wait.
 * Settle ends that wait after the finish event, from LateUpdate when the film no longer runs, when
 * another such Request replaces it, or at once when there is nothing to play.
 */
#include "services/cutscene/cutscene.h"

#include <fmt/format.h>

#include "corelib/prefab_module.h"
#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/timeline/director.h"
#include "services/cutscene/cutscene_bindings.h"
#include "varasset/vasset.h"

namespace services {
namespace {

struct CutsceneSlot {
    engine::WeakRef<Cutscene> one;
};

CutsceneSlot& Slot() {
    return engine::Context::Current().Get<CutsceneSlot>();
}

bool Blank(std::string_view s) {
    return s.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

bool FilmScript::StartComponent() {
    // Tested before loading, so an id without a module gets a warning that names it.
    if (!engine::Templates::Current().Has(id)) {
        engine::LogWarning("Cutscene '" + id + "' has no cutscene module");
        return false;
    }
    m_module = corelib::PrefabModule::Load(id, &transform());
    if (!m_module) return false;
    playableDirector = m_module->GetElementT<engine::PlayableDirector>("director");
    m_binding = m_module->GetElementT<DynamicBindings>("binding");
    if (!playableDirector || !m_binding) {
        engine::LogWarning("Cutscene '" + id + "' lacks its \"director\" or \"binding\" and cannot play");
        return false;
    }
    return true;
}

void FilmScript::Binding() {
    if (auto* b = m_binding.get()) {
        b->SwapOwnerTracks();
        b->SwapOwnerRefs();
    }
}

void FilmScript::Play() {
    engine::PlayableDirector* d = playableDirector.get();
    if (!d) return;
    // Hide switches this object off, so a film replayed after a clean event has to be switched on
    // before it can play.
    if (!d->gameObject().activeSelf()) d->gameObject().SetActive(true);
    d->Play();
}

void FilmScript::StopPlayer() {
    if (auto* d = playableDirector.get()) {
        // Puts the time back to 0 so that PlayId replays a pooled film from its start.
        d->SetTime(0);
        d->Stop();
    }
}

void FilmScript::Hide() {
    if (auto* d = playableDirector.get()) d->gameObject().SetActive(false);
}

Cutscene* Cutscene::Current() {
    return Slot().one.get();
}

void Cutscene::Awake() {
    auto& slot = Slot();
    // The first Cutscene keeps the slot. A later one is neither registered nor destroyed, and
    // Current() goes on returning the first.
    if (!slot.one) slot.one = this;
}

void Cutscene::OnDestroy() {
    if (Slot().one.get() == this) Slot().one = nullptr;
}

void Cutscene::OnEnable() {
    if (cutsceneId && cutsceneId->onChange) {
        // Removing before adding keeps a single registration, so one change does not play the
        // cutscene twice.
        cutsceneId->onChange->RemoveListener<&Cutscene::HandleCutSceneIdChange>(this);
        cutsceneId->onChange->AddListener<&Cutscene::HandleCutSceneIdChange>(this);
    } else {
        engine::LogWarning("Cutscene: the cutscene id has no change event; only Request plays cutscenes");
    }
    if (eventCleanCutScene) {
        eventCleanCutScene->RemoveListener<&Cutscene::HandleEventCleanCutScene>(this);
        eventCleanCutScene->AddListener<&Cutscene::HandleEventCleanCutScene>(this);
    }
    if (eventCutSceneFinish) {
        eventCutSceneFinish->RemoveListener<&Cutscene::HandleFinish>(this);
        eventCutSceneFinish->AddListener<&Cutscene::HandleFinish>(this);
    }
}

void Cutscene::OnDisable() {
    if (cutsceneId && cutsceneId->onChange)
        cutsceneId->onChange->RemoveListener<&Cutscene::HandleCutSceneIdChange>(this);
    if (eventCleanCutScene) eventCleanCutScene->RemoveListener<&Cutscene::HandleEventCleanCutScene>(this);
    if (eventCutSceneFinish) eventCutSceneFinish->RemoveListener<&Cutscene::HandleFinish>(this);
}

void Cutscene::Request(std::string_view id) {
    // PlayId raises this flag when the id asset's change event reaches this object during
    // SetValue. If it is still down afterwards, the id is played directly, so a request plays once
    // either way.
    handled_ = false;
    if (cutsceneId) cutsceneId->SetValue(std::string(id), false, true);
    // Without a listened id asset the request still plays.
    if (!handled_) PlayId(std::string(id));
}

void Cutscene::Request(std::string_view id, const varasset::Listener& onFinish) {
    if (wait_)
        Settle("Cutscene '" + wait_->id + "' was replaced by '" + std::string(id) + "' before its finish");
    // Recorded before the request below, because PlayId runs inside it and looks for a wait with
    // the same id, to attach the film or to settle at once.
    wait_ = Wait{std::string(id), onFinish, nullptr};
    Request(id);
}

void Cutscene::HandleCutSceneIdChange() {
    if (!cutsceneId) return;
    // An asset without a value counts as a blank id, which PlayId ignores.
    PlayId(cutsceneId->Value().value_or(std::string()));
}

void Cutscene::PlayId(const std::string& id) {
    // Raised even for a blank id, so that Request does not call again. A wait on a blank id gets
    // no film and is settled by the next LateUpdate.
    handled_ = true;
    if (Blank(id)) return;
    FilmScript* film = Find(id);
    if (film) {
        // The bindings are applied again on each replay, before the film starts, so it does not
        // run its first step with those of the last time.
        film->Binding();
        film->StopPlayer();
        film->Play();
    } else if (engine::Templates::Current().Has(id)) {
        auto& child = gameObject().world().CreateObject(id, &gameObject());
        film = &child.AddComponent<FilmScript>();
        // Has to be set before StartComponent, which loads the module by this id.
        film->id = id;
        film->StartComponent();
        film->Binding();
        film->Play();
        // Pooled even if its start failed, so a later request finds this film and does not try to
        // load the module again.
        _poolFilmScripts.push_back(film);
    }
    // Playing some other id, for example through the asset, leaves a pending wait untouched.
    if (!wait_ || wait_->id != id) return;
    if (!film || !film->playableDirector)
        Settle("Cutscene '" + id + "' does not exist; going on at once");
    else
        wait_->film = film;
}

void Cutscene::HandleEventCleanCutScene() {
    // An entry can be empty once its film has been destroyed, so each is tested. Hidden films stay
    // pooled for replay.
    for (auto& f : _poolFilmScripts)
        if (f) f->Hide();
}

FilmScript* Cutscene::Find(std::string_view id) const {
    for (auto& f : _poolFilmScripts)
        if (f && f->id == id) return f.get();
    return nullptr;
}

void Cutscene::HandleFinish() {
    // The event names no film, so it settles the pending wait, but only once a film is attached to
    // it.
    if (wait_ && wait_->film) Settle("");
}

// After the frame's timeline step: a finish signal of this frame has come by now.
void Cutscene::LateUpdate() {
    if (!wait_) return;
    FilmScript* film = wait_->film.get();
    engine::PlayableDirector* d = film ? film->playableDirector.get() : nullptr;
    // Keeps waiting only while the director is alive, enabled, playing and short of its end. With
    // a duration of 5 s, 4.9 s elapsed waits and 5.0 s settles; a film that is stopped, hidden or
    // destroyed settles at once, so the caller is not left waiting for a signal that never comes.
    if (d && d->playing() && d->isActiveAndEnabled() && d->elapsed() < d->duration()) return;
    Settle(fmt::format("Cutscene '{}' played its {:.1f} s without its finish signal; going on", wait_->id,
                       d ? d->duration() : 0.0));
}

void Cutscene::Settle(const std::string& warning) {
    if (!wait_) return;
    // The callback is copied and the wait cleared before the call, so the callback may itself make
    // a new waiting Request without having it erased here.
    varasset::Listener onFinish = wait_->onFinish;
    wait_.reset();
    if (!warning.empty()) engine::LogWarning(warning);
    onFinish();
}

void Cutscene::Declare(engine::ComponentType<Cutscene>& t) {
    // Each of these assets may be left unset, as the code tests it for null before use.
    t.Field("cutsceneId", &Cutscene::cutsceneId)
        .Field("eventCleanCutScene", &Cutscene::eventCleanCutScene)
        .Field("eventCutSceneFinish", &Cutscene::eventCutSceneFinish);
}

}  // namespace services
