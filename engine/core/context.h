// The one context that holds everything the game would otherwise keep in
// statics: the log, the clock, the world of scene objects, the data folders,
// and a slot per type for the registries and singletons of the layers above
// (the command table, the global registry, the scheduler...). Each test makes
// a fresh Context; making one makes it current until it is destroyed.
//
// One way to reach a service or singleton:
// - Context::Current() is the context itself: log(), clock(), time(),
//   world(), paths() (GameTime() and CurrentWorld() for short).
// - Anything else is X::Current(), a static accessor that reads the current
//   context: a reference for what the context holds (made on first use:
//   Assets, GameEvents, AudioSystem...), a pointer for a singleton component
//   (none until its object has woken: Loader, EasySound, AppControl...). The
//   platform services are engine::services::Current().
// - The game's published accessors keep their own names: GlobalVA::instance()
//   and the registry's other accessors, Async::Api(), ApiSystem's statics.
// - Get<T>() writes those accessors and holds state private to one file;
//   Find<T>() serves teardown, where the service may already be gone. A test
//   may use Get<T>() on the context it made.
#pragma once
#include <filesystem>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

class World;

struct Paths {
    std::filesystem::path persistentData;  // $XDG_DATA_HOME/stickduel or --data-dir
    std::filesystem::path temporaryCache;  // $XDG_CACHE_HOME/stickduel
    std::filesystem::path content;         // the authored content folder
};

class Context {
public:
    // Starts on a ManualClock that never moves: deterministic until told otherwise.
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& Current();
    static bool HasCurrent();

    Log& log() { return log_; }
    Clock& clock() { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }
    Time& time() { return time_; }
    World& world() { return *world_; }
    Paths& paths() { return paths_; }

    // The context's single instance of T, made on first use and destroyed
    // with the context (in reverse order of making).
    template <class T>
    T& Get() {
        std::type_index key(typeid(T));
        for (auto& [k, v] : slots_)
            if (k == key) return *static_cast<T*>(v.get());
        auto made = std::make_shared<T>();
        T& ref = *made;
        slots_.emplace_back(key, std::move(made));
        return ref;
    }

    template <class T>
    T* Find() {
        std::type_index key(typeid(T));
        for (auto& [k, v] : slots_)
            if (k == key) return static_cast<T*>(v.get());
        return nullptr;
    }

private:
    Log log_;
    std::unique_ptr<Clock> clock_;
    Time time_;
    Paths paths_;
    std::unique_ptr<World> world_;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> slots_;
    Context* previous_;
};

// Shorthands for the current context's pieces.
inline Time& GameTime() {
    return Context::Current().time();
}
World& CurrentWorld();

}  // namespace engine
