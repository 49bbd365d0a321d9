/*
 * Checks that a dynamic_vec starts empty, takes one value for all its elements on construction and
 * compares by its contents.
 */
#include "TarvoCore/math/DynamicVector.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace TarvoCore::Foundation::Math;

namespace {

TEST(DynamicVectorTest, DefaultIsEmpty) {
    Vector::dynamic_vec<double> const v;
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.size(), 0u);
}

TEST(DynamicVectorTest, FilledWithOneValue) {
    Vector::dynamic_vec<double> const zeros(4, 0.0, Vector::Options::fill);
    EXPECT_EQ(zeros.elements, (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
    // The fill tag works as a newly made Fill object as well as through the constant
    // Options::fill.
    Vector::dynamic_vec<int> sevens(3, 7, Vector::Options::Fill{});
    EXPECT_EQ(sevens.size(), 3u);
    sevens[1] = 8;
    EXPECT_EQ(sevens.elements, (std::vector<int>{7, 8, 7}));
    EXPECT_NE(sevens, (Vector::dynamic_vec<int>(3, 7, Vector::Options::fill)));
}

} // namespace
