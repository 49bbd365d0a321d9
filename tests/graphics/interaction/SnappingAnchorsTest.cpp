// The nine anchors of a selection frame and the one nearest a point.

#include "TarvoCore/graphics/interaction/SnappingAnchors.hpp"

#include <gtest/gtest.h>

namespace {

namespace Detail = TarvoCore::Graphics::Snapping::Detail;
using Matrix4 = TarvoCore::Foundation::Math::Matrix::matrix<double, 4, 4>;
using Point = Detail::AnchorPoint;

// The frame (10, 20) 100 x 40.
[[nodiscard]] Matrix4 frame() {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = 100;
    m(1, 1) = 40;
    m(3, 0) = 10;
    m(3, 1) = 20;
    return m;
}

TEST(SnappingAnchorsTest, TheAnchorsAreCornersEdgeMidpointsAndTheCentre) {
    const auto anchors = Detail::frameAnchors(frame());
    const Point expected[9] = {{{10, 20}}, {{110, 20}}, {{110, 60}}, {{10, 60}}, {{60, 20}},
                               {{110, 40}}, {{60, 60}}, {{10, 40}}, {{60, 40}}};
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(anchors[i], expected[i]) << i;
    }
}

TEST(SnappingAnchorsTest, TheNearestAnchorWinsAndTiesGoToTheLowerIndex) {
    const struct {
        Point point;
        bool forceCentre;
        std::size_t index;
    } cases[] = {
        {{{12, 21}}, false, 0},
        {{{108, 58}}, false, 2},
        {{{62, 41}}, false, 8},
        {{{9, 41}}, false, 7},
        {{{85, 20}}, false, 1},  // halfway between anchors 1 and 4: the lower index
        {{{35, 20}}, false, 0},  // halfway between anchors 0 and 4: the lower index
        {{{110, 30}}, false, 1}, // halfway between anchors 1 and 5
        {{{12, 21}}, true, 8},   // forced to the centre
        {{{1000, -1000}}, true, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Detail::nearestSnappingAnchor(frame(), c.point, c.forceCentre), c.index)
            << c.point[0] << ", " << c.point[1];
    }
}

} // namespace
