/*
 * Drives the animator through simulated frames and checks what comes out: events received, the
 * state it is in, and the properties its curves write on child objects. Controllers are parsed
 * from JSON held in string constants, given to an Animator on a root object, and then advanced
 * with frame() and tick() from the test base. Parameters or Play calls between those steps steer
 * the state changes, so the order of steps within a test is part of what it checks. Separate tests
 * feed bad JSON to the parser and compare the error text, and the last one loads a controller from
 * the content folder.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/anim/properties.h"
#include "support/game_test.h"

namespace {

using engine::Animator;
using engine::AnimatorController;
using testing_support::GameTest;
using Names = std::vector<std::string>;

// Sits on an object as a component and records event names in arrival order. The list is not
// cleared between checks, so the tests compare the whole history, which catches duplicates and
// wrong order as well as absent events.
struct EventLog : engine::Component, engine::AnimationEventReceiver {
    Names got;
    void OnAnimationEvent(const std::string& name) override { got.push_back(name); }
};

// A screen-like controller: a show state with events, a looping idle, a hide
// on a trigger, a talk flag, and a speed-driven run.
constexpr const char* kScreen = R"({
  "parameters": [{"name": "_isHide", "type": "trigger"}, {"name": "talking", "type": "bool"},
                 {"name": "speed", "type": "float", "default": 0}],
  "default": "Show",
  "states": [
    {"name": "Show", "length": 0.5,
     "curves": [{"path": "panel", "property": "position", "keys": [[0, [0, -100, 0]], [0.5, [0, 0, 0]]]},
                {"path": "panel", "property": "scale", "interpolation": "smooth", "keys": [[0, 0], [0.5, 1]]},
                {"path": "badge", "component": "GameObject", "property": "active", "keys": [[0, 0], [0.25, 1]]}],
     "events": [{"time": 0, "name": "showStart"}, {"time": 0.5, "name": "handleShowDone"}],
     "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Idle", "length": 0.25, "loop": true, "events": [{"time": 0.25, "name": "tick"}],
     "transitions": [{"to": "Talk", "conditions": [{"param": "talking"}]},
                     {"to": "Run", "conditions": [{"param": "speed", "mode": "greater", "value": 0.5}]}]},
    {"name": "Talk", "length": 1, "loop": true,
     "transitions": [{"to": "Idle", "conditions": [{"param": "talking", "mode": "false"}]}]},
    {"name": "Run", "length": 1, "loop": true},
    {"name": "Hide", "length": 0.2, "events": [{"time": 0.2, "name": "handleAfterHide"}]}
  ],
  "anyState": [{"to": "Hide", "conditions": [{"param": "_isHide"}]}]
})";

// Builds a small tree for kScreen: the animator and the event log share the root, and the animated
// objects are its children. The plain pointers refer to objects and components created through the
// world, and the fixture does not delete them.
class AnimatorTest : public GameTest {
protected:
    // Uses EXPECT rather than ASSERT because GoogleTest's fatal assertions return from the
    // enclosing function and cannot be used in a constructor. A parse failure is therefore
    // reported with its message, and construction carries on.
    AnimatorTest() {
        std::string error;
        controller_ = AnimatorController::Parse(kScreen, "screen.json", &error);
        EXPECT_TRUE(controller_) << error;
        // The child names must match the "path" values in kScreen, since curves find their targets
        // by name below the animator's object. The root's name matters too: the expected warnings
        // start with "Animator screen".
        auto& root = world().CreateObject("screen");
        panel_ = &world().CreateObject("panel", &root);
        badge_ = &world().CreateObject("badge", &root);
        events_ = &root.AddComponent<EventLog>();
        animator_ = &root.AddComponent<Animator>();
        animator_->SetController(controller_);
    }
    std::shared_ptr<const AnimatorController> controller_;
    engine::SceneObject* panel_;
    engine::SceneObject* badge_;
    EventLog* events_;
    Animator* animator_;
};

TEST_F(AnimatorTest, EventsFireOnTheFrameTheirTimeIsReached) {
    frame();
    EXPECT_EQ(events_->got, Names{"showStart"}) << "time-0 events fire on the first step";
    // The first frame already moved time by 1/60 s, so 28 more make 29/60 s, one step short of the
    // 0.5 s event. The thirtieth frame reaches it and also satisfies the exit time.
    for (int i = 0; i < 28; ++i) frame();
    EXPECT_EQ(events_->got, Names{"showStart"}) << "29/60 s in: not yet";
    frame();
    EXPECT_EQ(events_->got, (Names{"showStart", "handleShowDone"}));
    EXPECT_TRUE(animator_->IsInState("Idle")) << "exit time 1 leaves on the same frame";
    // Idle lasts 0.25 s and raises its event at the end of the cycle, so half a second covers two
    // cycles and gives two "tick" entries.
    tick(0.5);
    EXPECT_EQ(events_->got, (Names{"showStart", "handleShowDone", "tick", "tick"}))
        << "a loop fires every cycle";
}

TEST_F(AnimatorTest, EventsGoToReceiversAndListenersOfTheAnimatorsObjectOnly) {
    // This second receiver sits on a child of the animated object, to show that events are not
    // passed down the tree.
    auto& elsewhere = panel_->AddComponent<EventLog>();
    Names heard;
    int id = animator_->AddEventListener([&](const std::string& n) { heard.push_back(n); });
    frame();
    // Removing the listener after one frame splits the two routes: the log on the root goes on to
    // get "handleShowDone", while the listener keeps just "showStart". The run ends 31 frames in,
    // too early for Idle's first "tick".
    animator_->RemoveEventListener(id);
    tick(0.5);
    EXPECT_EQ(heard, Names{"showStart"});
    EXPECT_EQ(events_->got.size(), 2u);
    EXPECT_TRUE(elsewhere.got.empty());
}

TEST_F(AnimatorTest, PlayByNameRestartsAStateAndCountsFromThen) {
    tick(0.2);
    // Show is already playing at 0.2 s, so this checks that Play rewinds the current state instead
    // of leaving it alone. The time-0 event fires again, and 29 frames later the 0.5 s event is
    // still one frame away. Without the rewind it would have fired by then.
    ASSERT_TRUE(animator_->Play("Show"));
    frames(29);
    EXPECT_EQ(events_->got, (Names{"showStart", "showStart"}));
    frame();
    EXPECT_EQ(events_->got.back(), "handleShowDone") << "half a second after Play";
    EXPECT_FALSE(animator_->Play("Nope"));
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Animator screen: no state named Nope"));
    // Play also takes a hashed name. Run has no transitions of its own and the hide trigger is not
    // set, so the state still holds after the next frame.
    EXPECT_TRUE(animator_->Play(Animator::StringToHash("Run")));
    frame();
    EXPECT_TRUE(animator_->IsInState("Run"));
}

TEST_F(AnimatorTest, TransitionsOnTriggersBoolsAndFloats) {
    // Half a second finishes Show and lands in Idle, the state whose transitions test "talking"
    // and "speed". Those carry no exit time, so a single frame is enough for each change below.
    tick(0.5);
    ASSERT_TRUE(animator_->IsInState("Idle"));
    animator_->SetBool("talking", true);
    frame();
    EXPECT_TRUE(animator_->IsInState("Talk"));
    animator_->SetBool("talking", false);
    frame();
    EXPECT_TRUE(animator_->IsInState("Idle"));
    animator_->SetFloat("speed", 0.5f);
    frame();
    EXPECT_TRUE(animator_->IsInState("Idle")) << "greater than 0.5, not equal";
    animator_->SetFloat("speed", 0.6f);
    frame();
    EXPECT_TRUE(animator_->IsInState("Run"));

    // Run lists no transitions, so the way out is the any-state entry, which applies whatever
    // state is current.
    animator_->SetTrigger("_isHide");
    frame();
    EXPECT_TRUE(animator_->IsInState("Hide"));
    // Hide lasts 0.2 s, so its end event fires within this tick. If the trigger stayed set, the
    // any-state entry could enter Hide again and the count of one below would be at risk.
    tick(0.2);
    EXPECT_EQ(events_->got.back(), "handleAfterHide");
    EXPECT_TRUE(animator_->IsInState("Hide")) << "the trigger was used up: no second entry";
    EXPECT_EQ(std::count(events_->got.begin(), events_->got.end(), "handleAfterHide"), 1);

    animator_->SetBool("nothing", true);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Animator screen: no bool parameter nothing"));
}

TEST_F(AnimatorTest, CurvesDriveChildPropertiesLinearSmoothAndStepped) {
    // A zero-length frame applies the pose at time 0 without advancing, so the steps that follow
    // add up from exactly the start of Show.
    frame(0);  // first pose
    EXPECT_EQ(panel_->transform().localPosition, glm::vec3(0, -100, 0));
    EXPECT_FALSE(badge_->activeSelf());
    for (int i = 0; i < 6; ++i) frame(0.025);  // 0.15 s: before the badge key
    EXPECT_FALSE(badge_->activeSelf()) << "stepped: no halfway on/off";
    // Ten steps of 0.025 s reach 0.25 s, the middle of the 0.5 s curves: the position runs from
    // -100 to 0 and is at -50, the scale from 0 to 1 and is at 0.5. The badge's key also lies at
    // 0.25 s, so it switches on here.
    for (int i = 0; i < 4; ++i) frame(0.025);  // 0.25 s
    EXPECT_NEAR(panel_->transform().localPosition.y, -50, 1e-3) << "linear";
    EXPECT_NEAR(panel_->transform().localScale.x, 0.5f, 1e-3) << "smooth is symmetric about the middle";
    EXPECT_TRUE(badge_->activeSelf());
    frame(0.025);
    // Both values are progress past the midpoint as a fraction of the full range, which makes them
    // comparable. One step of 0.025 s in 0.5 s gives the linear curve 0.05, and the smooth curve
    // must have gained more.
    float smoothStep = panel_->transform().localScale.x - 0.5f;
    float linearStep = (panel_->transform().localPosition.y + 50) / 100;
    EXPECT_GT(smoothStep, linearStep) << "smooth is faster than linear in the middle";
}

// A component known just to this test, standing for one that a game module would register with the
// animation system.
struct Gauge : engine::Component {
    float fill = 0;
};

TEST_F(AnimatorTest, ModulesRegisterTheirOwnPropertiesAndBadBindingsWarnOnce) {
    // Binds the name pair used in the JSON to a setter and a getter. Values travel as a vec4
    // whatever the property's size; the setter reads x, and the getter copies the one float into
    // all four components.
    engine::AnimProperties::Current().RegisterComponent<Gauge>(
        "Gauge", "fill", 1, [](Gauge& g, const glm::vec4& v) { g.fill = v.x; },
        [](Gauge& g) { return glm::vec4(g.fill); });
    std::string error;
    // The first curve has no path, so it targets the animator's own object. The second names a
    // child that is not created, and omits the component, which the warning reports as Transform.
    // No "default" is given, and the only state plays anyway.
    auto c = AnimatorController::Parse(R"({"states": [{"name": "Fill", "length": 1, "curves": [
        {"component": "Gauge", "property": "fill", "keys": [[0, 0], [1, 1]]},
        {"path": "missing", "property": "position", "keys": [[0, [1, 1, 1]]]}]}]})",
                                       "gauge.json", &error);
    ASSERT_TRUE(c) << error;
    auto& obj = world().CreateObject("bar");
    auto& gauge = obj.AddComponent<Gauge>();
    obj.AddComponent<Animator>().SetController(c);
    tick(0.5);
    EXPECT_NEAR(gauge.fill, 0.5f, 1e-3);
    // The tick spans many frames, so a count of one shows the bad binding is reported once rather
    // than per frame. The good curve beside it still runs and reaches 0.5 halfway through its 1 s
    // state.
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log_.Has(engine::LogLevel::Warning,
                         "Animator bar state Fill: cannot animate missing Transform.position"));
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStill) {
    frame();
    animator_->SetEnabled(false);
    // A full second would be enough to raise "handleShowDone" and leave Show if time still ran, so
    // an unchanged log and state prove the animator stood still.
    tick(1.0);
    EXPECT_EQ(events_->got, Names{"showStart"});
    EXPECT_TRUE(animator_->IsInState("Show"));
}

// Each case pairs one faulty document with the exact message, including a zero-based path to the
// offending element. The nested case adds 130 arrays inside the six levels around them, 136 in
// total, which passes the limit of 128.
TEST(AnimatorControllerParse, BadContentNamesTheFileAndThePath) {
    // A curve's keys nested past any real content.
    const std::string deep = R"({"states": [{"name": "A", "curves": [{"property": "scale", "keys": [)" +
                             std::string(130, '[') + std::string(130, ']') + "]}]}]}";
    // Holds plain pointers, so the string built above must outlive the table: one entry points
    // into its buffer.
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"states": []})", "Animator controller c.json: states: expected a non-empty array"},
        {R"({"states": [{"name": "A", "transitions": [{"to": "B"}]}]})",
         "Animator controller c.json: states[0].transitions[0].to: no state named \"B\""},
        {R"({"parameters": [{"name": "p", "type": "int"}], "states": [{"name": "A"}]})",
         "Animator controller c.json: parameters[0].type: unknown type \"int\""},
        {R"({"states": [{"name": "A", "curves": [{"property": "scale", "keys": [[1, 0], [0, 1]]}]}]})",
         "Animator controller c.json: states[0].curves[0].keys[1]: keys out of time order"},
        {R"({"parameters": [{"name": "t", "type": "trigger"}],
             "states": [{"name": "A"}], "anyState": [{"to": "A", "conditions": [{"param": "t", "mode": "less"}]}]})",
         "Animator controller c.json: anyState[0].conditions[0].mode: a bool or trigger parameter needs "
         "\"true\" or "
         "\"false\""},
        {R"({"parameters": [{"name": "shoot", "type": "trigger"}],
             "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"param": "shot"}]}]}]})",
         "Animator controller c.json: states[0].transitions[0].conditions[0].param: no parameter named "
         "\"shot\""},
        {R"({"parameters": [{"name": "t", "type": "trigger"}],
             "states": [{"name": "A"}], "anyState": [{"to": "A", "conditions": [{"param": "t", "mode": "false"}]}]})",
         "Animator controller c.json: anyState[0].conditions[0].mode: a trigger condition can only be "
         "\"true\""},
        {R"({"states": [{"name": "A"}], "anyState": [{"to": "Die"}]})",
         "Animator controller c.json: anyState[0].to: no state named \"Die\""},
        {R"({"states": [{"name": "A"}], "default": "Idle"})",
         "Animator controller c.json: default: no state named \"Idle\""},
        {R"({"parameters": [{"name": "p"}, {"name": "p"}], "states": [{"name": "A"}]})",
         "Animator controller c.json: parameters[1].name: a second parameter named \"p\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "Animator controller c.json: states[1].name: a second state named \"A\""},
        {deep.c_str(), "Animator controller c.json: JSON nested more than 128 levels deep"},
        {R"({"events": ["shoot"], "states": [{"name": "A", "length": 1, "events": [{"time": 0.5, "name": "shot"}]}]})",
         "Animator controller c.json: states[0].events[0].name: event \"shot\" is not in the declared "
         "\"events\""},
        {R"({"parameters": [{"name": "b", "type": "bool"}],
             "states": [{"name": "A"}, {"name": "B"}, {"name": "R", "blend": {"param": "b", "clips": ["A", "B"]}}]})",
         "Animator controller c.json: states[2].blend.param: a blend needs a float parameter"},
        {R"({"parameters": [{"name": "w"}],
             "states": [{"name": "A"}, {"name": "R", "blend": {"param": "w", "clips": ["A", "Z"]}}]})",
         "Animator controller c.json: states[1].blend.clips[1]: no state named \"Z\""},
        {R"({"parameters": [{"name": "w"}],
             "states": [{"name": "A"}, {"name": "R", "blend": {"param": "w", "clips": ["A", "R"]}}]})",
         "Animator controller c.json: states[1].blend.clips[1]: a blend clip must be a plain state"},
    };
    for (const auto& c : cases) {
        // A fresh string per case keeps one case's message from satisfying the next. The parser
        // must return null as well as fill in the text.
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse(c.json, "c.json", &error));
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_FALSE(AnimatorController::Parse("{not json", "c.json", &error));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the message, which describes the syntax error, is left unchecked.
    EXPECT_EQ(error.rfind("Animator controller c.json: ", 0), 0u) << error;
}

// A run that blends a 1 s jog into a 0.5 s sprint: each clip swings the
// same leg and moves one object only it animates; each raises its own
// step event halfway.
constexpr const char* kBlend = R"({
  "parameters": [{"name": "speed", "type": "float"}],
  "default": "Run",
  "states": [
    {"name": "Jog", "length": 1, "loop": true,
     "curves": [{"path": "leg", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [40, 0, 0]]]},
                {"path": "arm", "property": "position", "keys": [[0, [1, 0, 0]], [1, [1, 0, 0]]]},
                {"path": "cap", "component": "GameObject", "property": "active", "keys": [[0, 0]]}],
     "events": [{"time": 0.5, "name": "jogStep"}]},
    {"name": "Sprint", "length": 0.5, "loop": true,
     "curves": [{"path": "leg", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [80, 0, 0]]]},
                {"path": "cap", "component": "GameObject", "property": "active", "keys": [[0, 1]]}],
     "events": [{"time": 0.25, "name": "sprintStep"}]},
    {"name": "Run", "loop": true, "blend": {"param": "speed", "clips": ["Jog", "Sprint"]}}
  ]
})";

// Same layout as the other fixture, but with kBlend, where Run has no curves or events of its own
// and takes both from Jog and Sprint according to "speed".
class BlendTest : public GameTest {
protected:
    BlendTest() {
        std::string error;
        auto controller = AnimatorController::Parse(kBlend, "blend.json", &error);
        EXPECT_TRUE(controller) << error;
        auto& root = world().CreateObject("runner");
        leg_ = &world().CreateObject("leg", &root);
        arm_ = &world().CreateObject("arm", &root);
        cap_ = &world().CreateObject("cap", &root);
        events_ = &root.AddComponent<EventLog>();
        animator_ = &root.AddComponent<Animator>();
        animator_->SetController(controller);
    }
    engine::SceneObject *leg_, *arm_, *cap_;
    EventLog* events_;
    Animator* animator_;
};

TEST_F(BlendTest, ThePoseIsTheMixOfBothClipsAtTheSamePhase) {
    animator_->SetFloat("speed", 0.25f);
    frame(0);
    // One mixed cycle lasts 0.75 * 1 + 0.25 * 0.5 = 0.875 s; a quarter of it in:
    for (int i = 0; i < 7; ++i) frame(0.03125);
    // The quarter phase puts the jog at 10 of its 40 degrees and the sprint at 20 of its 80, so
    // the weighted mix is 12.5 degrees. Seven steps of 0.03125 s make 0.21875 s, exactly a quarter
    // of the 0.875 s cycle.
    float x = glm::degrees(glm::eulerAngles(leg_->transform().localRotation).x);
    EXPECT_NEAR(x, 0.75f * 10 + 0.25f * 20, 0.01f) << "both clips a quarter through their swing";
    EXPECT_EQ(arm_->transform().localPosition, glm::vec3(1, 0, 0)) << "a curve only one clip has holds";
    EXPECT_FALSE(cap_->activeSelf()) << "on/off comes from the dominant clip";
    animator_->SetFloat("speed", 3);
    // No time passes, so the change of the cap comes from the new weight alone.
    frame(0);
    EXPECT_TRUE(cap_->activeSelf()) << "the parameter is clamped to 1: all sprint";
}

TEST_F(BlendTest, TheCadenceFollowsTheParameterAndTheDominantClipRaisesTheEvents) {
    frame(0);
    tick(0.5);
    EXPECT_EQ(events_->got, Names{"jogStep"}) << "at 0 the cycle is the jog's second";
    // Changing the parameter keeps the phase, here 0.5, and changes how fast it moves. The
    // sprint's event also lies at phase 0.5 (0.25 of 0.5 s), already reached, so the next 0.25 s
    // runs to the wrap without raising it.
    animator_->SetFloat("speed", 1);
    tick(0.25);
    EXPECT_EQ(events_->got, Names{"jogStep"}) << "half a sprint cycle: from phase 0.5 to the wrap";
    tick(0.25);
    EXPECT_EQ(events_->got, (Names{"jogStep", "sprintStep"})) << "a whole cycle in 0.5 s, not 1 s";
    // One more full sprint cycle passes the halfway event once, which adds exactly one entry.
    tick(0.5);
    EXPECT_EQ(events_->got, (Names{"jogStep", "sprintStep", "sprintStep"}));
}

class ContentAnimTest : public GameTest {};

TEST_F(ContentAnimTest, TheFadeControllerOfTheGameLoads) {
    const char* source = std::getenv("STICKDUEL_SOURCE");
    // Must stop the test when the variable is unset, because building a path from a null pointer
    // is undefined behaviour.
    ASSERT_TRUE(source);
    // The content folder has to be set before the lookup below, which finds controllers by name.
    ctx_.paths().content = std::filesystem::path(source) / "content";
    auto c = engine::AnimatorControllers::Get("fade");
    ASSERT_TRUE(c);
    auto& root = world().CreateObject("fade");
    world().CreateObject("overlay", &root);
    auto& events = root.AddComponent<EventLog>();
    auto& a = root.AddComponent<Animator>();
    a.SetController(c);
    a.Play("Fade");
    tick(0.6);
    EXPECT_EQ(events.got, (Names{"covered", "done"}));
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_EQ(engine::AnimatorControllers::Get("nothing-here"), nullptr);
    // The failed lookup accounts for the single error, so this also shows that loading and playing
    // "fade" logged none.
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
}

}  // namespace
