// The decode error's text form and the JSON paths.

#include "TarvoCLI/json/DecodeError.hpp"

#include <gtest/gtest.h>

namespace {

using namespace TarvoCLI::JSON;

TEST(DecodeError, DescriptionJoinsPathMessageAndAllowedValues) {
    struct Case {
        DecodeError error;
        const char* expected;
    };
    // An empty path drops the colon with it, and an empty list drops the sentence about allowed
    // values.
    const Case cases[] = {
        {DecodeError("nameTransform", "Unknown value 7", {"None", "CamelCase", "PascalCase", "SnakeCase", "KebabCase"}),
         "nameTransform: Unknown value 7. Allowed values: None, CamelCase, PascalCase, SnakeCase, KebabCase"},
        {DecodeError("", "A patch is a JSON object"), "A patch is a JSON object"},
        {DecodeError("", "Unknown type 3", {"group"}), "Unknown type 3. Allowed values: group"},
        {DecodeError("tasks[2].name", "Expected a string"), "tasks[2].name: Expected a string"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.description(), c.expected);
        // The two texts must agree, so code that reads what() alone still gets the path and the
        // allowed values.
        EXPECT_STREQ(c.error.what(), c.expected);
    }
}

TEST(DecodeError, EqualityComparesEveryPart) {
    // The unequal pairs differ in one part at a time: the allowed list, the path, then the
    // message.
    EXPECT_EQ(DecodeError("a", "m", {"x"}), DecodeError("a", "m", {"x"}));
    EXPECT_FALSE(DecodeError("a", "m", {"x"}) == DecodeError("a", "m", {"x", "y"}));
    EXPECT_FALSE(DecodeError("a", "m") == DecodeError("b", "m"));
    EXPECT_FALSE(DecodeError("a", "m") == DecodeError("a", "n"));
}

TEST(DecodeError, PathsAppendMembersAndElements) {
    // A member of the root gets no leading dot. Otherwise the calls chain: elementPath makes
    // tasks[2], and memberPath adds .name to that.
    EXPECT_EQ(memberPath("", "tasks"), "tasks");
    EXPECT_EQ(memberPath("tasks[2]", "name"), "tasks[2].name");
    EXPECT_EQ(elementPath("tasks", 2), "tasks[2]");
    EXPECT_EQ(elementPath("", 0), "[0]");
}

} // namespace
