/*
 * Pins the exact text toString gives for vectors: the components in order, with the separator
 * between them and none after the last.
 */
#include "TarvoCore/math/VectorText.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace String = TarvoCore::Foundation::String;
using TarvoCore::Foundation::Math::Vector::vec;

TEST(VectorText, DoubleVectors) {
    EXPECT_EQ(String::toString(vec<double, 2>{1.0, 0.5}, " "), "1 0.5");
    // Negative zero keeps its sign, and 1e21 is written with an exponent.
    EXPECT_EQ(String::toString(vec<double, 3>{0.1, -0.0, 1e21}, " "), "0.1 -0 1e21");
    EXPECT_EQ(String::toString(vec<double, 4>{1.0, std::numeric_limits<double>::infinity(),
                                              std::numeric_limits<double>::quiet_NaN(), 1e-7},
                               " "),
              "1 inf nan 1e-7");
    EXPECT_EQ(String::toString(vec<double, 2>{2.0, 3.0}, ", "), "2, 3");
    EXPECT_EQ(String::toString(vec<double, 3>{}, ""), "000");
}

TEST(VectorText, IntegerVectors) {
    EXPECT_EQ(String::toString(vec<int, 3>{1, -2, 3}, " "), "1 -2 3");
    // The lowest int has no positive counterpart, so negating it before writing digits would
    // overflow.
    EXPECT_EQ(String::toString(vec<int, 3>{std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max()}, " "),
              "-2147483648 0 2147483647");
}
