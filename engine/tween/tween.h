// Tweens: a value moved from where it is to where it should be over a time,
// along an easing curve, stepped once per frame in the frame's tween phase.
//
//   engine::Tween::To([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f)
//       .SetEase(engine::Ease::OutBack).OnComplete(done);
//   engine::Tween::Kill(&someObject);  // stops every tween with that target
//
// What a tween promises:
// - It starts reading its start value (through the getter) on its first step
//   after its delay, so a tween made now starts from wherever the value is then.
// - A tween made during a frame takes its first step in the next frame, and a
//   tween of d seconds completes on the frame in which d seconds have passed
//   since it was made (plus its delay), never earlier. Game time by default;
//   SetUnscaled() runs it on unscaled time (ignores timeScale).
// - A tween with a target ends, without callbacks, once the target is destroyed.
// - Killing stops a tween where it is; killing with `complete` (or Complete())
//   first jumps it to its end value and runs its completion callback.
// - Tweens step in the order they were made.
// - Out-quad easing unless one is set. A completed tween is gone: its handle
//   reads as inactive and every call on it does nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/fwd.hpp>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/tween/ease.h"

namespace engine {

class Object;
class Transform;

enum class LoopType : uint8_t { Restart, Yoyo };

class Tween {
public:
    Tween() = default;

    // A tween of whatever the getter returns: float, int (rounded), glm::vec2,
    // glm::vec3, glm::vec4 (colours) or glm::quat (rotations, shortest arc).
    template <class Get, class Set>
    static Tween To(Get&& get, Set&& set, std::invoke_result_t<Get> end, float duration) {
        using V = std::decay_t<std::invoke_result_t<Get>>;
        if constexpr (std::is_same_v<V, float>)
            return Make(std::function<float()>(std::forward<Get>(get)), FloatSink::Of(std::forward<Set>(set)),
                        end, duration);
        else
            return Make(std::function<V()>(std::forward<Get>(get)),
                        std::function<void(V)>(std::forward<Set>(set)), end, duration);
    }
    // A plain number from `from` to `to`, handed to `onValue` on every step.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    static Tween Value(int from, int to, float duration, std::function<void(int)> onValue);
    // A timer: runs `done` once `seconds` have passed (set a target to tie it to an object).
    static Tween Delay(float seconds, std::function<void()> done);

    // Transform tweens; their target is the transform's scene object.
    static Tween Move(Transform& t, const glm::vec3& world, float duration);
    static Tween LocalMove(Transform& t, const glm::vec3& local, float duration);
    static Tween Scale(Transform& t, const glm::vec3& scale, float duration);
    static Tween Scale(Transform& t, float uniform, float duration);
    static Tween Rotate(Transform& t, const glm::quat& world, float duration);
    static Tween LocalRotate(Transform& t, const glm::quat& local, float duration);
    // A smooth Catmull-Rom curve through every point, first to last, at an
    // even speed along the curve (the easing sets the pace over the length).
    static Tween Path(std::function<void(glm::vec3)> set, std::vector<glm::vec3> points, float duration);
    static Tween LocalPath(Transform& t, std::vector<glm::vec3> points, float duration);

    // Chained settings; all return *this.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: how many times it plays (-1: forever). Yoyo plays every other loop backwards.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetTarget(const Object* target);
    Tween& SetId(std::string id);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& SetSnapping(bool snap = true);      // rounds every component to whole units
    Tween& SetRelative(bool relative = true);  // the end is an offset from the start
    Tween& OnStart(std::function<void()> f);   // once, on the first step after the delay
    Tween& OnUpdate(std::function<void()> f);  // after every step that applied a value
    Tween& OnComplete(std::function<void()> f);

    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;
    // Seconds played in the current loop (0 before the delay ran out).
    float Elapsed() const;

    // By target or id: how many tweens were killed.
    static int Kill(const Object* target, bool complete = false);
    static int Kill(const Transform& transform, bool complete = false);
    static int KillId(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const Object* target) { return Kill(target, true); }
    static bool IsTweening(const Object* target);
    static int ActiveCount();

    bool operator==(const Tween&) const = default;

private:
    friend class TweenRunner;

    // The setter of a float tween, called through one plain function pointer
    // on every step. A small trivially copyable callable (a lambda capturing a
    // pointer or two) is kept inline; anything else is kept as a
    // std::function on the heap, so an empty one throws when called.
    class FloatSink {
    public:
        FloatSink() = default;
        template <class S>
        static FloatSink Of(S&& s) {
            using F = std::decay_t<S>;
            FloatSink k;
            if constexpr (std::is_class_v<F> && std::is_trivially_copyable_v<F> &&
                          sizeof(F) <= sizeof(Store) && alignof(F) <= alignof(Store)) {
                ::new (static_cast<void*>(&k.store_)) F(std::forward<S>(s));
                k.call_ = [](void* p, float v) { (*std::launder(static_cast<F*>(p)))(v); };
            } else {
                using Heap = std::function<void(float)>;
                ::new (static_cast<void*>(&k.store_)) Heap*(new Heap(std::forward<S>(s)));
                k.call_ = [](void* p, float v) { (**static_cast<Heap**>(p))(v); };
                k.drop_ = [](void* p) { delete *static_cast<Heap**>(p); };
            }
            return k;
        }
        FloatSink(FloatSink&& o) noexcept { *this = std::move(o); }
        FloatSink& operator=(FloatSink&& o) noexcept {
            if (this != &o) {
                Reset();
                store_ = o.store_;
                call_ = std::exchange(o.call_, nullptr);
                drop_ = std::exchange(o.drop_, nullptr);
            }
            return *this;
        }
        ~FloatSink() { Reset(); }
        void Reset() {
            if (drop_) drop_(&store_);
            call_ = nullptr;
            drop_ = nullptr;
        }
        void operator()(float v) { call_(&store_, v); }

    private:
        struct alignas(void*) Store {
            unsigned char bytes[2 * sizeof(void*)];
        };
        Store store_{};
        void (*call_)(void*, float) = nullptr;
        void (*drop_)(void*) = nullptr;
    };

    Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    static Tween Make(std::function<float()> get, FloatSink set, float end, float d);
    static Tween Make(std::function<int()> get, std::function<void(int)> set, int end, float d);
    static Tween Make(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end,
                      float d);
    static Tween Make(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end,
                      float d);
    static Tween Make(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 end,
                      float d);
    static Tween Make(std::function<glm::quat()> get, std::function<void(glm::quat)> set, glm::quat end,
                      float d);

    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
