// The global registry: published once per context, accessors, the
// re-registering event helpers and the stat data lookups.
#include "game/data/global_va.h"

#include <stdexcept>

#include "engine/core/scene.h"
#include "tests/support/game_test.h"

namespace {

using engine::LogLevel;

// The fixture wires a registry to events, a stat table, a user record and a flag, but leaves it
// unpublished. Init publishes it in the current engine context, and from then on the static
// accessors work through it. Each test therefore decides what happens before and after Init, and
// reads the result from the calls counter, the returned pointers or the log.
class GlobalVATest : public testing_support::GameTest {
protected:
    GlobalVATest() {
        registry._userMoneyOnChange = &moneyChanged;
        registry._userStatusTutorial = &tutorialChanged;
        registry.listTrainingStatData = &statData;
        registry._userInfo = &userInfo;
        registry._isX2Money = &x2;
    }
    game::GlobalVA registry{"GlobalVA"};
    varasset::VEvent moneyChanged, tutorialChanged;
    game::ListTrainingStatDataAsset statData{"TrainingStatData"};
    game::UserInfoRecordAsset userInfo{"UserInfo"};
    varasset::BoolAsset x2{"IsX2Money"};
    int calls = 0;
    // Listeners are told apart by their name, not by the function they hold, so another listener
    // named "count" stands for this one.
    varasset::Listener count{"count", [this] { ++calls; }};
};

// Before Init the pointer accessor gives null and the table accessor throws, while registering and
// unregistering do nothing and raise no error.
TEST_F(GlobalVATest, UnpublishedUntilInitAndRegistrationsBeforeAreLost) {
    EXPECT_FALSE(game::GlobalVA::isInited());
    EXPECT_EQ(game::GlobalVA::instance(), nullptr);
    EXPECT_THROW(game::GlobalVA::lstTraining(), std::logic_error);
    game::GlobalVA::RegisterActionToUserMoneyOnChange(count);
    game::GlobalVA::RegisterActionToUserStatusTutorial(count);
    game::GlobalVA::UnregisterActionToUserMoneyOnChange(count);

    registry.Init();
    ASSERT_TRUE(game::GlobalVA::isInited());
    moneyChanged.Trigger();
    tutorialChanged.Trigger();
    // The early registrations were dropped, not queued for Init, so neither event reaches the
    // listener.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(game::GlobalVA::userInfo(), userInfo.Value().get());
    // The flag changes after Init and the accessor sees it, so the value is read from the asset at
    // each call.
    x2.Value(true);
    EXPECT_TRUE(game::GlobalVA::isX2Money());
}

TEST_F(GlobalVATest, AnActionRegisteredTwiceIsCalledOnce) {
    registry.Init();
    game::GlobalVA::RegisterActionToUserMoneyOnChange(count);
    // This is a second closure under the same name. It replaces the first, or one trigger would
    // count 2.
    game::GlobalVA::RegisterActionToUserMoneyOnChange(varasset::Listener("count", [this] { ++calls; }));
    moneyChanged.Trigger();
    EXPECT_EQ(calls, 1);
    game::GlobalVA::UnregisterActionToUserMoneyOnChange(count);
    moneyChanged.Trigger();
    EXPECT_EQ(calls, 1);
}

// The published registry belongs to the context, so the same object can be refused in one context
// and accepted in another.
TEST_F(GlobalVATest, ASecondInitKeepsTheFirstRegistryAndAFreshContextStartsUnpublished) {
    registry.Init();
    game::GlobalVA other("GlobalVA.Other");
    other.Init();
    EXPECT_EQ(game::GlobalVA::instance(), &registry);
    {
        // The new context becomes the current one for this block. When it is destroyed at the end,
        // the outer context and its registry are current again.
        engine::Context fresh;
        EXPECT_FALSE(game::GlobalVA::isInited());
        other.Init();
        EXPECT_EQ(game::GlobalVA::instance(), &other);
    }
    EXPECT_EQ(game::GlobalVA::instance(), &registry);
}

// With an empty table the two lookups differ: the one for the training returns null silently, the
// one for a single stat also warns.
TEST_F(GlobalVATest, StatDataLookups) {
    registry.Init();
    EXPECT_EQ(game::GlobalVA::GetTrainingStatConfig("run"), nullptr);
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_EQ(game::GlobalVA::GetStatData("run", "speed"), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Warning), std::vector<std::string>{"Can't GetStatData run speed"});

    ASSERT_TRUE(statData.FromJson(R"([{"trainingId":"run","speed":{"type":"speed","upgradeTimes":3}}])"));
    // The earlier warning has to go, because the check below compares the full list of warnings.
    log_.Clear();
    game::TrainingStat* speed = game::GlobalVA::GetStatData("run", "speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->upgradeTimes, 3);
    // The training exists now, so the warning comes from the record's own lookup and names only
    // the type.
    EXPECT_EQ(game::GlobalVA::GetStatData("run", "luck"), nullptr);
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"Don't have lstConfig for this type luck"});
}

// Position, rotation and scale are all set away from their defaults, so a part left out of the
// copy would show in b.
TEST_F(GlobalVATest, CopyTransformCopiesLocalPlacement) {
    engine::SceneObject& a = world().CreateObject("a");
    engine::SceneObject& b = world().CreateObject("b");
    a.transform().localPosition = {1, 2, 3};
    a.transform().localRotation = glm::quat(0, 1, 0, 0);
    a.transform().localScale = {2, 2, 2};
    // A null target must be ignored; the copy that follows still has to work.
    game::GlobalVA::CopyTransform(&a.transform(), nullptr);
    game::GlobalVA::CopyTransform(&a.transform(), &b.transform());
    EXPECT_EQ(b.transform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(b.transform().localRotation, glm::quat(0, 1, 0, 0));
    EXPECT_EQ(b.transform().localScale, glm::vec3(2, 2, 2));
}

}  // namespace
