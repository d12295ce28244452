// The tap area turns taps into the tap rate and the tapping flag: rates from
// the intervals, the rest after a second or after 61 idle frames, one tap a
// frame, auto-tap, and taps that arrive by mouse, finger or space bar
// through the UI.
#include "game/training/tap_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"
#include "varasset/vasset.h"
#include "varasset/vref_kinds.h"

namespace {

using game::ControlTapTap;

// The money touch effect, as the tap area sees it: where it was asked to throw.
class FakeCashTouch : public engine::Component, public game::ICashTouchEffect {
public:
    std::vector<glm::vec3> played;
    void PlayEffect(const glm::vec3& localPos) override { played.push_back(localPos); }
};

class TapControlTest : public testing_support::UiTest {
protected:
    TapControlTest() {
        speed.onChange = &speedChanged;
        status.onChange = &statusChanged;
        autoTap.onChange = &autoTapChanged;
        speedChanged.AddListener(varasset::Listener("count", [this] { ++rateWrites; }));
        tapEvent.AddListener(varasset::Listener("count", [this] { ++taps; }));

        auto& canvas = MakeCanvas("Canvas");
        auto& area = MakeImage(canvas, "TapArea", {0, 0}, {540, 960}, engine::Color::Clear());
        area.SetActive(false);  // bound first and then enabled, as content builds it
        control = &area.AddComponent<ControlTapTap>();
        control->speedTaptap = &speed;
        control->tapTapChangeStatus = &status;
        control->eventUserTapTap = &tapEvent;
        control->isAutoTap = &autoTap;
        area.SetActive(true);
    }
    // The assets are the fixture's: the objects that use them go first.
    ~TapControlTest() override { world().Clear(); }

    // Frames of an exact binary length, so game time sums without rounding.
    void Frames(int n, double seconds) {
        for (int i = 0; i < n; ++i) frame(seconds);
    }
    // A press on the tap area, delivered in the next frame.
    void Tap(double seconds, glm::vec2 at = {270, 480}) {
        input().Inject({engine::TapPhase::Down, at});
        input().Inject({engine::TapPhase::Up, at});
        frame(seconds);
    }
    float rate() const { return speed.Value(); }
    bool tapping() const { return status.Value(); }

    varasset::VEvent speedChanged, statusChanged, autoTapChanged, tapEvent;
    varasset::FloatAsset speed;
    varasset::BoolAsset status, autoTap;
    ControlTapTap* control = nullptr;
    int rateWrites = 0;
    int taps = 0;
};

constexpr double k64 = 1.0 / 64;

TEST_F(TapControlTest, RateIsOneMinusTheIntervalBetweenTheTwoLatestTaps) {
    Frames(70, k64);  // more than a second since the area started
    Tap(k64);
    EXPECT_FLOAT_EQ(rate(), 0) << "a first tap after a pause counts no interval";
    EXPECT_TRUE(tapping());
    Frames(15, k64);
    Tap(k64);  // 16 frames: 0.25 s after the first
    EXPECT_FLOAT_EQ(rate(), 0.75f);
    EXPECT_FLOAT_EQ(control->deltaTime, 0.25f);
    Frames(31, k64);
    Tap(k64);  // 0.5 s later
    EXPECT_FLOAT_EQ(rate(), 0.5f);
    EXPECT_TRUE(tapping());
    EXPECT_EQ(taps, 3);
}

TEST_F(TapControlTest, ASingleTapAfterAPauseSetsTheFlagForOneSecond) {
    constexpr double k32 = 1.0 / 32;  // 61 frames are longer than the second here
    Frames(40, k32);
    Tap(k32);
    EXPECT_FLOAT_EQ(rate(), 0);
    EXPECT_TRUE(tapping());
    Frames(31, k32);
    EXPECT_TRUE(tapping()) << "31/32 s after the tap";
    Frames(1, k32);
    EXPECT_FALSE(tapping()) << "one second after the tap";
    EXPECT_FLOAT_EQ(rate(), 0);
}

TEST_F(TapControlTest, RateRestsOnWhicheverComesFirstOfOneSecondAnd61IdleFrames) {
    struct Case {
        const char* what;
        double frameSeconds;
        int gapFrames;  // between the two taps: a quarter second
        int restFrame;  // idle frames after the second tap until the rate is 0
    } cases[] = {
        {"short frames: 61 idle frames come before the second", 1.0 / 128, 32, 61},
        {"long frames: the second comes before 61 frames", 1.0 / 32, 8, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frames(200, c.frameSeconds);
        Tap(c.frameSeconds);
        Frames(c.gapFrames - 1, c.frameSeconds);
        Tap(c.frameSeconds);
        ASSERT_FLOAT_EQ(rate(), 0.75f);
        Frames(c.restFrame - 1, c.frameSeconds);
        EXPECT_FLOAT_EQ(rate(), 0.75f) << "kept through idle frame " << c.restFrame - 1;
        EXPECT_TRUE(tapping());
        Frames(1, c.frameSeconds);
        EXPECT_FLOAT_EQ(rate(), 0) << "rests at idle frame " << c.restFrame;
        EXPECT_FALSE(tapping());
        Frames(200, c.frameSeconds);
    }
}

TEST_F(TapControlTest, TheRateRoutineEndsAfterItsIdleFramesAndTheNextTapStartsItAgain) {
    constexpr double k128 = 1.0 / 128;
    Frames(200, k128);
    Tap(k128);
    EXPECT_TRUE(control->m_isCounter);
    Frames(61, k128);
    EXPECT_FALSE(control->m_isCounter);
    Frames(2, k128);
    Tap(k128);  // 64 frames, 0.5 s after the first
    EXPECT_TRUE(control->m_isCounter);
    EXPECT_FLOAT_EQ(rate(), 0.5f);
}

TEST_F(TapControlTest, TwoTapsInOneFrameEnterTheRateOnce) {
    Frames(70, k64);
    Tap(k64);
    Frames(15, k64);
    int writes = rateWrites;
    input().InjectClick({100, 100});
    input().InjectClick({400, 800});
    frame(k64);
    EXPECT_EQ(taps, 3) << "every tap raises the tap event";
    EXPECT_FLOAT_EQ(rate(), 0.75f) << "from the interval to the last processed tap";
    EXPECT_EQ(rateWrites, writes + 1);
    frame(k64);
    EXPECT_FLOAT_EQ(rate(), 0.75f) << "the second tap is not processed a frame later";
}

TEST_F(TapControlTest, AutoTapHoldsTheRateAtAHalfAndStopsWhenTurnedOff) {
    Frames(70, k64);
    autoTap.Value(true);
    EXPECT_EQ(taps, 1) << "the first auto-tap comes at once";
    Frames(32 * 6, k64);  // three seconds
    EXPECT_EQ(taps, 7);
    EXPECT_FLOAT_EQ(rate(), 0.5f);
    EXPECT_TRUE(tapping());
    Frames(16, k64);  // a quarter second after the last auto-tap
    autoTap.Value(false);
    Frames(32 * 2, k64);
    EXPECT_EQ(taps, 7) << "no auto-tap once it is off";
    EXPECT_FLOAT_EQ(rate(), 0);
    EXPECT_FALSE(tapping());
}

TEST_F(TapControlTest, AutoTapIsHeardOnlyWhileTheAreaIsEnabled) {
    frame(k64);
    control->SetEnabled(false);
    autoTap.Value(true);
    Frames(64, k64);
    EXPECT_EQ(taps, 0);
    control->SetEnabled(true);
    Frames(64, k64);
    EXPECT_EQ(taps, 0) << "turning it on while disabled waits for the next change";
    autoTap.Value(false);
    autoTap.Value(true);
    EXPECT_EQ(taps, 1);
}

TEST_F(TapControlTest, TouchEffectsNeedTheCashEffectTheCameraAndTheRectangle) {
    auto& cam = world().CreateObject("TrainingCamera").AddComponent<engine::Camera>();
    auto& fx = world().CreateObject("CashTouch").AddComponent<FakeCashTouch>();
    varasset::VRef_ScriptPart ref;
    ref.Value(engine::WeakRef<engine::Component>(&fx));
    auto* rectOfArea = control->gameObject().GetComponent<engine::RectTransform>();

    struct Case {
        const char* what;
        bool cash, camera, rect;
    } cases[] = {
        // The cash effect is looked up once and kept: its missing case comes first.
        {"no cash effect", false, true, true},
        {"everything there", true, true, true},
        {"no camera", true, false, true},
        {"no tap rectangle", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.played.clear();
        control->refEffCashTouch = c.cash ? &ref : nullptr;
        control->cameraTapTap = c.camera ? &cam : nullptr;
        control->rectTransformTapTap = c.rect ? rectOfArea : nullptr;
        int before = taps;
        Tap(k64, {300, 500});
        EXPECT_EQ(taps, before + 1) << "the tap counts either way";
        bool all = c.cash && c.camera && c.rect;
        ASSERT_EQ(fx.played.size(), all ? 1u : 0u);
        if (all) {
            // The area fills the screen from its bottom-left pivot.
            EXPECT_FLOAT_EQ(fx.played[0].x, 300);
            EXPECT_FLOAT_EQ(fx.played[0].y, 500);
        }
    }
    control->rectTransformTapTap = rectOfArea;
    fx.played.clear();
    autoTap.Value(true);
    Frames(40, k64);
    EXPECT_EQ(taps, 6);
    EXPECT_TRUE(fx.played.empty()) << "auto-taps throw no cash";
}

TEST_F(TapControlTest, TheSpaceBarTapsAtTheScreenCentreThroughTheSamePath) {
    input().MapKeyToTap("space", {270, 480});
    std::vector<std::string> heard;
    input().AddKeyHandler([&](const std::string& k) { heard.push_back(k); });
    input().InjectKey("space");
    input().InjectKey("1");
    frame(k64);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(heard, std::vector<std::string>{"1"}) << "a key that taps is not also a key event";
    control->gameObject().SetActive(false);
    input().InjectKey("space");
    frame(k64);
    EXPECT_EQ(taps, 1) << "with no tap area under the centre nothing taps";
}

}  // namespace
