/*
 * Checks the pool that hands out copies of templates and takes them back, and the timer component
 * that returns a copy by itself. Get takes the oldest idle copy from the queue of its id or makes
 * a new one, and Return switches the object off and queues it. Both are static and work on the one
 * current EasyPool, so a test has to call pool() first unless it checks the case without one. The
 * timer tests build on the same fixture and move time forward with tick.
 */
#include "corelib/easy_pool.h"

#include "engine/core/world.h"
#include "presentation_fixture.h"

namespace {

using corelib::AutoReturnPool;
using corelib::EasyPool;
using engine::LogLevel;
using engine::SceneObject;
using presentation_test::PresentationTest;

const engine::TemplateId kCoin{"Fx - Coin"};

class EasyPoolTest : public PresentationTest {
protected:
    // Tests call this to set the pool up and Idle calls it again, so it has to give back the pool
    // that is already there.
    EasyPool& pool() { return EasyPool::Initialize(); }
    // Counts the copies waiting in the queue. Zero can mean an empty queue or that the id has no
    // queue yet.
    size_t Idle(const char* id = "Fx - Coin") {
        auto* q = pool().GetQueue(id);
        return q ? q->size() : 0;
    }
};

// Neither pool() nor Idle may be called here, because both would create the component whose
// absence is tested.
TEST_F(EasyPoolTest, WithoutAPoolComponentNothingIsHandedOutOrTaken) {
    auto& stray = world().CreateObject("stray");
    EXPECT_EQ(EasyPool::Get(kCoin), nullptr);
    EasyPool::Return(&stray);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Can not Get from EasyPool (instance == null)",
                                        "Can not Return to EasyPool (instance == null)"}));
    EXPECT_TRUE(stray.activeSelf());
}

TEST_F(EasyPoolTest, FirstGetOfATemplateMakesItsPoolAndAWakeCopy) {
    pool();
    auto& parent = world().CreateObject("fx layer");
    // The offset shows that the copy is placed relative to its parent: its local position stays 0
    // and does not make up for the 100.
    parent.transform().localPosition = {100, 0, 0};
    EXPECT_EQ(pool().GetPool("Fx - Coin"), nullptr);

    SceneObject* coin = EasyPool::Get(kCoin, &parent.transform());
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(pool().GetPool("Fx - Coin"), nullptr);
    EXPECT_EQ(EasyPool::GetId(kCoin), "Fx - Coin");
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(coin->parent(), &parent);
    EXPECT_EQ(coin->transform().localPosition, glm::vec3(0)) << "it keeps its own local placement";
    EXPECT_EQ(Idle(), 0u);
    // The first copy is still in use, so this Get has to make another. It passes the id as text
    // and asks for a component of the copy instead of the object.
    EXPECT_EQ(EasyPool::Get<AutoReturnPool>("Fx - Coin")->timeDelay, 1.5f)
        << "a second copy, from the pool id";
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(EasyPoolTest, AReturnedObjectIsHandedOutAgainOldestFirst) {
    pool();
    SceneObject* a = EasyPool::Get(kCoin);
    SceneObject* b = EasyPool::Get(kCoin);
    ASSERT_NE(a, b);
    auto& keeper = world().CreateObject("keeper");
    // Moves b under another parent while it is in use, to show below that Return leaves it there
    // and the next Get takes it out.
    b->SetParent(&keeper);
    // The order of the two returns fixes the order of the next two Gets: a, then b.
    EasyPool::Return(a);
    EasyPool::Return(b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(b->parent(), &keeper) << "a returned object keeps its parent";
    EXPECT_EQ(Idle(), 2u);

    EXPECT_EQ(EasyPool::Get("Fx - Coin"), a);
    EXPECT_EQ(EasyPool::Get("Fx - Coin"), b);
    EXPECT_TRUE(a->activeSelf());
    // Get was called without a parent, so the old one is cleared on handing out and not kept from
    // the last use.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_NE(EasyPool::Get("Fx - Coin"), a) << "an empty queue makes a new copy";
}

TEST_F(EasyPoolTest, ASecondReturnOfAnIdleObjectOnlyWarns) {
    pool();
    SceneObject* a = EasyPool::Get(kCoin);
    EasyPool::Return(a);
    // If this were accepted, the queue would hold a twice and the next two Gets would give one
    // object to two users.
    EasyPool::Return(a);
    EXPECT_EQ(Idle(), 1u);
    EXPECT_EQ(
        log_.Texts(LogLevel::Warning),
        (std::vector<std::string>{"Can not Return to EasyPool: " + a->name() + " is already in the pool"}));
    EXPECT_EQ(EasyPool::Get(kCoin), a);
    SceneObject* second = EasyPool::Get(kCoin);
    EXPECT_NE(second, a) << "two users never share one copy";
    EasyPool::Return(a);  // handed out again, so this return is a real one
    EXPECT_EQ(Idle(), 1u);
}

// Three misuses in a row: an object the pool never made, a null object and an unknown template.
// Each one gives a warning and changes nothing, so the stray object stays switched on.
TEST_F(EasyPoolTest, WhatDidNotComeFromThePoolIsRefused) {
    pool();
    auto& stray = world().CreateObject("stray");
    EasyPool::Return(&stray);
    EasyPool::Return(nullptr);
    EXPECT_EQ(EasyPool::Get("Fx - Nothing"), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{"Can not Return to EasyPool: stray did not come from the pool",
                                        "Can not Return to EasyPool: the object is null",
                                        "Instantiate error for pool: Fx - Nothing"}));
    EXPECT_TRUE(stray.activeSelf());
    EXPECT_EQ(Idle(), 0u);
}

TEST_F(EasyPoolTest, AnIdleCopyDestroyedWithItsParentIsReplaced) {
    pool();
    auto& layer = world().CreateObject("layer");
    SceneObject* a = EasyPool::Get(kCoin, &layer.transform());
    EasyPool::Return(a);
    // The idle copy still has layer as its parent, so it goes down with it while its entry is in
    // the queue. Get has to pass over such an entry. The new object is not compared with a, whose
    // address may have been reused.
    world().Destroy(layer);
    frame();
    SceneObject* b = EasyPool::Get(kCoin);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->destroyed());
}

TEST_F(EasyPoolTest, TheAuthoredPoolsComeFirstAndASecondPoolComponentRemovesItself) {
    auto& host = world().CreateObject("~EasyPool");
    // The host is switched off first so that the component does not wake before its templates are
    // set.
    host.SetActive(false);
    auto& first = host.AddComponent<EasyPool>();
    first.templates = {kCoin};
    EXPECT_EQ(EasyPool::Current(), nullptr) << "not before it wakes";
    host.SetActive(true);
    EXPECT_EQ(EasyPool::Current(), &first);
    // Waking creates a pool for the listed template, but no copies: the queue exists and is empty
    // until AddObject fills it.
    ASSERT_NE(first.GetPool("Fx - Coin"), nullptr);
    EXPECT_EQ(first.GetQueue("Fx - Coin")->size(), 0u);
    first.AddObject("Fx - Coin", 3);
    EXPECT_EQ(first.GetQueue("Fx - Coin")->size(), 3u);
    EXPECT_FALSE(first.GetQueue("Fx - Coin")->front()->activeSelf()) << "made to wait switched off";
    // A copy made in advance must not run its timer, or it would try to return while it is already
    // idle.
    EXPECT_FALSE(first.GetQueue("Fx - Coin")->front()->GetComponent<AutoReturnPool>()->counting());

    auto& second = world().CreateObject("other").AddComponent<EasyPool>();
    frame();
    EXPECT_EQ(EasyPool::Current(), &first);
    // The second component is looked up again by name because it has removed itself, and the
    // reference from AddComponent may no longer be valid.
    EXPECT_EQ(world().Find("other")->GetComponent<EasyPool>(), nullptr);
    (void)second;
    EXPECT_TRUE(log_.Lines().empty()) << "silently";
}

// Starts each timer test with one coin in use and its timer at hand.
class AutoReturnTest : public EasyPoolTest {
protected:
    AutoReturnTest() {
        // The pool has to exist before Get, which would otherwise return null and make the next
        // line dereference it.
        pool();
        coin = EasyPool::Get(kCoin);
        timer = coin->GetComponent<AutoReturnPool>();
    }
    SceneObject* coin = nullptr;
    AutoReturnPool* timer = nullptr;
    int calls = 0;
    bool activeWhenCalled = false;
};

TEST_F(AutoReturnTest, ReturnsAfterItsDelayCallingBackJustBefore) {
    // This callback is replaced by the next one. Had both run, calls would be 101 and not 1.
    timer->AddCallback([this] { calls += 100; });
    timer->AddCallback([this] {
        ++calls;
        activeWhenCalled = coin->activeSelf();
    });
    // Two seconds replace the template's own 1.5, so the coin must still be active at 1.9 and gone
    // at 2.1.
    timer->StartCountDown(2);
    tick(1.9);
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(calls, 0);
    tick(0.2);
    EXPECT_EQ(calls, 1) << "only the last callback added";
    EXPECT_TRUE(activeWhenCalled);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(Idle(), 1u);
    tick(3);
    EXPECT_EQ(Idle(), 1u) << "once";
}

TEST_F(AutoReturnTest, SwitchedOffEarlyItNeitherReturnsNorCallsBack) {
    timer->AddCallback([this] { ++calls; });
    timer->StartCountDown(2);
    tick(1);
    // Returned by hand after 1 of 2 seconds. The next tick brings the total to 3, well past the
    // old deadline, so a timer left running would show.
    EasyPool::Return(coin);
    tick(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Idle(), 1u) << "only the early return";

    // The queue holds just this coin, so Get gives the same object back and its timer can be
    // checked for leftovers from the first use.
    ASSERT_EQ(EasyPool::Get(kCoin), coin);
    timer->StartCountDown(0.5f);
    tick(0.6);
    EXPECT_EQ(calls, 0) << "the old callback was dropped";
    EXPECT_FALSE(coin->activeSelf());
}

TEST_F(AutoReturnTest, StartingAgainRestartsTheWait) {
    timer->StartCountDown(1);
    tick(0.8);
    // Restarted at 0.8, the wait ends at 1.8. The coin is therefore still active at 1.6, where the
    // first countdown would have ended, and returned at 1.9.
    timer->StartCountDown(1);
    tick(0.8);
    EXPECT_TRUE(coin->activeSelf());
    tick(0.3);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(Idle(), 1u);
}

}  // namespace
