/*
 * Runs actions later on the engine's frame loop, after a delay, once a condition holds, or
 * repeatedly. The static functions find or create one component and add calls to a queue kept in
 * the engine Context, with a map for calls that have an id. While enabled, the component makes one
 * pass over the queue per frame, testing each due call's condition before running its action. The
 * mutex guards the queue and the map, and is not held while conditions or actions run, so these
 * may schedule or kill calls themselves.
 */
#include "corelib/async.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace corelib {
namespace {

// Lives in the Context rather than in the component, so queued calls outlast a destroyed Async and
// the next one created carries on with them.
struct AsyncState {
    std::mutex locker;
    std::vector<Async::CallPtr> queue;
    // Holds at most one call per id; calls with an empty id are never entered.
    std::unordered_map<std::string, Async::CallPtr> idMap;
    engine::WeakRef<Async> api;
    // The clock as read by the latest pass, not the present moment. New calls count their delay
    // from it: with a last reading of 10.0, a delay of 2 is due at 12.0.
    double realTime = 0;
    Async::CallPtr current;
};

AsyncState& State() {
    return engine::Context::Current().Get<AsyncState>();
}

// Both under the lock.
void Unqueue(AsyncState& s, const Async::CallPtr& call) {
    // The flag matters as much as the erase below: a pass in progress walks a copy of the queue
    // and relies on the flag to skip calls removed meanwhile.
    call->queued = false;
    auto it = std::find(s.queue.begin(), s.queue.end(), call);
    if (it != s.queue.end()) s.queue.erase(it);
}
// Only when the id still maps to this call: an id handed on to a newer call
// keeps pointing at it.
void Unmap(AsyncState& s, const Async::AsyncCallback& call) {
    if (call.id.empty()) return;
    auto it = s.idMap.find(call.id);
    if (it != s.idMap.end() && it->second.get() == &call) s.idMap.erase(it);
}

std::string Describe(const Async::AsyncCallback& call) {
    return call.id.empty() ? std::string("(no id)") : call.id;
}

}  // namespace

bool Async::AsyncCallback::isWaiting() const {
    return WaitFunc && !WaitFunc();
}

Async::AsyncCallback& Async::AsyncCallback::SetId(std::string newId) {
    Api().SetId(*this, std::move(newId));
    return *this;
}

Async::AsyncCallback& Async::AsyncCallback::SetGroup(std::string newGroup) {
    group = std::move(newGroup);
    return *this;
}

Async::AsyncCallback& Async::AsyncCallback::Delay(double delay, bool add) {
    if (add)
        time = State().realTime + delay;
    else
        time += delay;
    return *this;
}

Async::AsyncCallback& Async::AsyncCallback::Repeat(int count) {
    repeatCount = count;
    return *this;
}

Async::AsyncCallback& Async::AsyncCallback::Repeat(int count, float interval) {
    repeatCount = count;
    repeatDelay = interval;
    return *this;
}

Async::AsyncCallback& Async::AsyncCallback::Stop() {
    // Only sets a mark. The call keeps its place in the queue and its id until RunOnce or a kill
    // removes it.
    isDie = true;
    return *this;
}

Async::AsyncCallback& Async::AsyncCallback::AllowSpeedUp(bool value) {
    speedUp = value;
    return *this;
}

// ---- Static entry points

Async::CallPtr Async::Call(Action action, float delay, std::string id) {
    return Api().iCall(std::move(action), nullptr, delay, std::move(id));
}

Async::CallPtr Async::Wait(Condition condition, Action action, float delay, std::string id) {
    return Api().iCall(std::move(action), std::move(condition), delay, std::move(id));
}

void Async::Kill(std::string_view id) {
    Api().iKill(id);
}

void Async::KillGroup(std::string_view group) {
    Api().iKillGroup(group);
}

void Async::Initialize() {
    if (Current()) return;
    auto& world = engine::CurrentWorld();
    auto& holder = world.CreateObject("~Async");
    world.DontDestroyOnLoad(holder);
    holder.AddComponent<Async>();
}

Async* Async::Current() {
    return State().api.get();
}

// Finds or builds the instance on demand, so Call, Wait, Kill and SetId work without Initialize
// having been called.
Async& Async::Api() {
    auto& s = State();
    if (auto* a = s.api.get()) return *a;
    auto& world = engine::CurrentWorld();
    engine::SceneObject* holder = world.Find("~zudaz");
    if (!holder) {
        holder = &world.CreateObject("~zudaz");
        world.DontDestroyOnLoad(*holder);
    }
    Async* a = holder->GetComponent<Async>();
    if (!a) a = &holder->AddComponent<Async>();
    // On an inactive holder Awake has not run yet; the instance is this one.
    if (!s.api) s.api = a;
    return *s.api.get();
}

double Async::realTime() {
    return State().realTime;
}

Async::CallPtr Async::current() {
    return State().current;
}

// ---- Instance

void Async::Awake() {
    auto& s = State();
    // The instance already registered keeps its role; a later one destroys itself and leaves the
    // shared state as it was.
    if (s.api && s.api.get() != this) {
        engine::LogWarning("Multiple Async found!!!");
        gameObject().world().Destroy(*this);
        return;
    }
    s.api = this;
    gameObject().world().DontDestroyOnLoad(gameObject());
}

void Async::OnEnable() {
    if (State().api.get() != this) return;  // a duplicate on its way out
    // Clears any earlier loop first, since two Pass routines would run the queue twice in a frame.
    StopAllRoutines();
    StartRoutine(Pass());
}

engine::Routine Async::Pass() {
    while (true) {
        RunOnce();
        co_await engine::NextFrame();
    }
}

Async::CallPtr Async::iCall(Action action, Condition condition, float delay, std::string id) {
    auto& s = State();
    auto call = std::make_shared<AsyncCallback>();
    call->callback = std::move(action);
    call->WaitFunc = std::move(condition);
    call->id = std::move(id);
    call->time = s.realTime + delay;
    std::lock_guard lock(s.locker);
    // Reusing an id replaces the earlier call: scheduling "save" twice leaves only the second one
    // queued, and the id then points to it.
    if (!call->id.empty()) {
        auto it = s.idMap.find(call->id);
        if (it != s.idMap.end()) {
            Unqueue(s, it->second);
            it->second = call;
        } else {
            s.idMap.emplace(call->id, call);
        }
    }
    s.queue.push_back(call);
    call->queued = true;
    return call;
}

void Async::iKill(std::string_view id) {
    if (id.empty()) {
        engine::LogWarning("Kill Error - id should not be null or empty");
        return;
    }
    auto& s = State();
    std::lock_guard lock(s.locker);
    auto it = s.idMap.find(std::string(id));
    if (it == s.idMap.end()) return;
    // Copied before the erase, which destroys the map entry and would leave nothing to pass to
    // Unqueue.
    CallPtr call = it->second;
    s.idMap.erase(it);
    Unqueue(s, call);
}

void Async::iKillGroup(std::string_view group) {
    if (group.empty()) return;
    auto& s = State();
    std::lock_guard lock(s.locker);
    // Walks backwards so that erasing entry i doesn't shift the entries still to be visited.
    for (size_t i = s.queue.size(); i-- > 0;) {
        CallPtr call = s.queue[i];
        if (call->group != group) continue;
        Unmap(s, *call);
        call->queued = false;
        s.queue.erase(s.queue.begin() + static_cast<long>(i));
    }
}

Async::CallPtr Async::GetById(std::string_view id) {
    if (id.empty()) {
        engine::LogWarning("GetById Error - id should not be null or empty");
        return nullptr;
    }
    auto& s = State();
    std::lock_guard lock(s.locker);
    auto it = s.idMap.find(std::string(id));
    return it == s.idMap.end() ? nullptr : it->second;
}

void Async::SetId(AsyncCallback& call, std::string newId) {
    if (call.id == newId) return;
    auto& s = State();
    std::lock_guard lock(s.locker);
    // Must come before the id changes, because Unmap looks the entry up by the call's present id.
    Unmap(s, call);
    call.id = std::move(newId);
    // shared_from_this needs a call owned by a shared_ptr, which iCall ensures by using
    // make_shared.
    if (!call.id.empty()) s.idMap[call.id] = call.shared_from_this();
}

void Async::RunOnce() {
    auto& s = State();
    s.realTime = engine::Context::Current().clock().RealSeconds();
    std::vector<CallPtr> pending;
    {
        // The lock covers only the copy. Actions may call Call or Kill, which take this same
        // non-recursive mutex, so holding it through the loop would deadlock.
        std::lock_guard lock(s.locker);
        pending = s.queue;
    }
    // Last scheduled first; calls made by an action wait for the next pass.
    for (size_t i = pending.size(); i-- > 0;) {
        // This shared_ptr keeps the call alive while its action runs, even if the action kills it.
        CallPtr call = pending[i];
        // An action earlier in this pass may have killed or replaced this call; the copy still
        // lists it, but queued is then false.
        if (!call->queued || call->time > s.realTime) continue;
        s.current = call;
        if (call->isAlive()) {
            bool waiting = false;
            try {
                waiting = call->isWaiting();
            } catch (const std::exception& e) {
                // A broken condition would fail every pass: the call is stopped.
                engine::LogError("Async condition of " + Describe(*call) + " failed: " + e.what());
                call->isDie = true;
                continue;
            }
            if (waiting) continue;
            // The condition only holds back the first run. Once met it is dropped, and repeats
            // depend on time alone.
            call->WaitFunc = nullptr;
            // Count and time are updated before the action runs, so a throwing action still uses
            // up a run, and changes the action makes to its own call are not overwritten.
            call->repeatCount -= 1;
            // With speedUp the next time follows the planned time, otherwise the actual one. A
            // call due at 10.0 but run at 10.4 with a repeatDelay of 1 is next due at 11.0 or
            // 11.4, so speedUp lets late calls catch up.
            call->time = (call->speedUp ? call->time : s.realTime) + call->repeatDelay;
            if (!call->callback) continue;
            try {
                call->callback();
            } catch (const std::exception& e) {
                engine::LogError("Async call " + Describe(*call) + " failed: " + e.what());
            } catch (...) {
                engine::LogError("Async call " + Describe(*call) + " failed");
            }
        } else {
            // isAlive() is tested before a run, not after it, so a finished call stays queued and
            // keeps its id until it comes due once more and is removed here.
            call->isDie = true;
            std::lock_guard lock(s.locker);
            Unmap(s, *call);
            Unqueue(s, call);
        }
    }
    s.current = nullptr;
}

}  // namespace corelib
