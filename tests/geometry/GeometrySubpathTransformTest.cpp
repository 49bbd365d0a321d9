#include "TarvoCore/geometry/GeometrySubpath.hpp"

#include "GeometryTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace TarvoCore;
using namespace GeometryTest;
namespace Matrix = Foundation::Math::Matrix;
using Data::GeometryMatrix;
using Data::GeometryVertexIndex;

bool isSelected(Data::GeometryVertexAttribute a) { return a.isSelected(); }

TEST(GeometrySubpathTransform, ColumnVectorFormulaAndRowVectorMatrixAgree) {
    // Written for column vectors: x' = m00·x + m01·y + m03, y' = m10·x + m11·y + m13,
    // a quarter turn then a move by (5, 7); stored column by column, m_rc at 4c + r.
    double const columnMajor[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 7, 0, 1};
    GeometryMatrix stored;
    for (std::size_t i = 0; i < 16; ++i) {
        stored.elements[i] = columnMajor[i];
    }
    // The same transform said in the row-vector convention: turn first, then move.
    GeometryMatrix rotation = GeometryMatrix::identity();
    rotation(0, 0) = 0;
    rotation(0, 1) = 1;
    rotation(1, 0) = -1;
    rotation(1, 1) = 0;
    GeometryMatrix const composed = Matrix::then(rotation, Matrix::translation<double>({5.0, 7.0, 0.0}));
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(composed.elements[i], stored.elements[i]) << i;
    }
    EXPECT_EQ(Data::geometryTransformPoint(Point{1, 0}, stored), (Point{5, 8}));
    EXPECT_EQ(Data::geometryTransformPoint(Point{2, 3}, stored), (Point{2, 9}));

    Data::GeometrySubpath s = build({1, 0}, {{'T', pts({{1, 1}, {2, 3}})}});
    s.transformAll(stored);
    EXPECT_EQ(s.vertices, pts({{5, 8}, {4, 8}, {2, 9}}));
    EXPECT_EQ(letters(s), "MT"); // transformAll keeps letters
}

TEST(GeometrySubpathTransform, ControlsFollowTheirVertices) {
    // M (0,0) C (1,1) (2,1) (3,0) L (4,0); move vertex 3 by (10, 0).
    Data::GeometrySubpath s = build({0, 0}, {{'C', pts({{1, 1}, {2, 1}, {3, 0}})}, {'L', pts({{4, 0}})}});
    select(s, {3});
    GeometryMatrix const shift = Matrix::translation<double>({10.0, 0.0, 0.0});
    s.transformIf(isSelected, shift);
    EXPECT_EQ(s.vertices, pts({{0, 0}, {1, 1}, {12, 1}, {13, 0}, {4, 0}}));

    // A selected control next to a selected vertex moves once.
    Data::GeometrySubpath both = build({0, 0}, {{'C', pts({{1, 1}, {2, 1}, {3, 0}})}});
    select(both, {2, 3});
    both.transformIf(isSelected, shift);
    EXPECT_EQ(both.vertices, pts({{0, 0}, {1, 1}, {12, 1}, {13, 0}}));
}

TEST(GeometrySubpathTransform, SmoothQuadraticsBecomeFree) {
    Data::GeometrySubpath s = build({0, 0}, {{'Q', pts({{1, 1}, {2, 0}})}, {'L', pts({{3, 0}})}});
    s.symmetricCurveTo(pts({{5, 0}}));
    ASSERT_EQ(letters(s), "MQLT");
    select(s, {0});
    s.transformIf(isSelected, [](Point p) { return Point{p[0], p[1] + 1}; });
    EXPECT_EQ(letters(s), "MQLQ");
    EXPECT_EQ(s.vertices[0], (Point{0, 1}));
    EXPECT_EQ(s.vertices[1], (Point{1, 2}));
}

TEST(GeometrySubpathTransform, TheEndsOfALoopMoveTogether) {
    Data::GeometrySubpath s =
        build({0, 0}, {{'L', pts({{10, 0}})}, {'C', pts({{10, 5}, {1, 2}, {0.001, 0}})}}, true);
    select(s, {0});
    s.transformIf(isSelected, [](Point p) { return Point{p[0] + 1, p[1]}; });
    EXPECT_EQ(s.vertices.front(), (Point{1, 0}));
    EXPECT_EQ(s.vertices.back(), (Point{1, 0}));
    EXPECT_EQ(s.vertices[3], (Point{2, 2})); // the control entering the closing vertex
    EXPECT_EQ(s.vertices[1], (Point{10, 0}));
}

TEST(GeometrySubpathTransform, MovingOnePoint) {
    Data::GeometrySubpath s = build({0, 0}, {{'C', pts({{1, 1}, {2, 1}, {3, 0}})}, {'Q', pts({{4, 1}, {5, 0}})}});
    s.transformAt(GeometryVertexIndex{3}, [](Point p) { return Point{p[0], p[1] + 1}; });
    EXPECT_EQ(s.vertices, pts({{0, 0}, {1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 0}}));
    // A control moves alone; an index out of range does nothing.
    s.transformAt(GeometryVertexIndex{1}, Matrix::translation<double>({0.0, 5.0, 0.0}));
    EXPECT_EQ(s.vertices[1], (Point{1, 6}));
    Data::GeometrySubpath const before = s;
    s.transformAt(GeometryVertexIndex{6}, [](Point) { return Point{99, 99}; });
    EXPECT_EQ(s, before);
}

// M (0,0) C (1,1) (2,1) (3,0), then two quadratics ending at (6,0) and
// (9,0) with the given letters and mirrored controls.
Data::GeometrySubpath chain(char second, char third) {
    return build({0, 0}, {{'C', pts({{1, 1}, {2, 1}, {3, 0}})},
                          {second, pts({{4, -1}, {6, 0}})},
                          {third, pts({{8, 1}, {9, 0}})}});
}

TEST(GeometrySubpathTransform, ADraggedControlPassesAlongLinkedQuadratics) {
    struct Case {
        char second;
        char third;
        Point secondControl;
        Point thirdControl;
    };
    Case const cases[] = {
        {'T', 'T', {4, -2}, {8, 2}},
        {'Q', 'T', {4, -1}, {8, 1}}, // a free quadratic stops the change at once
        {'T', 'Q', {4, -2}, {8, 1}}, // and ends the chain after the first
    };
    for (Case const& c : cases) {
        Data::GeometrySubpath s = chain(c.second, c.third);
        s.vertices[2] = Point{2, 2};
        Data::Detail::controlMovedAt(s, GeometryVertexIndex{2});
        EXPECT_EQ(s.vertices[4], c.secondControl) << c.second << c.third;
        EXPECT_EQ(s.vertices[6], c.thirdControl) << c.second << c.third;
    }
}

TEST(GeometrySubpathTransform, ADraggedControlMovesTheLinkedControlBehind) {
    // C then R: dragging the R's first control turns the C's last control
    // onto the same line, keeping its length.
    Data::GeometrySubpath s = build({0, 0}, {{'C', pts({{0, 1}, {0, 3}, {4, 3}})}, {'R', pts({{5, 3}, {6, 0}, {7, 0}})}});
    s.vertices[4] = Point{4, 5};
    Data::Detail::controlMovedAt(s, GeometryVertexIndex{4});
    EXPECT_NEAR(s.vertices[2][0], 4.0, 1e-12);
    EXPECT_NEAR(s.vertices[2][1], -1.0, 1e-12);
    // An "S" mirrors instead.
    Data::GeometrySubpath m = build({0, 0}, {{'C', pts({{0, 1}, {0, 3}, {4, 3}})}, {'S', pts({{5, 3}, {6, 0}, {7, 0}})}});
    m.vertices[4] = Point{5, 5};
    Data::Detail::controlMovedAt(m, GeometryVertexIndex{4});
    EXPECT_EQ(m.vertices[2], (Point{3, 1}));
    // Not a control of a curve: nothing.
    Data::GeometrySubpath const before = m;
    Data::Detail::controlMovedAt(m, GeometryVertexIndex{3});
    EXPECT_EQ(m, before);
}

TEST(GeometrySubpathTransform, ALinkedJoinAcrossTheClosingVertex) {
    // A loop that leaves (0,0) with an "S" and returns with a "C".
    Data::GeometrySubpath s = build({0, 0}, {});
    s.symmetricCurveTo(pts({{5, 5}, {10, 0}}));
    (void)s.appendElement('C', pts({{7, -5}, {-3, 1}, {0, 0}}));
    s.closeSubpath(std::nullopt);
    ASSERT_EQ(s.vertices[1], (Point{3, -1}));
    s.vertices[5] = Point{-2, -2};
    Data::Detail::controlMovedAt(s, GeometryVertexIndex{5});
    EXPECT_EQ(s.vertices[1], (Point{2, 2}));
    // And back: the "S"'s first control moves the "C"'s last one.
    s.vertices[1] = Point{1, 0};
    Data::Detail::controlMovedAt(s, GeometryVertexIndex{1});
    EXPECT_EQ(s.vertices[5], (Point{-1, 0}));
}

} // namespace
