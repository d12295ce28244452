/*
 * Checks the nesting limit for JSON text with small strings paired with a limit and a verdict,
 * then probes both sides of the engine's default limit.
 */
#include "engine/core/json_limits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonLimitsTest, CountsOnlyTheBracketsOutsideStrings) {
    struct Case {
        const char* what;
        std::string text;
        int maxDepth;
        bool within;
    };
    // Depth is the highest count of open brackets. In the escaped-backslash case the string
    // closes, so one outer and three inner brackets give 4, over the limit of 3. Leading closers
    // must not take the count below zero: four of them before five openers would otherwise end at
    // 1 and pass a limit of 4.
    const Case cases[] = {
        {"a flat record", R"({"money":1000,"lst":[1,2]})", 2, true},
        {"exactly the limit", Nested(128), 128, true},
        {"one past the limit", Nested(129), 128, false},
        {"objects count as arrays do", "{\"a\":{\"b\":{}}}", 2, false},
        {"brackets inside a string are text", R"(["[[[[[[", "{{{{"])", 1, true},
        {"an escaped quote does not end the string", R"(["\"[[[[", 1])", 1, true},
        {"an escaped backslash does end it", R"(["\\", [[[]]]])", 3, false},
        {"closers first cannot hide a deep text", "]]]]" + Nested(5), 4, false},
        {"deep enough to break the stack", Nested(80'000), 128, false},
        {"an unterminated string hides the rest", "[\"" + Nested(500), 1, true},
        {"empty text", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::JsonNestingWithin(c.text, c.maxDepth), c.within);
    }
}

TEST(JsonLimitsTest, TheDefaultLimitIsTheGamesOwn) {
    EXPECT_TRUE(engine::JsonNestingWithin(Nested(engine::kJsonMaxDepth, '{', '}')));
    EXPECT_FALSE(engine::JsonNestingWithin(Nested(engine::kJsonMaxDepth + 1, '{', '}')));
}

}  // namespace
