/*
 * Checks the order in which transforms combine, their inverses and their effect on rectangles.
 */
#include "Quenda/platform/AffineTransform.hpp"

#include <gtest/gtest.h>

using namespace Quenda;
using namespace Quenda::Platform;

TEST(AffineTransform, ThenAppliesTheFirstFirst) {
    // Scaling first takes (1, 1) to (2, 3), then the move gives (12, 23). In the other order the
    // point moves to (11, 21) and scales to (22, 63).
    const auto t = AffineTransform::then(AffineTransform::scale(2, 3), AffineTransform::translation(10, 20));
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 23}));
    const auto u = AffineTransform::then(AffineTransform::translation(10, 20), AffineTransform::scale(2, 3));
    EXPECT_EQ(u.apply(Point{1, 1}), (Point{22, 63}));
    // translated/scaled act before the transform, as a context's concat does.
    EXPECT_EQ(AffineTransform::translation(0, 10).scaled(1, -1).apply(Point{2, 3}), (Point{2, 7}));
}

TEST(AffineTransform, InverseAndBounds) {
    const auto t = AffineTransform::then(AffineTransform::scale(2, 4), AffineTransform::translation(-3, 5));
    const auto inverse = t.inverted();
    ASSERT_TRUE(inverse);
    EXPECT_EQ(inverse->apply(t.apply(Point{7, -2})), (Point{7, -2}));
    // A zero scale flattens one axis, so there is nothing to invert and the result is empty.
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());
    EXPECT_EQ(t.apply(Rect{{1, 1}, {2, 1}}), (Rect{{-1, 9}, {4, 4}}));
}
