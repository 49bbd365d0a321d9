// The pure geometry of the one-shot transform commands and of the numeric
// transform, with known numbers: flips and quarter turns, align moves, the
// distributions, the snap-to-grid delta, the delta of typed-in parameters
// and the parameters of a frame, which compose back to it.

#include "TarvoCore/graphics/interaction/TransformCommands.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

namespace Detail = TarvoCore::Graphics::Interaction::Base::Detail;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using TarvoCore::Graphics::Interaction::Base::TransformAlignment;
using TarvoCore::Graphics::Interaction::Base::TransformDirection;
using TarvoCore::Graphics::Interaction::Base::TransformOrigin;
using TarvoCore::Graphics::Interaction::Base::TransformRotation;
using Matrix4 = Matrix::matrix<double, 4, 4>;
using Vector2 = TarvoCore::Foundation::Math::Vector::vec<double, 2>;
using Vector3 = TarvoCore::Foundation::Math::Vector::vec<double, 3>;
using Affine = Matrix::AffineTransform<double>;

// Absolute, which suits coordinates that stay within a few hundred; results that must come out
// exact are compared with EXPECT_EQ instead.
constexpr double tolerance = 1e-9;

// The frame with origin (x, y) and axes (w, 0) and (0, h).
[[nodiscard]] Matrix4 box(double x, double y, double w, double h) {
    // Points are row vectors, so the axes fill rows 0 and 1 and the origin fills row 3; the z axis
    // stays the unit one. box(10, 20, 40, 30) takes the unit point (1, 1) to (10 + 40, 20 + 30) =
    // (50, 50).
    Matrix4 m = Matrix4::identity();
    m(0, 0) = w;
    m(1, 1) = h;
    m(3, 0) = x;
    m(3, 1) = y;
    return m;
}

void expectNear(const Matrix4& actual, const Matrix4& expected) {
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual.elements[i], expected.elements[i], tolerance) << "element " << i;
    }
}

[[nodiscard]] Vector3 at(const Matrix4& m, double u, double v) { return Matrix::transformPoint(Vector3{u, v, 0.0}, m); }

// Unit points run from (0, 0) at the top left to (1, 1) at the bottom right. The cast to 9 makes a
// value outside the enumerators, which must fall back to (0, 0).
TEST(TransformCommandGeometry, OriginsOutsideTheNineAnchorAtTheTopLeft) {
    EXPECT_EQ(Detail::originUnitPoint(TransformOrigin::Center), (Vector2{0.5, 0.5}));
    EXPECT_EQ(Detail::originUnitPoint(TransformOrigin::Left), (Vector2{0.0, 0.5}));
    EXPECT_EQ(Detail::originUnitPoint(TransformOrigin::BottomRight), (Vector2{1.0, 1.0}));
    EXPECT_EQ(Detail::originUnitPoint(static_cast<TransformOrigin>(9)), (Vector2{0.0, 0.0}));
    EXPECT_EQ(Detail::originPointOf(box(10, 20, 40, 30), TransformOrigin::Bottom), (Vector3{30, 50, 0}));
}

TEST(TransformCommandGeometry, FlipsMirrorAboutTheOriginPointAndOtherDirectionsDoNothing) {
    const Matrix4 frame = box(10, 20, 40, 30);
    // Horizontal about the left edge: the left edge stays, the content lies to its left.
    const Matrix4 flipped = Matrix::then(frame, Detail::flipDeltaMatrix(TransformDirection::Horizontal,
                                                                        Detail::originPointOf(frame, TransformOrigin::Left)));
    // The mirror line is x = 10, so x becomes 20 - x: the left edge stays at 10, the right one
    // goes from 50 to -30, and the x axis turns from 40 to -40.
    expectNear(flipped, [] {
        Matrix4 m = box(10, 20, -40, 30);
        return m;
    }());
    const Matrix4 vertical = Matrix::then(frame, Detail::flipDeltaMatrix(TransformDirection::Vertical, Vector3{0, 35, 0}));
    EXPECT_NEAR(at(vertical, 0, 0)[1], 50.0, tolerance);
    EXPECT_NEAR(at(vertical, 0, 1)[1], 20.0, tolerance);
    EXPECT_TRUE(Matrix::isIdentity(Detail::flipDeltaMatrix(static_cast<TransformDirection>(2), Vector3{5, 5, 0})));
}

// The comparisons here are exact: the quarter-turn matrix has to hold true zeros and ones, since a
// cosine of 90 degrees worked out in floating point would leave a tiny remainder.
TEST(TransformCommandGeometry, QuarterTurnsAreExactAndUndoEachOther) {
    const Matrix4 frame = box(20, 10, 40, 20);
    const Vector3 centre = Detail::originPointOf(frame, TransformOrigin::Center);
    const Matrix4 clockwise = Detail::rotateDeltaMatrix(TransformRotation::Clockwise, centre);
    // +x turns to +y; the wide frame becomes a tall one about (40, 20).
    EXPECT_EQ(Matrix::transformDirection(Vector3{1, 0, 0}, clockwise), (Vector3{0, 1, 0}));
    // About (40, 20) an offset (dx, dy) becomes (-dy, dx). The box spans 20 to 60 by 10 to 30, so
    // it ends at 30 to 50 by 0 to 40.
    const Matrix4 turned = Matrix::then(frame, clockwise);
    const Detail::ItemBox bounds = Detail::unitCubeBox(turned);
    EXPECT_EQ(bounds.min, (Vector3{30, 0, 0}));
    EXPECT_EQ(bounds.extent, (Vector3{20, 40, 1}));
    const Matrix4 back = Matrix::then(clockwise, Detail::rotateDeltaMatrix(TransformRotation::CounterClockwise, centre));
    EXPECT_TRUE(Matrix::isIdentity(back));
    EXPECT_TRUE(Matrix::isIdentity(Detail::rotateDeltaMatrix(static_cast<TransformRotation>(5), centre)));
}

TEST(TransformCommandGeometry, AlignMovesTheOriginAnchorOnTheAlignmentsAxesOnly) {
    const Detail::ItemBox reference{.min = {0, 0, 0}, .extent = {100, 50, 1}};
    const Detail::ItemBox item{.min = {20, 10, 0}, .extent = {10, 4, 1}};
    // A move is the aligned position on the reference minus the item's anchor. The item spans 20
    // to 30 by 10 to 14: its right edge goes from 30 to 100, so 70; its bottom edge goes from 14
    // to the reference's top at 0, so -14. The unknown alignment 7 moves nothing.
    struct Case {
        TransformAlignment alignment;
        TransformOrigin origin;
        Vector3 move;
    } const cases[] = {
        {TransformAlignment::Left, TransformOrigin::Left, {-20, 0, 0}},
        {TransformAlignment::Right, TransformOrigin::Right, {70, 0, 0}},
        {TransformAlignment::Top, TransformOrigin::Bottom, {0, -14, 0}},
        {TransformAlignment::Bottom, TransformOrigin::Top, {0, 40, 0}},
        {TransformAlignment::HorizontalCenter, TransformOrigin::Center, {25, 0, 0}},
        {TransformAlignment::VerticalCenter, TransformOrigin::Center, {0, 13, 0}},
        {TransformAlignment::Center, TransformOrigin::TopLeft, {30, 15, 0}},
        {static_cast<TransformAlignment>(7), TransformOrigin::Center, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        EXPECT_EQ(Detail::alignMove(c.alignment, c.origin, reference, item), c.move);
    }
}

TEST(TransformCommandGeometry, DistributionsSpaceKeysAndGapsEvenly) {
    // Moves come back in the order of the input, not sorted. The keys 0, 10, 40 keep their ends
    // and the middle one goes to 20, so the third entry moves by 10.
    EXPECT_EQ(Detail::distributeMoves({40.0, 0.0, 10.0}), (std::vector<double>{0.0, 0.0, 10.0}));
    EXPECT_EQ(Detail::distributeMoves({7.0}), (std::vector<double>{0.0}));
    // Here the gaps are evened, not the keys: the span is 40 and the lengths sum to 10 + 2 + 10 =
    // 22, which leaves 18 for two gaps of 9. The middle interval then starts at 19 instead of 12.
    EXPECT_EQ(Detail::distributeGapMoves({{30, 40}, {12, 14}, {0, 10}}), (std::vector<double>{0.0, 7.0, 0.0}));
    // Overlapping: span 15, total 24, so a gap of -4.5 between neighbours.
    const std::vector<double> overlapping = Detail::distributeGapMoves({{0, 10}, {5, 15}, {8, 12}});
    // The second interval starts at 10 - 4.5 = 5.5 and the third at 5.5 + 10 - 4.5 = 11, so that
    // the third now ends at 15, the far end of the span.
    EXPECT_EQ(overlapping, (std::vector<double>{0.0, 0.5, 3.0}));
    EXPECT_EQ(Detail::distributeGapMoves({{0, 10}}), (std::vector<double>{0.0}));
    EXPECT_EQ(Detail::distributionAxis(TransformDirection::Vertical), 1u);
    EXPECT_EQ(Detail::distributionAxis(static_cast<TransformDirection>(5)), 0u);
}

TEST(TransformCommandGeometry, SnapToGridRoundsTheCornersAndKeepsAGridStepOfSize) {
    // snappedMin and snappedMax say where the box's corners must land. In the second case 12 and
    // 14 both round to 10, which would flatten the box, so its far corner goes one step on to 20.
    // A box already flat in x has no width to scale, so it just moves from 7 to 10.
    struct Case {
        const char* name;
        Vector2 grid;
        Vector3 min, max;
        Vector2 snappedMin, snappedMax;
    } const cases[] = {
        {"scaled and moved", {10, 10}, {3, 4, 0}, {27, 18, 1}, {0, 0}, {30, 20}},
        {"both corners on one line", {10, 10}, {12, 12, 0}, {14, 14, 1}, {10, 10}, {20, 20}},
        {"zero width moves unscaled", {10, 10}, {7, 3, 0}, {7, 13, 1}, {10, 0}, {10, 10}},
        {"halves away from zero", {10, 10}, {-5, 5, 0}, {5, 15, 1}, {-10, 10}, {10, 20}},
        {"x not snapped", {0, 10}, {3, 4, 0}, {27, 18, 1}, {3, 0}, {27, 20}},
        // A negative grid is its magnitude: the step goes up, nothing mirrors.
        {"negative grid", {-10, -10}, {12, 12, 0}, {14, 14, 1}, {10, 10}, {20, 20}},
        {"a grid that is not finite snaps nothing", {std::nan(""), INFINITY}, {3, 4, 0}, {27, 18, 1}, {3, 4}, {27, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix4 delta = Detail::snapDeltaMatrix({c.min, c.max}, c.grid);
        const Vector3 lo = Matrix::transformPoint(c.min, delta);
        const Vector3 hi = Matrix::transformPoint(c.max, delta);
        EXPECT_NEAR(lo[0], c.snappedMin[0], tolerance);
        EXPECT_NEAR(lo[1], c.snappedMin[1], tolerance);
        EXPECT_NEAR(hi[0], c.snappedMax[0], tolerance);
        EXPECT_NEAR(hi[1], c.snappedMax[1], tolerance);
        EXPECT_NEAR(lo[2], c.min[2], tolerance);
        EXPECT_NEAR(hi[2], c.max[2], tolerance);
    }
    EXPECT_TRUE(Matrix::isIdentity(Detail::snapDeltaMatrix({Vector3{10, 20, 0}, Vector3{30, 40, 1}}, {10, 10})));
    // The step must be finite and not vanishingly small: 2^-60 is refused although it is not zero.
    // The sign does not matter.
    EXPECT_FALSE(Detail::snapsAxis(std::nan("")));
    EXPECT_FALSE(Detail::snapsAxis(0x1p-60));
    EXPECT_TRUE(Detail::snapsAxis(-10.0));
    Matrix4 notFinite = Matrix4::identity();
    EXPECT_TRUE(Detail::isFiniteMatrix(notFinite));
    notFinite(3, 1) = std::nan("");
    EXPECT_FALSE(Detail::isFiniteMatrix(notFinite));
}

TEST(TransformCommandGeometry, LeavesMakeTheSnapBoxAndAnEmptyGroupCountsAsALeaf) {
    // fitLeafAABB accepts this local type, so it is a template that asks no more of a node than
    // modelMatrix and children.
    struct Node {
        Matrix4 modelMatrix = Matrix4::identity();
        std::vector<Node> children{};
    };
    // The group's own frame reaches from -100 to 400 and would swamp the children if a node with
    // children were counted itself.
    Node group{.modelMatrix = box(-100, -100, 500, 500)};
    group.children.push_back({.modelMatrix = box(3, 4, 10, 10)});
    group.children.push_back({.modelMatrix = box(20, 8, -7, 10)});   // mirrored: x from 13 to 20
    Detail::LeafBox leaves;
    Detail::fitLeafAABB(group, leaves);
    ASSERT_TRUE(leaves);
    // x runs from the first child's 3 to the second's 20. Both ends of an axis have to be
    // compared: with the origin plus the negative width taken as the far end, x would stop at 13.
    EXPECT_EQ(leaves->first, (Vector3{3, 4, 0}));
    EXPECT_EQ(leaves->second, (Vector3{20, 18, 1}));
    Detail::LeafBox empty;
    Detail::fitLeafAABB(Node{.modelMatrix = box(3, 4, 24, 14)}, empty);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->second, (Vector3{27, 18, 1}));
}

[[nodiscard]] Affine parameters(Vector3 scale, double shearYX = 0.0, double angle = 0.0, Vector3 translate = {}) {
    Affine t;
    t.scale = scale;
    // Element 1 is the YX shear, which transformParameters returns as shearXY[1]. The rotation
    // axis points along -z, so that a positive angle turns +x towards +y.
    t.shear[1] = shearYX;
    t.rotate.axis = Vector3{0, 0, -1};
    t.rotate.angle = angle;
    t.translate = translate;
    return t;
}

TEST(NumericTransformDelta, RelativeParametersActAboutTheOriginPointAndThenMove) {
    const Matrix4 frame = box(10, 20, 40, 30);
    // Doubling about the centre (30, 35).
    expectNear(Matrix::then(frame, Detail::makeSelectionDeltaMatrix(parameters({2, 2, 1}), TransformOrigin::Center,
                                                                    false, frame)),
               box(-10, 5, 80, 60));
    for (const TransformOrigin origin : {TransformOrigin::TopLeft, TransformOrigin::Center, TransformOrigin::BottomRight,
                                         static_cast<TransformOrigin>(12)}) {
        SCOPED_TRACE(static_cast<int>(origin));
        // A move without scale or turn has the identity as its linear part, so the anchor cancels
        // out and the delta is the same for each origin, the unknown value 12 included.
        expectNear(Detail::makeSelectionDeltaMatrix(parameters({1, 1, 1}, 0, 0, {10, 0, 0}), origin, false, frame),
                   Matrix::translation(Vector3{10, 0, 0}));
    }
    // A quarter turn about the centre: +x turns towards +y (degrees in).
    const Matrix4 turned =
        Matrix::then(frame, Detail::makeSelectionDeltaMatrix(parameters({1, 1, 1}, 0, 90), TransformOrigin::Center,
                                                             false, frame));
    EXPECT_NEAR(turned(0, 0), 0.0, tolerance);
    EXPECT_NEAR(turned(0, 1), 40.0, tolerance);
    EXPECT_NEAR(at(turned, 0.5, 0.5)[0], 30.0, tolerance);
    EXPECT_NEAR(at(turned, 0.5, 0.5)[1], 35.0, tolerance);
}

TEST(NumericTransformDelta, AbsoluteParametersGiveTheDescribedFrameEvenForAFlatOne) {
    const Affine target = parameters({100, 50, 1}, 0, 0, {20, 30, 0});
    // Besides the plain frame: a mirrored one, one with no height and one with no size at all. The
    // last two have no inverse as they stand, and an axis of length 0 cannot be stretched, so the
    // corner alone is checked.
    for (const Matrix4& frame : {box(10, 20, 40, 30), box(-3, 7, -8, 2), box(5, 6, 40, 0), box(5, 6, 0, 0)}) {
        const Matrix4 result =
            Matrix::then(frame, Detail::makeSelectionDeltaMatrix(target, TransformOrigin::TopLeft, true, frame));
        // The frame's top-left corner lands on (20, 30) whatever its shape.
        EXPECT_NEAR(at(result, 0, 0)[0], 20.0, tolerance);
        EXPECT_NEAR(at(result, 0, 0)[1], 30.0, tolerance);
    }
    const Matrix4 frame = box(10, 20, 40, 30);
    expectNear(Matrix::then(frame, Detail::makeSelectionDeltaMatrix(target, TransformOrigin::TopLeft, true, frame)),
               box(20, 30, 100, 50));
    // About the centre, translate is where the centre goes.
    expectNear(Matrix::then(frame, Detail::makeSelectionDeltaMatrix(target, TransformOrigin::Center, true, frame)),
               box(-30, 5, 100, 50));
}

TEST(NumericTransformDelta, AFrameThatStaysSingularInvertsAsTheIdentity) {
    // Parallel axes: nothing to repair, determinant 0.
    Matrix4 frame = box(5, 6, 10, 0);
    // The y axis becomes (20, 0), parallel to the x axis (10, 0). Neither has length 0, so this
    // differs from the flat frames of the test before.
    frame(1, 0) = 20.0;
    const Affine target = parameters({100, 50, 1}, 0, 0, {20, 30, 0});
    const Matrix4 delta = Detail::makeSelectionDeltaMatrix(target, TransformOrigin::TopLeft, true, frame);
    // The identity's linear part; the translation still taken back.
    expectNear(delta, Matrix::then(Matrix::translation(Vector3{-5, -6, 0}), Matrix::composeAffineTransform(target)));
    for (const double v : delta.elements) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(TransformParameters, AFrameComesBackThroughTheAbsoluteParameters) {
    // Scaled, sheared along y, turned, and mirrored frames; each origin.
    const Matrix4 frames[] = {
        box(10, 20, 40, 30),
        Matrix::then(box(0, 0, 40, 30), Matrix::then(Matrix::shear(Vector3{}, {0, 0.3, 0, 0, 0, 0}),
                                                     Matrix::rotate(Vector3{}, Vector3{0, 0, -1}, 0.7))),
        box(50, 5, -20, 10),
        Matrix::then(box(0, 0, 12, 8), Matrix::rotate(Vector3{3, 4, 0}, Vector3{0, 0, -1}, -2.5)),
    };
    for (const Matrix4& frame : frames) {
        for (const TransformOrigin origin : {TransformOrigin::TopLeft, TransformOrigin::Center, TransformOrigin::Right}) {
            const auto p = Detail::transformParameters(frame, origin);
            EXPECT_EQ(p.shearXY[0], 0.0);
            EXPECT_EQ(p.rotationAxis, (Vector3{0, 0, -1}));
            EXPECT_EQ(p.scale[2], 1.0);
            Affine t = parameters({p.scale[0], p.scale[1], 1}, p.shearXY[1], p.rotationAngle, p.translate);
            // Absolute parameters must give the described frame whatever the item's frame is now,
            // so the delta starts from an unrelated one. The matrices are compared, not the
            // numbers, because a mirrored frame can be described by more than one set of scale and
            // angle.
            const Matrix4 some = box(1, 2, 3, 4);
            expectNear(Matrix::then(some, Detail::makeSelectionDeltaMatrix(t, origin, true, some)), frame);
        }
    }
}

TEST(TransformParameters, ShearShowsAsYXAndNumbersNearWholeOnesSnap) {
    const Matrix4 sheared = Matrix::then(box(0, 0, 10, 10), Matrix::shear(Vector3{}, {0, 0.5, 0, 0, 0, 0}));
    const auto p = Detail::transformParameters(sheared, TransformOrigin::TopLeft);
    EXPECT_EQ(p.shearXY[0], 0.0);
    // The shear 0.5 is read back in degrees, as 0.5 * 180 / pi, about 28.65.
    EXPECT_NEAR(p.shearXY[1], 0.5 * 180.0 / 3.141592653589793, 1e-9);

    Matrix4 doubled = Matrix::then(box(10.00001, 10.0000001, 1, 1), Matrix::scaling(Vector3{2, 2, 1}));
    // The scaling also doubled the translation, so it is set back to the two near-whole numbers
    // that the checks below are about.
    doubled(3, 0) = 10.00001;
    doubled(3, 1) = 10.0000001;
    const auto q = Detail::transformParameters(doubled, TransformOrigin::TopLeft);
    EXPECT_EQ(q.scale, (Vector3{2, 2, 1}));
    // 10.00001 is 1e-5 away from 10 and stays as it is; 10.0000001 is 1e-7 away and snaps. The
    // limit lies between the two.
    EXPECT_EQ(q.translate[0], 10.00001);
    EXPECT_EQ(q.translate[1], 10.0);
    EXPECT_EQ(q.rotationAngle, 0.0);
    EXPECT_EQ(q.shearXY[1], 0.0);
    // originOffset is the origin's unit point, not a distance in the document: the frame is 2
    // wide, yet the centre gives 0.5.
    EXPECT_EQ(q.originOffset, (Vector3{0, 0, 0}));
    EXPECT_EQ(Detail::transformParameters(doubled, TransformOrigin::Center).originOffset, (Vector3{0.5, 0.5, 0}));
}

TEST(ResetBoxMatrix, FlatAxesBecomeUnitAxesInPlace) {
    expectNear(Detail::resetBoxMatrix({3, 4}, {20, 10}), box(3, 4, 20, 10));
    // A size of 0 or 0.0009 becomes 1, which keeps the matrix invertible; the position (3, 4) and
    // the other axis are left alone.
    expectNear(Detail::resetBoxMatrix({3, 4}, {0, 10}), box(3, 4, 1, 10));
    expectNear(Detail::resetBoxMatrix({3, 4}, {20, 0.0009}), box(3, 4, 20, 1));
}

} // namespace
