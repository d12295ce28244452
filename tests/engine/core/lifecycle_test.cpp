/*
 * Steps a world frame by frame and checks which callbacks its components receive and in what
 * order. A recording component appends tagged names to a list in the fixture, and tests compare
 * that list with an exact sequence after adding, toggling, destroying or loading things.
 * Destruction and scene loads wait for the end of the frame, so those tests look both before and
 * after stepping one. Further tests cover a throwing component, clamped frame time and component
 * lookup by type.
 */
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;

// Holds a plain pointer to the caller's list and writes to it even from OnDestroy, so the list
// must outlive the component. The tag tells several recorders in one list apart.
struct Recorder : engine::Component {
    std::vector<std::string>* out;
    std::string tag;
    Recorder(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
    void Note(const char* what) { out->push_back(tag + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("Quit"); }
};

using Calls = std::vector<std::string>;

class LifecycleTest : public GameTest {
protected:
    // The recorders write into `calls`: tear the world down while it lives.
    ~LifecycleTest() override { world().Clear(); }
    Calls calls;
};

TEST_F(LifecycleTest, CallbacksRunInOrderAcrossFramesAndDestruction) {
    auto& obj = world().CreateObject("hero");
    obj.AddComponent<Recorder>(&calls, "a");
    // Both callbacks run inside AddComponent, before any frame; Start waits for the next frame.
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}));
    frame();
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
    calls.clear();
    world().Destroy(obj);
    EXPECT_TRUE(calls.empty()) << "destruction waits for the end of the frame";
    // Taken after Destroy was called, yet still valid: the object stays alive until the frame
    // ends, and gets its Update and LateUpdate in that frame too.
    engine::WeakRef<engine::SceneObject> ref(&obj);
    EXPECT_TRUE(ref);
    frame();
    EXPECT_EQ(calls, (Calls{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref) << "a destroyed object reads as none";
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisablesChildren) {
    auto& parent = world().CreateObject("parent");
    auto& child = world().CreateObject("child", &parent);
    // Switched off before the component is added, so even Awake is held back until the object is
    // first active in the hierarchy.
    parent.SetActive(false);
    child.AddComponent<Recorder>(&calls, "c");
    EXPECT_TRUE(calls.empty());
    frame();
    EXPECT_TRUE(calls.empty()) << "no Start or Update while inactive";
    parent.SetActive(true);
    EXPECT_EQ(calls, (Calls{"c.Awake", "c.OnEnable"}));
    calls.clear();
    parent.SetActive(false);
    // No frame ran while the child was active, so there is no Start between enabling and
    // disabling. Awake is not repeated by later activations.
    EXPECT_EQ(calls, (Calls{"c.OnDisable"}));
    calls.clear();
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(calls.empty()) << "a child switched off itself stays off";
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
    auto& obj = world().CreateObject("o");
    auto& r = obj.AddComponent<Recorder>(&calls, "r");
    // Awake and OnEnable have already run by now; the clear below drops them together with the
    // OnDisable this causes. Start is still owed and comes in the first frame after enabling.
    r.SetEnabled(false);
    calls.clear();
    frame();
    EXPECT_TRUE(calls.empty());
    r.SetEnabled(true);
    frame();
    EXPECT_EQ(calls, (Calls{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadIsDeferredAndKeepsMarkedObjects) {
    std::vector<int> built;
    world().SetSceneBuilder([&](engine::World& w, int index) {
        built.push_back(index);
        w.CreateObject("scene" + std::to_string(index));
    });
    auto& kept = world().CreateObject("~Async");
    world().DontDestroyOnLoad(kept);
    world().CreateObject("level-object");
    // Only records the request. The old scene stays findable until the frame ends, when unmarked
    // objects go and the builder runs with the new index.
    world().LoadScene(1);
    EXPECT_TRUE(built.empty());
    EXPECT_NE(world().Find("level-object"), nullptr);
    frame();
    EXPECT_EQ(built, std::vector<int>{1});
    EXPECT_EQ(world().sceneIndex(), 1);
    EXPECT_EQ(world().Find("level-object"), nullptr);
    EXPECT_NE(world().Find("~Async"), nullptr);
    EXPECT_NE(world().Find("scene1"), nullptr);
}

TEST_F(LifecycleTest, ASceneHearsWhatWasKeptForItOnceItsComponentsHaveStarted) {
    world().SetSceneBuilder([&](engine::World& w, int index) {
        w.CreateObject("scene" + std::to_string(index))
            .AddComponent<Recorder>(&calls, "s" + std::to_string(index));
    });
    world().LoadScene(1, [&] { calls.push_back("started 1"); });
    world().LoadScene(2, [&] { calls.push_back("started 2"); });  // replaces the load not yet done
    frame();                                                      // built at the end of the frame
    EXPECT_EQ(calls, (Calls{"s2.Awake", "s2.OnEnable"}));
    calls.clear();
    frame();
    // The callback sits between the Start calls and the first Update. Scene 1 was replaced before
    // it was built, so neither its recorder nor its callback appears.
    EXPECT_EQ(calls, (Calls{"s2.Start", "started 2", "s2.Update", "s2.LateUpdate"}));
    calls.clear();
    // The first of the two frames still steps scene 2, then tears it down and builds scene 3; the
    // second starts and steps scene 3. No callback is given here, so "started 2" must not come
    // back.
    world().LoadScene(3);
    frames(2);
    EXPECT_EQ(calls, (Calls{"s2.Update", "s2.LateUpdate", "s2.OnDisable", "s2.OnDestroy", "s3.Awake",
                            "s3.OnEnable", "s3.Start", "s3.Update", "s3.LateUpdate"}))
        << "only the load it was given with";
}

TEST_F(LifecycleTest, QuitRunsOnceOnEveryComponent) {
    world().CreateObject("a").AddComponent<Recorder>(&calls, "a");
    world().CreateObject("b").AddComponent<Recorder>(&calls, "b");
    calls.clear();
    world().Quit();
    // The second call must add nothing, or each tag would appear twice.
    world().Quit();
    EXPECT_EQ(calls, (Calls{"a.Quit", "b.Quit"}));
}

struct Thrower : engine::Component {
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, ComponentErrorIsLoggedAndOthersStillRun) {
    // Created before the good one, so an exception that ended the update pass could keep g.Update
    // from being recorded.
    world().CreateObject("bad").AddComponent<Thrower>();
    world().CreateObject("good").AddComponent<Recorder>(&calls, "g");
    frame();
    EXPECT_TRUE(log_.Has(engine::LogLevel::Error, "Update of bad failed: boom"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "g.Update"), calls.end());
}

TEST_F(LifecycleTest, FrameDeltaIsClampedAndScaled) {
    time().timeScale = 0.5f;
    // Ten seconds are cut to maximumDeltaTime first and then halved by the time scale, while
    // realtimeSinceStartup keeps the full ten.
    frame(10.0);
    EXPECT_FLOAT_EQ(time().unscaledDeltaTime, time().maximumDeltaTime);
    EXPECT_FLOAT_EQ(time().deltaTime, time().maximumDeltaTime * 0.5f);
    EXPECT_DOUBLE_EQ(time().realtimeSinceStartup, 10.0);
    EXPECT_EQ(time().frameCount, 1);
}

// The frame steps only classes with a step of their own; a step inherited
// from a class between them and Component counts as their own.
struct StartsOnly : engine::Component {
    Calls* out;
    explicit StartsOnly(Calls* o) : out(o) {}
    void Start() override { out->push_back("plain.Start"); }
};
struct Stepping : engine::Component {
    Calls* out;
    explicit Stepping(Calls* o) : out(o) {}
    void LateUpdate() override { out->push_back("late"); }
};
// Overrides nothing itself, so its LateUpdate is found only if inherited overrides are considered.
struct SteppingToo : Stepping {
    using Stepping::Stepping;
};

TEST_F(LifecycleTest, InheritedStepsRunAndComponentsAddedWhileStartingStartTheSameFrame) {
    auto& obj = world().CreateObject("o");
    obj.AddComponent<StartsOnly>(&calls);
    obj.AddComponent<SteppingToo>(&calls);
    // Adds a component in the middle of the Start pass, which must cope with its list growing
    // while it runs.
    struct Spawner : engine::Component {
        Calls* out;
        explicit Spawner(Calls* o) : out(o) {}
        void Start() override { gameObject().AddComponent<Recorder>(out, "late-comer"); }
    };
    obj.AddComponent<Spawner>(&calls);
    frame();
    // The newcomer wakes inside Spawner's Start, gets its own Start in the same pass and then a
    // full frame. "late" precedes its LateUpdate because the stepping component was added first.
    EXPECT_EQ(calls, (Calls{"plain.Start", "late-comer.Awake", "late-comer.OnEnable", "late-comer.Start",
                            "late-comer.Update", "late", "late-comer.LateUpdate"}));
    calls.clear();
    obj.SetActive(false);
    frame();
    obj.SetActive(true);
    frame();
    // Start and Awake are not repeated after reactivation, and the frame spent inactive leaves no
    // trace.
    EXPECT_EQ(calls, (Calls{"late-comer.OnDisable", "late-comer.OnEnable", "late-comer.Update", "late",
                            "late-comer.LateUpdate"}));
}

// A component lookup by a base class finds every class under it, by a class
// of its own only that class, however the lookups come in.
TEST_F(LifecycleTest, LookupsByBaseAndByOwnClassAnswerTheSameEveryTime) {
    auto& a = world().CreateObject("a");
    auto& b = world().CreateObject("b");
    a.AddComponent<StartsOnly>(&calls);
    auto& too = a.AddComponent<SteppingToo>(&calls);
    auto& plain = b.AddComponent<Stepping>(&calls);
    // The second round repeats each lookup after both base and own-class queries have been made,
    // so an answer remembered from an earlier query must still be right.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a.GetComponent<Stepping>(), &too);
        EXPECT_EQ(a.GetComponent<SteppingToo>(), &too);
        EXPECT_EQ(b.GetComponent<Stepping>(), &plain);
        EXPECT_EQ(b.GetComponent<SteppingToo>(), nullptr);
        EXPECT_EQ(b.GetComponent<StartsOnly>(), nullptr);
        EXPECT_EQ(a.GetComponents<engine::Component>().size(), 2u);
    }
}

}  // namespace
