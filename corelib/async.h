// Deferred and repeated calls keyed by id: Async::Call(action, delay, id)
// runs the action on the scheduler's first pass at or after its due time, in
// real time (game time scaling has no effect). A second call under an id that
// is still pending replaces the first, so a burst of requests in one frame
// runs once (the player record's deferred save relies on it). Calls can wait
// on a condition, repeat, belong to a group, and be killed by id or group.
//
// The scheduler is one component kept across scene loads; its queue, id map
// and lock live in the engine Context. The pass runs once per frame as a
// routine; an action that throws is logged and the pass goes on.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene.h"

namespace corelib {

class Async : public engine::Component {
public:
    using Action = std::function<void()>;
    using Condition = std::function<bool()>;

    // One scheduled call. The chain methods return the same call.
    class AsyncCallback : public std::enable_shared_from_this<AsyncCallback> {
    public:
        bool isDie = false;
        Action callback;
        Condition WaitFunc;   // must be true before the call runs; none for no condition
        std::string id;       // empty: none
        std::string group;    // empty: none
        int repeatCount = 0;  // runs left after the next one
        float repeatDelay = 0;
        double time = 0;  // real time at which it is due
        bool speedUp = false;
        bool queued = false;  // kept by the scheduler: still in its queue

        bool isAlive() const { return !isDie && repeatCount >= 0; }
        bool isWaiting() const;

        AsyncCallback& SetId(std::string newId);
        AsyncCallback& SetGroup(std::string newGroup);
        // add: due `delay` seconds after the last pass; otherwise `delay` is
        // added to the current due time.
        AsyncCallback& Delay(double delay, bool add);
        AsyncCallback& Repeat(int count);
        AsyncCallback& Repeat(int count, float interval);
        AsyncCallback& Stop();
        AsyncCallback& AllowSpeedUp(bool value);
    };
    using CallPtr = std::shared_ptr<AsyncCallback>;

    static CallPtr Call(Action action, float delay = 0, std::string id = {});
    static CallPtr Wait(Condition condition, Action action, float delay = 0, std::string id = {});
    static void Kill(std::string_view id);
    // Calls without a group are not a group: an empty name kills nothing.
    static void KillGroup(std::string_view group);
    // Makes the scheduler on "~Async" when there is none.
    static void Initialize();
    // The scheduler, made on "~zudaz" (kept across scene loads) when there is none.
    static Async& Api();
    static Async* Current();
    // Real time taken at the start of the last pass.
    static double realTime();
    // The call the pass is looking at (none between passes).
    static CallPtr current();

    CallPtr iCall(Action action, Condition condition, float delay, std::string id);
    void iKill(std::string_view id);
    void iKillGroup(std::string_view group);
    CallPtr GetById(std::string_view id);
    void SetId(AsyncCallback& call, std::string newId);

    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine Pass();
    void RunOnce();
};

}  // namespace corelib
