/*
 * Checks splitting a text around the first match of a pattern, where case and accents do not count
 * and the match itself is dropped.
 */
#include "Quenda/LocalizedSearch.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LocalizedSearch, FirstOccurrenceIgnoringCaseAndDiacritics) {
    struct Case {
        char const* text;
        char const* pattern;
        bool found;
        char const* before;
        char const* after;
    };
    // "É" matches "e" and is removed whole although it takes several bytes. An empty pattern
    // matches nothing, and a match at the end leaves an empty rest.
    Case const cases[] = {
        {"a$b$c", "$", true, "a", "b$c"},
        {"12 px", " px", true, "12", ""},
        {"12 PX", " px", true, "12", ""},
        {"Émile", "e", true, "", "mile"},
        {"abc", "$", false, "", ""},
        {"", "$", false, "", ""},
        {"abc", "", false, "", ""},
    };
    for (auto const& c : cases) {
        auto const split = Quenda::splitAtFirst(c.text, c.pattern, "en_US");
        ASSERT_EQ(split.has_value(), c.found) << c.text;
        if (split) {
            EXPECT_EQ(split->before, c.before) << c.text;
            EXPECT_EQ(split->after, c.after) << c.text;
        }
    }
}

} // namespace
