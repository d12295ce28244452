#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Float steps of 1/60 s add up to a hair under the exact sum; a tween whose
// time is reached to within this is complete on that frame.
constexpr double kTimeSlack = 1e-5;

// What a tween moves: the start is read when the tween begins.
struct Mover {
    virtual ~Mover() = default;
    virtual void Begin(bool relative) = 0;
    virtual void Apply(float e, bool snap) = 0;
};

float Snap(float v) {
    return std::round(v);
}
template <int N>
glm::vec<N, float> Snap(glm::vec<N, float> v) {
    return glm::round(v);
}

template <class T>
struct ValueMover final : Mover {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{}, end{};

    void Begin(bool relative) override {
        if (get) start = get();
        if (relative) end = start + end;
    }
    void Apply(float e, bool snap) override {
        T v = start + (end - start) * e;
        if (snap) v = Snap(v);
        set(v);
    }
};

template <>
struct ValueMover<int> final : Mover {
    std::function<int()> get;
    std::function<void(int)> set;
    int start = 0, end = 0;

    void Begin(bool relative) override {
        if (get) start = get();
        if (relative) end = start + end;
    }
    void Apply(float e, bool) override {
        set(static_cast<int>(std::lround(start + (static_cast<double>(end) - start) * e)));
    }
};

template <>
struct ValueMover<glm::quat> final : Mover {
    std::function<glm::quat()> get;
    std::function<void(glm::quat)> set;
    glm::quat start{1, 0, 0, 0}, end{1, 0, 0, 0};

    void Begin(bool relative) override {
        if (get) start = get();
        if (relative) end = start * end;
    }
    void Apply(float e, bool) override { set(glm::normalize(glm::slerp(start, end, e))); }
};

// Catmull-Rom through the points (ends repeated), walked at even speed by an
// arc-length table of a few samples per segment.
struct PathMover final : Mover {
    static constexpr int kSamples = 10;
    std::function<void(glm::vec3)> set;
    std::vector<glm::vec3> points;
    std::vector<float> lengths;  // arc length at every sample

    glm::vec3 At(size_t seg, float u) const {
        size_t n = points.size();
        const glm::vec3& p0 = points[seg == 0 ? 0 : seg - 1];
        const glm::vec3& p1 = points[seg];
        const glm::vec3& p2 = points[std::min(seg + 1, n - 1)];
        const glm::vec3& p3 = points[std::min(seg + 2, n - 1)];
        float u2 = u * u, u3 = u2 * u;
        return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
    }
    void Begin(bool) override {
        lengths.assign(1, 0.0f);
        if (points.size() < 2) return;
        glm::vec3 prev = points[0];
        for (size_t seg = 0; seg + 1 < points.size(); ++seg)
            for (int s = 1; s <= kSamples; ++s) {
                glm::vec3 p = At(seg, static_cast<float>(s) / kSamples);
                lengths.push_back(lengths.back() + glm::length(p - prev));
                prev = p;
            }
    }
    void Apply(float e, bool snap) override {
        if (points.empty()) return;
        glm::vec3 p = points.back();
        if (points.size() >= 2 && lengths.back() > 0 && e < 1) {
            float want = std::max(0.0f, e) * lengths.back();
            size_t i = std::upper_bound(lengths.begin(), lengths.end(), want) - lengths.begin();
            i = std::clamp<size_t>(i, 1, lengths.size() - 1);
            float span = lengths[i] - lengths[i - 1];
            float f = span > 0 ? (want - lengths[i - 1]) / span : 0.0f;
            float sample = static_cast<float>(i - 1) + f;  // in samples from the start
            size_t seg = std::min(static_cast<size_t>(sample / kSamples), points.size() - 2);
            p = At(seg, (sample - static_cast<float>(seg * kSamples)) / kSamples);
        } else if (points.size() >= 2 && e < 1 && lengths.back() <= 0) {
            p = points.front();
        }
        if (snap) p = glm::round(p);
        set(p);
    }
};

}  // namespace

class TweenRunner {
public:
    struct Data {
        uint32_t generation = 0;
        bool alive = false;
        bool playing = true;
        bool started = false;
        bool unscaled = false;
        bool snap = false;
        bool relative = false;
        bool hasTarget = false;
        Ease ease = kDefaultEase;
        LoopType loopType = LoopType::Restart;
        int loops = 1;
        int doneLoops = 0;
        float duration = 0;
        float delayLeft = 0;
        double elapsed = 0;
        long madeFrame = 0;
        std::unique_ptr<Mover> mover;
        // What most tweens never set lives apart, so stepping stays compact;
        // shared so a callback survives its tween being killed while it runs.
        struct Cold {
            WeakRef<Object> target;
            std::string id;
            std::function<void()> onStart, onUpdate, onComplete;
        };
        std::shared_ptr<Cold> cold;
        Cold& C() {
            if (!cold) cold = std::make_shared<Cold>();
            return *cold;
        }
    };

    TweenRunner() {
        Context::Current().world().AddSystem(Phase::Tweens, [this] { Step(); });
    }

    static TweenRunner& Get() { return Context::Current().Get<TweenRunner>(); }

    Tween Add(std::unique_ptr<Mover> mover, float duration) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        Data& d = slots_[index];
        uint32_t gen = d.generation + 1;
        d = Data{};
        d.generation = gen;
        d.alive = true;
        d.duration = std::max(0.0f, duration);
        d.madeFrame = Context::Current().time().frameCount;
        d.mover = std::move(mover);
        ++live_;
        return Tween(index, gen);
    }

    Data* Find(const Tween& t) {
        if (t.index_ >= slots_.size()) return nullptr;
        Data& d = slots_[t.index_];
        return d.alive && d.generation == t.generation_ ? &d : nullptr;
    }

    void Step() {
        const Time& time = Context::Current().time();
        size_t n = slots_.size();
        for (size_t i = 0; i < n; ++i) {
            Data& d = slots_[i];
            if (!d.alive || !d.playing || d.madeFrame == time.frameCount) continue;
            if (d.hasTarget && !d.cold->target) {
                Free(d, static_cast<uint32_t>(i));
                continue;
            }
            Advance(d, static_cast<uint32_t>(i), d.unscaled ? time.unscaledDeltaTime : time.deltaTime);
        }
    }

    // Jumps to the end, runs the completion callback and frees the slot.
    void Finish(Data& d, uint32_t index) {
        uint32_t gen = d.generation;
        if (!d.started && !Begin(d, index, gen)) return;
        if (d.loops >= 0) d.doneLoops = d.loops;
        bool backwards = d.loopType == LoopType::Yoyo && d.loops > 0 && (d.loops - 1) % 2 == 1;
        if (d.mover &&
            !Call([&] { d.mover->Apply(EaseValue(d.ease, backwards ? 0.0f : 1.0f), d.snap); }, d, index, gen))
            return;
        auto keep = d.cold;
        Free(d, index);
        if (keep && keep->onComplete) Call(keep->onComplete);
    }

    void Free(Data& d, uint32_t index) {
        if (!d.alive) return;
        d.alive = false;
        d.mover.reset();
        d.cold.reset();
        d.hasTarget = false;
        free_.push_back(index);
        --live_;
    }

    template <class Pred>
    int KillWhere(Pred pred, bool complete) {
        int count = 0;
        for (size_t i = 0; i < slots_.size(); ++i) {
            Data& d = slots_[i];
            if (!d.alive || !pred(d)) continue;
            ++count;
            if (complete)
                Finish(d, static_cast<uint32_t>(i));
            else
                Free(d, static_cast<uint32_t>(i));
        }
        return count;
    }

    int live() const { return live_; }

private:
    // Runs a callback; an exception is logged and kills the tween. False when
    // the tween is gone afterwards (killed by its own callback, or failed).
    template <class F>
    bool Call(F&& f, Data& d, uint32_t index, uint32_t gen) {
        if (!Call(f)) {
            if (d.alive && d.generation == gen) Free(d, index);
            return false;
        }
        return d.alive && d.generation == gen;
    }
    template <class F>
    static bool Call(F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            LogError(std::string("Tween callback failed: ") + e.what());
        } catch (...) {
            LogError("Tween callback failed");
        }
        return false;
    }

    bool Begin(Data& d, uint32_t index, uint32_t gen) {
        d.started = true;
        d.delayLeft = 0;
        if (d.mover && !Call([&] { d.mover->Begin(d.relative); }, d, index, gen)) return false;
        if (auto keep = d.cold; keep && keep->onStart && !Call(keep->onStart, d, index, gen)) return false;
        return true;
    }

    void Advance(Data& d, uint32_t index, float dt) {
        uint32_t gen = d.generation;
        double step = dt;
        if (d.delayLeft > 0) {
            d.delayLeft -= dt;
            if (d.delayLeft > kTimeSlack) return;
            step = -static_cast<double>(d.delayLeft);
            d.delayLeft = 0;
        }
        if (!d.started && !Begin(d, index, gen)) return;
        d.elapsed += step;
        bool finished = false;
        if (d.duration <= 0) {
            finished = d.loops >= 0;
            d.elapsed = 0;
        } else {
            while (d.elapsed >= d.duration - kTimeSlack) {
                if (d.loops >= 0 && d.doneLoops + 1 >= d.loops) {
                    finished = true;
                    break;
                }
                ++d.doneLoops;
                d.elapsed = std::max(0.0, d.elapsed - d.duration);
            }
        }
        if (finished) {
            auto keep = d.cold;
            bool backwards = d.loopType == LoopType::Yoyo && d.loops > 0 && (d.loops - 1) % 2 == 1;
            d.doneLoops = std::max(d.loops, 0);
            d.elapsed = d.duration;
            if (d.mover && !Call([&] { d.mover->Apply(EaseValue(d.ease, backwards ? 0.0f : 1.0f), d.snap); },
                                 d, index, gen))
                return;
            if (keep && keep->onUpdate && !Call(keep->onUpdate, d, index, gen)) return;
            Free(d, index);
            if (keep && keep->onComplete) Call(keep->onComplete);
            return;
        }
        float p = d.duration > 0 ? static_cast<float>(d.elapsed / d.duration) : 1.0f;
        if (d.loopType == LoopType::Yoyo && d.doneLoops % 2 == 1) p = 1 - p;
        if (d.mover && !Call([&] { d.mover->Apply(EaseValue(d.ease, p), d.snap); }, d, index, gen)) return;
        if (auto keep = d.cold; keep && keep->onUpdate) Call(keep->onUpdate, d, index, gen);
    }

    // A deque keeps every slot in place while callbacks add tweens mid-step.
    std::deque<Data> slots_;
    std::vector<uint32_t> free_;
    int live_ = 0;
};

namespace {

template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float d) {
    auto m = std::make_unique<ValueMover<T>>();
    m->get = std::move(get);
    m->set = std::move(set);
    m->end = end;
    return TweenRunner::Get().Add(std::move(m), d);
}

}  // namespace

Tween Tween::Make(std::function<float()> g, std::function<void(float)> s, float e, float d) {
    return MakeValue<float>(std::move(g), std::move(s), e, d);
}
Tween Tween::Make(std::function<int()> g, std::function<void(int)> s, int e, float d) {
    return MakeValue<int>(std::move(g), std::move(s), e, d);
}
Tween Tween::Make(std::function<glm::vec2()> g, std::function<void(glm::vec2)> s, glm::vec2 e, float d) {
    return MakeValue<glm::vec2>(std::move(g), std::move(s), e, d);
}
Tween Tween::Make(std::function<glm::vec3()> g, std::function<void(glm::vec3)> s, glm::vec3 e, float d) {
    return MakeValue<glm::vec3>(std::move(g), std::move(s), e, d);
}
Tween Tween::Make(std::function<glm::vec4()> g, std::function<void(glm::vec4)> s, glm::vec4 e, float d) {
    return MakeValue<glm::vec4>(std::move(g), std::move(s), e, d);
}
Tween Tween::Make(std::function<glm::quat()> g, std::function<void(glm::quat)> s, glm::quat e, float d) {
    return MakeValue<glm::quat>(std::move(g), std::move(s), e, d);
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    return MakeValue<float>([from] { return from; }, std::move(onValue), to, duration);
}
Tween Tween::Value(int from, int to, float duration, std::function<void(int)> onValue) {
    return MakeValue<int>([from] { return from; }, std::move(onValue), to, duration);
}
Tween Tween::Delay(float seconds, std::function<void()> done) {
    return TweenRunner::Get().Add(nullptr, seconds).OnComplete(std::move(done));
}

Tween Tween::Move(Transform& t, const glm::vec3& world, float duration) {
    Transform* tr = &t;
    return MakeValue<glm::vec3>([tr] { return tr->position(); }, [tr](glm::vec3 v) { tr->SetPosition(v); },
                                world, duration)
        .SetTarget(&t.gameObject());
}
Tween Tween::LocalMove(Transform& t, const glm::vec3& local, float duration) {
    Transform* tr = &t;
    return MakeValue<glm::vec3>([tr] { return tr->localPosition; },
                                [tr](glm::vec3 v) { tr->localPosition = v; }, local, duration)
        .SetTarget(&t.gameObject());
}
Tween Tween::Scale(Transform& t, const glm::vec3& scale, float duration) {
    Transform* tr = &t;
    return MakeValue<glm::vec3>([tr] { return tr->localScale; }, [tr](glm::vec3 v) { tr->localScale = v; },
                                scale, duration)
        .SetTarget(&t.gameObject());
}
Tween Tween::Scale(Transform& t, float uniform, float duration) {
    return Scale(t, glm::vec3(uniform), duration);
}
Tween Tween::Rotate(Transform& t, const glm::quat& world, float duration) {
    Transform* tr = &t;
    return MakeValue<glm::quat>([tr] { return tr->rotation(); }, [tr](glm::quat q) { tr->SetRotation(q); },
                                world, duration)
        .SetTarget(&t.gameObject());
}
Tween Tween::LocalRotate(Transform& t, const glm::quat& local, float duration) {
    Transform* tr = &t;
    return MakeValue<glm::quat>([tr] { return tr->localRotation; },
                                [tr](glm::quat q) { tr->localRotation = q; }, local, duration)
        .SetTarget(&t.gameObject());
}
Tween Tween::Path(std::function<void(glm::vec3)> set, std::vector<glm::vec3> points, float duration) {
    auto m = std::make_unique<PathMover>();
    m->set = std::move(set);
    m->points = std::move(points);
    return TweenRunner::Get().Add(std::move(m), duration);
}
Tween Tween::LocalPath(Transform& t, std::vector<glm::vec3> points, float duration) {
    Transform* tr = &t;
    return Path([tr](glm::vec3 p) { tr->localPosition = p; }, std::move(points), duration)
        .SetTarget(&t.gameObject());
}

#define WITH_DATA(body)                             \
    if (auto* d = TweenRunner::Get().Find(*this)) { \
        body;                                       \
    }                                               \
    return *this

Tween& Tween::SetEase(Ease ease) {
    WITH_DATA(d->ease = ease);
}
Tween& Tween::SetDelay(float seconds) {
    WITH_DATA(if (!d->started) d->delayLeft = std::max(0.0f, seconds));
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    WITH_DATA(d->loops = loops < 0 ? -1 : std::max(loops, 1); d->loopType = type);
}
Tween& Tween::SetTarget(const Object* target) {
    WITH_DATA(d->C().target = const_cast<Object*>(target); d->hasTarget = target != nullptr);
}
Tween& Tween::SetId(std::string id) {
    WITH_DATA(d->C().id = std::move(id));
}
Tween& Tween::SetUnscaled(bool unscaled) {
    WITH_DATA(d->unscaled = unscaled);
}
Tween& Tween::SetSnapping(bool snap) {
    WITH_DATA(d->snap = snap);
}
Tween& Tween::SetRelative(bool relative) {
    WITH_DATA(if (!d->started) d->relative = relative);
}
Tween& Tween::OnStart(std::function<void()> f) {
    WITH_DATA(d->C().onStart = std::move(f));
}
Tween& Tween::OnUpdate(std::function<void()> f) {
    WITH_DATA(d->C().onUpdate = std::move(f));
}
Tween& Tween::OnComplete(std::function<void()> f) {
    WITH_DATA(d->C().onComplete = std::move(f));
}
#undef WITH_DATA

void Tween::Kill(bool complete) {
    auto& runner = TweenRunner::Get();
    if (auto* d = runner.Find(*this)) {
        if (complete)
            runner.Finish(*d, index_);
        else
            runner.Free(*d, index_);
    }
}
void Tween::Pause() {
    if (auto* d = TweenRunner::Get().Find(*this)) d->playing = false;
}
void Tween::Play() {
    if (auto* d = TweenRunner::Get().Find(*this)) d->playing = true;
}
bool Tween::IsActive() const {
    return Context::HasCurrent() && TweenRunner::Get().Find(*this) != nullptr;
}
bool Tween::IsPlaying() const {
    auto* d = Context::HasCurrent() ? TweenRunner::Get().Find(*this) : nullptr;
    return d && d->playing;
}
float Tween::Elapsed() const {
    auto* d = TweenRunner::Get().Find(*this);
    return d ? static_cast<float>(d->elapsed) : 0.0f;
}

int Tween::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    return TweenRunner::Get().KillWhere(
        [target](const TweenRunner::Data& d) { return d.cold && d.cold->target.get() == target; }, complete);
}
int Tween::Kill(const Transform& transform, bool complete) {
    return Kill(&transform.gameObject(), complete);
}
int Tween::KillId(std::string_view id, bool complete) {
    return TweenRunner::Get().KillWhere(
        [id](const TweenRunner::Data& d) { return d.cold && d.cold->id == id; }, complete);
}
int Tween::KillAll(bool complete) {
    return TweenRunner::Get().KillWhere([](const TweenRunner::Data&) { return true; }, complete);
}
bool Tween::IsTweening(const Object* target) {
    if (!target) return false;
    bool found = false;
    TweenRunner::Get().KillWhere(
        [&](const TweenRunner::Data& d) {
            found = found || (d.cold && d.cold->target.get() == target);
            return false;
        },
        false);
    return found;
}
int Tween::ActiveCount() {
    return TweenRunner::Get().live();
}

}  // namespace engine
