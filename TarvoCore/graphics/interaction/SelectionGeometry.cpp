#include "TarvoCore/graphics/interaction/SelectionGeometry.hpp"

#include "TarvoCore/foundation/StringConversion.hpp"
#include "TarvoCore/graphics/document/nodes/ScaledProducts.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace TarvoCore::Graphics::Interaction::Support {

namespace {

using Foundation::Math::Matrix::matrix;
using Matrix4 = SelectionGeometry::Matrix4;
using Point = SelectionGeometry::Point;
using Detail::isApproximatelyZero;

[[nodiscard]] Point axis(const Matrix4& m, std::size_t row) noexcept { return Point{{m(row, 0), m(row, 1)}}; }

[[nodiscard]] Point operator+(Point a, Point b) noexcept { return Point{{a[0] + b[0], a[1] + b[1]}}; }
[[nodiscard]] Point operator-(Point a, Point b) noexcept { return Point{{a[0] - b[0], a[1] - b[1]}}; }
[[nodiscard]] Point operator*(double s, Point a) noexcept { return Point{{s * a[0], s * a[1]}}; }
[[nodiscard]] double dot(Point a, Point b) noexcept { return a[0] * b[0] + a[1] * b[1]; }
[[nodiscard]] double length(Point a) noexcept { return std::hypot(a[0], a[1]); }

// The zone with origin O and axes X and Y in the plane: the identity with
// those rows, written whole into the zone's own matrix.
void writeZone(Matrix4& zone, Point origin, Point x, Point y) noexcept {
    double* const e = zone.elements;
    e[0] = x[0];
    e[1] = x[1];
    e[2] = 0.0;
    e[3] = 0.0;
    e[4] = y[0];
    e[5] = y[1];
    e[6] = 0.0;
    e[7] = 0.0;
    e[8] = 0.0;
    e[9] = 0.0;
    e[10] = 1.0;
    e[11] = 0.0;
    e[12] = origin[0];
    e[13] = origin[1];
    e[14] = 0.0;
    e[15] = 1.0;
}

[[nodiscard]] Point unitOrZero(Point v) noexcept {
    const double l = length(v);
    return isApproximatelyZero(l) ? Point{} : (1.0 / l) * v;
}

[[nodiscard]] std::uint32_t number(SelectionHandle handle) noexcept { return static_cast<std::uint32_t>(handle); }

} // namespace

namespace Detail {
std::array<SelectionHandle, 3> cornerFamily(SelectionHandle corner) noexcept {
    switch (corner) {
    case SelectionHandle::Corner0:
        return {SelectionHandle::Rotate0, SelectionHandle::Shear7, SelectionHandle::Shear0};
    case SelectionHandle::Corner1:
        return {SelectionHandle::Rotate1, SelectionHandle::Shear1, SelectionHandle::Shear2};
    case SelectionHandle::Corner2:
        return {SelectionHandle::Rotate2, SelectionHandle::Shear3, SelectionHandle::Shear4};
    default:
        return {SelectionHandle::Rotate3, SelectionHandle::Shear5, SelectionHandle::Shear6};
    }
}
} // namespace Detail


bool SelectionGeometry::contains(const Matrix4& m, const Point& p) noexcept {
    // Solve p = t + qx·X + qy·Y for (qx, qy).
    const double ax = m(0, 0), ay = m(0, 1), bx = m(1, 0), by = m(1, 1);
    const double determinant = ax * by - bx * ay;
    if (isApproximatelyZero(determinant) || !std::isfinite(determinant)) {
        return false;
    }
    const double dx = p[0] - m(3, 0), dy = p[1] - m(3, 1);
    const double qx = (dx * by - bx * dy) / determinant;
    const double qy = (ax * dy - dx * ay) / determinant;
    return qx >= 0.0 && qx <= 1.0 && qy >= 0.0 && qy <= 1.0;
}

void SelectionGeometry::makeHandleZone(SelectionHandle handle, const Matrix4& matrix) {
    handleZones[handle].matrix = matrix;
}

namespace {

// The scale factors that grow a corner zone with linear part `z` by `k`
// times its shorter side, along each of its axes. Every corner zone of one
// reshape shares its linear part, so one answer serves all four.
struct HoverGrowth {
    double gx = 1.0;
    double gy = 1.0;
};

[[nodiscard]] HoverGrowth hoverGrowth(double k, const Matrix4& z) noexcept {
    const auto scale = Foundation::Math::Matrix::recoverScale(Foundation::Math::Matrix::linearPart(z));
    const double sx = std::abs(scale[0]), sy = std::abs(scale[1]);
    const double f = k * std::min(sx, sy);
    return {isApproximatelyZero(sx) ? 1.0 : 1.0 + f / sx, isApproximatelyZero(sy) ? 1.0 : 1.0 + f / sy};
}

// The hover zone of the corner zone `z`, grown about the corner opposite
// the handle's outer one.
[[nodiscard]] Matrix4 grownHoverZone(SelectionHandle corner, HoverGrowth growth, const Matrix4& z) noexcept {
    Point pivot;
    switch (corner) {
    case SelectionHandle::Corner0:
        pivot = Point{{1.0, 1.0}};
        break;
    case SelectionHandle::Corner1:
        pivot = Point{{0.0, 1.0}};
        break;
    case SelectionHandle::Corner2:
        pivot = Point{{0.0, 0.0}};
        break;
    default:
        pivot = Point{{1.0, 0.0}};
        break;
    }
    const double gx = growth.gx, gy = growth.gy;
    // H first, in the zone's own unit square, then the zone.
    return Document::Nodes::Detail::axisScalingTimes(gx, gy, pivot[0] * (1.0 - gx), pivot[1] * (1.0 - gy), z);
}

// The four grown hover zones at once, as grownHoverZone makes each, when
// every operand is finite (else false, with nothing written). The corner
// zones are the ones reshape has just written: axes U and V, rows 0 and 1
// ending in zeros, row 2 the z axis and row 3 each corner's origin with z 0
// and w 1. So the products share rows 0 to 2, and of row 3 only x and y
// depend on the corner: with finite operands the z and w terms of the
// general product are exactly +0 and 1.
[[nodiscard]] bool writeGrownHoverZones(HoverGrowth growth, Point U, Point V, const std::array<Point, 4>& origins,
                                        const std::array<SelectionGeometry::SelectionHoverZone*, 4>& hovers) noexcept {
    // The pivot of each corner in cornerHandles order (see grownHoverZone).
    constexpr std::array<std::array<double, 2>, 4> pivots{{{1.0, 1.0}, {0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}}};
    const double gx = growth.gx, gy = growth.gy;
    if (!std::isfinite(gx) || !std::isfinite(gy) || !std::isfinite(U[0]) || !std::isfinite(U[1]) ||
        !std::isfinite(V[0]) || !std::isfinite(V[1])) {
        return false;
    }
    for (const Point& origin : origins) {
        if (!std::isfinite(origin[0]) || !std::isfinite(origin[1])) {
            return false;
        }
    }
    // Finite growths give finite offsets (|1 - g| stays within the range),
    // so no offset needs the check the general product makes.
    const double r0 = gx * U[0] + 0.0, r1 = gx * U[1] + 0.0;
    const double r4 = gy * V[0] + 0.0, r5 = gy * V[1] + 0.0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double tx = pivots[i][0] * (1.0 - gx);
        const double ty = pivots[i][1] * (1.0 - gy);
        writeZone(hovers[i]->matrix, Point{{origins[i][0] + std::fma(ty, V[0], tx * U[0] + 0.0),
                                            origins[i][1] + std::fma(ty, V[1], tx * U[1] + 0.0)}},
                  Point{{r0, r1}}, Point{{r4, r5}});
    }
    return true;
}

// Sets the visible and hittable flags of the zone of handle number `n` from
// the geometry's settings; numbers outside 1...21 keep theirs.
void applyFlags(SelectionHandleZone& zone, std::uint32_t n, const SelectionGeometry& geometry) noexcept {
    if (n == 1) {
        zone.isVisible = zone.isHittable = true;
    } else if (n >= 6 && n <= 9) {
        zone.isVisible = zone.isHittable = geometry.isCornerHandlesEnabled;
    } else if (n >= 2 && n <= 5) {
        zone.isVisible = zone.isHittable = geometry.isEdgeHandlesEnabled;
    } else if (n >= 10 && n <= 17) {
        zone.isVisible = geometry.isShearHandlesEnabled && geometry.constraint != SelectionConstraint::LineGuide;
        zone.isHittable = false;
    } else if (n >= 18 && n <= 21) {
        zone.isVisible = geometry.isRotateHandlesEnabled;
        zone.isHittable = false;
    }
}

} // namespace

void SelectionGeometry::makeHoverZone(SelectionHandle corner, const Matrix4& z) {
    const double k = hoverZoneScale;
    if (isApproximatelyZero(k - 1.0)) {
        hoverZones[corner].matrix = z;
        return;
    }
    hoverZones[corner].matrix = grownHoverZone(corner, hoverGrowth(k, z), z);
}

void SelectionGeometry::reshape(const Matrix4& m) {
    const Point a = axis(m, 0);
    const Point b = axis(m, 1);
    const Point t = axis(m, 3);
    const double s = handleSize;
    // The unit axes of makeInvertibleMatrix(m), which keeps both axes of a
    // frame without a degenerate one: each axis's length then serves both
    // its unit vector and its edge.
    Point uHat, vHat, A, B;
    if (const bool degenerate = (isApproximatelyZero(a[0]) && isApproximatelyZero(a[1])) ||
                                (isApproximatelyZero(b[0]) && isApproximatelyZero(b[1]));
        !degenerate) {
        const double la = length(a);
        const double lb = length(b);
        uHat = isApproximatelyZero(la) ? Point{} : (1.0 / la) * a;
        vHat = isApproximatelyZero(lb) ? Point{} : (1.0 / lb) * b;
        A = la * uHat;
        B = lb * vHat;
    } else {
        const Matrix4 n = Graphics::Utility::makeInvertibleMatrix(m);
        uHat = unitOrZero(axis(n, 0));
        vHat = unitOrZero(axis(n, 1));
        A = length(a) * uHat;
        B = length(b) * vHat;
    }
    const Point U = s * uHat;
    const Point V = s * vHat;

    // The zone of every handle, found in one walk of the map when it holds
    // every handle already (a selection reshaped again), or made in handle
    // order, as making one zone at a time would.
    std::array<SelectionHandleZone*, 22> slots;
    bool complete = handleZones.size() == 21;
    if (complete) {
        for (auto& [handle, zone] : handleZones) {
            const std::uint32_t k = number(handle);
            if (k < 1 || k > 21) {
                complete = false;
                break;
            }
            slots[k] = &zone;
        }
    }
    if (!complete) {
        for (std::uint32_t k = 1; k <= 21; ++k) {
            slots[k] = &handleZones[static_cast<SelectionHandle>(k)];
        }
    }
    slots[number(SelectionHandle::Frame)]->matrix = m;
    writeZone(slots[number(SelectionHandle::Edge0)]->matrix, t - V, A, V);
    writeZone(slots[number(SelectionHandle::Edge1)]->matrix, t + a, U, B);
    writeZone(slots[number(SelectionHandle::Edge2)]->matrix, t + b, A, V);
    writeZone(slots[number(SelectionHandle::Edge3)]->matrix, t - U, U, B);
    const std::array<Point, 4> cornerOrigins{t - U - V, t + a - V, t + a + b, t + b - U};
    for (std::size_t i = 0; i < 4; ++i) {
        writeZone(slots[number(Detail::cornerHandles[i])]->matrix, cornerOrigins[i], U, V);
    }
    writeZone(slots[number(SelectionHandle::Shear0)]->matrix, t - U - 2.0 * V, U, V);
    writeZone(slots[number(SelectionHandle::Shear1)]->matrix, t + a - 2.0 * V, U, V);
    writeZone(slots[number(SelectionHandle::Shear2)]->matrix, t + a + U - V, U, V);
    writeZone(slots[number(SelectionHandle::Shear3)]->matrix, t + a + b + U, U, V);
    writeZone(slots[number(SelectionHandle::Shear4)]->matrix, t + a + b + V, U, V);
    writeZone(slots[number(SelectionHandle::Shear5)]->matrix, t + b - U + V, U, V);
    writeZone(slots[number(SelectionHandle::Shear6)]->matrix, t + b - 2.0 * U, U, V);
    writeZone(slots[number(SelectionHandle::Shear7)]->matrix, t - 2.0 * U - V, U, V);
    writeZone(slots[number(SelectionHandle::Rotate0)]->matrix, t - 2.0 * U - 2.0 * V, U, V);
    writeZone(slots[number(SelectionHandle::Rotate1)]->matrix, t + a + U - 2.0 * V, U, V);
    writeZone(slots[number(SelectionHandle::Rotate2)]->matrix, t + a + b + U + V, U, V);
    writeZone(slots[number(SelectionHandle::Rotate3)]->matrix, t + b - 2.0 * U + V, U, V);

    // The corner zones all have the linear part (U, V), so their growth is
    // found once; the hover zones are made in corner order as before.
    const double k = hoverZoneScale;
    const bool grows = !isApproximatelyZero(k - 1.0);
    const HoverGrowth growth = grows ? hoverGrowth(k, slots[number(SelectionHandle::Corner0)]->matrix) : HoverGrowth{};
    std::array<SelectionHoverZone*, 4> hovers;
    bool hoversComplete = hoverZones.size() == 4;
    if (hoversComplete) {
        for (auto& [corner, zone] : hoverZones) {
            const std::uint32_t c = number(corner);
            if (c < number(SelectionHandle::Corner0) || c > number(SelectionHandle::Corner3)) {
                hoversComplete = false;
                break;
            }
            hovers[c - number(SelectionHandle::Corner0)] = &zone;
        }
    }
    if (!hoversComplete) {
        for (std::size_t i = 0; i < 4; ++i) {
            hovers[i] = &hoverZones[Detail::cornerHandles[i]];
        }
    }
    std::array<const Matrix4*, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        corners[i] = &slots[number(Detail::cornerHandles[i])]->matrix;
    }
    if (!grows || !writeGrownHoverZones(growth, U, V, cornerOrigins, hovers)) {
        for (std::size_t i = 0; i < 4; ++i) {
            const SelectionHandle corner = Detail::cornerHandles[i];
            const Matrix4& z = *corners[i];
            hovers[i]->matrix = grows ? grownHoverZone(corner, growth, z) : z;
        }
    }
    // The map holds the zones of handles 1...21 and perhaps others, which
    // take no flags; the flag rule of applyFlags by range of numbers.
    slots[1]->isVisible = slots[1]->isHittable = true;
    for (std::uint32_t n = 2; n <= 5; ++n) {
        slots[n]->isVisible = slots[n]->isHittable = isEdgeHandlesEnabled;
    }
    for (std::uint32_t n = 6; n <= 9; ++n) {
        slots[n]->isVisible = slots[n]->isHittable = isCornerHandlesEnabled;
    }
    const bool shearVisible = isShearHandlesEnabled && constraint != SelectionConstraint::LineGuide;
    for (std::uint32_t n = 10; n <= 17; ++n) {
        slots[n]->isVisible = shearVisible;
        slots[n]->isHittable = false;
    }
    for (std::uint32_t n = 18; n <= 21; ++n) {
        slots[n]->isVisible = isRotateHandlesEnabled;
        slots[n]->isHittable = false;
    }
}

void SelectionGeometry::applyZoneFlags() noexcept {
    for (auto& [handle, zone] : handleZones) {
        applyFlags(zone, number(handle), *this);
    }
}

void SelectionGeometry::clear() noexcept {
    handleZones.clear();
    hoverZones.clear();
    constraint = SelectionConstraint::None;
}

const SelectionHandle* SelectionGeometry::interceptAt(const Point& p) const noexcept {
    if (constraint == SelectionConstraint::Locked) {
        return nullptr;
    }
    const bool lineGuide = constraint == SelectionConstraint::LineGuide;
    for (std::uint32_t n = 21; n >= 1; --n) {
        if (lineGuide && n >= 2 && n <= 9) {
            continue;
        }
        const auto found = handleZones.find(static_cast<SelectionHandle>(n));
        if (found == handleZones.end() || !found->second.isHittable) {
            continue;
        }
        if (contains(found->second.matrix, p)) {
            return &found->first;
        }
    }
    if (!lineGuide) {
        return nullptr;
    }
    const auto frame = handleZones.find(SelectionHandle::Frame);
    if (frame == handleZones.end()) {
        return nullptr;
    }
    const Matrix4& m = frame->second.matrix;
    const Point c = axis(m, 0);
    if (isApproximatelyZero(c[0]) && isApproximatelyZero(c[1])) {
        return nullptr;
    }
    const Point centre = axis(m, 3) + 0.5 * (axis(m, 0) + axis(m, 1) + axis(m, 2));
    const Point d = p - centre;
    const double lengthSquared = dot(c, c);
    const double lambda = isApproximatelyZero(lengthSquared) ? 0.0 : dot(d, c) / lengthSquared;
    const Point e = lambda * c - d;
    return dot(e, e) <= lineTolerance * lineTolerance ? &frame->first : nullptr;
}

SelectionGeometry::Point SelectionGeometry::frameOffset(const Point& p) const noexcept {
    const Matrix4 n = Graphics::Utility::makeInvertibleMatrix(handleZones.at(SelectionHandle::Frame).matrix);
    auto linear = Foundation::Math::Matrix::linearPart(n);
    const double determinant = Foundation::Math::Matrix::determinant(linear);
    auto inverse = determinant == 0.0 ? decltype(linear)::identity() : Foundation::Math::Matrix::inverse3x3(linear);
    // Row vector (p − t) times the inverse of the linear part.
    const double d[3] = {p[0] - n(3, 0), p[1] - n(3, 1), 0.0 - n(3, 2)};
    double q[2];
    for (std::size_t c = 0; c < 2; ++c) {
        q[c] = d[0] * inverse(0, c) + d[1] * inverse(1, c) + d[2] * inverse(2, c);
    }
    return Point{{(q[0] > 1.0 ? 1.0 : 0.0) - q[0], (q[1] > 1.0 ? 1.0 : 0.0) - q[1]}};
}

SelectionContactInfo SelectionGeometry::contactAt(const Point& p) const noexcept {
    const SelectionHandle* handle = interceptAt(p);
    if (handle == nullptr || !handleZones.contains(SelectionHandle::Frame)) {
        return {};
    }
    return {*handle, frameOffset(p)};
}

SelectionContactInfo SelectionGeometry::boxContactAt(const Point& p) const noexcept {
    if (!handleZones.contains(SelectionHandle::Frame)) {
        return {};
    }
    return {SelectionHandle::Frame, frameOffset(p)};
}

std::string SelectionGeometry::debug() const {
    std::string text = "\tgeometry:\n\t\tsettings:\n";
    auto flag = [&](const char* name, bool value) {
        text += std::string("\t\t\t") + name + ": " + (value ? "1" : "0") + "\n";
    };
    flag("isCornerHandlesEnabled", isCornerHandlesEnabled);
    flag("isEdgeHandlesEnabled", isEdgeHandlesEnabled);
    flag("isShearHandlesEnabled", isShearHandlesEnabled);
    flag("isRotateHandlesEnabled", isRotateHandlesEnabled);
    text += "\t\t\tconstraint: " + std::to_string(static_cast<std::uint32_t>(constraint)) + "\n";
    const auto frame = handleZones.find(SelectionHandle::Frame);
    if (frame == handleZones.end()) {
        return text;
    }
    text += "\t\tselectionMatrix: matrix, size = {4, 4}, stride = {4, 1}\n";
    // Four groups of four consecutively stored elements, columns aligned.
    std::array<std::array<std::string, 4>, 4> cells;
    std::array<std::size_t, 4> widths{};
    for (std::size_t group = 0; group < 4; ++group) {
        for (std::size_t i = 0; i < 4; ++i) {
            cells[group][i] = Foundation::String::toString(frame->second.matrix.elements[group * 4 + i]);
            widths[i] = std::max(widths[i], cells[group][i].size());
        }
    }
    std::size_t inner = 0;
    for (const std::size_t width : widths) {
        inner += width + 1;
    }
    auto repeat = [](std::size_t count) { return std::string(count, ' '); };
    text += "\t\t\t\u256D" + repeat(inner + 1) + "\u256E\n";
    for (std::size_t group = 0; group < 4; ++group) {
        text += "\t\t\t\u2502";
        for (std::size_t i = 0; i < 4; ++i) {
            text += " " + cells[group][i] + repeat(widths[i] - cells[group][i].size());
        }
        text += " \u2502\n";
    }
    text += "\t\t\t\u2570" + repeat(inner + 1) + "\u256F\n";
    return text;
}

} // namespace TarvoCore::Graphics::Interaction::Support

namespace TarvoCore::Graphics::Utility {

using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

Matrix4 makeInvertibleMatrix(const Matrix4& m) noexcept {
    Matrix4 result = m;
    const double x[2] = {m(0, 0), m(0, 1)};
    const double y[2] = {m(1, 0), m(1, 1)};
    using Interaction::Support::Detail::isApproximatelyZero;
    const bool xDegenerate = isApproximatelyZero(x[0]) && isApproximatelyZero(x[1]);
    const bool yDegenerate = isApproximatelyZero(y[0]) && isApproximatelyZero(y[1]);
    if (xDegenerate && yDegenerate) {
        result(0, 0) = 1.0;
        result(0, 1) = 0.0;
        result(1, 0) = 0.0;
        result(1, 1) = 1.0;
    } else if (xDegenerate) {
        const double l = std::hypot(y[0], y[1]);
        result(0, 0) = y[1] / l;
        result(0, 1) = -y[0] / l;
    } else if (yDegenerate) {
        const double l = std::hypot(x[0], x[1]);
        result(1, 0) = -x[1] / l;
        result(1, 1) = x[0] / l;
    }
    return result;
}

} // namespace TarvoCore::Graphics::Utility
