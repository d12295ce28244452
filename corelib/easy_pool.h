// Object pools: idle copies of templates kept switched off and handed out
// again, so bullets, money effects, map chunks and list items are reused
// instead of being built and destroyed each time. One pool component per run
// (kept across scene loads) holds one first-in first-out pool per template,
// keyed by the template id (the pool id). AutoReturnPool hands its object
// back after a delay.
//
// Choices of ours:
// - A pool's template is a template id; the template itself is not changed.
//   Copies made for a pool are built switched off, which is what switching a
//   template off would give, without touching other users of the template.
// - An idle copy destroyed with its last parent is dropped from its queue
//   when it comes up; the pool then makes a new copy.
// - CleanPool on a running pool destroys the idle copies and forgets every
//   pool; handed-out copies stay with their users.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/registry.h"
#include "engine/core/scene.h"

namespace corelib {

class EasyPool : public engine::Component {
public:
    // Declared for pooled objects; the pool never calls it.
    class IPoolable {
    public:
        virtual ~IPoolable() = default;
        virtual void OnBeforeGet() = 0;
        virtual void OnAfterReturn() = 0;
    };

    struct Pool {
        std::string poolId;
        engine::TemplateId sample;
        bool autoActive = true;  // on when handed out, off when returned
        std::deque<engine::WeakRef<engine::SceneObject>> queue;
    };

    // Authored: the templates that get a pool at start.
    std::vector<engine::TemplateId> templates;

    static EasyPool* Current();
    // Makes the pool component on an object "~EasyPool" when there is none.
    static EasyPool& Initialize();

    static engine::SceneObject* Get(std::string_view poolId, engine::Transform* parent = nullptr);
    // Makes the template's pool on first use.
    static engine::SceneObject* Get(const engine::TemplateId& sample, engine::Transform* parent = nullptr);
    template <class T>
    static T* Get(std::string_view poolId, engine::Transform* parent = nullptr) {
        engine::SceneObject* o = Get(poolId, parent);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Get(const engine::TemplateId& sample, engine::Transform* parent = nullptr) {
        engine::SceneObject* o = Get(sample, parent);
        return o ? o->GetComponent<T>() : nullptr;
    }
    static std::string GetId(const engine::TemplateId& sample) { return sample.id; }
    static void Return(engine::SceneObject* go);

    void InitPool(const std::vector<engine::TemplateId>& samples);
    void AddPool(const engine::TemplateId& sample);
    engine::SceneObject* GetFromPool(std::string_view poolId, engine::Transform* parent);
    // An object already idle in the pool stays queued once (a warning).
    void ReturnToPool(std::string_view poolId, engine::SceneObject& go);
    void AddObject(std::string_view poolId, int count, engine::Transform* parent = nullptr);
    void CleanPool();
    Pool* GetPool(std::string_view poolId);
    // Objects idle in every pool, for reports on long runs.
    size_t IdleCount() const;
    // A pool's idle queue, none for no pool.
    const std::deque<engine::WeakRef<engine::SceneObject>>* GetQueue(std::string_view poolId);

    void Awake() override;
    static void Declare(engine::ComponentType<EasyPool>& t);

private:
    std::map<std::string, Pool, std::less<>> poolDictionary_;
    bool initialised_ = false;
};

// On a pooled object: returns it to the pool `timeDelay` seconds (game
// time) after StartCountDown, calling its one callback just before.
// Switching it off (an early return, a deactivation) stops the countdown and
// drops the callback, so the next StartCountDown starts clean.
class AutoReturnPool : public engine::Component {
public:
    float timeDelay = 3;

    void StartCountDown(float timeSet);
    // Makes `listener` the only one called before the return.
    void AddCallback(std::function<void()> listener);
    bool counting() const { return counting_; }

    void OnDisable() override;
    static void Declare(engine::ComponentType<AutoReturnPool>& t);

private:
    engine::Routine CountDown();

    std::vector<std::function<void()>> doneCallback_;
    bool counting_ = false;
};

}  // namespace corelib
