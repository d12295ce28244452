/*
 * Runs tweens on the game's frames with fixed steps, so each expected value can be worked out by
 * hand. A tween reads its start through a getter, writes each step through a setter and lives on
 * in the engine when its Tween handle is dropped; the handle is only a way to reach it. The first
 * tests cover timing, delay, loops, callbacks and kinds of value. The later ones change the set of
 * tweens while it is being stepped, and check step order, old handles and when a setter is
 * released.
 */
#include "engine/tween/tween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "support/game_test.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using testing_support::GameTest;

class TweenTest : public GameTest {
protected:
    // A float tween of x to `end` over `d` seconds, linear unless told.
    Tween TweenX(float end, float d, Ease ease = Ease::Linear) {
        // Both lambdas write through the fixture, so two tweens made here at once would drive the
        // same x.
        return Tween::To([this] { return x; }, [this](float v) { x = v; }, end, d).SetEase(ease);
    }
    // Frames of 0.1 s (exact in binary only approximately: the slack is part of the contract).
    void steps(int n) {
        for (int i = 0; i < n; ++i) frame(0.1);
    }
    float x = 0;
};

TEST_F(TweenTest, CompletesOnTheFrameItsTimeIsReachedNotBefore) {
    struct Case {
        const char* what;
        float duration, delay;
        float timeScale;
        bool unscaled;
        int framesToComplete;  // frames of 0.1 s
    };
    // With a delay, 0.3 + 0.5 = 0.8 s makes 8 frames. At half speed a frame counts for 0.05 s, so
    // 0.5 s takes 10. The unscaled case runs at a time scale of 0 and still needs 5.
    const Case cases[] = {
        {"plain", 0.5f, 0, 1, false, 5},
        {"with a delay", 0.5f, 0.3f, 1, false, 8},
        {"game time at half speed", 0.5f, 0, 0.5f, false, 10},
        {"unscaled ignores the time scale", 0.5f, 0, 0.0f, true, 5},
        {"zero duration ends on the first step", 0.0f, 0, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, as the scale would otherwise carry over from the case before.
        time().timeScale = c.timeScale;
        x = 0;
        int completedAt = -1, frameNo = 0;
        // The callback reads frameNo by reference at the moment it fires, which gives the frame
        // being run.
        TweenX(10, c.duration).SetDelay(c.delay).SetUnscaled(c.unscaled).OnComplete([&] {
            completedAt = frameNo;
        });
        // The limit of 20 ends the loop for a tween that never completes; completedAt then stays
        // -1 and the check below fails.
        for (frameNo = 1; frameNo <= 20 && completedAt < 0; ++frameNo) {
            frame(0.1);
            if (completedAt < 0) {
                EXPECT_LT(x, 10.0f);
            }
        }
        EXPECT_EQ(completedAt, c.framesToComplete);
        EXPECT_FLOAT_EQ(x, 10);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartIsReadAfterTheDelay) {
    // No ease is set here, so the default one is at work.
    Tween::To([this] { return x; }, [this](float v) { x = v; }, 10.0f, 1.0f).SetDelay(0.2f);
    x = 2;  // moved during the delay: the tween starts from here
    steps(2);
    EXPECT_FLOAT_EQ(x, 2) << "nothing applied while the delay runs";
    steps(5);
    // The start is 2, not the 0 that x held when the tween was made. After 0.5 s of 1 s out-quad
    // gives 0.75, so x is 2 + 8 * 0.75 = 8.
    EXPECT_NEAR(x, 2 + 8 * 0.75f, 1e-3) << "out-quad at half time";
}

// A component that starts a tween in its Update: time counts from then.
struct StartsTween : engine::Component {
    float* value = nullptr;
    bool started = false;
    void Update() override {
        // Update runs each frame; without this guard a new tween would start every time.
        if (started) return;
        started = true;
        Tween::To([this] { return *value; }, [this](float v) { *value = v; }, 1.0f, 0.2f)
            .SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameTakesItsFirstStepInTheNext) {
    auto& c = world().CreateObject("host").AddComponent<StartsTween>();
    // Set before the first frame, since the getter and setter follow this pointer.
    c.value = &x;
    // The tween is made inside this frame and x stays 0; the next two frames are its 0.1 s and 0.2
    // s, giving 0.5 and then 1.
    steps(1);
    EXPECT_EQ(x, 0);
    steps(1);
    EXPECT_NEAR(x, 0.5f, 1e-4);
    steps(1);
    EXPECT_FLOAT_EQ(x, 1);
}

TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        LoopType type;
        int loops;
        std::vector<float> after;  // x after each 0.25 s frame, tween of 0.5 s to 1
        bool completes;
        float delay = 0;  // waited once, before the first loop only
    };
    // A Restart loop that ends on a frame shows the start of the next one, so x reads 0 and not 1
    // at 0.5 s; the end value is seen only after the last loop. A Yoyo of two loops finishes back
    // at 0. With a 0.25 s delay the first frame shows 0, the loops follow without waiting again,
    // and x reaches 1 at 1.25 s.
    const Case cases[] = {
        {LoopType::Restart, 2, {0.5f, 0.0f, 0.5f, 1.0f, 1.0f}, true},
        {LoopType::Yoyo, 2, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}, true},
        {LoopType::Yoyo, 3, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}, true},
        {LoopType::Yoyo, -1, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, false},
        {LoopType::Restart, 2, {0.0f, 0.5f, 0.0f, 0.5f, 1.0f}, true, 0.25f},
        {LoopType::Yoyo, 2, {0.0f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f}, true, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.loops << " delay " << c.delay);
        x = 0;
        bool completed = false;
        Tween t =
            TweenX(1, 0.5f).SetDelay(c.delay).SetLoops(c.loops, c.type).OnComplete([&] { completed = true; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.after.size(); ++i) {
            // 0.25 is exact in binary, so the loop ends fall right on a frame.
            frame(0.25);
            seen.push_back(x);
        }
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.after[i], 1e-4) << "frame " << i + 1;
        EXPECT_EQ(completed, c.completes);
        EXPECT_EQ(t.IsActive(), !c.completes);
        // The endless case is still active and would go on writing x during the next one.
        t.Kill();
    }
}

TEST_F(TweenTest, CallbacksRunInOrderOncePerStep) {
    std::vector<std::string> calls;
    // OnUpdate notes x in halves: 0, 0.5 and 1 become 0, 1 and 2.
    TweenX(1, 0.2f)
        .SetDelay(0.1f)
        .OnStart([&] { calls.push_back("start"); })
        .OnUpdate([&] { calls.push_back("update " + std::to_string(static_cast<int>(x * 2 + 0.5f))); })
        .OnComplete([&] { calls.push_back("complete"); });
    // The first frame uses up the 0.1 s delay, starts the tween and applies its start value. Two
    // more frames finish its 0.2 s, and the fourth shows that nothing is called after completion.
    steps(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "update 0", "update 1", "update 2", "complete"}));
}

TEST_F(TweenTest, KillByTargetIdOrHandleAndCompleteOnKill) {
    auto& a = world().CreateObject("a");
    auto& b = world().CreateObject("b");
    float ya = 0, yb = 0, yc = 0;
    int doneA = 0, doneC = 0;
    // The tween refers to the caller's float itself, so that variable must outlive it.
    auto tweenOf = [](float& v) {
        return Tween::To([&v] { return v; }, [&v](float n) { v = n; }, 4.0f, 1.0f);
    };
    tweenOf(ya).SetTarget(&a).OnComplete([&] { ++doneA; });
    tweenOf(yb).SetTarget(&b);
    Tween c = tweenOf(yc).SetId("fade").OnComplete([&] { ++doneC; });
    steps(2);

    // Kill by target returns how many tweens it ended; true takes them to their end and runs their
    // completion first.
    EXPECT_EQ(Tween::Kill(&a, true), 1);
    EXPECT_EQ(ya, 4) << "killing with complete jumps to the end";
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(Tween::KillId("fade"), 1);
    EXPECT_EQ(doneC, 0) << "a plain kill runs no completion";
    float ycAtKill = yc;
    EXPECT_FALSE(c.IsActive());
    c.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(doneC, 0);
    steps(2);
    EXPECT_EQ(yc, ycAtKill);
    EXPECT_TRUE(Tween::IsTweening(&b));
    // The tween was given the object as its target, yet the object's transform finds it too.
    EXPECT_EQ(Tween::Kill(b.transform()), 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ADestroyedTargetEndsItsTweensWithoutCallbacks) {
    auto& obj = world().CreateObject("piece");
    bool completed = false;
    // No SetTarget here: moving a transform ties the tween to its object, so this one must end as
    // well.
    Tween::LocalMove(obj.transform(), glm::vec3(5, 0, 0), 0.5f);
    // Due on the third frame, while the object goes at the end of the second, so the callback must
    // not run.
    Tween::Delay(0.3f, [&] { completed = true; }).SetTarget(&obj);
    steps(1);
    world().Destroy(obj);
    steps(5);  // the object is gone after the first of these frames
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayKillOrStartTweens) {
    // Declared ahead of the tween, so the callback can reach the handle by reference once it has
    // been assigned.
    Tween self;
    int updates = 0;
    self = TweenX(1, 1.0f).OnUpdate([&] {
        if (++updates == 2) self.Kill();
    });
    float y = 0;
    bool chained = false;
    Tween::Delay(0.1f, [&] {
        Tween::To([&y] { return y; }, [&y](float v) { y = v; }, 1.0f, 0.1f).OnComplete([&] {
            chained = true;
        });
    });
    steps(1);
    EXPECT_EQ(y, 0) << "a tween made in a callback starts on the next frame";
    // The tween made in the first frame lasts 0.1 s, so this one frame starts and completes it.
    steps(1);
    EXPECT_TRUE(chained);
    steps(3);
    // Five frames have run, but the tween killed itself in its second update.
    EXPECT_EQ(updates, 2);
}

// The exception comes on the first step and is logged once, since the tween has ended and cannot
// throw again. The tween made after it still steps in that frame and completes.
TEST_F(TweenTest, AThrowingCallbackIsLoggedAndEndsOnlyItsTween) {
    float y = 0;
    TweenX(1, 0.5f).OnUpdate([] { throw std::runtime_error("boom"); });
    Tween::To([&y] { return y; }, [&y](float v) { y = v; }, 1.0f, 0.2f);
    steps(3);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "Tween callback failed: boom"));
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, ValueKinds) {
    // Integers round (a money counter), snapping rounds vectors, relative adds.
    std::vector<int> counts;
    // The linear values are 92.5, 85, 77.5 and 70; halves round up, which gives 93 and 78.
    Tween::Value(100, 70, 0.4f, [&](int v) { counts.push_back(v); }).SetEase(Ease::Linear);
    glm::vec4 colour(1, 0, 0, 1);
    Tween::To([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(1, 0, 0, 0), 0.4f)
        .SetEase(Ease::Linear);
    auto& obj = world().CreateObject("o");
    obj.transform().localPosition = glm::vec3(1, 1, 1);
    // Relative makes the given vector a distance: from (1, 1, 1) the end is (11, 1, 1). Snapping
    // rounds what is applied, so the first step's 3.5 becomes 4.
    Tween::LocalMove(obj.transform(), glm::vec3(10, 0, 0), 0.4f)
        .SetRelative()
        .SetSnapping()
        .SetEase(Ease::Linear);
    steps(1);
    EXPECT_EQ(colour.a, 0.75f);
    EXPECT_EQ(obj.transform().localPosition, glm::vec3(4, 1, 1)) << "1 + 2.5 snapped";
    steps(3);
    EXPECT_EQ(counts, (std::vector<int>{93, 85, 78, 70}));
    EXPECT_EQ(obj.transform().localPosition, glm::vec3(11, 1, 1));
}

TEST_F(TweenTest, RotationsTakeTheShortArc) {
    auto& obj = world().CreateObject("o");
    auto rotZ = [](float deg) { return glm::angleAxis(glm::radians(deg), glm::vec3(0, 0, 1)); };
    // From 170 to -170 degrees is 20 degrees by way of 180 and 340 by way of 0, so half the time
    // must show 180.
    obj.transform().localRotation = rotZ(170);
    Tween::LocalRotate(obj.transform(), rotZ(-170), 0.2f).SetEase(Ease::Linear);
    steps(1);
    float angle = glm::degrees(glm::angle(obj.transform().localRotation));
    EXPECT_NEAR(angle, 180, 0.1) << "through 180, not back through 0";
    steps(1);
    // A quaternion and its negative are the same rotation, so the dot product is compared by size
    // alone.
    EXPECT_NEAR(glm::abs(glm::dot(obj.transform().localRotation, rotZ(-170))), 1, 1e-5);
}

TEST_F(TweenTest, PathsPassThroughEveryPointAtEvenSpeed) {
    std::vector<glm::vec3> seen;
    std::vector<glm::vec3> points{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    Tween::Path([&](glm::vec3 p) { seen.push_back(p); }, points, 1.0f).SetEase(Ease::Linear);
    // Twenty steps of 0.05 s make up the 1 s path, so seen[9] is the place at half time.
    for (int i = 0; i < 20; ++i) frame(0.05);
    ASSERT_EQ(seen.size(), 20u);
    // Exact equality: the last step must land on the final point itself, without any rounding left
    // over.
    EXPECT_EQ(seen.back(), points.back());
    EXPECT_NEAR(glm::distance(seen[9], points[1]), 0, 0.3)
        << "halfway along a symmetric path is the middle point";
    float shortest = 1e9, longest = 0;
    // With a linear ease each frame should cover the same length of curve, so the longest step may
    // exceed the shortest by less than a tenth.
    for (size_t i = 1; i < seen.size(); ++i) {
        float d = glm::distance(seen[i], seen[i - 1]);
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
    }
    EXPECT_LT(longest / shortest, 1.1f) << "even speed along the curve";
}

TEST_F(TweenTest, PausedTweensHoldAndResume) {
    Tween t = TweenX(1, 0.4f);
    steps(1);
    t.Pause();
    // Paused frames do not count: the tween still needs its remaining 0.3 s after Play.
    steps(3);
    EXPECT_NEAR(x, 0.25f, 1e-4);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    steps(3);
    EXPECT_FLOAT_EQ(x, 1);
}

// Records which tween stepped, in order: each tween writes its name.
class TweenOrderTest : public TweenTest {
protected:
    // The name is copied into the setter, which runs long after this call; the step is noted
    // through the fixture's order.
    Tween Named(std::string name, float d = 1.0f) {
        return Tween::Value(0.0f, 1.0f, d, [this, name](float) { order.push_back(name); });
    }
    // Clears the list first, so the result holds the writes of exactly one frame.
    std::vector<std::string> StepOrder() {
        order.clear();
        steps(1);
        return order;
    }
    std::vector<std::string> order;
};

TEST_F(TweenOrderTest, TweensStepInTheOrderTheyWereMadeAndHandlesSurviveTheSweep) {
    Tween a = Named("a");
    Tween b = Named("b");
    Tween c = Named("c");
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"a", "b", "c"}));
    b.Kill();
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"a", "c"}));
    Tween d = Named("d");  // takes the place b had
    Tween e = Named("e");
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"a", "c", "d", "e"}));

    b.Kill();  // an old handle never reaches the tween that took its place
    // Setters on a dead handle do nothing and can still be chained.
    b.SetEase(Ease::InBack).Pause();
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(d.IsActive());
    EXPECT_TRUE(d.IsPlaying());
    a.Kill();
    // This frame sweeps the killed tween away and shifts the later ones, so the handle c has to
    // find its tween in a new place.
    steps(1);
    c.Pause();  // c moved down the array when a was swept away
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"d", "e"}));
    EXPECT_TRUE(e.IsPlaying());
    // c took part in four frames of 0.1 s, three in StepOrder and one in steps, and was paused
    // before the last.
    EXPECT_NEAR(c.Elapsed(), 0.4f, 1e-5);
    // c, d and e: a paused tween still counts as active.
    EXPECT_EQ(Tween::ActiveCount(), 3);
}

TEST_F(TweenOrderTest, KillsAndNewTweensDuringAStep) {
    // Every setter acts on its second step: the first is the tween's start.
    bool armed = false;
    // Captured by reference below and assigned later, so a setter sees the handle as it stands
    // when it runs.
    Tween later, self;
    int selfSteps = 0;
    // The first setter kills a tween further on, which then takes no step.
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float) {
        if (!armed) return;
        order.push_back("killer");
        later.Kill();
    });
    later = Named("later");
    // A setter that kills its own tween and then still uses what it captured.
    auto big = std::make_shared<std::vector<int>>(100, 7);
    self = Tween::Value(0.0f, 1.0f, 1.0f, [&, big](float) {
        if (!armed) return;
        // The setter is still running when its tween is killed, so it may not be freed yet: the
        // lines after this read big from its capture.
        self.Kill();
        ++selfSteps;
        order.push_back("self " + std::to_string((*big)[99]));
    });
    // A small setter (kept with its tween) that starts enough tweens to grow
    // the storage several times over, then reads its own capture.
    struct Spawner {
        bool* armed;
        std::vector<std::string>* order;
        // The vector never changes size, so the references that the new tweens keep to its floats
        // stay valid.
        std::vector<float> made = std::vector<float>(1000, 0.0f);
        bool done = false;
    } spawner{&armed, &order};
    Tween::To([] { return 0.0f; },
              [sp = &spawner](float) {
                  // Captures a single pointer, which keeps the setter small, and spawns just once.
                  if (!*sp->armed || sp->done) return;
                  for (float& v : sp->made)
                      Tween::To([&v] { return v; }, [&v](float n) { v = n; }, 1.0f, 0.2f);
                  sp->done = true;
                  sp->order->push_back("spawner");
              },
              1.0f, 1.0f);
    // A first step for each tween with nothing armed, so the setters act when all of them are
    // already under way.
    steps(1);
    armed = true;
    // "later" is missing: it was killed before its turn in the same step. The killed "self"
    // finished its call, and the spawner's setter survived the growth of the storage around it.
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"killer", "self 7", "spawner"}));
    EXPECT_EQ(spawner.made[0], 0) << "tweens made in the step wait for the next frame";
    EXPECT_EQ(big.use_count(), 1) << "the killed setter is released after the step";
    // The spawned tweens last 0.2 s, so two frames complete them.
    steps(2);
    EXPECT_EQ(selfSteps, 1);
    EXPECT_EQ(spawner.made.front(), 1);
    EXPECT_EQ(spawner.made.back(), 1);
    // What is left are the killer and the spawner, 0.4 s into their 1 s.
    EXPECT_EQ(Tween::ActiveCount(), 2);
}

TEST_F(TweenOrderTest, CompletingEverythingFromACallbackMidStep) {
    int completions = 0, early = 0;
    Named("first").OnComplete([&] { ++completions; });
    Tween::Value(0.0f, 1.0f, 1.0f, [&](float) {
        // Completing this tween calls its setter again from within; the counter keeps that second
        // call from killing everything once more.
        if (early++ == 0) Tween::KillAll(true);  // completing applies the end: once more in here
    });
    float last = 0;
    Tween::To([&] { return last; }, [&](float v) { last = v; }, 5.0f, 1.0f).OnComplete([&] {
        ++completions;
        Named("chained");  // started by a completion: not part of the kill
    });
    steps(1);
    // One completion each from "first" and the last tween, run from inside the step although the
    // last one had not had its turn.
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(early, 2) << "the killing tween completes too, applying its end once more";
    EXPECT_EQ(last, 5);
    // The chained tween alone survives: KillAll covers the tweens that existed when it was called.
    EXPECT_EQ(Tween::ActiveCount(), 1);
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"chained"}));
}

TEST_F(TweenOrderTest, ATargetDestroyedMidArrayEndsOnlyItsTween) {
    auto& obj = world().CreateObject("badge");
    Named("a");
    Tween t = Named("targeted").SetTarget(&obj);
    Named("b");
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"a", "targeted", "b"}));
    world().Destroy(obj);
    steps(1);  // the object goes at the end of this frame
    // Checked a frame later, since the target still exists for most of the frame in which it is
    // destroyed.
    EXPECT_EQ(StepOrder(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(Tween::IsTweening(&obj));
}

TEST_F(TweenTest, FloatSettersOfEveryKind) {
    // A setter holding something that must be released with its tween.
    auto held = std::make_shared<int>(0);
    Tween kept = Tween::To([this] { return x; }, [this, held](float v) { x = v + static_cast<float>(*held); },
                           1.0f, 0.4f)
                     .SetEase(Ease::Linear);
    // A setter too large to keep inline.
    struct Big {
        // The pointer and four doubles take 40 bytes on a 64-bit platform, against the single
        // pointer of an ordinary setter here.
        float* out;
        double pad[4];
        void operator()(float v) const { *out = v; }
    };
    float y = 0;
    Tween::To([&y] { return y; }, Big{&y, {}}, 2.0f, 0.4f).SetEase(Ease::Linear);
    // A plain number, relative to where it starts.
    float z = 0;
    // Relative on a plain number: from 2 by 3, so 3.5 at half time and 5 at the end.
    Tween::Value(2.0f, 3.0f, 0.4f, [&z](float v) { z = v; }).SetRelative().SetEase(Ease::Linear);
    steps(2);
    EXPECT_NEAR(x, 0.5f, 1e-5);
    EXPECT_NEAR(y, 1.0f, 1e-5);
    EXPECT_NEAR(z, 3.5f, 1e-5);
    // One reference is the test's own and one the setter's, so the engine keeps a single copy of
    // the setter.
    EXPECT_EQ(held.use_count(), 2);
    kept.Kill();
    EXPECT_EQ(held.use_count(), 1) << "a kill outside a step releases the setter at once";
    steps(2);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_FLOAT_EQ(z, 5);
}

TEST_F(TweenTest, AThrowingOrEmptySetterIsLoggedAndEndsOnlyItsTween) {
    int calls = 0;
    Tween::To([this] { return x; },
              [&calls](float) {
                  // Fails on the second call, after a good first step. The count staying at 2 over
                  // six frames shows that the tween ended there.
                  if (++calls == 2) throw std::runtime_error("bad value");
              },
              1.0f, 0.5f);
    // Calling an empty std::function throws std::bad_function_call, so this tween ends by the same
    // path and gives the second logged error.
    Tween::Value(0.0f, 1.0f, 0.5f, std::function<void(float)>());
    float y = 0;
    Tween::To([&y] { return y; }, [&y](float v) { y = v; }, 1.0f, 0.5f);
    steps(6);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "Tween callback failed: bad value"));
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 2);
    // The healthy tween was made last, so it steps after both failures and still reaches its end.
    EXPECT_FLOAT_EQ(y, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
