/*
 * Tests a switcher that moves recorded properties of other objects between named states, at once
 * or blended over time. A test builds a switcher and a target, records one value per state as
 * text, asks for a state, runs frames and reads the target back. During a blend each state has a
 * weight, and a numeric property gets the weighted sum of its state values, so most expected
 * numbers follow from the weights. The fixture's listeners count the change events. Later tests
 * load recorded states from templates and cover camera settings and rotations.
 */
#include "corelib/visual_state.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "corelib/prefab_module.h"
#include "engine/core/files.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "presentation_fixture.h"

namespace {

using corelib::OverrideType;
using corelib::VisualState;
using corelib::VSPropertyBase;
using corelib::VSValue;
using engine::Ease;
using engine::LogLevel;
using presentation_test::PresentationTest;

// Something with one property of every kind a state records.
struct Gauge : engine::Component {
    float value = 0;
    int count = 0;
    bool flag = false;
    std::string label;
    // The three parts differ, so a test that writes one of them can tell that the other two were
    // left alone.
    glm::vec3 offset{1, 2, 3};
    engine::Color tint = engine::Color::White();
    // Holds a reference rather than a value, and references can't be mixed: a blend has to pick
    // one.
    engine::Object* icon = nullptr;
};

class VisualStateTest : public PresentationTest {
protected:
    // Property names are registered without a prefix. A recorded path such as "m_Value" must
    // therefore reach "value" through the fallback of the name lookup.
    VisualStateTest() {
        ctx_.Get<engine::ComponentRegistry>().Add<Gauge>("Gauge");
        auto& props = corelib::VSProperties::Current();
        props.Field("value", &Gauge::value);
        props.Field("count", &Gauge::count);
        props.Field("flag", &Gauge::flag);
        props.Field("label", &Gauge::label);
        props.Field("offset", &Gauge::offset);
        props.Field("tint", &Gauge::tint);
        props.Field("icon", &Gauge::icon);
    }

    // A switcher on "Panel" with a Gauge on its child "Dial", counting its events.
    VisualState& Make(int states = 2) {
        auto& panel = world().CreateObject("Panel");
        dial = &world().CreateObject("Dial", &panel).AddComponent<Gauge>();
        auto& vs = panel.AddComponent<VisualState>();
        // State i is named "s" plus i, and entry i in a property's list of values belongs to it.
        for (int i = 0; i < states; ++i) vs.stateNames.push_back("s" + std::to_string(i));
        // The counters belong to the fixture and are not reset here, so they add up over all the
        // switchers one test makes.
        vs.OnBeforeChange.AddListener([this](VisualState&) { ++before; });
        vs.OnUpdateChange.AddListener([this](VisualState&) { ++updates; });
        vs.OnAfterChange.AddListener([this](VisualState&) { ++after; });
        return vs;
    }
    // With useAnim on, an unforced SetState starts a blend that later frames carry on, instead of
    // writing the values straight away.
    VisualState& Animated(float animTime, Ease ease = Ease::Linear, int states = 2) {
        VisualState& vs = Make(states);
        vs.useAnim = true;
        vs.animTime = animTime;
        vs.easeType = ease;
        return vs;
    }
    // Records one text per state for a property; with isStruct the text is a JSON object such as
    // {"x":1,"y":2,"z":3}. The returned entry lives in the switcher's own list, and tests finish
    // adjusting it before they record the next one.
    static VSPropertyBase& Record(VisualState& vs, engine::Object* target, std::string path,
                                  std::vector<std::string> values, bool isStruct = false) {
        VSPropertyBase p;
        p.target = target;
        p.property = std::move(path);
        p.isStructValue = isStruct;
        for (auto& v : values) p.stateValues.push_back({v, nullptr});
        vs.listValue.push_back(std::move(p));
        return vs.listValue.back();
    }
    // Frames of an eighth of a second: exact in binary, so progress lands on its marks.
    void Eighths(int n) {
        for (int i = 0; i < n; ++i) frame(0.125);
    }

    // Points to the Gauge made last. Clearing the world destroys it, so tests that do so call Make
    // or Animated again before using it.
    Gauge* dial = nullptr;
    int before = 0, updates = 0, after = 0;
};

TEST_F(VisualStateTest, TheCurrentStateIsReappliedOnlyWhenForced) {
    VisualState& vs = Make(3);
    Record(vs, dial, "value", {"0", "5", "10"});
    vs.SetState(2);
    EXPECT_EQ(dial->value, 10);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    // A value no state holds makes it visible whether the next call wrote anything.
    dial->value = 99;
    vs.SetState(2);
    EXPECT_EQ(dial->value, 99);
    EXPECT_EQ(before + after, 2) << "no events";

    vs.SetState(2, true);
    EXPECT_EQ(dial->value, 10);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    // An instant change fires the before and after events but no update events, which belong to
    // blends.
    EXPECT_EQ(updates, 0);

    dial->value = 99;
    // Assigning through state() behaves like a forced SetState: state 2 is already current, yet
    // its value is written and the events fire.
    vs.state(2);
    EXPECT_EQ(dial->value, 10) << "writing the state always re-applies";
    EXPECT_EQ(after, 3);
}

TEST_F(VisualStateTest, HalfWayThroughALinearBlendBothStatesWeighHalf) {
    VisualState& vs = Animated(0.5f);
    Record(vs, dial, "value", {"0", "10"});
    Record(vs, dial, "count", {"0", "4"});
    Record(vs, dial, "tint", {R"({"r":0,"g":0,"b":0,"a":1})", R"({"r":1,"g":0.5,"b":0,"a":1})"}, true);
    vs.SetState(1);
    EXPECT_TRUE(vs.isTweening);
    EXPECT_EQ(dial->value, 0) << "the first step is the next frame's";
    EXPECT_EQ(before, 1);

    // The tick runs in steps of 1/60 s: 0.25 s is 15 frames and half of the 0.5 s blend, so both
    // weights are near one half.
    tick(0.25);
    auto w = vs.Weights();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0], 0.5f, 1e-4);
    EXPECT_NEAR(w[1], 0.5f, 1e-4);
    EXPECT_NEAR(dial->value, 5, 1e-3);
    // The sum is 0 * 0.5 + 4 * 0.5 = 2, but weights a hair below one half would give 1.999, which
    // cutting would turn into 1.
    EXPECT_EQ(dial->count, 2) << "rounded to the nearest integer, not cut";
    EXPECT_NEAR(dial->tint.r, 0.5f, 1e-3);
    EXPECT_NEAR(dial->tint.g, 0.25f, 1e-3);
    EXPECT_EQ(updates, 15);
    EXPECT_EQ(after, 0);

    // This tick is longer than the 0.25 s left. The blend ends after its 30th frame and the frames
    // after it send no updates, so the count stays at 30.
    tick(0.3);
    EXPECT_FALSE(vs.isTweening);
    EXPECT_EQ(dial->value, 10);
    EXPECT_EQ(dial->tint.g, 0.5f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(updates, 30) << "one update per frame until it ends";
}

// A new request in mid-blend starts from the weights as they stand. The target's weight rises to 1
// while the others shrink in proportion.
TEST_F(VisualStateTest, ASecondRequestContinuesFromTheCurrentWeights) {
    VisualState& vs = Animated(1, Ease::Linear, 3);
    Record(vs, dial, "value", {"0", "10", "20"});
    vs.SetState(1);
    Eighths(4);
    EXPECT_FLOAT_EQ(dial->value, 5);

    vs.SetState(0);
    // State 0 already weighs one half, so the clock starts at 0.5 of the 1 s, and the remaining
    // half takes four eighths.
    EXPECT_FLOAT_EQ(vs.countTime, 0.5f) << "animTime times the new target's amount";
    Eighths(2);
    // Two eighths on, the clock stands at 0.75: state 0 weighs 0.75 and state 1 weighs 0.25,
    // giving 10 * 0.25 = 2.5.
    EXPECT_FLOAT_EQ(dial->value, 2.5f) << "going back from 5, not jumping";
    Eighths(2);
    EXPECT_FLOAT_EQ(dial->value, 0);
    EXPECT_FALSE(vs.isTweening) << "the rest of the way took the rest of the time";

    vs.SetState(1);
    Eighths(4);
    // State 2 has no weight yet, so this blend takes the full second. Half way, the two old halves
    // have shrunk to a quarter each, and the value is 2.5 + 10 = 12.5.
    vs.SetState(2);  // 0 and 1 both weigh half and both go down
    Eighths(4);
    auto w = vs.Weights();
    EXPECT_FLOAT_EQ(w[0] + w[1] + w[2], 1);
    EXPECT_FLOAT_EQ(w[2], 0.5f);
    EXPECT_FLOAT_EQ(dial->value, 0 * 0.25f + 10 * 0.25f + 20 * 0.5f);
    Eighths(4);
    EXPECT_FLOAT_EQ(dial->value, 20);
    EXPECT_FALSE(vs.isTweening);
}

// An on/off property can't be mixed, so it flips once the eased weight of the target reaches the
// given share, here 0.5. The weight counts, not the time passed.
TEST_F(VisualStateTest, APercentOnLifeTimePropertySwitchesWhenTheTargetWeightReachesIt) {
    struct Case {
        Ease ease;
        int switchFrame;  // of eight
    };
    // With frame f at f / 8 of the time, linear reaches 0.5 at frame 4. The quadratic curve gives
    // 0.39 at frame 5 and 0.5625 at frame 6, so it flips at 6.
    for (auto c : {Case{Ease::Linear, 4}, Case{Ease::InQuad, 6}}) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        world().Clear();
        VisualState& vs = Animated(1, c.ease);
        auto& icon = world().CreateObject("Icon", &vs.gameObject());
        auto& p = Record(vs, &icon, "m_IsActive", {"True", "False"});
        p.animOverrideData.type = OverrideType::PercentOnLifeTime;
        p.animOverrideData.PercentOnLifeTime = 0.5f;
        vs.SetState(1);
        for (int f = 1; f <= 8; ++f) {
            frame(0.125);
            auto w = vs.Weights();
            EXPECT_EQ(icon.activeSelf(), f < c.switchFrame)
                << "frame " << f << ": weights " << w[0] << ", " << w[1];
        }
    }
}

TEST_F(VisualStateTest, AnUnknownStateNameChangesNothing) {
    VisualState& vs = Make();
    vs.stateNames = {"locked", "unlocked"};
    Record(vs, dial, "label", {"LOCKED", "OPEN"});
    // An unknown name becomes index -1, which is refused with a warning before any event fires or
    // any value is written.
    vs.SetState("open");
    EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{"Invalid State: -1"});
    EXPECT_EQ(vs.state(), 0);
    EXPECT_EQ(before, 0);
    EXPECT_EQ(dial->label, "");

    vs.SetState("unlocked");
    EXPECT_EQ(vs.state(), 1);
    EXPECT_EQ(dial->label, "OPEN");
    // The state is already current and the call isn't forced, so the after count stays at 1.
    vs.SetState("unlocked");
    EXPECT_EQ(after, 1);
}

TEST_F(VisualStateTest, APropertyWhoseTargetIsGoneIsSkippedAndTheOthersApply) {
    VisualState& vs = Make();
    auto& gone = world().CreateObject("Gone", &vs.gameObject()).AddComponent<Gauge>();
    Record(vs, &gone, "value", {"0", "1"});
    Record(vs, dial, "value", {"0", "7"});
    world().Destroy(gone.gameObject());
    // The target goes at the end of this frame. Before that the switcher would still find it and
    // no warning would come.
    frame();
    vs.SetState(1);
    EXPECT_EQ(dial->value, 7);
    EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{"Target is null !"});

    vs.useAnim = true;
    vs.animTime = 0.25f;
    vs.SetState(0);
    // The blend lasts two eighths; the third frame runs past its end.
    Eighths(3);
    EXPECT_EQ(dial->value, 0) << "blends go on past it too";
}

// A recorded name that isn't registered as it stands is tried again without its "m_" and with a
// small first letter. A path may also end in one part of a vector or colour, such as ".y" or ".g",
// which leaves the other parts as they were.
TEST_F(VisualStateTest, RecordedPathsResolveWithTheirFallbacks) {
    struct Case {
        const char* path;
        std::vector<std::string> values;
        bool isStruct;
        // Runs after the switch to state 1, so it looks for the second of the recorded values.
        std::function<void(Gauge&)> check;
    };
    const Case cases[] = {
        {"m_Value", {"0", "4"}, false, [](Gauge& g) { EXPECT_EQ(g.value, 4); }},
        {"m_Offset.y", {"0", "7"}, false, [](Gauge& g) { EXPECT_EQ(g.offset, glm::vec3(1, 7, 3)); }},
        {"offset",
         {"{}", R"({"x":4,"y":5,"z":6})"},
         true,
         [](Gauge& g) { EXPECT_EQ(g.offset, glm::vec3(4, 5, 6)); }},
        {"m_Tint.g", {"1", "0.25"}, false, [](Gauge& g) { EXPECT_EQ(g.tint.g, 0.25f); }},
        {"m_Enabled", {"True", "False"}, false, [](Gauge& g) { EXPECT_FALSE(g.enabled()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        world().Clear();
        VisualState& vs = Make();
        Record(vs, dial, c.path, c.values, c.isStruct);
        vs.SetState(1);
        c.check(*dial);
        EXPECT_TRUE(log_.Lines().empty());
    }

    world().Clear();
    VisualState& vs = Make();
    auto& shown = world().CreateObject("Shown", &vs.gameObject());
    // The same path is recorded on a scene object and on a component. The object has such a flag
    // and switches off; the component doesn't, so its entry logs a warning and has no effect on
    // the object that holds it.
    Record(vs, &shown, "m_IsActive", {"1", "0"});
    Record(vs, dial, "m_IsActive", {"1", "0"});
    Record(vs, dial, "m_Nope", {"1", "0"});
    // Recorded after the two entries that can't be resolved, to show that the list is worked
    // through to its end.
    Record(vs, dial, "value", {"0", "3"});
    vs.SetState(1);
    EXPECT_FALSE(shown.activeSelf());
    EXPECT_TRUE(dial->gameObject().activeSelf()) << "m_IsActive is a scene object's own flag";
    EXPECT_EQ(dial->value, 3);
    // The unknown name gives two warnings: one from the search, which shows the fallback name it
    // tried, and one from the recorded property that got no result.
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Property not implement :: m_IsActive target: Dial (Gauge)",
                  "Property not found: Dial (Gauge):m_Nope :: nope",
                  "Property not found (might only exist in Editor) : VSPropertyBase:Dial (Gauge):m_Nope"}));
}

TEST_F(VisualStateTest, RecordedTextsAreReadByThePropertyType) {
    struct Case {
        const char* path;
        const char* text;
        bool isStruct;
        // Variants are equal when they hold the same alternative with an equal value, so the
        // literals' types matter: 12 must come back as an int and 1.5f as a float.
        VSValue expected;
        const char* warning;  // none: no message
    };
    // The type of the target property decides how a text is read. Text that doesn't fit gives that
    // type's zero and a warning, and numbers must fit as a whole: "1,5" is refused, not read as 1.
    // A colour without "a" gets alpha 1. A vector not marked as a struct gives no value.
    const Case cases[] = {
        {"count", "12", false, 12, nullptr},
        {"count", "abc", false, 0, "Invalid <int> value: abc"},
        {"value", "1.5", false, 1.5f, nullptr},
        {"value", "1,5", false, 0.0f, "Invalid <float> value: 1,5"},
        {"flag", "1", false, true, nullptr},
        {"flag", "0", false, false, nullptr},
        {"flag", "TRUE", false, true, nullptr},
        {"flag", "false", false, false, nullptr},
        {"flag", "yes", false, false, "Invalid <bool> value: yes"},
        {"label", "Hi there", false, std::string("Hi there"), nullptr},
        {"offset", R"({"x":1,"y":2,"z":3})", true, glm::vec3(1, 2, 3), nullptr},
        {"tint", R"({"r":1,"g":0.5,"b":0})", true, glm::vec4(1, 0.5f, 0, 1), nullptr},
        {"offset", "1,2,3", false, std::monostate{}, "Unsupported type: Vector3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " <- " + c.text);
        world().Clear();
        log_.Clear();
        VisualState& vs = Make();
        auto& p = Record(vs, dial, c.path, {c.text}, c.isStruct);
        // The value is read straight from the record, without a state change, so the log holds
        // messages from the parsing alone.
        EXPECT_EQ(p.GetStateValue(0), c.expected);
        if (c.warning)
            EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{c.warning});
        else
            EXPECT_TRUE(log_.Lines().empty());
    }
}

TEST_F(VisualStateTest, LoopsAnimateEveryLeg) {
    {
        VisualState& vs = Animated(0.5f);
        // On reaching its goal the switcher makes the state it came from the new target and blends
        // back.
        vs.loopType = corelib::LoopType::Pingpong;
        Record(vs, dial, "value", {"0", "10"});
        vs.SetState(1);
        Eighths(4);
        EXPECT_EQ(dial->value, 10);
        // state() names the state being blended towards, so it has changed as soon as the first
        // leg ends, while the value still stands at 10.
        EXPECT_EQ(vs.state(), 0) << "already on its way back";
        EXPECT_EQ(after, 1);
        Eighths(2);
        EXPECT_FLOAT_EQ(dial->value, 5);
        Eighths(2);
        EXPECT_EQ(dial->value, 0);
        EXPECT_EQ(vs.state(), 1);
        EXPECT_TRUE(vs.isTweening);
    }
    // The first switcher would loop without end, so the world is emptied before the second is
    // made.
    world().Clear();
    {
        VisualState& vs = Animated(0.5f);
        // At the end of a leg the weights go back to the start and the same target is approached
        // again. Frame 4 therefore shows 0, not 10, and state() stays at 1.
        vs.loopType = corelib::LoopType::Restart;
        Record(vs, dial, "value", {"0", "10"});
        vs.SetState(1);
        Eighths(2);
        EXPECT_FLOAT_EQ(dial->value, 5);
        Eighths(2);
        EXPECT_EQ(dial->value, 0) << "jumped back to the start";
        EXPECT_EQ(vs.state(), 1);
        Eighths(2);
        EXPECT_FLOAT_EQ(dial->value, 5);
    }
}

TEST_F(VisualStateTest, ARecordedNestedStateDrivesTheNestedSwitcher) {
    VisualState& outer = Make();
    auto& inner = world().CreateObject("Inner", &outer.gameObject()).AddComponent<VisualState>();
    inner.stateNames = {"off", "on"};
    Record(inner, dial, "label", {"off", "on"});
    // A switcher's state can itself be recorded on another switcher. Writing it makes the inner
    // one apply its own values, which is how the label changes without being in the outer list.
    Record(outer, &inner, "state", {"0", "1"});
    outer.SetState(1);
    EXPECT_EQ(inner.state(), 1);
    EXPECT_EQ(dial->label, "on");
}

// With its own window a property waits at its old value until the blend reaches min, moves between
// min and max, and stays at its new value afterwards.
TEST_F(VisualStateTest, APropertyWithItsOwnWindowMovesOnlyInsideItAndEndsOnItsValue) {
    struct Case {
        float min, max;
        std::vector<float> perFrame;  // of eight frames
    };
    // Frame 5 is at 0.625 of the blend. In the window from 0.5 to 1 that is (0.625 - 0.5) / 0.5 =
    // 0.25 of the way, or 2.5. In the window from 0 to 0.3, frame 1 gives 0.125 / 0.3 of the way
    // and frame 3, at 0.375, is already past the end.
    const Case cases[] = {
        {0.5f, 1, {0, 0, 0, 0, 2.5f, 5, 7.5f, 10}},
        {0, 0.3f, {10 * 0.125f / 0.3f, 10 * 0.25f / 0.3f, 10, 10, 10, 10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        world().Clear();
        VisualState& vs = Animated(1);
        auto& p = Record(vs, dial, "value", {"0", "10"});
        p.animOverrideData.type = OverrideType::MinMax;
        p.animOverrideData.min = c.min;
        p.animOverrideData.max = c.max;
        // Has no window of its own, so it gains 1 a frame and shows that the window touches just
        // the property it is set on.
        Record(vs, dial, "count", {"0", "8"});
        vs.SetState(1);
        for (int f = 0; f < 8; ++f) {
            frame(0.125);
            EXPECT_NEAR(dial->value, c.perFrame[f], 1e-4) << "frame " << f + 1;
            EXPECT_EQ(dial->count, f + 1) << "the others follow the whole change";
        }
        EXPECT_EQ(dial->value, c.perFrame.back());
    }
}

TEST_F(VisualStateTest, AnInstantChangeEndsARunningBlend) {
    VisualState& vs = Animated(1);
    Record(vs, dial, "value", {"0", "10"});
    vs.SetState(1);
    Eighths(2);
    // Forcing skips the blend even though useAnim is on. If the running blend weren't stopped as
    // well, the next frames would pull the value back towards 10.
    vs.SetState(0, true);
    EXPECT_EQ(dial->value, 0);
    EXPECT_FALSE(vs.isTweening);
    Eighths(4);
    EXPECT_EQ(dial->value, 0);
}

TEST_F(VisualStateTest, AChangeNeverReachesAListenerWhoseReceiverWasDestroyed) {
    VisualState& vs = Make();
    auto& screen = world().CreateObject("Screen");
    int heard = 0;
    // A listener added with a receiver is tied to that object and drops out with it. The fixture's
    // listeners have no receiver, so they go on counting.
    vs.OnAfterChange.AddListener(&screen, [&heard](VisualState&) { ++heard; });
    vs.SetState(1);
    world().Destroy(screen);
    frame();
    vs.SetState(0);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(after, 2);  // the switcher's own listeners stay
}

// Some curves leave the range from 0 to 1, so a weight can exceed 1 or drop below 0. The two
// weights must still add up to 1: at 1.1 and -0.1 a value of 4 in both states gives 4.4 - 0.4 = 4.
TEST_F(VisualStateTest, AValueAlikeInBothStatesStaysPutUnderAnyCurve) {
    for (Ease ease : {Ease::InQuad, Ease::OutBack, Ease::Spring, Ease::InOutExpo}) {
        SCOPED_TRACE(static_cast<int>(ease));
        world().Clear();
        VisualState& vs = Animated(1, ease);
        Record(vs, dial, "value", {"4", "4"});
        Record(vs, dial, "offset", {R"({"x":0,"y":0,"z":0})", R"({"x":0,"y":100,"z":0})"}, true);
        vs.SetState(1);
        for (int f = 1; f <= 8; ++f) {
            frame(0.125);
            EXPECT_NEAR(dial->value, 4, 1e-4);
            float p = f / 8.0f;
            // The offset goes from 0 to 100, so it shows the curve itself; InQuad at frame 4 gives
            // 100 * 0.25 = 25.
            EXPECT_NEAR(dial->offset.y, 100 * engine::EaseValue(ease, p), 1e-3) << "frame " << f;
        }
    }
}

TEST_F(VisualStateTest, PlayOnFirstFrameAnimatesToItsTarget) {
    auto& o = world().CreateObject("Auto");
    // The object stays inactive until the switcher is fully set up, and is then switched on just
    // before its first frame.
    o.SetActive(false);
    dial = &world().CreateObject("Dial", &o).AddComponent<Gauge>();
    auto& vs = o.AddComponent<VisualState>();
    vs.stateNames = {"a", "b"};
    vs.useAnim = vs.playOnFirstFrame = true;
    vs.toState = 1;
    vs.animTime = 0.25f;
    Record(vs, dial, "value", {"0", "10"});
    o.SetActive(true);
    // The first frame starts the blend without advancing it, so the value is still 0. The two
    // eighths after it make up the whole 0.25 s.
    frame(0.125);
    EXPECT_TRUE(vs.isTweening);
    EXPECT_EQ(dial->value, 0);
    Eighths(2);
    EXPECT_EQ(dial->value, 10);
}

TEST_F(VisualStateTest, ReferencesTakeTheHeaviestStateAndSlidersSetWeightsDirectly) {
    VisualState& vs = Make(3);
    auto& a = world().CreateObject("a");
    auto& b = world().CreateObject("b");
    auto& ref = Record(vs, dial, "icon", {});
    ref.isReference = true;
    // Two references for three states: state 2 has none of its own and must fall back on the
    // default.
    ref.stateValues = {{"", &a}, {"", &b}};
    ref.defaultValue.referenceValue = &b;
    Record(vs, dial, "value", {"0", "10", "20"});

    // Sets the weights directly, with no blend and no change of state: state 1 gets 0.25 and state
    // 0 the remaining 0.75. The number is mixed to 2.5, while the reference comes from the heavier
    // state 0.
    vs.SetStateAmount(0, 1, 0.25f);
    EXPECT_FLOAT_EQ(dial->value, 2.5f);
    EXPECT_EQ(dial->icon, &a);
    vs.SetStateAmount(0, 1, 0.75f);
    EXPECT_FLOAT_EQ(dial->value, 7.5f);
    EXPECT_EQ(dial->icon, &b);
    // Equal amounts are scaled to add up to 1, so each state weighs a third: (0 + 10 + 20) / 3 =
    // 10.
    vs.SetAmountForAll(1);
    EXPECT_FLOAT_EQ(dial->value, 10) << "three equal weights";
    EXPECT_EQ(dial->icon, &a) << "the first on a tie";

    vs.SetState(2, true);
    EXPECT_EQ(dial->icon, &b) << "a state past the recorded references takes the default";
    EXPECT_EQ(dial->value, 20);
}

TEST(EasingCurvesTest, EveryCurveRunsFromStartToEnd) {
    engine::Context ctx;
    engine::LogCapture log;
    // Stops before Punch, which has no curve leading from 0 to 1 and is covered by a test of its
    // own.
    for (int i = 0; i < static_cast<int>(Ease::Punch); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(e));
        EXPECT_NEAR(engine::EaseValue(e, 0), 0, 1e-5);
        EXPECT_NEAR(engine::EaseValue(e, 1), 1, 1e-5);
    }
    EXPECT_TRUE(log.Lines().empty());

    struct Case {
        Ease ease;
        float v, expected;
    };
    // The spring curve written out at v = 0.5, where 0.125 is v cubed.
    const float spring =
        (std::sin(0.5f * 3.14159265f * (0.2f + 2.5f * 0.125f)) * std::pow(0.5f, 2.2f) + 0.5f) * 1.6f;
    // OutCubic at 0.5 is 1 - 0.5 * 0.5 * 0.5 = 0.875. The two linear cases outside the range show
    // that the input is held between 0 and 1.
    for (auto c :
         {Case{Ease::InQuad, 0.5f, 0.25f}, Case{Ease::OutCubic, 0.5f, 0.875f},
          Case{Ease::InOutSine, 0.25f, 0.1464466f}, Case{Ease::Linear, 1.5f, 1}, Case{Ease::Linear, -1, 0},
          Case{Ease::Spring, 0.5f, spring}, Case{Ease::OutBounce, 0.5f, 0.765625f}}) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(engine::EaseValue(c.ease, c.v), c.expected, 1e-5);
    }

    // Names are matched with the "ease" prefix for the ordinary curves; punch goes without it.
    EXPECT_EQ(engine::EaseFromName("easeInOutBounce"), Ease::InOutBounce);
    EXPECT_EQ(engine::EaseFromName("punch"), Ease::Punch);
}

TEST_F(VisualStateTest, APunchCurveIsRefusedOnceAndBlendsLinearly) {
    VisualState& vs = Animated(1, Ease::Punch);
    Record(vs, dial, "value", {"0", "10"});
    log_.Clear();
    vs.SetState(1);
    Eighths(3);
    // Three eighths of a linear second give 10 * 0.375 = 3.75. The exact log check below also
    // shows that three frames of blending add no further warnings.
    EXPECT_NEAR(dial->value, 3.75f, 1e-4) << "refused: linear";
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Ease type punch has no transition curve: linear is used"}));
}

TEST_F(VisualStateTest, AnAuthoredBadgeBlendsFromLockedToOpen) {
    corelib::PrefabModule* badge = corelib::PrefabModule::Load("Badge - Lock", nullptr);
    ASSERT_NE(badge, nullptr);
    auto* vs = badge->GetElementT<VisualState>("vs_lock");
    ASSERT_NE(vs, nullptr);
    auto& root = badge->gameObject();
    auto* disc = root.FindChild("Disc")->GetComponent<engine::Image>();
    auto* star = root.FindChild("Star");
    auto* padlock = root.FindChild("Padlock");
    auto* label = badge->GetElementT<engine::Text>("txt_label");

    // Looks the state up by the name authored in the template, then blends with the template's own
    // time and curve.
    vs->SetState("unlocked");
    tick(0.05);  // out-back: the weight of "unlocked" is near 0.35 here
    // On/off parts still show the locked state while the colour is already moving: flags wait for
    // their moment, colours are mixed from the start.
    EXPECT_TRUE(padlock->activeSelf());
    EXPECT_FALSE(star->activeSelf());
    EXPECT_GT(disc->color.r, 0.35f) << "on its way to gold";
    tick(0.6);
    EXPECT_FALSE(vs->isTweening);
    EXPECT_FALSE(padlock->activeSelf());
    EXPECT_TRUE(star->activeSelf());
    EXPECT_EQ(label->text, "OPEN");
    EXPECT_NEAR(disc->color.g, 0.82f, 1e-5);
    EXPECT_NEAR(root.FindChild("Disc")->transform().localScale.x, 1, 1e-5);
    EXPECT_NEAR(root.FindChild("Label")->GetComponent<engine::RectTransform>()->anchoredPosition.y, -140,
                1e-4);
    // Covers the whole run, so a recorded property of the template that failed to resolve would
    // show up here.
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(VisualStateTest, RecordedPropertiesAreCheckedWhenTemplatesLoad) {
    struct Case {
        const char* listValue;
        const char* pointerAndReason;
    };
    // Targets and property names are resolved while the template loads, so a bad record is
    // reported before a switcher uses it. An unknown property is reported at the record's target,
    // the place where the name was looked for; an unknown key is reported at the key itself.
    const Case cases[] = {
        {R"([{"target": "V/Nope", "property": "m_Color", "stateValues": []}])",
         "/root/components/0/fields/listValue/0/target: no object at path 'V/Nope' in this tree"},
        {R"([{"target": "V", "property": "m_Colour", "stateValues": []}])",
         "/root/components/0/fields/listValue/0/target: property 'm_Colour' not found on V"},
        {R"([{"target": null, "property": "m_IsActive"}])",
         "/root/components/0/fields/listValue/0/target: a recorded property needs a target"},
        {R"([{"target": "V", "property": "m_IsActive", "values": []}])",
         "/root/components/0/fields/listValue/0/values: unknown key 'values' of a recorded property"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointerAndReason);
        engine::Context fresh;
        corelib::RegisterComponents();
        auto file = TempFolder() / "Bad.json";
        std::string text =
            std::string(R"({"root": {"name": "V", "components": [{"type": "VisualState", "fields": )") +
            R"({"stateNames": ["a", "b"], "listValue": )" + c.listValue + "}}]}}";
        ASSERT_TRUE(engine::WriteFileAtomic(file, text));
        auto errors = engine::Templates::Current().LoadFolder(TempFolder());
        // One bad record gives one error for the file, whose text starts with the file's path.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(std::string(errors[0].what()), file.string() + ": " + c.pointerAndReason);
        fresh.world().Clear();
    }
}

// A portrait set-up: the camera's projection, size, clear colour and place,
// and a rotation, all taken from the state.
TEST_F(VisualStateTest, CameraSettingsAndRotationsAreRecorded) {
    VisualState& vs = Make(2);
    auto& camObject = world().CreateObject("Cam", &vs.gameObject());
    auto& cam = camObject.AddComponent<engine::Camera>();
    Record(vs, &cam, "m_FieldOfView", {"60", "30"});
    Record(vs, &cam, "orthographicSize", {"5", "1.25"});
    // The camera has no on/off field of this name: "0" and "1" are turned into the perspective and
    // orthographic projection.
    Record(vs, &cam, "orthographic", {"0", "1"});
    Record(vs, &cam, "m_BackgroundColor", {R"({"r":0,"g":0,"b":0,"a":1})", R"({"r":1,"g":0.5,"b":0,"a":0})"},
           true);
    Record(vs, &cam, "depth", {"0", "-3"});
    Record(vs, &camObject, "m_LocalPosition", {R"({"x":0,"y":0,"z":-10})", R"({"x":1,"y":2,"z":-4})"}, true);
    // A quaternion with y and w both at 0.7071 is a turn of 90 degrees about y, which takes the
    // forward direction from +z to +x.
    Record(vs, &camObject, "m_LocalRotation",
           {R"({"x":0,"y":0,"z":0,"w":1})", R"({"x":0,"y":0.70710678,"z":0,"w":0.70710678})"}, true);
    vs.SetState(1);
    EXPECT_EQ(cam.fieldOfView, 30);
    EXPECT_EQ(cam.orthographicSize, 1.25f);
    EXPECT_EQ(cam.projection, engine::Projection::Orthographic);
    EXPECT_EQ(cam.backgroundColor, (engine::Color{1, 0.5f, 0, 0}));
    EXPECT_EQ(cam.depth, -3);
    EXPECT_EQ(camObject.transform().localPosition, glm::vec3(1, 2, -4));
    glm::vec3 forward = camObject.transform().forward();
    EXPECT_NEAR(forward.x, 1, 1e-5) << "turned a quarter about y";
    EXPECT_NEAR(forward.z, 0, 1e-5);
    // Going back proves that state 0 is written too and that the first switch didn't just happen
    // to match the defaults.
    vs.SetState(0);
    EXPECT_EQ(cam.projection, engine::Projection::Perspective);
    EXPECT_EQ(cam.fieldOfView, 60);
    EXPECT_NEAR(camObject.transform().forward().z, 1, 1e-5);
    EXPECT_TRUE(log_.Lines().empty());
}

// A quaternion and its negation mean the same turn, but mixing them part by part doesn't give the
// same result. Half way from no turn to the negated quarter turn, a plain average would point at
// -135 degrees instead of 45, so the signs have to be matched first.
TEST_F(VisualStateTest, ARotationBlendsTheShortWayWhicheverSignItWasRecordedWith) {
    struct Case {
        const char* turned;
        const char* name;
    };
    // A quarter turn about y, and the same turn with every component negated.
    const Case cases[] = {{R"({"x":0,"y":0.70710678,"z":0,"w":0.70710678})", "as recorded"},
                          {R"({"x":0,"y":-0.70710678,"z":0,"w":-0.70710678})", "negated"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world().Clear();
        VisualState& vs = Animated(1);
        auto& turner = world().CreateObject("Turner", &vs.gameObject());
        Record(vs, &turner, "localRotation", {R"({"x":0,"y":0,"z":0,"w":1})", c.turned}, true);
        vs.SetState(1);
        Eighths(4);
        glm::vec3 forward = turner.transform().forward();
        // At 45 degrees the forward direction has equal x and z, each the square root of one half.
        EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4) << "an eighth of a turn half way";
        EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4);
        Eighths(4);
        EXPECT_NEAR(turner.transform().forward().x, 1, 1e-5);
    }
}

TEST_F(VisualStateTest, AnAuthoredCameraSetUpLoadsAndSwitches) {
    auto file = TempFolder() / "Studio.json";
    // Struct values are JSON texts inside JSON strings, hence the escaped quotes. A target names
    // the object alone for transform properties, or the object and component, "Studio/Cam:Camera",
    // for the camera's own.
    ASSERT_TRUE(engine::WriteFileAtomic(file, R"({"id": "Studio", "root": {"name": "Studio", "components": [
        {"type": "VisualState", "fields": {"stateNames": ["face", "full"], "listValue": [
            {"target": "Studio/Cam:Camera", "property": "orthographicSize", "stateValues": ["0.6", "1.4"]},
            {"target": "Studio/Cam", "property": "localPosition", "isStructValue": true,
             "stateValues": ["{\"x\":0,\"y\":1.6,\"z\":-5}", "{\"x\":0,\"y\":1,\"z\":-5}"]},
            {"target": "Studio/Cam", "property": "localEulerAngles", "isStructValue": true,
             "stateValues": ["{\"x\":0,\"y\":0,\"z\":0}", "{\"x\":10,\"y\":0,\"z\":0}"]}]}}],
        "children": [{"name": "Cam", "components": [{"type": "Camera", "fields": {"projection": "Orthographic"}}]}]}})"));
    auto errors = engine::Templates::Current().LoadFolder(TempFolder());
    ASSERT_TRUE(errors.empty()) << errors[0].what();
    // Finds the template by the "id" written in the file.
    auto* studio = engine::Templates::Current().Instantiate("Studio", nullptr);
    ASSERT_NE(studio, nullptr);
    auto* vs = studio->GetComponent<VisualState>();
    auto* cam = studio->FindChild("Cam")->GetComponent<engine::Camera>();
    vs->SetState("full");
    EXPECT_EQ(cam->orthographicSize, 1.4f);
    EXPECT_EQ(cam->transform().localPosition, glm::vec3(0, 1, -5));
    // Angles are recorded in degrees and stored as a rotation, so they are converted back for the
    // comparison, with some room for rounding.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(cam->transform().localRotation)).x, 10, 1e-3);
    vs->SetState("face");
    EXPECT_EQ(cam->orthographicSize, 0.6f);
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
