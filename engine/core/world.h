// The world: every scene object of the running game, the frame loop and the
// deferred work (destruction, scene loads). One frame runs, in order:
// input -> first frames (Start) -> Update -> routines -> tweens -> animators
// -> physics -> LateUpdate -> end-of-frame routines -> render -> deferred
// destruction and scene loads. Engine modules hook into their phase with
// AddSystem; the game only writes components.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

enum class Phase { Input, Tweens, Animators, Physics, Render, EndFrame };

class World {
public:
    World();
    ~World();

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Marks for destruction at the end of this frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // The object (a root) survives scene loads.
    void DontDestroyOnLoad(SceneObject& object);

    // The next frame starts with scene `index` built by the scene builder;
    // every root object not kept across loads is destroyed first.
    // `onStarted` runs in that frame right after the first frames (Start) of
    // the scene's components: what the new scene must hear once it is up
    // (a later load replaces an earlier one not yet done, with its call).
    void LoadScene(int index, std::function<void()> onStarted = {});
    int sceneIndex() const { return sceneIndex_; }
    void SetSceneBuilder(std::function<void(World&, int)> builder) { sceneBuilder_ = std::move(builder); }

    // A root object by name, or a path from a root ("canvas/panel/button").
    SceneObject* Find(std::string_view path) const;
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    int AddSystem(Phase phase, std::function<void()> system);
    void RemoveSystem(int id);

    void Frame();
    // Runs OnApplicationQuit on every live component (once).
    void Quit();
    void Pause(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Destroys every object now (end of a run or of a test).
    void Clear();

    // Used by Component.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(Component& owner);
    // Used by SceneObject.
    void Register(Component& component);
    void Unregister(Component& component);
    std::unique_ptr<SceneObject> TakeRoot(SceneObject& object);
    void AddRoot(std::unique_ptr<SceneObject> object);

private:
    struct RunnerEntry {
        Component* owner;
        std::unique_ptr<RoutineRunner> runner;
    };
    struct SystemEntry {
        int id;
        Phase phase;
        std::function<void()> run;
    };
    void RunSystems(Phase phase);
    void Resume(RoutineRunner& runner);
    void ResumeWaiting(bool endOfFrame);
    void SweepRoutines();
    void FlushDestroyed();
    void DestroyNow(SceneObject& object);
    void DestroyComponentNow(Component& component);

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> components_;  // every live component, in order of adding
    // The same order, cut to what a frame visits: those not started yet, and
    // those with an Update or a LateUpdate of their own.
    std::vector<Component*> unstarted_, updaters_, lateUpdaters_;
    std::vector<WeakRef<SceneObject>> pendingObjects_;
    std::vector<WeakRef<Component>> pendingComponents_;
    std::vector<RunnerEntry> runners_;
    std::vector<SystemEntry> systems_;
    int nextSystemId_ = 1;
    unsigned long long nextRoutineId_ = 1;
    int sceneIndex_ = -1;
    int pendingScene_ = -1;
    std::function<void()> pendingStarted_, sceneStarted_;
    std::function<void(World&, int)> sceneBuilder_;
    double lastReal_ = 0;
    bool quitDone_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
