/*
 * Checks the option set that describes a control's state: its raw bits, its text, its elements and
 * its hash. Elements, description and specificity are all derived from the raw value, while
 * equality compares that value itself. Bits without a name therefore count for equality but not
 * for the derived results.
 */
#include "Quenda/StyledControlState.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

using Quenda::StyledControlState;

TEST(StyledControlState, DescriptionElementsAndSpecificity) {
    struct Case {
        std::int64_t raw;
        const char* description;
        std::vector<std::int64_t> elements;
        int specificity;
    };
    // Elements include default even when its bit is not set, while the description names only bits
    // that are set: 0x02 reads "disabled" but has the elements 1 and 2. Specificity counts the
    // elements other than default. In 0x1C1 the bit 0x100 has no name and is passed over, which
    // leaves mixed and invalid, so 2.
    const Case cases[] = {
        {0x00, "", {0x01}, 0},
        {0x21, "default, on", {0x01, 0x20}, 1},
        {0x02, "disabled", {0x01, 0x02}, 1},
        {0xFF, "default, disabled, selected, highlighted, focused, on, mixed, invalid",
         {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, 7},
        {0x1C1, "default, mixed, invalid", {0x01, 0x40, 0x80}, 2},
    };
    for (const Case& c : cases) {
        const StyledControlState s(c.raw);
        EXPECT_EQ(s.description(), c.description) << c.raw;
        std::vector<std::int64_t> raws;
        for (const StyledControlState e : s.elements())
            raws.push_back(e.rawValue);
        EXPECT_EQ(raws, c.elements) << c.raw;
        EXPECT_EQ(s.specificity(), c.specificity) << c.raw;
    }
}

TEST(StyledControlState, NonDefaultStatesAreTheSevenInBitOrderMadeOnce) {
    const auto states = StyledControlState::nonDefaultStates();
    ASSERT_EQ(states.size(), 7u);
    const std::int64_t expected[] = {0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(states[i].rawValue, expected[i]);
    // The same address on a second call shows that the list is shared and not built anew.
    EXPECT_EQ(StyledControlState::nonDefaultStates().data(), states.data());
}

TEST(StyledControlState, BehavesAsAnOptionSet) {
    StyledControlState s{StyledControlState::default_, StyledControlState::on};
    EXPECT_EQ(s.rawValue, 0x21);
    s.insert(StyledControlState::highlighted);
    EXPECT_EQ(s.rawValue, 0x29);
    s.remove(StyledControlState::on);
    EXPECT_EQ(s.rawValue, 0x09);
    EXPECT_TRUE(s.contains(StyledControlState::highlighted));
    EXPECT_FALSE(s.contains(StyledControlState::on));
    // The state is 0x09 here, and 0x09 ^ 0x0F leaves the two bits they do not share, 0x06.
    EXPECT_EQ((s ^ StyledControlState(0x0F)).rawValue, 0x06);
    EXPECT_EQ((s & StyledControlState(0x08)).rawValue, 0x08);
    EXPECT_TRUE(StyledControlState().isEmpty());
}

TEST(StyledControlState, EqualByRawValueHashedByDescription) {
    const StyledControlState low(0x81);
    // Differs from low only in the unnamed bit 0x100, so both have the description "default,
    // invalid" and hence the same hash.
    const StyledControlState high(0x181);
    EXPECT_NE(low, high);
    const std::hash<StyledControlState> hash;
    EXPECT_EQ(hash(low), hash(high));
    EXPECT_EQ(hash(StyledControlState(0x21)), hash(StyledControlState{StyledControlState::on, StyledControlState::default_}));
    const std::unordered_set<StyledControlState> set{low, high, StyledControlState(0x81)};
    // Three values go in and two stay: the repeated 0x81 is dropped, while 0x181 is kept despite
    // its equal hash because it is not equal.
    EXPECT_EQ(set.size(), 2u);
}
