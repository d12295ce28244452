/*
 * Covers object lifetime, parenting and per-context storage. Weak references are checked against
 * slots that are freed and taken again, which a generation number tells apart. Transform tests
 * move a child between parents and compare local with world positions.
 */
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "support/game_test.h"

namespace {

using testing_support::GameTest;
class ObjectTest : public GameTest {};

TEST_F(ObjectTest, WeakRefReadsNoneAfterDestructionEvenWhenSlotIsReused) {
    engine::WeakRef<engine::SceneObject> ref;
    EXPECT_FALSE(ref);
    {
        auto& a = world().CreateObject("a");
        ref = &a;
        world().Destroy(a);
        // Destruction is deferred, so the reference turns to none only once this frame has ended.
        frame();
    }
    EXPECT_FALSE(ref);
    auto& b = world().CreateObject("b");  // likely takes the freed slot
    EXPECT_FALSE(ref);
    EXPECT_TRUE(engine::WeakRef<engine::SceneObject>(&b));
    EXPECT_TRUE(ref == engine::WeakRef<engine::SceneObject>()) << "destroyed equals none";
}

TEST_F(ObjectTest, ThousandsOfObjectsKeepTheirOwnAliveness) {
    // Enough objects to need more than one block of the slot table.
    std::vector<std::unique_ptr<engine::Object>> objects;
    for (int i = 0; i < 10000; ++i) objects.push_back(std::make_unique<engine::Object>());
    std::vector<engine::WeakRef<engine::Object>> refs;
    for (auto& o : objects) refs.emplace_back(o.get());
    // Frees 3334 of the 10000 objects (0, 3, up to 9999), so the 3000 created next can all fit
    // into freed slots. References to the old occupants must still read none, though a live object
    // may hold the same slot.
    for (size_t i = 0; i < objects.size(); i += 3) objects[i].reset();
    for (int i = 0; i < 3000; ++i) objects.push_back(std::make_unique<engine::Object>());  // reuse slots
    for (size_t i = 0; i < refs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<bool>(refs[i]), i % 3 != 0);
    }
    for (size_t i = 10000; i < objects.size(); ++i) {
        const engine::Object& o = *objects[i];
        EXPECT_TRUE(engine::Object::IsAlive(o.slot(), o.generation()));
        EXPECT_EQ(*engine::Object::GenerationCell(o.slot()), o.generation());
    }
}

TEST_F(ObjectTest, WorldTransformsFollowParentsAndReparentingKeepsWorldPose) {
    auto& parent = world().CreateObject("parent");
    auto& child = world().CreateObject("child", &parent);
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    child.transform().localPosition = {0, 0, 1};
    glm::vec3 p = child.transform().position();
    // A quarter turn about y takes the child's (0,0,1) to (1,0,0); adding the parent's (10,0,0)
    // gives x = 11 and z = 0.
    EXPECT_NEAR(p.x, 11, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // By default the world position is kept, so the local x becomes 11. Passing false below keeps
    // the local values instead and lets the world pose change.
    child.SetParent(nullptr);
    EXPECT_NEAR(child.transform().position().x, 11, 1e-5);
    EXPECT_NEAR(child.transform().localPosition.x, 11, 1e-5);
    EXPECT_EQ(world().Find("child"), &child);
    child.SetParent(&parent, false);
    EXPECT_EQ(world().Find("parent/child"), &child);
    EXPECT_NEAR(child.transform().localPosition.x, 11, 1e-5);
}

TEST_F(ObjectTest, ParentCannotMoveUnderItsOwnChild) {
    auto& parent = world().CreateObject("parent");
    auto& child = world().CreateObject("child", &parent);
    // Would close a cycle in the hierarchy; the call is refused with one logged error and the
    // parent stays a root.
    parent.SetParent(&child);
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1);
}

TEST_F(ObjectTest, ContextSlotsAreFreshPerContext) {
    struct Counter {
        int n = 0;
    };
    ctx_.Get<Counter>().n = 5;
    {
        // Becomes the current context while it lives; when it goes, the outer one is current again
        // with its 5 intact.
        engine::Context inner;
        EXPECT_EQ(engine::Context::Current().Get<Counter>().n, 0);
    }
    EXPECT_EQ(engine::Context::Current().Get<Counter>().n, 5);
}

}  // namespace
