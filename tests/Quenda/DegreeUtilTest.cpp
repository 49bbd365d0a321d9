/*
 * Checks that angles are brought into one turn around zero and converted to radians.
 */
#include "Quenda/DegreeUtil.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DegreeUtil, NormalizedDegrees) {
    struct Case {
        double degrees;
        double expected;
    };
    // The range excludes -180 and includes 180, so -180 becomes 180, and 181 becomes 181 - 360 =
    // -179.
    Case const cases[] = {{540, 180}, {-180, 180}, {181, -179}, {-540, 180}, {360, 0},
                          {-90, -90}, {180, 180},  {-181, 179}, {720.5, 0.5}};
    for (auto const& c : cases) {
        EXPECT_EQ(Quenda::DegreeUtil::normalizedDegrees(c.degrees), c.expected) << c.degrees;
    }
}

TEST(DegreeUtil, Radians) {
    EXPECT_EQ(Quenda::DegreeUtil::radians(180), 3.141592653589793);
    EXPECT_EQ(Quenda::DegreeUtil::radians(90), 1.5707963267948966);
    EXPECT_EQ(Quenda::DegreeUtil::radians(0), 0);
}

} // namespace
