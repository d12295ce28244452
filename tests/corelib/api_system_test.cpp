/*
 * Registers handlers under string ids and calls them back through the same static registry,
 * checking what the caller gets and which warnings the captured log holds. A call goes in as an id
 * with typed parameters, reaches the handler as a list of std::any, and its result is cast to the
 * type the caller names. Failure inside the registry or the handler ends in an empty or neutral
 * result, while a result of the wrong type throws at the caller. Each test registers what it needs
 * itself.
 */
#include "corelib/api_system.h"

#include <stdexcept>
#include <string>

#include "support/game_test.h"

namespace {

using corelib::ApiArgs;
using corelib::ApiSystem;
using engine::LogLevel;

class ApiSystemTest : public testing_support::GameTest {};

// Fixes the stored type as int, so a later cast to int matches; std::any_cast accepts only the
// exact type.
std::any Returns(int v) {
    return std::any(v);
}

TEST_F(ApiSystemTest, FirstRegistrationHoldsAndDuplicateIsOneWarning) {
    ApiSystem::AddCommand("getUserMoney", [](const ApiArgs&) { return Returns(100); });
    ApiSystem::AddCommand("getUserMoney", [](const ApiArgs&) { return Returns(7); });
    EXPECT_EQ(ApiSystem::Execute<int>("getUserMoney"), 100);
    // The whole list of warnings is compared, so a second message for the same duplicate would
    // fail too.
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"CommandId getUserMoney registered before!"});
}

TEST_F(ApiSystemTest, NullHandlerIsRefusedAndTheIdStaysFree) {
    ApiSystem::AddCommand("EnableSound", nullptr);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "Can not register a null cmd, commandId = EnableSound"));
    ApiSystem::AddCommand("EnableSound", [](const ApiArgs&) { return std::any(true); });
    EXPECT_TRUE(ApiSystem::Execute<bool>("EnableSound"));
    EXPECT_EQ(log_.Count(LogLevel::Warning), 1);
}

TEST_F(ApiSystemTest, UnknownIdIsNoneWithWarningAndIdsAreCaseSensitive) {
    ApiSystem::AddCommand("getUserMoney", [](const ApiArgs&) { return Returns(5); });
    // The id differs from the registered one only in case. The untyped Execute hands back the raw
    // std::any, so has_value tells "no result" apart from a zero.
    EXPECT_FALSE(ApiSystem::Execute("getusermoney", ApiSystem::NO_PARAMS).has_value());
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"Command getusermoney can not be found!"});
}

TEST_F(ApiSystemTest, ThrowingHandlerGivesNoneAndOneWarning) {
    ApiSystem::AddCommand("boom", [](const ApiArgs&) -> std::any { throw std::runtime_error("bad state"); });
    EXPECT_FALSE(ApiSystem::Execute("boom", ApiSystem::NO_PARAMS).has_value());
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              std::vector<std::string>{"Exception when executing command boom \n bad state"});
}

TEST_F(ApiSystemTest, IsLogFalseSilencesEveryRegistryWarning) {
    // The flag is read at the time of each warning: the five calls below would each warn with it
    // on, and turning it back on brings the next text through.
    ApiSystem::isLog() = false;
    ApiSystem::AddCommand("a", [](const ApiArgs&) { return std::any(); });
    ApiSystem::AddCommand("a", [](const ApiArgs&) { return std::any(); });
    ApiSystem::AddCommand("b", nullptr);
    ApiSystem::Execute("missing", ApiSystem::NO_PARAMS);
    ApiSystem::AddCommand("boom", [](const ApiArgs&) -> std::any { throw std::runtime_error("x"); });
    ApiSystem::Execute("boom", ApiSystem::NO_PARAMS);
    ApiSystem::LogWarning("own text");
    EXPECT_TRUE(log_.Lines().empty());
    ApiSystem::isLog() = true;
    ApiSystem::LogWarning("own text");
    EXPECT_TRUE(log_.Has(LogLevel::Warning, "own text"));
}

TEST_F(ApiSystemTest, TypedParametersArriveInOrderAndLiteralsAsStrings) {
    ApiArgs seen;
    ApiSystem::AddCommand("record", [&](const ApiArgs& args) {
        seen = args;
        return std::any(ApiSystem::Arg<std::string>(args, 1) + "!");
    });
    // The first template argument is the result type and the others are the parameter types in
    // order. The literal goes in as const char* but the handler reads it as std::string, giving
    // "run!".
    auto out = ApiSystem::Execute<std::string, int, const char*, bool, float>("record", 3, "run", true, 1.5f);
    EXPECT_EQ(out, "run!");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(std::any_cast<int>(seen[0]), 3);
    EXPECT_EQ(std::any_cast<bool>(seen[2]), true);
    EXPECT_EQ(std::any_cast<float>(seen[3]), 1.5f);

    ApiSystem::Execute<void>("record");
    EXPECT_TRUE(seen.empty()) << "no parameters pass the empty list";
}

TEST_F(ApiSystemTest, TypedResultOfAnotherTypeIsACastError) {
    // 100L is held as long and the 1 below as int. No numeric conversion happens on the way out,
    // so asking for int and bool throws instead of returning 100 and true.
    ApiSystem::AddCommand("getUserMoney", [](const ApiArgs&) { return std::any(100L); });
    ApiSystem::AddCommand("hasComfirmMission", [](const ApiArgs&) { return std::any(1); });
    EXPECT_THROW(ApiSystem::Execute<int>("getUserMoney"), std::bad_any_cast);
    EXPECT_THROW(ApiSystem::Execute<bool>("hasComfirmMission"), std::bad_any_cast);
}

// Empty on purpose: only its pointer type is used, as a result whose neutral value is nullptr.
struct Camera {};

TEST_F(ApiSystemTest, TypedResultIsNeutralWhenMissingFailedOrNone) {
    ApiSystem::AddCommand("none", [](const ApiArgs&) { return std::any(); });
    ApiSystem::AddCommand("boom", [](const ApiArgs&) -> std::any { throw std::runtime_error("x"); });
    // Called without parameters in the loop, Arg fails inside the handler and the caller gets the
    // neutral value. Called with 1 it succeeds with a bool, so only then does the result cast have
    // something to reject.
    ApiSystem::AddCommand("needsArg",
                          [](const ApiArgs& a) { return std::any(ApiSystem::Arg<int>(a, 0) > 0); });
    for (const char* id : {"missing", "none", "boom", "needsArg"}) {
        EXPECT_EQ(ApiSystem::Execute<int>(id), 0) << id;
        EXPECT_FALSE(ApiSystem::Execute<bool>(id)) << id;
        EXPECT_EQ(ApiSystem::Execute<Camera*>(id), nullptr) << id;
    }
    EXPECT_THROW(ApiSystem::Execute<Camera*>("needsArg", 1), std::bad_any_cast) << "bool is not a camera";
}

TEST_F(ApiSystemTest, HandlerEffectsHaveHappenedWhenExecuteReturns) {
    int money = 100;
    ApiSystem::AddCommand("changeUserMoney", [&](const ApiArgs& a) {
        money += ApiSystem::Arg<int>(a, 0);
        return std::any(true);
    });
    int amount = -40;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_TRUE((ApiSystem::Execute<bool, int>("changeUserMoney", amount)));
    EXPECT_EQ(money, 60);
}

TEST_F(ApiSystemTest, EachContextHasItsOwnTable) {
    ApiSystem::AddCommand("getUserMoney", [](const ApiArgs&) { return Returns(1); });
    {
        // While it lives, this context is the current one and its table starts empty; leaving the
        // block brings the outer table back with its handler untouched, hence 1 below.
        engine::Context inner;
        EXPECT_FALSE(ApiSystem::Has("getUserMoney"));
        ApiSystem::AddCommand("getUserMoney", [](const ApiArgs&) { return Returns(2); });
        EXPECT_EQ(ApiSystem::Execute<int>("getUserMoney"), 2);
    }
    EXPECT_EQ(ApiSystem::Execute<int>("getUserMoney"), 1);
}

}  // namespace
