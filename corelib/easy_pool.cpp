/*
 * Hands out reusable scene objects from one queue per template and takes them back, building a
 * copy only when a queue has no usable one. The static calls go through the one component
 * registered in Awake; until that has run, Get and Return only warn. Get notes each new object's
 * pool id under its slot and generation, and Return needs that note to find the right queue.
 * AutoReturnPool waits out a delay, runs its callback and then sends its own object through the
 * same Return.
 */
#include "corelib/easy_pool.h"

#include "engine/content/templates.h"
#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace corelib {
namespace {

// What the pool keeps for the whole run: the one pool component, and the
// pool every object ever handed out came from. Objects are told apart by
// slot and generation, so a destroyed object's entry never matches another.
struct PoolStatics {
    // Weak, so a destroyed component reads as none and Initialize can make another.
    engine::WeakRef<EasyPool> instance;
    std::map<std::pair<uint32_t, uint32_t>, std::string> map;
};

PoolStatics& Statics() {
    return engine::Context::Current().Get<PoolStatics>();
}

std::pair<uint32_t, uint32_t> Key(const engine::Object& o) {
    return {o.slot(), o.generation()};
}

// A reused object keeps the note from its first trip, because try_emplace leaves an existing key
// alone.
engine::SceneObject* Handed(engine::SceneObject* go, std::string_view poolId) {
    Statics().map.try_emplace(Key(*go), poolId);  // the id is copied only for a new object
    return go;
}

}  // namespace

EasyPool* EasyPool::Current() {
    return Statics().instance.get();
}

EasyPool& EasyPool::Initialize() {
    if (EasyPool* p = Current()) return *p;
    return engine::CurrentWorld().CreateObject("~EasyPool").AddComponent<EasyPool>();
}

void EasyPool::Awake() {
    auto& statics = Statics();
    // A second component destroys itself and returns early, so it neither replaces the registered
    // one nor builds pools of its own.
    if (statics.instance && statics.instance.get() != this) {
        engine::CurrentWorld().Destroy(*this);
        return;
    }
    statics.instance = this;
    engine::CurrentWorld().DontDestroyOnLoad(gameObject());
    InitPool(templates);
}

void EasyPool::InitPool(const std::vector<engine::TemplateId>& samples) {
    CleanPool();
    for (auto& s : samples) AddPool(s);
}

void EasyPool::CleanPool() {
    // The queues hold weak references, so an idle copy may already be gone or marked destroyed;
    // only the live ones are destroyed here.
    for (auto& [id, pool] : poolDictionary_)
        for (auto& idle : pool.queue)
            if (auto* o = idle.get(); o && !o->destroyed()) engine::CurrentWorld().Destroy(*o);
    poolDictionary_.clear();
    initialised_ = true;
}

void EasyPool::AddPool(const engine::TemplateId& sample) {
    // An id that already has a pool keeps it together with its queued copies, which is why Get can
    // call this on every request.
    if (sample.empty() || poolDictionary_.find(sample.id) != poolDictionary_.end()) return;
    poolDictionary_.emplace(sample.id, Pool{sample.id, sample, true, {}});
}

EasyPool::Pool* EasyPool::GetPool(std::string_view poolId) {
    auto it = poolDictionary_.find(poolId);
    return it == poolDictionary_.end() ? nullptr : &it->second;
}

const std::deque<engine::WeakRef<engine::SceneObject>>* EasyPool::GetQueue(std::string_view poolId) {
    Pool* pool = GetPool(poolId);
    return pool ? &pool->queue : nullptr;
}

void EasyPool::AddObject(std::string_view poolId, int count, engine::Transform* parent) {
    Pool* pool = GetPool(poolId);
    if (!pool || pool->sample.empty()) return;
    auto& templates = engine::Templates::Current();
    for (int i = 0; i < count; ++i) {
        // Copies are built switched off and queued through ReturnToPool, the same way used ones
        // come back. A failed copy is skipped, so fewer than `count` may be added.
        engine::SceneObject* copy =
            templates.Instantiate(pool->sample.id, parent ? &parent->gameObject() : nullptr, false);
        if (copy) ReturnToPool(poolId, *copy);
    }
}

engine::SceneObject* EasyPool::GetFromPool(std::string_view poolId, engine::Transform* parent) {
    Pool* pool = GetPool(poolId);
    if (!pool) return nullptr;
    // Only the front is cleared. With a queue of gone, A, gone, the first entry is dropped, A is
    // handed out and the last waits until it reaches the front.
    auto dropGone = [pool] {
        while (!pool->queue.empty() && (!pool->queue.front() || pool->queue.front()->destroyed()))
            pool->queue.pop_front();
    };
    dropGone();
    if (pool->queue.empty()) {
        AddObject(poolId, 1, parent);
        dropGone();
    }
    // Still empty when the copy could not be made; Get turns this null into a warning.
    if (pool->queue.empty()) return nullptr;
    engine::SceneObject* go = pool->queue.front().get();
    // Taken out of the queue before it is switched on, so code that runs on activation no longer
    // finds it idle.
    pool->queue.pop_front();
    if (pool->autoActive) go->SetActive(true);
    go->SetParent(parent ? &parent->gameObject() : nullptr, false);
    return go;
}

void EasyPool::ReturnToPool(std::string_view poolId, engine::SceneObject& go) {
    Pool* pool = GetPool(poolId);
    if (!pool) return;
    // Queued twice, one copy would later be handed to two users at once.
    for (const auto& idle : pool->queue)
        if (idle == &go) {
            engine::LogWarning("Can not Return to EasyPool: " + go.name() + " is already in the pool");
            return;
        }
    if (pool->autoActive) go.SetActive(false);
    pool->queue.emplace_back(&go);
}

engine::SceneObject* EasyPool::Get(std::string_view poolId, engine::Transform* parent) {
    EasyPool* self = Current();
    if (!self) {
        engine::LogWarning("Can not Get from EasyPool (instance == null)");
        return nullptr;
    }
    engine::SceneObject* go = self->GetFromPool(poolId, parent);
    if (!go) {
        engine::LogWarning("Instantiate error for pool: " + std::string(poolId));
        return nullptr;
    }
    return Handed(go, poolId);
}

engine::SceneObject* EasyPool::Get(const engine::TemplateId& sample, engine::Transform* parent) {
    if (EasyPool* self = Current()) self->AddPool(sample);
    // The string from GetId is a temporary that lives until the end of this statement, long enough
    // for the view passed to Get.
    return Get(std::string_view(GetId(sample)), parent);
}

void EasyPool::Return(engine::SceneObject* go) {
    EasyPool* self = Current();
    if (!self) {
        engine::LogWarning("Can not Return to EasyPool (instance == null)");
        return;
    }
    if (!go) {
        engine::LogWarning("Can not Return to EasyPool: the object is null");
        return;
    }
    auto& map = Statics().map;
    // Only objects handed out by Get are known here; one taken directly with GetFromPool and never
    // noted is refused.
    auto it = map.find(Key(*go));
    if (it == map.end()) {
        engine::LogWarning("Can not Return to EasyPool: " + go->name() + " did not come from the pool");
        return;
    }
    self->ReturnToPool(it->second, *go);
}

void EasyPool::Declare(engine::ComponentType<EasyPool>& t) {
    t.Custom("templates", engine::FieldKind::List, [](EasyPool& p, engine::FieldValue& v) {
        p.templates.clear();
        for (auto& item : v.Items()) p.templates.push_back(item->Template());
    });
}

void AutoReturnPool::StartCountDown(float timeSet) {
    timeDelay = timeSet;
    // A running countdown is dropped first, so a second call restarts the wait instead of
    // returning the object twice.
    StopAllRoutines();
    counting_ = false;
    StartRoutine(CountDown());
}

engine::Routine AutoReturnPool::CountDown() {
    counting_ = true;
    co_await engine::Seconds(timeDelay);
    counting_ = false;
    // Called from a copy, because a listener may switch the object off and OnDisable then clears
    // the list being walked.
    auto listeners = doneCallback_;
    for (auto& l : listeners)
        if (l) l();
    EasyPool::Return(&gameObject());
}

void AutoReturnPool::AddCallback(std::function<void()> listener) {
    doneCallback_.clear();
    doneCallback_.push_back(std::move(listener));
}

void AutoReturnPool::OnDisable() {
    StopAllRoutines();
    counting_ = false;
    doneCallback_.clear();
}

void AutoReturnPool::Declare(engine::ComponentType<AutoReturnPool>& t) {
    t.Field("timeDelay", &AutoReturnPool::timeDelay);
}

}  // namespace corelib

namespace corelib {

size_t EasyPool::IdleCount() const {
    size_t n = 0;
    // Counts queue entries, so a copy destroyed elsewhere still counts until GetFromPool drops it.
    for (const auto& [id, pool] : poolDictionary_) n += pool.queue.size();
    return n;
}

}  // namespace corelib
