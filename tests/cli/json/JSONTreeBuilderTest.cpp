// Sorting object members and refusing keys given twice.

#include "TarvoCLI/json/JSONTreeBuilder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TarvoCLI::JSON::sortDistinctMembers;
using Members = std::vector<std::pair<std::string, int>>;

// Sorts in place and returns nothing when the keys are distinct, else the repeated key. Comparison
// uses the composed form, but the members keep their own spelling.
TEST(JSONTreeBuilder, SortsMembersByComposedKeyAndNamesTheFirstRepeatedKey) {
    struct Case {
        Members given;
        Members sorted;          // when distinct
        const char* repeated;    // else
    };
    // Order goes by code, so B and the underscore come before a. Of two equal keys the later
    // spelling is returned: the Kelvin sign composes to K, and the plain K given second is named.
    const Case cases[] = {
        {{}, {}, nullptr},
        {{{"b", 1}, {"a", 2}}, {{"a", 2}, {"b", 1}}, nullptr},
        {{{"a", 1}, {"B", 2}, {"_", 3}}, {{"B", 2}, {"_", 3}, {"a", 1}}, nullptr},
        {{{"\xC3\xA9", 1}, {"f", 2}, {"e", 3}}, {{"e", 3}, {"f", 2}, {"\xC3\xA9", 1}}, nullptr},
        // The decomposed key sorts where its composed form does, after "f".
        {{{"e\xCC\x81", 1}, {"f", 2}}, {{"f", 2}, {"e\xCC\x81", 1}}, nullptr},
        {{{"x", 1}, {"y", 2}, {"x", 3}}, {}, "x"},
        {{{"\xC3\xA9", 1}, {"e\xCC\x81", 2}}, {}, "e\xCC\x81"},
        {{{"\xE2\x84\xAA", 1}, {"K", 2}}, {}, "K"},
    };
    for (const Case& c : cases) {
        // The sort changes its argument, so it works on a copy of the constant case.
        Members members = c.given;
        const auto repeated = sortDistinctMembers(members);
        if (c.repeated != nullptr) {
            ASSERT_TRUE(repeated.has_value());
            EXPECT_EQ(*repeated, c.repeated);
        } else {
            EXPECT_FALSE(repeated.has_value());
            EXPECT_EQ(members, c.sorted);
        }
    }
}

} // namespace
