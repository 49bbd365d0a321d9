/*
 * Does the arithmetic of the transform commands in functions that keep no state. Matrices act on
 * row vectors with the translation in row 3, so then(a, b) applies a first. originUnitPoint turns
 * a named origin into a point of the unit frame, which serves as pivot for flips, turns and
 * numeric transforms and as anchor for alignment. transformParameters goes the other way, from a
 * frame to numbers, with angles in degrees as makeSelectionDeltaMatrix takes them.
 */
#include "TarvoCore/graphics/interaction/TransformCommands.hpp"

#include "TarvoCore/graphics/interaction/SelectionGeometry.hpp"
#include "TarvoCore/math/MatrixFactorisation.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace TarvoCore::Graphics::Interaction::Base::Detail {

namespace {

namespace Matrix = Foundation::Math::Matrix;
namespace Scalar = Foundation::Math::Scalar;
using Matrix3 = Matrix::matrix<double, 3, 3>;

[[nodiscard]] bool isNearlyZero(double x) noexcept { return Scalar::nearZero(x); }

// The whole number within 2^-50·|v| + 2^-20 of the value, else the value.
[[nodiscard]] double snapWhole(double v) noexcept {
    const double r = std::round(v);
    // 2^-20 is about 0.00000095, so 45.0000001 becomes 45 and 45.00001 stays. NaN and infinity
    // fail the comparison and come back unchanged.
    return std::abs(v - r) < std::abs(v) * 0x1p-50 + 0x1p-20 ? r : v;
}

template <std::size_t N>
void snapWhole(Foundation::Math::Vector::vec<double, N>& v) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
        v[i] = snapWhole(v[i]);
    }
}

// The shear angle in degrees of a tangent; exactly 0 for a tangent that is
// nearly zero or has no row to divide by.
[[nodiscard]] double shearDegrees(double offDiagonal, double diagonal) noexcept {
    if (isNearlyZero(diagonal)) {
        return 0.0;
    }
    const double tangent = offDiagonal / diagonal;
    return isNearlyZero(tangent) ? 0.0 : Scalar::degrees(std::atan(tangent));
}

} // namespace

// x runs from left to right and y from top to bottom of the unit frame, so Top has y = 0.
CommandVector2 originUnitPoint(TransformOrigin origin) noexcept {
    switch (origin) {
    case TransformOrigin::TopLeft:
        return {0.0, 0.0};
    case TransformOrigin::Top:
        return {0.5, 0.0};
    case TransformOrigin::TopRight:
        return {1.0, 0.0};
    case TransformOrigin::Right:
        return {1.0, 0.5};
    case TransformOrigin::BottomRight:
        return {1.0, 1.0};
    case TransformOrigin::Bottom:
        return {0.5, 1.0};
    case TransformOrigin::BottomLeft:
        return {0.0, 1.0};
    case TransformOrigin::Left:
        return {0.0, 0.5};
    case TransformOrigin::Center:
        return {0.5, 0.5};
    }
    return {0.0, 0.0};
}

// Goes through the frame itself, not its bounding box: for a turned frame, TopLeft is still the
// corner where its own axes begin, wherever that now lies.
CommandVector3 originPointOf(const CommandMatrix4& frame, TransformOrigin origin) noexcept {
    const CommandVector2 uv = originUnitPoint(origin);
    return Matrix::transformPoint(CommandVector3{uv[0], uv[1], 0.0}, frame);
}

CommandMatrix4 flipDeltaMatrix(TransformDirection direction, const CommandVector3& p) noexcept {
    CommandMatrix4 m = CommandMatrix4::identity();
    std::size_t axis = 0;
    switch (direction) {
    case TransformDirection::Horizontal:
        axis = 0;
        break;
    case TransformDirection::Vertical:
        axis = 1;
        break;
    default:
        return m;
    }
    // I − 2nnᵀ with translation 2(p·n)n, for n a unit axis.
    m(axis, axis) = -1.0;
    // Keeps the pivot in place: with p at x = 10, a point at x = 3 goes to −3 + 20 = 17, as far
    // right of 10 as it was left.
    m(3, axis) = 2.0 * p[axis];
    return m;
}

CommandMatrix4 rotateDeltaMatrix(TransformRotation rotation, const CommandVector3& p) noexcept {
    double s = 0.0;
    switch (rotation) {
    case TransformRotation::Clockwise:
        s = -1.0;
        break;
    case TransformRotation::CounterClockwise:
        s = 1.0;
        break;
    default:
        return CommandMatrix4::identity();
    }
    // (x, y) about p becomes (x cos a + y sin a, −x sin a + y cos a), cos a = 0.
    CommandMatrix4 m = CommandMatrix4::identity();
    // Exact 0 and ±1 add no rounding to the axes. Clockwise is as seen with y downwards: about p =
    // (10, 10), s = −1 gives the translation (20, 0), and (15, 10) goes to (10, 15), from right of
    // the pivot to below it.
    m(0, 0) = 0.0;
    m(0, 1) = -s;
    m(1, 0) = s;
    m(1, 1) = 0.0;
    m(3, 0) = p[0] - p[1] * s;
    m(3, 1) = p[1] + p[0] * s;
    return m;
}

std::pair<CommandVector3, CommandVector3> unitCubeCorners(const CommandMatrix4& matrix) noexcept {
    CommandVector3 min{};
    CommandVector3 max{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double lo = matrix(3, axis);
        double hi = matrix(3, axis);
        // Each row adds its negative part to the low end and its positive part to the high end,
        // which gives the extremes without visiting the eight corners. Entries 3, −2 and 0 with
        // translation 10 span 8 to 13.
        for (std::size_t row = 0; row < 3; ++row) {
            lo += std::min(matrix(row, axis), 0.0);
            hi += std::max(matrix(row, axis), 0.0);
        }
        min[axis] = lo;
        max[axis] = hi;
    }
    return {min, max};
}

ItemBox unitCubeBox(const CommandMatrix4& matrix) noexcept {
    const auto [min, max] = unitCubeCorners(matrix);
    return {.min = min, .extent = max - min};
}

// The alignment chooses the target point on the reference and the axes that move; the origin
// chooses the point of the item brought there. So Right with origin Left sets the item's left edge
// against the reference's right edge. The z move is 0.
CommandVector3 alignMove(TransformAlignment alignment, TransformOrigin origin, const ItemBox& reference,
                         const ItemBox& item) noexcept {
    CommandVector2 point{};
    bool x = false;
    bool y = false;
    switch (alignment) {
    case TransformAlignment::Top:
        point = {0.5, 0.0};
        y = true;
        break;
    case TransformAlignment::Right:
        point = {1.0, 0.5};
        x = true;
        break;
    case TransformAlignment::Bottom:
        point = {0.5, 1.0};
        y = true;
        break;
    case TransformAlignment::Left:
        point = {0.0, 0.5};
        x = true;
        break;
    case TransformAlignment::HorizontalCenter:
        point = {0.5, 0.5};
        x = true;
        break;
    case TransformAlignment::VerticalCenter:
        point = {0.5, 0.5};
        y = true;
        break;
    case TransformAlignment::Center:
        point = {0.5, 0.5};
        x = true;
        y = true;
        break;
    }
    const CommandVector3 target = reference.pointAt(point);
    const CommandVector3 anchor = item.pointAt(originUnitPoint(origin));
    return CommandVector3{x ? target[0] - anchor[0] : 0.0, y ? target[1] - anchor[1] : 0.0, 0.0};
}

// Keeps the smallest and the largest key in place and spaces the rest evenly between them. Keys
// {50, 0, 10} sort to 0, 10, 50 with a step of 25, and the moves are {0, 0, 15}.
std::vector<double> distributeMoves(const std::vector<double>& keys) {
    std::vector<double> moves(keys.size(), 0.0);
    if (keys.size() < 2) {
        return moves;
    }
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    const double first = keys[order.front()];
    const double step = (keys[order.back()] - first) / static_cast<double>(keys.size() - 1);
    for (std::size_t k = 0; k < order.size(); ++k) {
        moves[order[k]] = first + static_cast<double>(k) * step - keys[order[k]];
    }
    return moves;
}

std::vector<double> distributeGapMoves(const std::vector<std::pair<double, double>>& intervals) {
    std::vector<double> moves(intervals.size(), 0.0);
    if (intervals.size() < 2) {
        return moves;
    }
    std::vector<std::size_t> order(intervals.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return intervals[a] < intervals[b]; });
    double lo = intervals[order.front()].first;
    double hi = intervals[order.front()].second;
    double total = 0.0;
    for (const auto& [a, b] : intervals) {
        // The interval that starts last need not end last, so the far end is searched over all of
        // them.
        hi = std::max(hi, b);
        total += b - a;
    }
    // Negative when the items together are longer than the span; they then overlap evenly. {0,
    // 10}, {30, 50}, {20, 25} fill 35 of 50, so the gap is 7.5 and only the third moves, by −2.5.
    const double gap = (hi - lo - total) / static_cast<double>(intervals.size() - 1);
    double cursor = lo;
    for (const std::size_t i : order) {
        const auto& [a, b] = intervals[i];
        moves[i] = cursor - a;
        cursor += (b - a) + gap;
    }
    return moves;
}

bool isFiniteMatrix(const CommandMatrix4& matrix) noexcept {
    return std::all_of(std::begin(matrix.elements), std::end(matrix.elements),
                       [](double v) { return std::isfinite(v); });
}

bool snapsAxis(double gridComponent) noexcept {
    return std::isfinite(gridComponent) && !isNearlyZero(gridComponent);
}

// Scales and moves the box so that its edges land on grid lines. From 3 to 17 with a grid of 10
// the edges go to 0 and 20: the factor is 20/14 and the translation −30/7.
CommandMatrix4 snapDeltaMatrix(const std::pair<CommandVector3, CommandVector3>& box,
                               const CommandVector2& gridSize) noexcept {
    const auto& [min, max] = box;
    CommandMatrix4 delta = CommandMatrix4::identity();
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const double e = std::abs(gridSize[axis]);
        double smin = min[axis];
        double smax = max[axis];
        if (snapsAxis(e)) {
            const double reciprocal = 1.0 / e;
            smin = std::round(min[axis] * reciprocal) * e;
            smax = std::round(max[axis] * reciprocal) * e;
        }
        const bool sized = !isNearlyZero(max[axis] - min[axis]);
        // Edges that round to the same line would flatten the box, so it gets one cell: 11 to 13
        // with a grid of 10 becomes 10 to 20. A box without size on the axis is only moved.
        const double newMax = isNearlyZero(smax - smin) && sized && snapsAxis(e) ? smin + e : smax;
        const double factor = sized ? (1.0 / (max[axis] - min[axis])) * (newMax - smin) : 1.0;
        delta(axis, axis) = factor;
        delta(3, axis) = (1.0 - factor) * min[axis] + (smin - min[axis]);
    }
    const double depth = max[2] - min[2];
    const double factor = isNearlyZero(depth) ? 1.0 : (1.0 / depth) * depth;
    delta(2, 2) = factor;
    delta(3, 2) = (1.0 - factor) * min[2];
    return delta;
}

CommandMatrix4 makeSelectionDeltaMatrix(const Foundation::Math::Matrix::AffineTransform<double>& parameters,
                                        TransformOrigin origin, bool absolute, const CommandMatrix4& frame) noexcept {
    Foundation::Math::Matrix::AffineTransform<double> t = parameters;
    for (std::size_t i = 0; i < 6; ++i) {
        t.shear[i] = t.shear[i] * (std::numbers::pi / 180.0);
    }
    t.rotate.angle = t.rotate.angle * (std::numbers::pi / 180.0);
    const CommandVector2 uv = originUnitPoint(origin);
    if (absolute) {
        // The inverse takes the frame back to the unit cube and the parameters place it anew:
        // scale 250 makes it 250 wide, whatever its width was. The frame is made invertible first,
        // as a flattened one has no inverse.
        t.origin = CommandVector3{uv[0], uv[1], 0.0};
        const CommandMatrix4 inverse = Matrix::affineInverse(Utility::makeInvertibleMatrix(frame));
        return Matrix::then(inverse, Matrix::composeAffineTransform(t));
    }
    const CommandVector3 p = Matrix::transformPoint(CommandVector3{uv[0], uv[1], 0.0}, frame);
    t.origin = p;
    // A relative translation counts from the pivot's present place, so with translate 0 the pivot
    // stays where it is.
    t.translate = t.translate + p;
    return Matrix::composeAffineTransform(t);
}

TransformParametersResponse transformParameters(const CommandMatrix4& frame, TransformOrigin origin) noexcept {
    const auto [mask, a] = Matrix::suppressZeroAxes(Matrix::linearPart(frame));

    // a = u·p with u upper triangular and p orthogonal, from the Givens QR
    // factorisation of the reflected transpose x(i, j) = a(2 − j, i).
    Matrix3 x;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            x(i, j) = a(2 - j, i);
        }
    }
    const auto [q, r] = Matrix::factoriseGivensQR(x);
    Matrix3 u;
    Matrix3 p;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            u(i, j) = r(2 - j, 2 - i);
            p(i, j) = q(j, 2 - i);
        }
    }
    // Negating column k of u with row k of p keeps the product. The y and z
    // scales are made positive, and a mirror left in p goes to the x axis,
    // so that p is a proper rotation (about z for a frame in the plane).
    const auto negate = [&](std::size_t k) {
        for (std::size_t i = 0; i < 3; ++i) {
            u(i, k) = -u(i, k);
            p(k, i) = -p(k, i);
        }
    };
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}}) {
        if (u(k, k) < 0.0) {
            negate(k);
        }
    }
    // An x mirror diag(−100, 50, 1) reads as scale −100 without a turn; a y mirror diag(100, −50,
    // 1) reads as scales −100 and 50 with a half turn, which is the same matrix.
    if (Matrix::determinant(p) < 0.0) {
        negate(0);
    }

    TransformParametersResponse response;
    response.scale = CommandVector3{u(0, 0) * mask[0], u(1, 1) * mask[1], u(2, 2) * mask[2]};
    response.shearXY = CommandVector2{0.0, shearDegrees(u(0, 1), u(0, 0))};
    response.shearXZ = CommandVector2{0.0, shearDegrees(u(0, 2), u(0, 0))};
    response.shearYZ = CommandVector2{0.0, shearDegrees(u(1, 2), u(1, 1))};
    const Matrix::Rotate<double> rotation = Matrix::recoverRotate(p);
    response.rotationAxis = rotation.axis;
    response.rotationAngle = Scalar::degrees(rotation.angle);
    const CommandVector2 uv = originUnitPoint(origin);
    response.translate = Matrix::transformPoint(CommandVector3{uv[0], uv[1], 0.0}, frame);
    response.originOffset = CommandVector3{uv[0], uv[1], 0.0};

    // Done last, on degrees, so that an angle the factorisation left at 89.99999999 is reported as
    // 90.
    snapWhole(response.scale);
    snapWhole(response.shearXY);
    snapWhole(response.shearXZ);
    snapWhole(response.shearYZ);
    snapWhole(response.rotationAxis);
    response.rotationAngle = snapWhole(response.rotationAngle);
    snapWhole(response.translate);
    snapWhole(response.originOffset);
    return response;
}

CommandMatrix4 resetBoxMatrix(const CommandVector2& min, const CommandVector2& size) noexcept {
    CommandMatrix4 m = CommandMatrix4::identity();
    // A flat path, such as a horizontal line of size (100, 0), gets 1 on its flat axis, because
    // the box reset inverts this matrix and a 0 here would leave no inverse.
    m(0, 0) = std::abs(size[0]) < 0x1p-10 ? 1.0 : size[0];
    m(1, 1) = std::abs(size[1]) < 0x1p-10 ? 1.0 : size[1];
    m(3, 0) = min[0];
    m(3, 1) = min[1];
    return m;
}

} // namespace TarvoCore::Graphics::Interaction::Base::Detail
