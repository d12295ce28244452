/*
 * Checks the reference assets: what they read before any write, which objects they accept, when
 * they announce a change and what is left once the target is destroyed. Writes go through the
 * typed Value or the untyped SetObject, and an EventWatch counts the events that follow. The last
 * test ties two references to a group asset and follows values both ways, from child to group
 * record and from a new record back to the children.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "tests/support/game_test.h"
#include "tests/varasset/fixtures.h"
#include "varasset/vref_kinds.h"

using namespace varasset;
using vtest::EventWatch;

namespace {

// A script of the game's own, to stand for any other kind of component.
struct HeroScript : engine::Component {};

class VRefTest : public testing_support::GameTest {
protected:
    // The event is declared before the reference, so it is built first and destroyed last, and the
    // onChange pointer stays valid for the whole life of the reference.
    VRefTest() { animatorRef.onChange = &changed; }
    VEvent changed;
    VRef_Animator animatorRef{"Hero.Animator"};
};

TEST_F(VRefTest, NeverWrittenReadsNone) {
    EXPECT_EQ(animatorRef.get(), nullptr);
    EXPECT_FALSE(animatorRef.Value());
    EXPECT_EQ(animatorRef.targetTypeT(), typeid(engine::Animator));
    VRef_Transform t;
    EXPECT_EQ(t.targetTypeT(), typeid(engine::Transform));
    // A transform reference also offers the component interface, while a scene item reference does
    // not, because its target is a scene object rather than a component.
    EXPECT_NE(dynamic_cast<IVRefComponent*>(&t), nullptr);
    VRef_SceneItem item;
    EXPECT_EQ(dynamic_cast<IVRefComponent*>(static_cast<VAsset*>(&item)), nullptr);
}

TEST_F(VRefTest, WritingTheSameObjectTwiceAnnouncesOnce) {
    auto& hero = world().CreateObject("Hero");
    auto& animator = hero.AddComponent<engine::Animator>();
    EventWatch w(changed);
    EXPECT_TRUE(animatorRef.Value(&animator));
    // The result tells whether the held object changed. The typed and the untyped write share that
    // rule, so three writes of one animator give true, false, false and a single event.
    EXPECT_FALSE(animatorRef.Value(&animator));
    EXPECT_FALSE(animatorRef.SetObject(&animator));
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(animatorRef.get(), &animator);
}

// Each kind names its own engine type and takes nothing else through the
// untyped write.
TEST_F(VRefTest, EachKindHoldsItsOwnTypeAndRefusesAnother) {
    auto& hero = world().CreateObject("Hero");
    auto& script = hero.AddComponent<HeroScript>();
    struct Case {
        IVRef* ref;
        const std::type_info& target;
        // Null means that the row has no object to accept, so only the refusal is tested for it.
        engine::Object* own;
    };
    VRef_Camera camera{"Shoot.Camera"};
    VRef_AudioSource source{"Shoot.Source"};
    VRef_Rigidbody body{"Hero.Body"};
    VRef_RectTransform rect{"Money.Rect"};
    VRef_Transform transform{"Hero.Transform"};
    VRef_SceneItem item{"Hero.Item"};
    const Case cases[] = {
        {&animatorRef, typeid(engine::Animator), &hero.AddComponent<engine::Animator>()},
        {&camera, typeid(engine::Camera), &hero.AddComponent<engine::Camera>()},
        {&source, typeid(engine::AudioSource), &hero.AddComponent<engine::AudioSource>()},
        {&body, typeid(engine::Rigidbody), &hero.AddComponent<engine::Rigidbody>()},
        {&rect, typeid(engine::RectTransform), &hero.AddComponent<engine::RectTransform>()},
        {&transform, typeid(engine::Transform), nullptr},
        {&item, typeid(engine::SceneObject), &hero},
    };
    for (const auto& c : cases) {
        // The table holds the untyped interface; the cast reaches the asset side of the same
        // object, which has the name and the raw value.
        auto* asset = dynamic_cast<VAsset*>(c.ref);
        SCOPED_TRACE(asset->name());
        // Earlier rows have logged their own refusals. Without clearing, the count of exactly one
        // warning would fail from the second row on.
        log_.Clear();
        EXPECT_EQ(c.ref->targetTypeT(), c.target);
        EXPECT_FALSE(c.ref->SetObject(&script));
        EXPECT_FALSE(asset->GetRawValue().has_value()) << "the other kind is not held";
        auto warnings = log_.Texts(engine::LogLevel::Warning);
        // This has to be an ASSERT, since the lines below index the first warning and must not run
        // on an empty list.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(asset->name()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("refuses Hero"), std::string::npos) << warnings[0];
        if (c.own) {
            EXPECT_TRUE(c.ref->SetObject(c.own));
            EXPECT_TRUE(asset->GetRawValue().has_value());
            // Clearing counts as a change here because the row's own object was held just before;
            // on an empty reference the same call would return false.
            EXPECT_TRUE(c.ref->SetObject(nullptr)) << "none clears";
        }
    }
    VRef_ScriptPart anyScript;
    EXPECT_TRUE(anyScript.SetObject(&script)) << "a script part takes any component";
    EXPECT_FALSE(anyScript.SetObject(&hero)) << "but not a scene object";
}

TEST_F(VRefTest, DestroyedObjectReadsNoneAndNoneIsThenNoChange) {
    auto& hero = world().CreateObject("Hero");
    auto& animator = hero.AddComponent<engine::Animator>();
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
    // The watch starts after the destruction, so it counts only the two writes of none. A
    // reference whose target is gone already compares equal to none, hence false twice and no
    // event.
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
    // A binding has two halves: the child knows its parent and the field it stands for, and the
    // group lists the child. Both are set by hand here, before the first write.
    animatorRef.parent = &group;
    animatorRef.idFromParent = "animator";
    VRef_Transform own;
    own.parent = &group;
    own.idFromParent = "transform";
    group.AddChild(&animatorRef);
    group.AddChild(&own);

    auto& hero = world().CreateObject("Hero");
    auto& animator = hero.AddComponent<engine::Animator>();
    EventWatch g(groupChanged);
    animatorRef.Value(&animator);
    own.Value(&hero.transform());
    EXPECT_EQ(group.Value()->animator.get(), &animator);
    EXPECT_EQ(group.Value()->transform.get(), &hero.transform());
    // Each child write also raises the group's own event: one for the animator and one for the
    // transform.
    EXPECT_EQ(g.count, 2);
    EXPECT_EQ(group.ToJson(), "{}");  // references never go into text

    auto next = std::make_shared<VRefGroup>();
    EventWatch a(changed);
    group.SetValue(next);  // pushes none into both children
    EXPECT_EQ(animatorRef.get(), nullptr);
    EXPECT_EQ(own.get(), nullptr);
    // This watch was created after the first write, so it sees only the change from the animator
    // to none. The transform reference has no event of its own to count.
    EXPECT_EQ(a.count, 1);
}

}  // namespace
