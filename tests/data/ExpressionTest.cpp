/*
 * Pins down how expressions compare, expose their numbers and are identified. Doubles are compared
 * with a small tolerance, only a literal yields a number, and an equation stays text that has no
 * value here. Fresh expressions get distinct keys, while a copy keeps the key of its source.
 */
#include "TarvoCore/data/Expression.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

using namespace TarvoCore::Data;

TEST(ExpressionTest, ModelEqualityOfDoubles) {
    struct Case {
        double a;
        double b;
        bool equal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Infinity is not even equal to itself here: the rule works on the difference, inf - inf is
    // NaN, and an ordered comparison with NaN is false.
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1.0, 1.0, true},
        {1.0, 1.0 - 1e-16, true},
        {0.0, 0x1p-53, true},
        {0.0, 0x1p-51, false}, // |d| must lie below 2^-52 plus 2^-50 of itself
        {1.0, 1.0 + 1e-12, false},
        {0.999, 1.0, false},
        {nan, nan, false},
        {inf, inf, false},
        {-0.0, 0.0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
    }
}

TEST(ExpressionTest, OnlyLiteralsHaveValues) {
    EXPECT_TRUE(isValue(makeExpression(1.0), 1.0));
    EXPECT_FALSE(isValue(makeExpression(1.0), 2.0));
    EXPECT_FALSE(isValue(makeEquation("1"), 1.0));
    EXPECT_EQ(literalValue(makeEquation("1")), std::nullopt);
    const ExpressionVariant defaulted;
    EXPECT_TRUE(isValue(defaulted, 0.0));
    EXPECT_EQ(std::get<ExpressionEquation>(makeEquation("width / 2")).equation, "width / 2");
}

TEST(ExpressionTest, EachExpressionAndVectorOwnsItsKeys) {
    const ExpressionVector v = makeExpressionVector(0.0, 0.0, -1.0);
    // The vector has a key besides those of its three components, so a set of size 4 proves that
    // no two coincide, though x and y hold the same number.
    const std::unordered_set<Hash::Key> keys{v.key, keyOf(v.x), keyOf(v.y), keyOf(v.z)};
    EXPECT_EQ(keys.size(), 4u);
    EXPECT_FALSE(keys.contains(Hash::Key{}));
    EXPECT_EQ(literalValue(v.z), -1.0);
    const ExpressionVector copy = v;
    EXPECT_EQ(keyOf(copy.z), keyOf(v.z));
    // A default vector: four distinct keys too.
    const ExpressionVector d;
    EXPECT_EQ((std::unordered_set<Hash::Key>{d.key, keyOf(d.x), keyOf(d.y), keyOf(d.z)}.size()), 4u);
}

} // namespace
