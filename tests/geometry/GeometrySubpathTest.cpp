/*
 * Exercises the lookups of a subpath: segments by point count, the way in and out of a vertex, the
 * mirrored last control, and whether its arrays agree. A segment is a half-open range of points
 * that begins with the vertex the previous one ended on, so neighbouring segments share a point.
 * Some tests damage the arrays by hand; lookups then answer with an empty optional, a null pointer
 * or an empty span.
 */
#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
using Data::GeometrySegmentIndex;

TEST(GeometrySubpath, ClosingElementAloneHoldsNoPoint) {
    Data::GeometrySubpath s;
    s.segments = {{0, 0}};
    s.commands = {'Z'};
    // The only segment covers no points, so a search for at least 1 fails and both vertex lookups
    // return null.
    EXPECT_FALSE(s.firstSegmentIndexIf(1).has_value());
    EXPECT_FALSE(s.lastSegmentIndexIf(1).has_value());
    EXPECT_EQ(s.firstVertex(), nullptr);
    EXPECT_EQ(s.lastVertex(), nullptr);
}

TEST(GeometrySubpath, SegmentIndicesByPointCount) {
    // M, L, Q, C, Z: spans of 1, 2, 3, 4 and 0 points.
    Data::GeometrySubpath const s =
        build({0, 0}, {{'L', pts({{1, 0}})}, {'Q', pts({{2, 1}, {3, 0}})}, {'C', pts({{4, 1}, {5, 1}, {6, 0}})}}, true);
    ASSERT_EQ(letters(s), "MLQCZ");
    struct Case {
        std::size_t count;
        std::optional<std::size_t> first;
        std::optional<std::size_t> last;
    };
    // The count is a minimum, not an exact match: for 2 the first hit is the line at 1, but the
    // last is the cubic at 3. Only a count of 0 lets the closing element at 4 match, and nothing
    // spans 5 points.
    Case const cases[] = {{0, 0, 4}, {1, 0, 3}, {2, 1, 3}, {3, 2, 3}, {4, 3, 3}, {5, std::nullopt, std::nullopt}};
    for (Case const& c : cases) {
        auto const first = s.firstSegmentIndexIf(c.count);
        auto const last = s.lastSegmentIndexIf(c.count);
        EXPECT_EQ(first ? std::optional<std::size_t>(first->value()) : std::nullopt, c.first) << c.count;
        EXPECT_EQ(last ? std::optional<std::size_t>(last->value()) : std::nullopt, c.last) << c.count;
    }
    EXPECT_EQ(*s.firstVertex(), (Point{0, 0}));
    // The closing element holds no point, so the last vertex comes from the cubic before it.
    EXPECT_EQ(*s.lastVertex(), (Point{6, 0}));
}

TEST(GeometrySubpath, SegmentSpansAreCheckedAndWritable) {
    Data::GeometrySubpath s = build({0, 0}, {{'L', pts({{10, 0}})}});
    auto span = s.segmentSpanAt(GeometrySegmentIndex{1});
    ASSERT_EQ(span.size(), 2u);
    // The span is a view into the subpath's points. Segment 1 covers points 0 and 1, so its second
    // entry is vertex 1.
    span[1] = Point{7, 7};
    EXPECT_EQ(s.vertices[1], (Point{7, 7}));
    EXPECT_TRUE(s.segmentSpanAt(GeometrySegmentIndex{2}).empty());
    // A span reaching past the points (a broken file) is never handed out.
    s.segments[1].end = 9;
    EXPECT_TRUE(s.segmentSpanAt(GeometrySegmentIndex{1}).empty());
    EXPECT_FALSE(s.isWellFormed());
    // The move has just 1 point and the damaged line cannot match, so the search comes back empty.
    auto const withTwo = s.lastSegmentSpanIf([](Data::GeometryPoints p) { return p.size() >= 2; });
    EXPECT_TRUE(withTwo.empty());
}

TEST(GeometrySubpath, IncomingAndOutgoingAcrossTheClosingVertex) {
    // The last vertex within 2^-8 of the first: a loop.
    Data::GeometrySubpath loop = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}, {'L', pts({{0.003, 0}})}}, true);
    ASSERT_TRUE(loop.isLoop());
    // The way into the first vertex is the last drawn segment, 3, not the closing element at 4.
    // Likewise the way out of the closing vertex is segment 1, the same as for vertex 0.
    EXPECT_EQ(loop.incomingSegmentIndexAt(Data::GeometryVertexIndex{0}), GeometrySegmentIndex{3});
    EXPECT_EQ(loop.incomingSegmentIndexAt(Data::GeometryVertexIndex{2}), GeometrySegmentIndex{2});
    EXPECT_EQ(loop.outgoingSegmentIndexAt(Data::GeometryVertexIndex{3}), GeometrySegmentIndex{1});
    EXPECT_EQ(loop.outgoingSegmentIndexAt(Data::GeometryVertexIndex{0}), GeometrySegmentIndex{1});

    Data::GeometrySubpath apart = build({0, 0}, {{'L', pts({{10, 0}})}, {'L', pts({{10, 10}})}, {'L', pts({{1, 0}})}}, true);
    ASSERT_FALSE(apart.isLoop());
    // With a gap of 1 the ends are separate vertices: although the subpath is closed, nothing
    // enters the first and nothing leaves the last. An index past the points gets the same empty
    // answer.
    EXPECT_FALSE(apart.incomingSegmentIndexAt(Data::GeometryVertexIndex{0}).has_value());
    EXPECT_FALSE(apart.outgoingSegmentIndexAt(Data::GeometryVertexIndex{3}).has_value());
    EXPECT_FALSE(apart.outgoingSegmentIndexAt(Data::GeometryVertexIndex{99}).has_value());
}

TEST(GeometrySubpath, ReflectingTheLastControl) {
    Point const fallback{-1, -1};
    EXPECT_EQ(Data::GeometrySubpath{}.reflectLastControl(fallback), fallback);
    EXPECT_EQ(Data::GeometrySubpath{}.reflectLastControl(3.0, fallback), fallback);

    Data::GeometrySubpath const move = build({2, 3}, {});
    // The fallback serves only a subpath without points; after a lone move the answer is its
    // vertex.
    EXPECT_EQ(move.reflectLastControl(fallback), (Point{2, 3}));
    EXPECT_EQ(move.reflectLastControl(5.0, fallback), (Point{2, 3}));

    // A cubic ending at E = (10, 10) with last control P = (5, 10).
    Data::GeometrySubpath const cubic = build({0, 0}, {{'C', pts({{0, 5}, {5, 10}, {10, 10}})}});
    // Plain reflection is 2E − P = (20 − 5, 20 − 10) = (15, 10). Given a length, only the
    // direction from P to E is kept: (1, 0) times 2 from E gives (12, 10).
    EXPECT_EQ(cubic.reflectLastControl(fallback), (Point{15, 10}));
    EXPECT_EQ(cubic.reflectLastControl(2.0, fallback), (Point{12, 10}));

    // A line: the curve after it starts with a retracted handle.
    Data::GeometrySubpath const line = build({0, 0}, {{'L', pts({{4, 0}})}}, true);
    EXPECT_EQ(line.reflectLastControl(fallback), (Point{4, 0}));

    // The last control on the end vertex: the end vertex, whatever the length.
    Data::GeometrySubpath const flat = build({0, 0}, {{'C', pts({{1, 1}, {3, 3}, {3, 3}})}});
    // E − P is zero here and has no direction; scaling it to length 100 would divide by zero.
    EXPECT_EQ(flat.reflectLastControl(100.0, fallback), (Point{3, 3}));
}

TEST(GeometrySubpath, WellFormedness) {
    EXPECT_TRUE(Data::GeometrySubpath{}.isWellFormed());
    Data::GeometrySubpath s = build({0, 0}, {{'Q', pts({{1, 1}, {2, 0}})}}, true);
    EXPECT_TRUE(s.isWellFormed());
    Data::GeometrySubpath letterMismatch = s;
    // A "C" needs 4 points, but the segment still spans the quadratic's 3.
    letterMismatch.commands[1] = 'C';
    EXPECT_FALSE(letterMismatch.isWellFormed());
    Data::GeometrySubpath gap = s;
    // The range should start at 0, the vertex shared with the move; starting at 1 breaks that
    // chain.
    gap.segments[1] = {1, 3};
    EXPECT_FALSE(gap.isWellFormed());
    Data::GeometrySubpath partial = s;
    // There must be one attribute for each point, and an empty list against three points fails
    // both checks.
    partial.attributes.clear();
    EXPECT_FALSE(partial.isWellFormed());
    EXPECT_FALSE(partial.complete());
}

} // namespace
