/*
 * Runs the game's tweens: each call that makes one adds a record to a per-context runner, which
 * steps the records in the frame's tween phase and calls their setters with eased values. A handle
 * is a slot index plus a generation; the slot points to a compact hot record and owns the getter,
 * mover and optional callbacks. A step counts down the delay, reads the start value once, advances
 * time, applies the value and then runs callbacks. Callbacks may make or kill tweens, so a kill
 * only marks the record, and a depth counter puts off releasing and moving records until no
 * callback is running.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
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

// What a tween of anything but a float moves: the start is read when the
// tween begins. Float tweens, by far the most common, are moved in place.
struct Mover {
    virtual ~Mover() = default;
    virtual void Begin(bool relative) = 0;
    virtual void Apply(float e, bool snap) = 0;
};

// Rounds each component on its own; only the vector movers use it, since ints are already whole
// and the quaternion mover ignores snapping.
template <int N>
glm::vec<N, float> Snap(glm::vec<N, float> v) {
    return glm::round(v);
}

// General form for the glm vector types. The int and quaternion specialisations below replace it
// where plain component arithmetic would not do.
template <class T>
struct ValueMover final : Mover {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{}, end{};

    // Must run once per tween: a relative end is overwritten with the absolute one, so start 3 and
    // offset 2 become end 5, and a second call would add the start again. Without a getter the
    // start stays at its default.
    void Begin(bool relative) override {
        if (get) start = get();
        if (relative) end = start + end;
    }
    // e is eased progress and may lie outside 0..1, so an overshooting curve carries the value
    // past start or end.
    void Apply(float e, bool snap) override {
        T v = start + (end - start) * e;
        if (snap) v = Snap(v);
        set(v);
    }
};

// Interpolates in double, so end - start cannot overflow an int and large values keep their
// precision. Halves round away from zero: 0 to 5 at e = 0.5 gives 2.5, which is set as 3.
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
        // The offset multiplies on the right, so it turns about the axes of the start rotation
        // rather than those of the space around it.
        if (relative) end = start * end;
    }
    // slerp takes the shorter way round; normalising stops rounding error from reaching the setter
    // as a scaled quaternion.
    void Apply(float e, bool) override { set(glm::normalize(glm::slerp(start, end, e))); }
};

// Catmull-Rom through the points (ends repeated), walked at even speed by an
// arc-length table of a few samples per segment.
struct PathMover final : Mover {
    static constexpr int kSamples = 10;
    std::function<void(glm::vec3)> set;
    std::vector<glm::vec3> points;
    std::vector<float> lengths;  // arc length at every sample

    // Point on the curve between points[seg] (u = 0) and points[seg + 1] (u = 1). The neighbours
    // p0 and p3 only shape the tangents, and at either end of the path the end point stands in for
    // the missing one. Needs at least one point.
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
    // Fills lengths with running distances: one zero, then kSamples entries per segment, so 3
    // points give 21 entries. Paths use absolute points, which is why the relative flag is
    // ignored.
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
        // Progress of 1 or more lands exactly on the last point and negative progress is held at
        // the first, so an overshooting ease does not leave the path.
        if (points.size() >= 2 && lengths.back() > 0 && e < 1) {
            float want = std::max(0.0f, e) * lengths.back();
            // Finds the first sample farther along than want, then interpolates from the one
            // before. With lengths 0, 1, 3 and want 2, i is 2, f is 0.5 and sample is 1.5, which
            // is u = 0.15 in the first segment. The clamp keeps both i - 1 and i inside the table
            // when want equals the total.
            size_t i = std::upper_bound(lengths.begin(), lengths.end(), want) - lengths.begin();
            i = std::clamp<size_t>(i, 1, lengths.size() - 1);
            float span = lengths[i] - lengths[i - 1];
            float f = span > 0 ? (want - lengths[i - 1]) / span : 0.0f;
            float sample = static_cast<float>(i - 1) + f;  // in samples from the start
            // At the very end of the table sample / kSamples would name a segment past the last;
            // capping it gives the last segment with u = 1 instead.
            size_t seg = std::min(static_cast<size_t>(sample / kSamples), points.size() - 2);
            p = At(seg, (sample - static_cast<float>(seg * kSamples)) / kSamples);
        } else if (points.size() >= 2 && e < 1 && lengths.back() <= 0) {
            // All samples coincide, so there is no length to divide by: hold the first point until
            // progress reaches 1.
            p = points.front();
        }
        if (snap) p = glm::round(p);
        set(p);
    }
};

// An array that grows by whole chunks, so an element never moves while the
// game's callbacks run: a setter may start tweens, and the setter itself
// lives in this array. Elements move only in TweenRunner::Compact.
template <class T>
class StableArray {
public:
    // The high bits pick the chunk and the low eight the element: index 300 is element 44 of chunk
    // 1.
    T& operator[](size_t i) { return chunks_[i >> kShift][i & kMask]; }
    size_t size() const { return size_; }
    // Walks elements [0, n) chunk by chunk.
    template <class F>
    void ForEach(size_t n, F&& f) {
        // f may append elements and so reallocate chunks_, hence the chunk pointer is fetched
        // again for each chunk; the chunk it points to stays put. For n = 300 the inner loop runs
        // 256 and then 44 times.
        for (size_t c = 0; c << kShift < n; ++c) {
            T* chunk = chunks_[c].get();
            const size_t end = std::min(kChunk, n - (c << kShift));
            for (size_t j = 0; j < end; ++j) f(chunk[j]);
        }
    }
    // A fresh element at the end.
    T& push_back() {
        // Chunks are kept after shrink, so a new one is needed only when every existing one is
        // full. Reused elements are fresh because shrink reset them to T{}.
        if (size_ == chunks_.size() << kShift) chunks_.push_back(std::make_unique<T[]>(kChunk));
        return (*this)[size_++];
    }
    // Drops the tail down to n elements, releasing what they held.
    void shrink(size_t n) {
        while (size_ > n) (*this)[--size_] = T{};
    }

private:
    static constexpr size_t kShift = 8, kChunk = size_t{1} << kShift, kMask = kChunk - 1;
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

// Marks a slot that has no record, which is how Compact leaves it until Add reuses it.
constexpr uint32_t kNoHot = UINT32_MAX;

enum class Kind : uint8_t { Timer, Float, Mover };

// These fill all eight bits of Hot::flags; a further flag needs a wider field there and in Has and
// Set.
enum Flag : uint8_t {
    kAlive = 1,
    kPlaying = 2,
    kStarted = 4,
    kUnscaled = 8,
    kSnap = 16,
    kRelative = 32,
    kTarget = 64,  // the slot's cold part holds a target to watch
    kUpdate = 128  // the slot's cold part holds an update callback
};

}  // namespace

// Hot records are packed and change position in Compact, while slots keep their index for good.
// The two refer to each other through Hot::slot and Slot::hot, and both links must be updated
// together.
class TweenRunner {
public:
    // What most tweens never set; shared so a callback survives its tween
    // being killed while it runs.
    struct Cold {
        WeakRef<Object> target;
        std::string id;
        std::function<void()> onStart, onUpdate, onComplete;
    };

    // What every step of a running tween reads, one record per tween in one
    // array, in the order the tweens were made.
    struct Hot {
        // Used by Kind::Float only; other kinds leave it empty and work through the slot's mover,
        // or set nothing at all.
        Tween::FloatSink setFloat;
        double elapsed = 0;
        long madeFrame = 0;
        float duration = 0;
        // Seconds still to wait. Advance lets it drop below zero for a moment to learn how much of
        // the frame is left for playing.
        float delayLeft = 0;
        float from = 0, to = 0;  // float tweens
        // Either -1 for endless or at least 1; SetLoops keeps it so, and the end tests rely on the
        // sign.
        int32_t loops = 1;
        int32_t doneLoops = 0;
        uint32_t slot = 0;
        Ease ease = kDefaultEase;
        Kind kind = Kind::Timer;
        LoopType loopType = LoopType::Restart;
        uint8_t flags = 0;

        bool Has(uint8_t f) const { return (flags & f) != 0; }
        void Set(uint8_t f, bool on) { flags = on ? (flags | f) : (flags & ~f); }
    };

    // What a handle names: the generation tells a reused slot from the tween
    // that had it before. Read when a tween begins, ends or is looked up.
    struct Slot {
        // Add raises this before handing out a handle, so a default Tween, with generation 0, does
        // not match a slot in its first use.
        uint32_t generation = 0;
        uint32_t hot = kNoHot;
        std::function<float()> getFloat;
        std::unique_ptr<Mover> mover;
        std::shared_ptr<Cold> cold;
    };

    // The references are for finishing the set-up straight after Add. Do not store hot: Compact
    // may later move another tween into that place.
    struct Made {
        Tween handle;
        Hot& hot;
        Slot& slot;
    };

    TweenRunner() {
        // The system captures this, so the runner must stay at the same address for as long as the
        // world can run it.
        Context::Current().world().AddSystem(Phase::Tweens, [this] { Step(); });
    }

    static TweenRunner& Get() { return Context::Current().Get<TweenRunner>(); }

    // A float tween; without a getter it starts from `from`.
    static Tween MakeFloat(std::function<float()> get, Tween::FloatSink set, float from, float end, float d) {
        auto made = Get().Add(Kind::Float, d);
        made.slot.getFloat = std::move(get);
        made.hot.setFloat = std::move(set);
        made.hot.from = from;
        made.hot.to = end;
        return made.handle;
    }

    // Reuses a free slot before growing the array, and always appends the hot record, which keeps
    // stepping in creation order. A negative duration becomes 0. The caller still has to attach
    // the setter or mover before the tween is stepped.
    Made Add(Kind kind, float duration) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back();
        }
        Slot& s = slots_[index];
        ++s.generation;
        s.hot = static_cast<uint32_t>(hot_.size());
        Hot& h = hot_.push_back();
        h.slot = index;
        h.kind = kind;
        h.flags = kAlive | kPlaying;
        h.duration = std::max(0.0f, duration);
        h.madeFrame = Context::Current().time().frameCount;
        ++live_;
        return Made{Tween(index, s.generation), h, s};
    }

    // Null for a handle whose tween is gone. The alive test is needed besides the generation,
    // because a killed tween keeps its slot and generation until Compact. The pointer is good only
    // until the next Compact.
    Hot* Find(const Tween& t) {
        if (t.index_ >= slots_.size()) return nullptr;
        Slot& s = slots_[t.index_];
        if (s.generation != t.generation_ || s.hot == kNoHot) return nullptr;
        Hot& h = hot_[s.hot];
        return h.Has(kAlive) ? &h : nullptr;
    }

    Slot& SlotOf(const Hot& h) { return slots_[h.slot]; }
    // Creates the cold part on first use, so a tween without target, id or callbacks never
    // allocates one.
    Cold& C(const Hot& h) {
        Slot& s = slots_[h.slot];
        if (!s.cold) s.cold = std::make_shared<Cold>();
        return *s.cold;
    }

    void Step() {
        const Time& time = Context::Current().time();
        const long frame = time.frameCount;
        const float scaled = time.deltaTime, unscaled = time.unscaledDeltaTime;
        // Everything killed during the step is released by Compact below, so
        // a setter that kills its own tween is never destroyed while it runs.
        ++depth_;
        // Tweens made by callbacks during the step land past n: they wait for the next frame.
        const size_t n = hot_.size();
        hot_.ForEach(n, [&](Hot& h) {
            const float dt = h.Has(kUnscaled) ? unscaled : scaled;
            // Most steps: a running float tween with no target and no update
            // callback that neither ends nor loops in this step.
            if ((h.flags & (kAlive | kPlaying | kStarted | kTarget | kUpdate)) ==
                    (kAlive | kPlaying | kStarted) &&
                h.kind == Kind::Float && h.madeFrame != frame) {
                // The new time goes into a local and is stored only if the loop does not end here.
                // Otherwise StepSlow adds the same dt to the untouched value; storing it earlier
                // would count the frame twice. A zero duration fails the test below, so the
                // division never sees it.
                const double elapsed = h.elapsed + dt;
                if (elapsed < h.duration - kTimeSlack) {
                    h.elapsed = elapsed;
                    float p = static_cast<float>(elapsed / h.duration);
                    if (h.loopType == LoopType::Yoyo && h.doneLoops % 2 == 1) p = 1 - p;
                    float v = h.from + (h.to - h.from) * EaseValue(h.ease, p);
                    if (h.Has(kSnap)) v = std::round(v);
                    // Needs no depth change of its own, since Step already raised depth_. Free
                    // therefore only marks the record, and the setter that threw is released later
                    // by Compact.
                    try {
                        h.setFloat(v);
                    } catch (...) {
                        LogFailure();
                        Free(h);
                    }
                    return;
                }
            }
            StepSlow(h, dt, frame);
        });
        --depth_;
        // The depth test covers a step run from inside a callback: an outer caller may still hold
        // references to records, so closing the gaps is left to a later step.
        if (dead_ > 0 && depth_ == 0) Compact();
    }

    // Jumps to the end, runs the completion callback and frees the tween.
    void Finish(Hot& h) {
        // A tween killed with completion before its first step still has to read its start,
        // resolve a relative end and run onStart. When Begin or Apply returns false the tween is
        // already gone and its completion callback is skipped.
        if (!h.Has(kStarted) && !Begin(h)) return;
        if (h.loops >= 0) h.doneLoops = h.loops;
        if (!Apply(h, EaseValue(h.ease, Backwards(h) ? 0.0f : 1.0f))) return;
        // Free may drop the slot's reference to the cold part at once, so this copy keeps
        // onComplete alive for the call after it.
        auto keep = slots_[h.slot].cold;
        Free(h);
        if (keep && keep->onComplete) Call(keep->onComplete);
    }

    // The tween stops at once; its record goes at the end of the next step.
    // What it holds is released now, unless one of the game's callbacks is
    // running (it may be this tween's own setter).
    void Free(Hot& h) {
        // Makes a second kill harmless and keeps live_ and dead_ from counting one record twice.
        if (!h.Has(kAlive)) return;
        h.flags = 0;
        --live_;
        ++dead_;
        if (depth_ == 0) Release(h);
    }

    template <class Pred>
    int KillWhere(Pred pred, bool complete) {
        int count = 0;
        // Tweens that completion callbacks start meanwhile are not part of this kill.
        const size_t n = hot_.size();
        for (size_t i = 0; i < n; ++i) {
            Hot& h = hot_[i];
            // Dead records stay in the array until the next step, so they have to be skipped here.
            // Indices stay valid throughout the loop because only Compact moves records, and it
            // runs only from Step.
            if (!h.Has(kAlive) || !pred(slots_[h.slot])) continue;
            ++count;
            if (complete)
                Finish(h);
            else
                Free(h);
        }
        return count;
    }

    template <class Pred>
    bool Any(Pred pred) {
        for (size_t i = 0; i < hot_.size(); ++i)
            if (hot_[i].Has(kAlive) && pred(slots_[hot_[i].slot])) return true;
        return false;
    }

    int live() const { return live_; }

private:
    // Whether the last loop runs backwards, so that the tween ends on its start value. With Yoyo,
    // 2 loops go there and back (true) and 3 end at the far side (false). Endless tweens have no
    // last loop and give false.
    static bool Backwards(const Hot& h) {
        return h.loopType == LoopType::Yoyo && h.loops > 0 && (h.loops - 1) % 2 == 1;
    }

    // Can be run twice on one record: Free does it when no callback is running, and Compact
    // repeats it for every dead record.
    void Release(Hot& h) {
        h.setFloat.Reset();
        Slot& s = slots_[h.slot];
        s.getFloat = nullptr;
        s.mover.reset();
        s.cold.reset();
    }

    // Closes the gaps killed tweens left, keeping the order of the rest.
    void Compact() {
        // r reads every record and w is where the next survivor goes. With A alive, B dead and C
        // alive, C moves to position 1 and its slot's hot index becomes 1.
        size_t w = 0;
        for (size_t r = 0; r < hot_.size(); ++r) {
            Hot& h = hot_[r];
            if (!h.Has(kAlive)) {
                Release(h);
                slots_[h.slot].hot = kNoHot;
                // Slots return to the free list only here, when their old record is going away.
                // Freed earlier, a slot could be reused while a dead record still named it, and
                // releasing that record would wipe the new tween.
                free_.push_back(h.slot);
                continue;
            }
            if (w != r) hot_[w] = std::move(h);
            slots_[hot_[w].slot].hot = static_cast<uint32_t>(w);
            ++w;
        }
        hot_.shrink(w);
        dead_ = 0;
    }

    // Runs one of the game's callbacks; an exception is logged and kills the
    // tween. False when the tween is gone afterwards (killed by its own
    // callback, or failed).
    template <class F>
    bool Call(F&& f, Hot& h) {
        if (!Call(f)) {
            Free(h);
            return false;
        }
        return h.Has(kAlive);
    }
    template <class F>
    bool Call(F&& f) {
        // While this is above zero, Free keeps what a tween holds, so f can kill its own tween
        // without destroying itself in mid-call. Both outcomes reach the decrement below, since
        // the catch takes everything.
        ++depth_;
        bool ok = false;
        try {
            f();
            ok = true;
        } catch (...) {
            LogFailure();
        }
        --depth_;
        return ok;
    }
    // Inside a catch block: logs what was thrown.
    static void LogFailure() {
        try {
            // Rethrows the exception being handled to find its type; with none in flight this
            // would end the program.
            throw;
        } catch (const std::exception& e) {
            LogError(std::string("Tween callback failed: ") + e.what());
        } catch (...) {
            LogError("Tween callback failed");
        }
    }

    // Every step the loop above does not finish itself.
    [[gnu::noinline]] void StepSlow(Hot& h, float dt, long frame) {
        // Paused tweens stop here, so their delay stands still too. The frame test holds back
        // tweens made earlier in the same frame, before the tween phase.
        if ((h.flags & (kAlive | kPlaying)) != (kAlive | kPlaying) || h.madeFrame == frame) return;
        // kTarget is set only by SetTarget, which creates the cold part first, so cold is not null
        // here. The test comes before any getter or setter runs, as these may point into the
        // target.
        if (h.Has(kTarget) && !slots_[h.slot].cold->target) {
            Free(h);
            return;
        }
        Advance(h, dt);
    }

    // False means the tween was killed or its setter threw, and the caller must stop working on
    // it. A timer has nothing to set and gives true.
    bool Apply(Hot& h, float e) {
        switch (h.kind) {
            case Kind::Float: {
                float v = h.from + (h.to - h.from) * e;
                if (h.Has(kSnap)) v = std::round(v);
                return Call([&h, v] { h.setFloat(v); }, h);
            }
            case Kind::Mover: {
                Mover* m = slots_[h.slot].mover.get();
                bool snap = h.Has(kSnap);
                return Call([m, e, snap] { m->Apply(e, snap); }, h);
            }
            case Kind::Timer:
                break;
        }
        return true;
    }

    bool Begin(Hot& h) {
        // Set before any callback runs: a getter or onStart that completes its own tween then
        // reaches Finish without beginning it a second time.
        h.Set(kStarted, true);
        // Finish can begin a tween that is still waiting, so the rest of the delay is dropped.
        h.delayLeft = 0;
        Slot& s = slots_[h.slot];
        bool relative = h.Has(kRelative);
        if (h.kind == Kind::Float && !Call(
                                         [&] {
                                             if (s.getFloat) h.from = s.getFloat();
                                             if (relative) h.to = h.from + h.to;
                                         },
                                         h))
            return false;
        if (h.kind == Kind::Mover) {
            Mover* m = s.mover.get();
            if (!Call([m, relative] { m->Begin(relative); }, h)) return false;
        }
        if (auto keep = s.cold; keep && keep->onStart && !Call(keep->onStart, h)) return false;
        return true;
    }

    // Returns early whenever a callback has ended the tween. The order is delay, begin, time,
    // value, onUpdate, and on the last step freeing and onComplete.
    void Advance(Hot& h, float dt) {
        double step = dt;
        if (h.delayLeft > 0) {
            h.delayLeft -= dt;
            if (h.delayLeft > kTimeSlack) return;
            // The part of the frame after the delay ran out counts as play time: with 0.01 s left
            // and a dt of 0.016, the tween plays 0.006 s now.
            step = -static_cast<double>(h.delayLeft);
            h.delayLeft = 0;
        }
        if (!h.Has(kStarted) && !Begin(h)) return;
        h.elapsed += step;
        bool finished = false;
        // With no duration a finite tween ends on its first step whatever its loop count, while an
        // endless one applies its end value on every step.
        if (h.duration <= 0) {
            finished = h.loops >= 0;
            h.elapsed = 0;
        } else {
            // One long frame can cover several loops: duration 0.1, elapsed 0.25 and 5 loops leave
            // doneLoops at 2 and elapsed at 0.05. The last loop is not subtracted but ends the
            // tween.
            while (h.elapsed >= h.duration - kTimeSlack) {
                if (h.loops >= 0 && h.doneLoops + 1 >= h.loops) {
                    finished = true;
                    break;
                }
                ++h.doneLoops;
                // The slack lets a loop end slightly early, which would leave a tiny negative time
                // without the max.
                h.elapsed = std::max(0.0, h.elapsed - h.duration);
            }
        }
        if (finished) {
            auto keep = slots_[h.slot].cold;
            bool backwards = Backwards(h);
            h.doneLoops = std::max(h.loops, 0);
            h.elapsed = h.duration;
            if (!Apply(h, EaseValue(h.ease, backwards ? 0.0f : 1.0f))) return;
            if (keep && keep->onUpdate && !Call(keep->onUpdate, h)) return;
            // Freed before onComplete, so inside that callback the handle is already inactive and
            // the tween is no longer counted.
            Free(h);
            if (keep && keep->onComplete) Call(keep->onComplete);
            return;
        }
        float p = h.duration > 0 ? static_cast<float>(h.elapsed / h.duration) : 1.0f;
        // Odd loops mirror the time, not the value, so the easing curve itself is played in
        // reverse: 0.25 into the loop is eased as 0.75.
        if (h.loopType == LoopType::Yoyo && h.doneLoops % 2 == 1) p = 1 - p;
        if (!Apply(h, EaseValue(h.ease, p))) return;
        if (h.Has(kUpdate)) {
            auto keep = slots_[h.slot].cold;
            Call(keep->onUpdate, h);
        }
    }

    StableArray<Hot> hot_;
    // Grows but is never shrunk or reordered, because handles hold indices into it.
    StableArray<Slot> slots_;
    std::vector<uint32_t> free_;
    // Records with kAlive set; live_ + dead_ equals hot_.size().
    int live_ = 0;
    int dead_ = 0;   // killed records not yet compacted away
    int depth_ = 0;  // the game's callbacks running right now
};

namespace {

// Only the end is known here; the mover reads its start through get when the tween begins. T has
// to be named by the caller, as the lambdas passed in do not reveal it.
template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float d) {
    auto m = std::make_unique<ValueMover<T>>();
    m->get = std::move(get);
    m->set = std::move(set);
    m->end = end;
    auto made = TweenRunner::Get().Add(Kind::Mover, d);
    made.slot.mover = std::move(m);
    return made.handle;
}

}  // namespace

Tween Tween::Make(std::function<float()> g, FloatSink s, float e, float d) {
    // The 0 is just a placeholder that the getter's value replaces when the tween begins.
    return TweenRunner::MakeFloat(std::move(g), std::move(s), 0, e, d);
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
    return TweenRunner::MakeFloat(nullptr, FloatSink::Of(std::move(onValue)), from, to, duration);
}
Tween Tween::Value(int from, int to, float duration, std::function<void(int)> onValue) {
    // An int mover takes its start from a getter, so a constant one supplies from.
    return MakeValue<int>([from] { return from; }, std::move(onValue), to, duration);
}
Tween Tween::Delay(float seconds, std::function<void()> done) {
    // The wait is the timer's duration rather than a delay, so Elapsed counts up while it runs.
    return TweenRunner::Get().Add(Kind::Timer, seconds).handle.OnComplete(std::move(done));
}

Tween Tween::Move(Transform& t, const glm::vec3& world, float duration) {
    Transform* tr = &t;
    // The lambdas keep a raw Transform pointer. Setting the target makes StepSlow end the tween
    // once the object is destroyed, before either lambda is called; the other transform tweens
    // rely on the same thing. Giving such a tween another target removes that protection.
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
// There is no getter: the path begins at points[0], wherever the moved thing is at that time.
Tween Tween::Path(std::function<void(glm::vec3)> set, std::vector<glm::vec3> points, float duration) {
    auto m = std::make_unique<PathMover>();
    m->set = std::move(set);
    m->points = std::move(points);
    auto made = TweenRunner::Get().Add(Kind::Mover, duration);
    made.slot.mover = std::move(m);
    return made.handle;
}
Tween Tween::LocalPath(Transform& t, std::vector<glm::vec3> points, float duration) {
    Transform* tr = &t;
    return Path([tr](glm::vec3 p) { tr->localPosition = p; }, std::move(points), duration)
        .SetTarget(&t.gameObject());
}

// Body of the chained setters: runs the statements with d as the live record, or does nothing when
// the tween is gone. A comma in the body must sit inside parentheses, or the preprocessor takes it
// for a second argument.
#define WITH_DATA(body)                 \
    auto& runner = TweenRunner::Get();  \
    if (auto* d = runner.Find(*this)) { \
        body;                           \
    }                                   \
    return *this

Tween& Tween::SetEase(Ease ease) {
    WITH_DATA(d->ease = ease);
}
Tween& Tween::SetDelay(float seconds) {
    // Ignored once the tween has begun, when the delay has already been used up.
    WITH_DATA(if (!d->Has(kStarted)) d->delayLeft = std::max(0.0f, seconds));
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Any negative count means endless and 0 is raised to 1, so -3 becomes -1.
    WITH_DATA(d->loops = loops < 0 ? -1 : std::max(loops, 1); d->loopType = type);
}
Tween& Tween::SetTarget(const Object* target) {
    // A null target clears the flag, so the tween is not taken for one whose target was destroyed.
    WITH_DATA(runner.C(*d).target = const_cast<Object*>(target); d->Set(kTarget, target != nullptr));
}
Tween& Tween::SetId(std::string id) {
    WITH_DATA(runner.C(*d).id = std::move(id));
}
Tween& Tween::SetUnscaled(bool unscaled) {
    WITH_DATA(d->Set(kUnscaled, unscaled));
}
Tween& Tween::SetSnapping(bool snap) {
    WITH_DATA(d->Set(kSnap, snap));
}
Tween& Tween::SetRelative(bool relative) {
    // Begin has turned the offset into an absolute end by the time kStarted is set, so a later
    // change could not be honoured.
    WITH_DATA(if (!d->Has(kStarted)) d->Set(kRelative, relative));
}
Tween& Tween::OnStart(std::function<void()> f) {
    WITH_DATA(runner.C(*d).onStart = std::move(f));
}
Tween& Tween::OnUpdate(std::function<void()> f) {
    // The flag sends the tween through StepSlow, where onUpdate is called; an empty function
    // clears it and lets a float tween use the short path again.
    WITH_DATA(auto& c = runner.C(*d); c.onUpdate = std::move(f); d->Set(kUpdate, c.onUpdate != nullptr));
}
Tween& Tween::OnComplete(std::function<void()> f) {
    WITH_DATA(runner.C(*d).onComplete = std::move(f));
}
#undef WITH_DATA

void Tween::Kill(bool complete) {
    auto& runner = TweenRunner::Get();
    if (auto* d = runner.Find(*this)) {
        if (complete)
            runner.Finish(*d);
        else
            runner.Free(*d);
    }
}
void Tween::Pause() {
    if (auto* d = TweenRunner::Get().Find(*this)) d->Set(kPlaying, false);
}
void Tween::Play() {
    if (auto* d = TweenRunner::Get().Find(*this)) d->Set(kPlaying, true);
}
bool Tween::IsActive() const {
    return Context::HasCurrent() && TweenRunner::Get().Find(*this) != nullptr;
}
// Also true while the tween waits out its delay; only Pause or the tween's end makes it false.
bool Tween::IsPlaying() const {
    auto* d = Context::HasCurrent() ? TweenRunner::Get().Find(*this) : nullptr;
    return d && d->Has(kPlaying);
}
float Tween::Elapsed() const {
    auto* d = TweenRunner::Get().Find(*this);
    return d ? static_cast<float>(d->elapsed) : 0.0f;
}

namespace {
auto TargetIs(const Object* target) {
    return [target](const TweenRunner::Slot& s) { return s.cold && s.cold->target.get() == target; };
}
}  // namespace

int Tween::Kill(const Object* target, bool complete) {
    // Null is turned away because it could otherwise match tweens that have a cold part but no
    // target.
    if (!target) return 0;
    return TweenRunner::Get().KillWhere(TargetIs(target), complete);
}
int Tween::Kill(const Transform& transform, bool complete) {
    return Kill(&transform.gameObject(), complete);
}
int Tween::KillId(std::string_view id, bool complete) {
    // The predicate keeps a view, not a copy, so the id's characters must stay valid while
    // completion callbacks run.
    return TweenRunner::Get().KillWhere(
        [id](const TweenRunner::Slot& s) { return s.cold && s.cold->id == id; }, complete);
}
int Tween::KillAll(bool complete) {
    return TweenRunner::Get().KillWhere([](const TweenRunner::Slot&) { return true; }, complete);
}
bool Tween::IsTweening(const Object* target) {
    return target && TweenRunner::Get().Any(TargetIs(target));
}
int Tween::ActiveCount() {
    // Includes paused and delayed tweens, but not killed ones still waiting for Compact.
    return TweenRunner::Get().live();
}

}  // namespace engine
