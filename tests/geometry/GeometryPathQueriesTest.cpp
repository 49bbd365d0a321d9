/*
 * Checks the read-only questions asked of a path: its tight box, a transformed copy, vertex
 * search, crossing counts and whether its outline touches a box. Small paths are built by hand
 * from vertices, segment ranges and command letters, some of them deliberately broken. The
 * expected answers show that unusable segments are skipped while the rest still counts.
 */
#include "TarvoCore/geometry/GeometryPathQueries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace TarvoCore;
namespace Utility = Graphics::Utility;
namespace Matrix = Foundation::Math::Matrix;
using Point = Foundation::Math::Vector::vec<double, 2>;
using Box = Utility::GeometryBox;

// Segment ranges are half-open indices into the vertices, and a drawn segment starts on the last
// point of the one before: in "ML" the line is {0, 2}, sharing vertex 0 with the move {0, 1}.
Data::GeometrySubpath subpath(std::vector<Point> vertices, std::vector<Data::GeometrySegment> segments,
                              std::string const& commands) {
    Data::GeometrySubpath s;
    // The size must be read before the vertices are moved from on the next line.
    s.attributes.assign(vertices.size(), Data::GeometryVertexAttribute{Data::GeometryVertexAttribute::visible});
    s.vertices = std::move(vertices);
    s.segments = std::move(segments);
    s.commands.assign(commands.begin(), commands.end());
    return s;
}

Data::GeometryPath pathOf(std::vector<Data::GeometrySubpath> subpaths) {
    Data::GeometryPath p;
    p.subpaths = std::move(subpaths);
    return p;
}

// The square (0, 0) → (10, 0) → (10, 10) → (0, 10), without "Z" unless asked.
Data::GeometrySubpath square(bool close) {
    Data::GeometrySubpath s = subpath({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 1}, {0, 2}, {1, 3}, {2, 4}}, "MLLL");
    if (close) {
        // A close has no points of its own, so its range is empty and sits at the vertex count.
        s.segments.push_back({4, 4});
        s.commands.push_back('Z');
    }
    return s;
}

Matrix::matrix<double, 4, 4> identity() {
    return Matrix::matrix<double, 4, 4>::identity();
}

TEST(GeometryPathQueries, TightBoxOfCubic) {
    // The top of the curve is at t = 0.5, where y = 0.75 · 10 = 7.5; a box around the control
    // points would reach 10.
    auto const box = Utility::bezierPathAABB(pathOf({subpath({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{0, 1}, {0, 4}}, "MC")}));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min, (Point{0, 0}));
    EXPECT_EQ(box->max, (Point{10, 7.5}));
    // A quadratic's apex.
    auto const q = Utility::bezierPathAABB(pathOf({subpath({{0, 0}, {1, 2}, {2, 0}}, {{0, 1}, {0, 3}}, "MQ")}));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->max, (Point{2, 1}));
}

TEST(GeometryPathQueries, BoxOfMoveOnlyAndCloseOnly) {
    auto const point = Utility::bezierPathAABB(pathOf({subpath({{3, 4}}, {{0, 1}}, "M")}));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->min, (Point{3, 4}));
    EXPECT_EQ(point->max, (Point{3, 4}));
    // Closes alone supply no point, so there is no box at all, unlike the zero-sized box of a lone
    // move.
    EXPECT_FALSE(Utility::bezierPathAABB(pathOf({subpath({}, {{0, 0}, {0, 0}}, "ZZ")})));
    EXPECT_FALSE(Utility::bezierPathAABB(pathOf({})));
}

TEST(GeometryPathQueries, BoxSkipsBrokenSegments) {
    double const inf = std::numeric_limits<double>::infinity();
    // Ranges past the vertices, reversed, and a non-finite vertex: only the
    // sound line counts.
    Data::GeometrySubpath s = subpath({{0, 0}, {4, 2}, {inf, 1}}, {{0, 1}, {0, 2}, {1, 50}, {2, 1}, {1, 3}}, "MLCLL");
    auto const box = Utility::bezierPathAABB(pathOf({s}));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->min, (Point{0, 0}));
    EXPECT_EQ(box->max, (Point{4, 2}));
}

TEST(GeometryPathQueries, TransformedSubpath) {
    Data::GeometrySubpath const s = square(true);
    Matrix::matrix<double, 4, 4> m = identity();
    // The translation sits in row 3 of the matrix: (10, 10) moves to (15, 8), while ranges,
    // letters and attributes stay as they were.
    m(3, 0) = 5;
    m(3, 1) = -2;
    Data::GeometrySubpath const t = Utility::bezierSubpathTransform(s, m);
    EXPECT_EQ(t.vertices[2], (Point{15, 8}));
    EXPECT_EQ(t.segments, s.segments);
    EXPECT_EQ(t.commands, s.commands);
    EXPECT_EQ(t.attributes, s.attributes);
}

TEST(GeometryPathQueries, VertexSearch) {
    Data::GeometrySubpath a = square(false);
    a.attributes[1].flags |= Data::GeometryVertexAttribute::selected;
    a.attributes[3].flags |= Data::GeometryVertexAttribute::selected;
    Data::GeometrySubpath b = square(false);
    b.attributes.resize(2); // more vertices than attributes: the extra ones are never tested
    b.attributes[0].flags |= Data::GeometryVertexAttribute::selected;
    b.vertices.push_back({20, 20});
    Data::GeometryPath const path = pathOf({a, b});
    int calls = 0;
    auto const found = Utility::bezierVertexSearchAll(path, [&](Data::GeometryVertexAttribute const& v, Point const&) {
        ++calls;
        return v.isSelected();
    });
    EXPECT_EQ(found, (std::vector<Data::GeometryVertexLocator>{{0, Data::GeometryVertexIndex{1}}, {0, Data::GeometryVertexIndex{3}}, {1, Data::GeometryVertexIndex{0}}}));
    // Four calls for the first subpath and two for the second, whose attribute list is shorter
    // than its five vertices.
    EXPECT_EQ(calls, 6);
    EXPECT_TRUE(Utility::bezierVertexSearchAll(path, nullptr).empty());
}

TEST(GeometryPathQueries, CrossingCounts) {
    Data::GeometrySubpath const s = square(false);
    struct Case {
        Point point;
        std::uint64_t expected;
    };
    // The counts match a ray running towards positive x. From (-5, 5) it meets the right side and
    // also the left one, which exists only as the implied closing line, so open subpaths are
    // counted as closed.
    Case const cases[] = {{{5, 5}, 1}, {{15, 5}, 0}, {{-5, 5}, 2}, {{5, 20}, 0}};
    for (Case const& c : cases) {
        EXPECT_EQ(Utility::Detail::bezierSubpathCrossings(s, c.point), c.expected) << c.point[0];
    }
    // A broken range is skipped, not read.
    Data::GeometrySubpath broken = s;
    // Segment 2 is the right side, the one edge that gave (5, 5) its crossing, so the count drops
    // to 0.
    broken.segments[2] = {1, 400};
    EXPECT_EQ(Utility::Detail::bezierSubpathCrossings(broken, Point{5, 5}), 0u);
}

TEST(GeometryPathQueries, OutlineTouchingBox) {
    Data::GeometryPath const filled = pathOf({square(true)});
    // The box lies wholly inside the square and meets no edge; being inside the area is not
    // touching the outline. The next box contains the corner (10, 10).
    EXPECT_FALSE(Utility::isBezierOutlineTouchingBox(filled, identity(), Box{{2, 2}, {8, 8}}, true));
    EXPECT_TRUE(Utility::isBezierOutlineTouchingBox(filled, identity(), Box{{8, 8}, {12, 12}}, true));

    Data::GeometryPath const through = pathOf({subpath({{-5, 5}, {15, 5}}, {{0, 1}, {0, 2}}, "ML")});
    EXPECT_TRUE(Utility::isBezierOutlineTouchingBox(through, identity(), Box{{0, 0}, {10, 10}}, false));

    // Never enters the box but meets the bottom edge's line within the margin.
    Data::GeometryPath const grazing =
        pathOf({subpath({{9.0000001, -1}, {11.0000001, 1}}, {{0, 1}, {0, 2}}, "ML")});
    // The line reaches y = 0 at x = 10.0000001, just 1e-7 past the corner; the next path gets
    // there at x = 10.1 and is too far away.
    EXPECT_TRUE(Utility::isBezierOutlineTouchingBox(grazing, identity(), Box{{0, 0}, {10, 10}}, false));
    Data::GeometryPath const missing = pathOf({subpath({{9.1, -1}, {11.1, 1}}, {{0, 1}, {0, 2}}, "ML")});
    EXPECT_FALSE(Utility::isBezierOutlineTouchingBox(missing, identity(), Box{{0, 0}, {10, 10}}, false));

    // An open V whose closing line alone crosses the box.
    Data::GeometrySubpath v = subpath({{-5, 5}, {5, -20}, {15, 5}}, {{0, 1}, {0, 2}, {1, 3}}, "MLL");
    Box const box{{0, 0}, {10, 10}};
    // The last argument asks for open subpaths to be closed. The arms pass y = 0 at x = -3 and x =
    // 13, both outside the box, so only the closing line along y = 5 can hit it.
    EXPECT_FALSE(Utility::isBezierOutlineTouchingBox(pathOf({v}), identity(), box, false));
    EXPECT_TRUE(Utility::isBezierOutlineTouchingBox(pathOf({v}), identity(), box, true));
    v.segments.push_back({3, 3});
    v.commands.push_back('Z');
    // An explicit "Z" draws the closing line even when the argument is false.
    EXPECT_TRUE(Utility::isBezierOutlineTouchingBox(pathOf({v}), identity(), box, false));

    // The matrix moves the path onto the box.
    Matrix::matrix<double, 4, 4> m = identity();
    // With the shift the line runs from x = 95 to x = 115, beyond the box's right edge at 10.
    m(3, 0) = 100;
    EXPECT_FALSE(Utility::isBezierOutlineTouchingBox(through, m, box, false));
}

} // namespace
