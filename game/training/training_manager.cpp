/*
 * Switches between trainings so that one at most is current. SetUp indexes the listed trainings by
 * id and has to run first, since SetTraining and ShowStill find them only in that cache. A change
 * of the mode asset reaches SetTraining through Refresh; the switch itself runs in
 * DelayLoadTraining, which signals the fade, pauses the old training and plays the new one.
 * _current is the training being played and _still the one shown motionless, and either is paused
 * before another takes over.
 */
#include "game/training/training_manager.h"

#include <utility>

#include "corelib/api_system.h"
#include "engine/content/templates.h"
#include "engine/core/log.h"
#include "game/training/training_controller.h"
#include "services/analytics/analytic_system.h"
#include "services/sound/audio_mixer_controller.h"
#include "varasset/vasset.h"

namespace game {
namespace {

ITrainingController* AsTraining(engine::Object* o) {
    // Casts sideways from the engine object to the interface; null, or an object that is no
    // training, gives null.
    return dynamic_cast<ITrainingController*>(o);
}

}  // namespace

std::string MiniTrainingManager::Mode() const {
    return mode && mode->Value() ? *mode->Value() : std::string();
}

ITrainingController* MiniTrainingManager::current() const {
    return AsTraining(_current.get());
}

void MiniTrainingManager::OnEnable() {
    if (!mode || !mode->onChange) return;
    mode->onChange->RemoveListener<&MiniTrainingManager::Refresh>(this);
    mode->onChange->AddListener<&MiniTrainingManager::Refresh>(this);
}

void MiniTrainingManager::OnDisable() {
    if (mode && mode->onChange) mode->onChange->RemoveListener<&MiniTrainingManager::Refresh>(this);
    // Drops the callbacks, which may refer to a view that does not outlast this scene.
    if (_showViewFade) _showViewFade->clear();
}

void MiniTrainingManager::SetUp(bool show) {
    if (!_showViewFade) _showViewFade.emplace();
    // Rebuilt from nothing, so calling SetUp again does not report every id as a repeat.
    _cache.clear();
    for (size_t i = 0; i < lstTraining.size(); ++i) {
        engine::Object* entry = lstTraining[i].get();
        if (!entry) {
            engine::LogWarning(fmt::format("Missing reference at {0}", i));
            continue;
        }
        ITrainingController* training = AsTraining(entry);
        auto* component = dynamic_cast<engine::Component*>(entry);
        if (!training || !component) {
            engine::LogWarning(fmt::format("Invalid item (not ITrainingController) found at {0}", i));
            continue;
        }
        // Ids are unique in the scene; a repeat is a scene error and the first entry keeps the id.
        if (!_cache.emplace(training->id(), component).second)
            engine::LogError(fmt::format("Training id {0} is listed again at {1}", training->id(), i));
    }
    if (show) {
        if (mode) mode->TriggerChange();
        SetTraining(Mode());
    }
}

void MiniTrainingManager::SetTraining(std::string id) {
    // This and the music come before the check for the current training, so both are restored even
    // when no switch is needed.
    if (isPauseFarmMoney && isPauseFarmMoney->Value()) isPauseFarmMoney->Value(false);
    corelib::ApiSystem::Execute(services::AudioMixerController::CMD_EnableTrainingMusic);
    if (ITrainingController* now = current(); now && now->id() == id) {
        engine::LogWarning("Already set to " + id);
        return;
    }
    // Logged before the id is moved into the routine below, which leaves it unspecified.
    services::AnalyticSystem::LogEvent("transition_screen", "training_id", id);
    // The latest request wins: a switch still waiting is dropped, and its training never starts.
    StopRoutine(_delayLoadTraining);
    _delayLoadTraining = StartRoutine(DelayLoadTraining(std::move(id)));
}

// Takes the id by value because the routine goes on after its caller has returned. The old
// training stays for 0.25 s after the fade callbacks and the new one starts at 0.75 s; in between
// there is no current training.
engine::Routine MiniTrainingManager::DelayLoadTraining(std::string id) {
    if (_showViewFade) {
        // Iterates over a copy, since a callback may call AddShowViewFadeCallback, which clears
        // the list.
        auto callbacks = *_showViewFade;
        for (auto& f : callbacks)
            if (f) f();
    }
    co_await engine::Seconds(0.25);
    if (ITrainingController* now = current()) {
        now->Pause();
        _current = nullptr;
    }
    // Paused even when it is the training about to play; Play then shows it again.
    if (ITrainingController* still = AsTraining(_still.get())) still->Pause();
    _still = nullptr;
    co_await engine::Seconds(0.5);
    auto it = _cache.find(id);
    ITrainingController* next = it == _cache.end() ? nullptr : AsTraining(it->second.get());
    // By now the old training has been paused, so an unknown id leaves none running.
    if (!next) {
        engine::LogWarning("Training not found " + id);
        co_return;
    }
    _current = it->second;
    next->Play();
}

void MiniTrainingManager::RunLastTraining() {
    SetTraining(Mode());
}

void MiniTrainingManager::Refresh() {
    // Returning here also avoids the side effects of SetTraining, which would lift the farm money
    // pause and turn on the music.
    if (ITrainingController* now = current(); now && now->id() == Mode()) return;
    SetTraining(Mode());
}

void MiniTrainingManager::CleanTrainingCenter() {
    // Stays set until the next SetTraining lifts it.
    if (isPauseFarmMoney) isPauseFarmMoney->Value(true);
    // A switch still under way would start its training under the battle,
    // and the return to the trainings would then find it current and skip
    // the fade the main base shows behind.
    StopRoutine(_delayLoadTraining);
    if (ITrainingController* now = current()) now->Pause();
    _current = nullptr;
    if (ITrainingController* still = AsTraining(_still.get())) still->Pause();
    _still = nullptr;
}

void MiniTrainingManager::ShowStill(const std::string& id) {
    auto it = _cache.find(id);
    ITrainingController* training = it == _cache.end() ? nullptr : AsTraining(it->second.get());
    if (!training) {
        engine::LogWarning("Training not found " + id);
        return;
    }
    // Asking again for the training already standing still does not pause it first, so it is not
    // hidden in between. _current is left as it is, and an unknown id has returned above with the
    // earlier still in place.
    if (ITrainingController* still = AsTraining(_still.get()); still && still != training) still->Pause();
    _still = it->second;
    training->ShowStill();
}

void MiniTrainingManager::AddShowViewFadeCallback(std::function<void()> callback) {
    if (!_showViewFade) _showViewFade.emplace();
    // Only the latest callback is kept, although the storage is a list.
    _showViewFade->clear();
    _showViewFade->push_back(std::move(callback));
}

void MiniTrainingManager::Declare(engine::ComponentType<MiniTrainingManager>& t) {
    t.Custom("lstTraining", engine::FieldKind::List,
             [](MiniTrainingManager& m, engine::FieldValue& v) {
                 auto items = v.Items();
                 // Sized before the references are bound, so that each binding can write to its
                 // own index, in whatever order they arrive. An entry that is never bound stays
                 // null, and SetUp skips it with a warning.
                 m.lstTraining.assign(items.size(), nullptr);
                 // Bound once the whole tree exists; by index, the list is complete by then.
                 for (size_t i = 0; i < items.size(); ++i)
                     engine::BindReference(*items[i], [&m, i](engine::Object* o) {
                         m.lstTraining[i] = o;
                         return std::string();
                     });
             })
        .Field("mode", &MiniTrainingManager::mode)
        .Field("isPauseFarmMoney", &MiniTrainingManager::isPauseFarmMoney);
}

}  // namespace game
