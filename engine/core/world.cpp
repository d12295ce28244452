/*
 * Owns the object tree and drives its components, systems and routines through each frame.
 * Register enters a component in flat lists that Frame walks by index, so Unregister empties slots
 * instead of erasing them and Frame squeezes the lists afterwards. Destroy only marks and queues;
 * the removal happens in FlushDestroyed near the end of Frame, followed by any scene change asked
 * for through LoadScene. Routines sit in one list and are resumed at two points of the frame;
 * SweepRoutines deletes finished ones, sparing any still running.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <exception>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {

World::World() = default;

World::~World() {
    Clear();
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *obj;
    if (parent) {
        ref.parent_ = parent;
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(obj));
    } else {
        roots_.push_back(std::move(obj));
    }
    return ref;
}

void World::Destroy(SceneObject& object) {
    if (object.destroying_) return;
    // The mark makes a second call a no-op. Only the object is marked here: its components go on
    // taking their steps until DestroyNow.
    object.destroying_ = true;
    pendingObjects_.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    pendingComponents_.emplace_back(&component);
}

void World::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent_) root = root->parent_;
    root->keepOnLoad_ = true;
}

void World::LoadScene(int index, std::function<void()> onStarted) {
    pendingScene_ = index;
    pendingStarted_ = std::move(onStarted);
}

SceneObject* World::Find(std::string_view path) const {
    auto slash = path.find('/');
    // For "ui/panel/ok" the root sought is "ui" and "panel/ok" is left to its FindChild; if that
    // fails, the next root named "ui" is tried.
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name() != first || r->destroying_) continue;
        if (slash == std::string_view::npos) return r.get();
        if (auto* o = r->FindChild(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

int World::AddSystem(Phase phase, std::function<void()> system) {
    systems_.push_back({nextSystemId_, phase, std::move(system)});
    return nextSystemId_++;
}

void World::RemoveSystem(int id) {
    std::erase_if(systems_, [id](const SystemEntry& e) { return e.id == id; });
}

void World::RunSystems(Phase phase) {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].phase == phase) {
            auto run = systems_[i].run;  // the system may remove itself
            run();
        }
}

namespace {
template <class F>
void Guarded(const char* what, Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogError(std::string(what) + " of " + c.gameObject().name() + " failed: " + e.what());
    }
}
}  // namespace

void World::Frame() {
    auto& ctx = Context::Current();
    auto& t = ctx.time();
    ctx.clock().OnFrame();
    double real = ctx.clock().RealSeconds();
    float raw = static_cast<float>(std::max(0.0, real - lastReal_));
    lastReal_ = real;
    // With a maximum of 0.1 and a time scale of 0.5, a frame of 0.5 real seconds gives an unscaled
    // step of 0.1 and a scaled one of 0.05, so unscaledTime falls behind realtimeSinceStartup.
    t.unscaledDeltaTime = std::min(raw, t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.unscaledTime += t.unscaledDeltaTime;
    t.time += t.deltaTime;
    t.realtimeSinceStartup = real;
    ++t.frameCount;

    RunSystems(Phase::Input);

    // A Start may add components; they start in this same pass.
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        // Unregister searches this list only for components not yet started, so the slot has to be
        // emptied together with setting the flag, or a pointer to a deleted component could
        // remain.
        unstarted_[i] = nullptr;
        Guarded("Start", *c, [c] { c->Start(); });
    }
    std::erase(unstarted_, nullptr);
    // Set at the end of the frame that loaded the scene, so it runs after that scene's first
    // Starts; taken out first, it runs once even if it throws.
    if (auto started = std::exchange(sceneStarted_, nullptr)) {
        try {
            started();
        } catch (const std::exception& e) {
            LogError(std::string("The start of scene ") + std::to_string(sceneIndex_) +
                     " failed: " + e.what());
        }
    }
    // One step of every started component still alive and enabled; one
    // added during the pass waits for the next frame.
    auto pass = [](std::vector<Component*>& list, const char* what, void (Component::*step)()) {
        size_t n = list.size();
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            Component* c = list[i];
            if (!c || !c->started_ || c->destroying_ || !c->isActiveAndEnabled()) continue;
            Guarded(what, *c, [c, step] { (c->*step)(); });
        }
    };
    pass(updaters_, "Update", &Component::Update);
    ResumeWaiting(false);
    RunSystems(Phase::Tweens);
    RunSystems(Phase::Animators);
    RunSystems(Phase::Physics);
    pass(lateUpdaters_, "LateUpdate", &Component::LateUpdate);
    ResumeWaiting(true);
    RunSystems(Phase::EndFrame);
    RunSystems(Phase::Render);

    FlushDestroyed();
    if (pendingScene_ >= 0) {
        int index = std::exchange(pendingScene_, -1);
        std::vector<SceneObject*> doomed;
        for (auto& r : roots_)
            if (!r->keepOnLoad_) doomed.push_back(r.get());
        for (auto* r : doomed) DestroyNow(*r);
        sceneIndex_ = index;
        sceneStarted_ = std::exchange(pendingStarted_, nullptr);
        // Both pending fields are already taken, so a LoadScene made while building waits for the
        // end of the next frame.
        if (sceneBuilder_) sceneBuilder_(*this, index);
    }
    std::erase(components_, nullptr);
    std::erase(unstarted_, nullptr);
    std::erase(updaters_, nullptr);
    std::erase(lateUpdaters_, nullptr);
}

// Reaches inactive and disabled components too, as Pause does. The flag is set before the handlers
// run, so a Quit from inside one returns at once.
void World::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->destroying_)
            Guarded("OnApplicationQuit", *c, [c] { c->OnApplicationQuit(); });
}

void World::Pause(bool paused) {
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i)
        if (Component* c = components_[i]; c && !c->destroying_)
            Guarded("OnApplicationPause", *c, [c, paused] { c->OnApplicationPause(paused); });
}

// The roots are read anew each round, so one created by an OnDestroy handler is destroyed as well.
void World::Clear() {
    while (!roots_.empty()) DestroyNow(*roots_.back());
    pendingObjects_.clear();
    pendingComponents_.clear();
    runners_.clear();
}

void World::Register(Component& component) {
    components_.push_back(&component);
    unstarted_.push_back(&component);
    // The step flags must be set before this and stay unchanged, as Unregister uses them to choose
    // the lists to search.
    if (component.updates_) updaters_.push_back(&component);
    if (component.lateUpdates_) lateUpdaters_.push_back(&component);
}

void World::Unregister(Component& component) {
    // Newest first: what goes is mostly what came last (effects, list items).
    auto drop = [&component](std::vector<Component*>& list) {
        auto it = std::find(list.rbegin(), list.rend(), &component);
        if (it != list.rend()) *it = nullptr;
    };
    drop(components_);
    if (!component.started_) drop(unstarted_);
    if (component.updates_) drop(updaters_);
    if (component.lateUpdates_) drop(lateUpdaters_);
}

std::unique_ptr<SceneObject> World::TakeRoot(SceneObject& object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &object; });
    if (it == roots_.end()) return nullptr;
    // Moved out before the erase, so the object's destructor runs only once roots_ is in order; a
    // caller that drops the result deletes the object.
    auto owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void World::AddRoot(std::unique_ptr<SceneObject> object) {
    roots_.push_back(std::move(object));
}

// ---- Destruction

void World::FlushDestroyed() {
    // Destroying may destroy more (OnDestroy handlers); run until quiet.
    while (!pendingComponents_.empty() || !pendingObjects_.empty()) {
        // Handlers append to the member queues, so each round walks a batch of its own. An entry
        // reads none when its object already went with a parent.
        auto comps = std::exchange(pendingComponents_, {});
        for (auto& ref : comps)
            if (Component* c = ref.get()) DestroyComponentNow(*c);
        auto objs = std::exchange(pendingObjects_, {});
        for (auto& ref : objs)
            if (SceneObject* o = ref.get()) DestroyNow(*o);
    }
}

void World::DestroyComponentNow(Component& c) {
    c.destroying_ = true;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        StopRoutines(c);
        Guarded("OnDisable", c, [&c] { c.OnDisable(); });
    }
    if (c.awoken_) Guarded("OnDestroy", c, [&c] { c.OnDestroy(); });
    // A component whose OnEnable was never delivered skipped the stop above. The sweep has to come
    // before the erase, since runner entries keep a plain pointer to their owner.
    StopRoutines(c);
    SweepRoutines();
    auto& list = c.owner_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);
}

void World::DestroyNow(SceneObject& object) {
    // Every object of the subtree, parents first.
    std::vector<SceneObject*> all{&object};
    // The list grows while it is walked: a root with children a and b, and c under a, gives root,
    // a, b, c.
    for (size_t i = 0; i < all.size(); ++i)
        for (auto& child : all[i]->children_) all.push_back(child.get());
    // Marked before any handler runs, so a handler that destroys an object of this subtree queues
    // nothing.
    for (auto* o : all) o->destroying_ = true;
    for (auto* o : all)
        for (auto& c : o->components_) {
            c->destroying_ = true;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                StopRoutines(*c);
                Component& ref = *c;
                Guarded("OnDisable", ref, [&ref] { ref.OnDisable(); });
            }
        }
    for (auto* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& ref = *o->components_[i];
            if (ref.awoken_) Guarded("OnDestroy", ref, [&ref] { ref.OnDestroy(); });
            StopRoutines(ref);
        }
    SweepRoutines();
    if (object.parent_) {
        auto& sib = object.parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == &object; });
        if (it != sib.end()) sib.erase(it);  // deletes the subtree
    } else {
        TakeRoot(object);  // the returned owner deletes the subtree
    }
}

// ---- Routines

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.handle()) return {};
    if (!owner.isActiveAndEnabled() || owner.destroying_) {
        LogWarning("Routine could not be started because " + owner.gameObject().name() + " is inactive");
        return {};
    }
    auto runner = std::make_unique<RoutineRunner>();
    RoutineRunner& r = *runner;
    r.id = nextRoutineId_++;
    RoutineHandle handle{r.id};
    r.root = std::move(routine);
    r.root.handle().promise().runner = &r;
    r.resumePoint = r.root.handle();
    // Listed before the first Resume, so a stop asked for from inside the routine finds it. The
    // runner is on the heap, so the address given to the promise holds when the list grows.
    runners_.push_back({&owner, std::move(runner)});
    Resume(r);
    return handle;
}

void World::StopRoutine(RoutineHandle handle) {
    // Marks only: the routine may be stopping itself, and its frame cannot be deleted while it
    // executes. Ids are handed out counting up, so the handle of a swept routine matches nothing.
    for (auto& e : runners_)
        if (e.runner->id == handle.id) e.runner->stopped = true;
}

void World::StopRoutines(Component& owner) {
    for (auto& e : runners_)
        if (e.owner == &owner) e.runner->stopped = true;
}

void World::Resume(RoutineRunner& r) {
    r.running = true;
    r.wait = Wait{};
    auto h = r.resumePoint;
    r.resumePoint = {};
    h.resume();
    r.running = false;
    if (!r.resumePoint) r.done = true;  // ended without waiting again
}

void World::ResumeWaiting(bool endOfFrame) {
    auto& t = Context::Current().time();
    size_t n = runners_.size();
    for (size_t i = 0; i < n && i < runners_.size(); ++i) {
        RoutineRunner& r = *runners_[i].runner;
        if (r.done || r.stopped || r.running || !r.resumePoint) continue;
        const Wait& w = r.wait;
        bool ready = false;
        // End-of-frame waits skip the frame check, so one begun in Update is met in the same
        // frame; the others stay until the frame count has passed their own.
        if (endOfFrame) {
            ready = w.kind == WaitKind::EndOfFrame;
        } else if (w.frame < t.frameCount) {
            switch (w.kind) {
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::Seconds:
                    // Compares scaled time, so a time scale of 0 holds it back, while RealSeconds
                    // goes on. With until at 2.0, frames at 1.98 and 2.01 resume it in the second.
                    ready = t.time >= w.until;
                    break;
                case WaitKind::RealSeconds:
                    ready = t.realtimeSinceStartup >= w.until;
                    break;
                case WaitKind::Until:
                    try {
                        ready = !w.condition || w.condition();
                    } catch (const std::exception& e) {
                        LogError(std::string("Routine condition failed: ") + e.what());
                        // A failing condition ends the routine: ready stays false and the sweep
                        // below removes it.
                        r.stopped = true;
                    }
                    break;
                default:
                    break;
            }
        }
        if (ready) Resume(r);
    }
    SweepRoutines();
}

void World::SweepRoutines() {
    std::erase_if(runners_, [](const RunnerEntry& e) {
        return (e.runner->done || e.runner->stopped) && !e.runner->running;
    });
}

}  // namespace engine
