// The handle drags' delta matrices with known numbers, on frames that are
// not axis-aligned where the order of a product or a transposition would
// show, and the remapping of paths onto duplicates. A frame maps the unit
// point (u, v, 0, 1) as a row vector; `then(frame, delta)` is the frame
// after the step.

#include "TarvoCore/graphics/interaction/TransformDeltas.hpp"
#include "TarvoCore/graphics/interaction/TransformInteraction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

namespace Detail = TarvoCore::Graphics::Interaction::Base::Detail;
namespace Support = TarvoCore::Graphics::Interaction::Support;
namespace Matrix = TarvoCore::Foundation::Math::Matrix;
using Support::SelectionHandle;
using Matrix4 = Detail::DragMatrix4;
using Vector2 = Detail::DragVector2;
using Vector3 = Detail::DragVector3;
using TarvoCore::Foundation::Locator::IndexPath;
using TarvoCore::Foundation::Locator::IndexPathList;

constexpr double tolerance = 1e-9;

// The frame with axes x and y (z the unit axis) at the origin.
[[nodiscard]] Matrix4 frameOf(Vector2 x, Vector2 y, Vector2 origin) {
    Matrix4 m = Matrix4::identity();
    m(0, 0) = x[0];
    m(0, 1) = x[1];
    m(1, 0) = y[0];
    m(1, 1) = y[1];
    m(3, 0) = origin[0];
    m(3, 1) = origin[1];
    return m;
}

void expectPoint(const Matrix4& frame, double u, double v, Vector2 expected) {
    const Vector3 p = Detail::framePoint(frame, u, v, 0.0);
    EXPECT_NEAR(p[0], expected[0], tolerance) << "(" << u << ", " << v << ")";
    EXPECT_NEAR(p[1], expected[1], tolerance) << "(" << u << ", " << v << ")";
}

TEST(TransformDeltas, ScaleOfATurnedFrameScalesItsOwnAxesAboutTheAnchor) {
    // A quarter-turned 32 x 32 frame: x axis (0, 32), y axis (-32, 0).
    const Matrix4 s = frameOf({0, 32}, {-32, 0}, {48, 16});
    struct Case {
        const char* name;
        SelectionHandle handle;
        bool centred;
        Vector2 unit;
        Vector2 origin, x, y;
    } const cases[] = {
        // Corner (1, 1) to unit (2, 3): twice along x, three times along y.
        {"corner", SelectionHandle::Corner2, false, {2, 3}, {48, 16}, {0, 64}, {-96, 0}},
        // Centred about (32, 32): factors 3 and 5.
        {"centred", SelectionHandle::Corner2, true, {2, 3}, {112, -16}, {0, 96}, {-160, 0}},
        // Edge x = 1 to u = 1.5: only the x axis grows, about u = 0.
        {"edge", SelectionHandle::Edge1, false, {1.5, 0.7}, {48, 16}, {0, 48}, {-32, 0}},
        // Corner (0, 0) to unit (-1, 0.5): about corner (1, 1), x doubles, y halves.
        {"opposite corner", SelectionHandle::Corner0, false, {-1, 0.5}, {32, -16}, {0, 64}, {-16, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 pointer = Detail::framePoint(s, c.unit[0], c.unit[1], 0.0);
        const auto delta = Detail::scaleDeltaMatrix(
            {.start = s, .current = s, .pointer = pointer, .handle = c.handle, .centred = c.centred}, {});
        ASSERT_TRUE(delta);
        const Matrix4 after = Matrix::then(s, *delta);
        expectPoint(after, 0, 0, c.origin);
        expectPoint(after, 1, 0, {c.origin[0] + c.x[0], c.origin[1] + c.x[1]});
        expectPoint(after, 0, 1, {c.origin[0] + c.y[0], c.origin[1] + c.y[1]});
    }
}

TEST(TransformDeltas, ScaleTakesBackTheAnchorsDriftAndRefusesACollapsedFrame) {
    // The anchor (0, 0) began at (10, 10) and has drifted to (12, 10).
    const Matrix4 m0 = frameOf({20, 0}, {0, 20}, {10, 10});
    const Matrix4 s = frameOf({20, 0}, {0, 20}, {12, 10});
    const auto delta = Detail::scaleDeltaMatrix(
        {.start = m0, .current = s, .pointer = {50, 50, 0}, .handle = SelectionHandle::Corner2}, {});
    ASSERT_TRUE(delta);
    const Matrix4 after = Matrix::then(s, *delta);
    expectPoint(after, 0, 0, {10, 10});
    expectPoint(after, 1, 1, {50, 50});

    const Matrix4 collapsed = frameOf({1e-4, 0}, {0, 1e-4}, {10, 10});
    EXPECT_FALSE(Detail::scaleDeltaMatrix({.start = collapsed, .current = collapsed, .pointer = {50, 50, 0}}, {}));
    // A pointer on the anchor would collapse the axis: that factor stays 1.
    const auto onAnchor = Detail::scaleDeltaMatrix(
        {.start = m0, .current = m0, .pointer = {10, 50, 0}, .handle = SelectionHandle::Corner2}, {});
    ASSERT_TRUE(onAnchor);
    const Matrix4 kept = Matrix::then(m0, *onAnchor);
    expectPoint(kept, 1, 1, {30, 50});
}

TEST(TransformDeltas, ShearSlidesTheHandlesEdgeToThePointer) {
    // Handle 10 slides the edge x = 0 along (0, -1) about corner (1, 0).
    const Matrix4 s = frameOf({32, 0}, {0, 32}, {16, 16});
    const Support::SelectionContactInfo contact{.handle = SelectionHandle::Shear0};
    const auto [delta, angle] = Detail::shearDeltaMatrix(s, s, {16, 0, 0}, contact, false, false, 0.0);
    const Matrix4 after = Matrix::then(s, delta);
    expectPoint(after, 0, 0, {16, 0});
    expectPoint(after, 0, 1, {16, 32});
    expectPoint(after, 1, 0, {48, 16});
    expectPoint(after, 1, 1, {48, 48});
    EXPECT_NEAR(angle, std::atan(0.5), tolerance);
    EXPECT_NEAR(Detail::answerDegrees(angle), 26.56505117707799, 1e-12);

    const auto data = Detail::shearData(s, SelectionHandle::Shear2, true);
    EXPECT_TRUE(data.horizontal);
    EXPECT_NEAR(data.origin[0], 32.0, tolerance);
    EXPECT_NEAR(data.p1[0], 48.0, tolerance);
    EXPECT_NEAR(data.p1[1], 48.0, tolerance);
}

TEST(TransformDeltas, ShearAndRotateStepsWithoutAUsableStepFollowThePointer) {
    const Matrix4 s = frameOf({32, 0}, {0, 32}, {16, 16});
    const Support::SelectionContactInfo shear{.handle = SelectionHandle::Shear0};
    const Support::SelectionContactInfo rotate{.handle = SelectionHandle::Rotate0};
    const Vector2 up{32, 32 - 16 * std::numbers::sqrt2};
    const auto freeShear = Detail::shearDeltaMatrix(s, s, {16, 0, 0}, shear, false, false, 0.0);
    const auto freeRotate = Detail::rotateDeltaMatrix(s, s, up, rotate, false, 0.0);
    for (const double step : {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(step);
        const auto sheared = Detail::shearDeltaMatrix(s, s, {16, 0, 0}, shear, false, true, step);
        const auto turned = Detail::rotateDeltaMatrix(s, s, up, rotate, true, step);
        EXPECT_EQ(sheared.delta, freeShear.delta);
        EXPECT_EQ(turned.delta, freeRotate.delta);
        EXPECT_TRUE(std::isfinite(sheared.angle));
    }
    // A negative step steps by its magnitude.
    const auto negative = Detail::shearDeltaMatrix(s, s, {16, 0, 0}, shear, false, true, -std::numbers::pi / 12.0);
    EXPECT_NEAR(Detail::answerDegrees(negative.angle), 30.0, 1e-9);
}

TEST(TransformDeltas, RotateTurnsTheGrabbedCornerTowardsThePointerAboutTheCentre) {
    // Corner (0, 0) of a 32 x 32 frame about (32, 32), the pointer straight
    // above the centre: a turn of 45°, the corner landing under the pointer.
    const Matrix4 s = frameOf({32, 0}, {0, 32}, {16, 16});
    const Support::SelectionContactInfo contact{.handle = SelectionHandle::Rotate0};
    const Vector2 up{32, 32 - 16 * std::numbers::sqrt2};
    const auto first = Detail::rotateDeltaMatrix(s, s, up, contact, false, 0.0);
    EXPECT_EQ(first.angle, 0.0);
    const Matrix4 after = Matrix::then(s, first.delta);
    expectPoint(after, 0, 0, up);
    expectPoint(after, 0.5, 0.5, {32, 32});
    // The next step answers the turn so far, from the grab vector now to
    // the begin's.
    const auto second = Detail::rotateDeltaMatrix(s, after, up, contact, false, 0.0);
    EXPECT_NEAR(Detail::answerDegrees(second.angle), -45.0, 1e-9);
    EXPECT_TRUE(Matrix::isIdentity(second.delta));
}

TEST(TransformDeltas, AngleBetweenIsSignedAndMirroredPastAQuarterTurn) {
    const struct {
        Vector2 a, b;
        double degrees;
    } cases[] = {
        {{1, 0}, {0, 1}, 90},   {{1, 0}, {0, -1}, -90}, {{1, 0}, {-1, 1}, 135},
        {{1, 0}, {-1, -1}, -135}, {{1, 0}, {0, 0}, 0},    {{2, 0}, {1, 0}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Detail::answerDegrees(Detail::angleBetween(c.a, c.b)), c.degrees, 1e-9);
    }
    EXPECT_EQ(Detail::roundHalfAway(2.5), 3.0);
    EXPECT_EQ(Detail::roundHalfAway(-2.5), -3.0);
    EXPECT_EQ(Detail::roundHalfAway(0.49999999999999994), 0.0);
}

TEST(TransformDeltas, PathsFollowTheFirstPairThatHoldsThem) {
    const std::vector<Detail::PathPair> pairs = {{{0, 2}, {0, 7}}, {{0}, {1}}, {{0, 2, 1}, {0, 9}}};
    const struct {
        IndexPath path, expected;
    } cases[] = {
        {{0, 2}, {0, 7}}, {{0, 2, 1}, {0, 7, 1}}, {{0, 3}, {1, 3}}, {{2, 0}, {2, 0}}, {{}, {}},
    };
    IndexPathList paths;
    IndexPathList expected;
    for (const auto& c : cases) {
        paths.push_back(c.path);
        expected.push_back(c.expected);
    }
    EXPECT_EQ(Detail::remapPathsToDuplicates(paths, pairs), expected);
}

} // namespace
