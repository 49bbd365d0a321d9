/*
 * Checks which winding numbers count as inside under each fill rule, and that the enumerators keep
 * the values 0, 1 and 2.
 */
#include "TarvoCore/math/FillRule.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace Path = TarvoCore::Foundation::Path;
using Path::FillRule;

TEST(FillRule, WindingNumbersUnderEachRule) {
    struct Case {
        FillRule rule;
        std::int32_t winding;
        bool inside;
    };
    // The least std::int32_t is even but has no positive counterpart, so a test based on the
    // absolute value would overflow. The casts to 3 and −1 name no rule and must report outside.
    Case const cases[] = {
        {FillRule::EvenOdd, 0, false},   {FillRule::EvenOdd, 1, true},    {FillRule::EvenOdd, 2, false},
        {FillRule::EvenOdd, -1, true},   {FillRule::EvenOdd, -2, false},  {FillRule::EvenOdd, -2147483647 - 1, false},
        {FillRule::NonZero, 0, false},   {FillRule::NonZero, 2, true},    {FillRule::NonZero, -1, true},
        {FillRule::Positive, 0, false},  {FillRule::Positive, 1, true},   {FillRule::Positive, -1, false},
        {static_cast<FillRule>(3), 1, false}, {static_cast<FillRule>(-1), 1, false},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(Path::insideUnder(c.rule, c.winding), c.inside)
            << static_cast<int>(c.rule) << ' ' << c.winding;
    }
    // Reordering the enumerators would change these numbers and fail here.
    EXPECT_EQ(static_cast<std::int32_t>(FillRule::EvenOdd), 0);
    EXPECT_EQ(static_cast<std::int32_t>(FillRule::NonZero), 1);
    EXPECT_EQ(static_cast<std::int32_t>(FillRule::Positive), 2);
}

} // namespace
