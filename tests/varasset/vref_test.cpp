#include "varasset/vref.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/support/game_test.h"
#include "tests/varasset/fixtures.h"

using namespace varasset;
using vtest::EventWatch;

namespace {

struct FakeAnimator : engine::Component {};
struct FakeCamera : engine::Component {};

class VRefTest : public testing_support::GameTest {
protected:
    VRefTest() { animatorRef.onChange = &changed; }
    VEvent changed;
    VRef_Animator animatorRef{"Hero.Animator"};
};

TEST_F(VRefTest, NeverWrittenReadsNone) {
    EXPECT_EQ(animatorRef.get(), nullptr);
    EXPECT_FALSE(animatorRef.Value());
    EXPECT_EQ(animatorRef.targetTypeT(), typeid(engine::Component));
    VRef_Transform t;
    EXPECT_EQ(t.targetTypeT(), typeid(engine::Transform));
    EXPECT_NE(dynamic_cast<IVRefComponent*>(&t), nullptr);
    VRef_SceneItem item;
    EXPECT_EQ(dynamic_cast<IVRefComponent*>(static_cast<VAsset*>(&item)), nullptr);
}

TEST_F(VRefTest, WritingTheSameObjectTwiceAnnouncesOnce) {
    auto& hero = world().CreateObject("Hero");
    auto& animator = hero.AddComponent<FakeAnimator>();
    EventWatch w(changed);
    EXPECT_TRUE(animatorRef.Value(&animator));
    EXPECT_FALSE(animatorRef.Value(&animator));
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(animatorRef.As<FakeAnimator>(), &animator);
    EXPECT_EQ(animatorRef.As<FakeCamera>(), nullptr);
}

TEST_F(VRefTest, DestroyedObjectReadsNoneAndNoneIsThenNoChange) {
    auto& hero = world().CreateObject("Hero");
    auto& animator = hero.AddComponent<FakeAnimator>();
    VRef_SceneItem item;
    VRef_Transform transform;
    animatorRef.Value(&animator);
    item.Value(&hero);
    transform.Value(&hero.transform());
    EXPECT_EQ(transform.get(), &hero.transform());
    world().Destroy(hero);
    frame();
    EXPECT_EQ(animatorRef.get(), nullptr);
    EXPECT_EQ(item.get(), nullptr);
    EXPECT_EQ(transform.get(), nullptr);
    EventWatch w(changed);
    EXPECT_FALSE(animatorRef.Value(nullptr));
    EXPECT_FALSE(transform.Value(nullptr));
    EXPECT_EQ(w.count, 0);
    EXPECT_FALSE(animatorRef.GetRawValue().has_value());  // travels as none
}

TEST_F(VRefTest, GroupAssetMirrorsReferencesThroughChildren) {
    VRefGroupAsset group("Hero.Refs");
    VEvent groupChanged;
    group.onChange = &groupChanged;
    animatorRef.parent = &group;
    animatorRef.idFromParent = "animator";
    VRef_Transform own;
    own.parent = &group;
    own.idFromParent = "transform";
    group.AddChild(&animatorRef);
    group.AddChild(&own);

    auto& hero = world().CreateObject("Hero");
    auto& animator = hero.AddComponent<FakeAnimator>();
    EventWatch g(groupChanged);
    animatorRef.Value(&animator);
    own.Value(&hero.transform());
    EXPECT_EQ(group.Value()->animator.get(), &animator);
    EXPECT_EQ(group.Value()->transform.get(), &hero.transform());
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(group.ToJson(), "{}");  // references never go into text

    auto next = std::make_shared<VRefGroup>();
    EventWatch a(changed);
    group.SetValue(next);  // pushes none into both children
    EXPECT_EQ(animatorRef.get(), nullptr);
    EXPECT_EQ(own.get(), nullptr);
    EXPECT_EQ(a.count, 1);
}

}  // namespace
