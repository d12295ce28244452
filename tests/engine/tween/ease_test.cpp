/*
 * Checks the easing functions as pure maths: their end points, values worked out by hand, the
 * overshoot of the springy ones, and the reading of their names. The first and last tests loop
 * over the enum by number, so they depend on its order.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

namespace {

using engine::Ease;
using engine::EaseValue;

// Taken from InOutBounce's place in the enum: a curve declared after it is left out of both loops.
constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

TEST(Ease, EveryCurveRunsFromZeroToOneAndClampsTime) {
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(e));
        EXPECT_NEAR(EaseValue(e, 0), 0, 1e-5);
        EXPECT_NEAR(EaseValue(e, 1), 1, 1e-5);
        // Exact equality holds because a time outside 0 to 1 is clamped first, so both calls
        // compute with the same number.
        EXPECT_EQ(EaseValue(e, -3), EaseValue(e, 0));
        EXPECT_EQ(EaseValue(e, 7), EaseValue(e, 1));
    }
}

TEST(Ease, KnownPointsOfTheCurves) {
    struct Case {
        Ease ease;
        float t, want;
    };
    // Values follow from the usual formulas. InOutQuint at 0.75 is 1 - 16 * 0.25^5 = 0.984375, and
    // InBounce at 0.5 mirrors OutBounce: 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},   {Ease::InOutQuint, 0.75f, 0.984375f},
        {Ease::InSine, 0.5f, 0.29289f},     {Ease::OutSine, 0.5f, 0.70711f},
        {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InCirc, 0.6f, 0.2f},         {Ease::OutCirc, 0.4f, 0.8f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.5f, 0.5f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},   {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.want, 1e-4) << engine::EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, BackAndElasticOvershoot) {
    float maxOutBack = 0, minInBack = 0, maxOutElastic = 0;
    // Both end points are skipped, so an excess beyond 0 or 1 must come from inside the curve.
    for (int i = 1; i < 100; ++i) {
        float t = i / 100.0f;
        maxOutBack = std::max(maxOutBack, EaseValue(Ease::OutBack, t));
        minInBack = std::min(minInBack, EaseValue(Ease::InBack, t));
        maxOutElastic = std::max(maxOutElastic, EaseValue(Ease::OutElastic, t));
    }
    EXPECT_GT(maxOutBack, 1.05f);
    EXPECT_LT(minInBack, -0.05f);
    EXPECT_GT(maxOutElastic, 1.1f);
}

TEST(Ease, NamesReadBackInAnySpelling) {
    for (int i = 0; i < kEaseCount; ++i) {
        auto e = static_cast<Ease>(i);
        EXPECT_EQ(engine::EaseFromName(engine::EaseName(e)), e);
    }
    EXPECT_EQ(engine::EaseFromName("out_back"), Ease::OutBack);
    EXPECT_EQ(engine::EaseFromName("inOutSine"), Ease::InOutSine);
    // An unknown name gives no value rather than a default curve, so the caller can tell a typo.
    EXPECT_EQ(engine::EaseFromName("wobbly"), std::nullopt);
    // The switcher's authored names.
    EXPECT_EQ(engine::EaseFromName("easeOutBack"), Ease::OutBack);
    EXPECT_EQ(engine::EaseFromName("spring"), Ease::Spring);
    EXPECT_EQ(engine::EaseFromName("punch"), Ease::Punch);
}

}  // namespace
