#pragma once
// The pure geometry of the selection's handle drags: the frame helpers that
// read a selection matrix, the scale, shear and rotate delta matrices that
// carry the current frame to where the pointer wants it, and the shear
// handles' corners.
//
//   namespace Detail = TarvoCore::Graphics::Interaction::Base::Detail;
//   Detail::ScaleDrag drag{.start = m0, .current = s, .pointer = q, .handle = SelectionHandle::Corner2};
//   std::optional<Matrix4> delta = Detail::scaleDeltaMatrix(drag, snap);   // empty: frame collapsed
//   auto [shear, angle] = Detail::shearDeltaMatrix(m0, s, q, contact, flags, step);
//
// Matrices follow the library's row-vector convention: rows 0 to 2 of a
// frame are its x, y and z axes, row 3 its origin, and a unit point (u, v, w)
// lands at (u, v, w, 1)·M. The formulas of these drags are usually written
// for column vectors; they are translated here once, through `framePoint`,
// `frameDirection`, `frameAxis` and `then` (first, second), so every product
// below reads in the order its transforms apply.
//
// Nearly zero is Scalar::nearZero (|x| < 2^-50·|x| + 2^-52); rounding to a
// whole number rounds halves away from zero. Nothing here throws; an angle
// step that is zero or not finite steps nothing (the pointer is followed).

#include "TarvoCore/graphics/interaction/InteractionRecords.hpp"
#include "TarvoCore/graphics/interaction/SelectionGeometry.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Scalar.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <utility>

namespace TarvoCore::Graphics::Interaction::Base::Detail {

using DragVector2 = Foundation::Math::Vector::vec<double, 2>;
using DragVector3 = Foundation::Math::Vector::vec<double, 3>;
using DragMatrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

// Radians to degrees as the drags answer them: r · (1/π) · 180.
[[nodiscard]] constexpr double answerDegrees(double radians) noexcept {
    return radians * 0.3183098861837907 * 180.0;
}

// The largest magnitude below which a frame axis or a scale factor counts
// as collapsed (2^-10).
inline constexpr double collapsedScale = 0x1p-10;

// tan(75°) bound of the shear lever, and the double just below π/2.
inline constexpr double shearLimit = 1.3089969389957472;
inline constexpr double belowQuarterTurn = 1.5707963267948963;

[[nodiscard]] inline bool nearlyZero(double x) noexcept { return Foundation::Math::Scalar::nearZero(x); }

template <std::size_t N>
[[nodiscard]] bool nearlyZero(const Foundation::Math::Vector::vec<double, N>& v) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
        if (!nearlyZero(v[i])) {
            return false;
        }
    }
    return true;
}

// Halves away from zero: trunc(x + copysign(0.49999999999999994, x)).
[[nodiscard]] inline double roundHalfAway(double x) noexcept {
    return std::trunc(x + std::copysign(0.49999999999999994, x));
}

// The value stepped to the nearest multiple of the step; the value itself
// for a step that is zero or not finite (stepping by it would give NaN).
[[nodiscard]] inline double stepped(double value, double step) noexcept {
    if (step == 0.0 || !std::isfinite(step)) {
        return value;
    }
    return roundHalfAway(value / step) * step;
}

// Whether the angle step can step anything.
[[nodiscard]] inline bool stepsAngles(double step) noexcept { return step != 0.0 && std::isfinite(step); }

// ---- Reading a frame -----------------------------------------------------------------

// Axis i (0 x, 1 y, 2 z) of the frame: its row i.
[[nodiscard]] inline DragVector3 frameAxis(const DragMatrix4& m, std::size_t i) noexcept {
    return DragVector3{m(i, 0), m(i, 1), m(i, 2)};
}

// The image of the unit point (u, v, w).
[[nodiscard]] inline DragVector3 framePoint(const DragMatrix4& m, double u, double v, double w) noexcept {
    return Foundation::Math::Matrix::transformPoint(DragVector3{u, v, w}, m);
}

// The image of a unit direction, translation left out.
[[nodiscard]] inline DragVector3 frameDirection(const DragMatrix4& m, const DragVector3& d) noexcept {
    return Foundation::Math::Matrix::transformDirection(d, m);
}

// The plane part of a vector.
[[nodiscard]] inline DragVector2 planeOf(const DragVector3& v) noexcept { return DragVector2{v[0], v[1]}; }

// Whether each component of the axis lies below 2^-10 in magnitude.
[[nodiscard]] inline bool isCollapsedAxis(const DragVector3& axis) noexcept {
    return std::abs(axis[0]) < collapsedScale && std::abs(axis[1]) < collapsedScale &&
           std::abs(axis[2]) < collapsedScale;
}

// ---- Scale ---------------------------------------------------------------------------

// A scale drag's inputs: the frame at the begin and now, the pointer in
// document space (all three components), the grab offset in frame units,
// the handle and the two flags the step reads.
struct ScaleDrag {
    DragMatrix4 start = DragMatrix4::identity();
    DragMatrix4 current = DragMatrix4::identity();
    DragVector3 pointer{};
    DragVector2 offset{};
    Support::SelectionHandle handle = Support::SelectionHandle::Edge0;
    bool centred = false;
    bool constrained = false;
};

// Snaps a document point in the plane (the snapping controller's snapAt).
using PlaneSnap = std::function<DragVector2(const DragVector2&)>;

// The handle's row: scaled axes, anchor and direction in unit coordinates.
struct ScaleHandle {
    DragVector2 scaled{};
    DragVector2 anchor{};
    DragVector2 direction{};
};

// Handles outside 3 to 9 act as the edge handle 2.
[[nodiscard]] inline ScaleHandle scaleHandle(Support::SelectionHandle handle) noexcept {
    switch (static_cast<std::uint32_t>(handle)) {
    case 3: return {{1, 0}, {0, 0}, {1, -1}};
    case 4: return {{0, 1}, {1, 0}, {1, 1}};
    case 5: return {{1, 0}, {1, 1}, {-1, 1}};
    case 6: return {{1, 1}, {1, 1}, {-1, -1}};
    case 7: return {{1, 1}, {0, 1}, {1, -1}};
    case 8: return {{1, 1}, {0, 0}, {1, 1}};
    case 9: return {{1, 1}, {1, 0}, {-1, 1}};
    default: return {{0, 1}, {0, 1}, {-1, -1}};
    }
}

// The frame with a collapsed x or y axis replaced by the unit vector
// perpendicular to the other one in the plane (its own z kept).
[[nodiscard]] inline DragMatrix4 fixedFrame(const DragMatrix4& s) noexcept {
    DragMatrix4 f = s;
    const DragVector3 x = frameAxis(s, 0);
    const DragVector3 y = frameAxis(s, 1);
    const auto reciprocal = [](double length) { return nearlyZero(length) ? 0.0 : 1.0 / length; };
    if (isCollapsedAxis(x)) {
        const double k = reciprocal(std::hypot(y[0], y[1]));
        f(0, 0) = y[1] * k;
        f(0, 1) = -y[0] * k;
    }
    if (isCollapsedAxis(y)) {
        const double k = reciprocal(std::hypot(x[0], x[1]));
        f(1, 0) = -x[1] * k;
        f(1, 1) = x[0] * k;
    }
    return f;
}

// The scale (s.x, s.y, 1) about the unit point (n, 0).
[[nodiscard]] inline DragMatrix4 scaleAbout(const DragVector2& s, const DragVector2& n) noexcept {
    DragMatrix4 u = Foundation::Math::Matrix::scaling(DragVector3{s[0], s[1], 1.0});
    u(3, 0) = (1.0 - s[0]) * n[0];
    u(3, 1) = (1.0 - s[1]) * n[1];
    return u;
}

// The delta that scales the current frame so that the dragged handle
// follows the pointer about the handle's anchor (the centre when centred),
// taking back the drift of the anchor since the begin; empty when both the
// x and the y axis of the current frame have collapsed.
[[nodiscard]] inline std::optional<DragMatrix4> scaleDeltaMatrix(const ScaleDrag& drag, const PlaneSnap& snap) {
    using Foundation::Math::Matrix::then;
    using Foundation::Math::Vector::length;
    const DragMatrix4& s = drag.current;
    const DragMatrix4& m0 = drag.start;
    const bool xCollapsed = isCollapsedAxis(frameAxis(s, 0));
    const bool yCollapsed = isCollapsedAxis(frameAxis(s, 1));
    if (xCollapsed && yCollapsed) {
        return std::nullopt;
    }
    const DragMatrix4 f = fixedFrame(s);
    const DragMatrix4 unitOfDocument = Foundation::Math::Matrix::affineInverse(f);

    const ScaleHandle row = scaleHandle(drag.handle);
    const DragVector2 n = drag.centred ? DragVector2{0.5, 0.5} : row.anchor;
    const DragVector3 drift = framePoint(m0, n[0], n[1], 0.0) - framePoint(s, n[0], n[1], 0.0);

    DragVector3 q = drag.pointer + frameDirection(m0, DragVector3{drag.offset[0], drag.offset[1], 0.0});
    if (snap) {
        const DragVector2 snapped = snap(planeOf(q));
        q[0] = snapped[0];
        q[1] = snapped[1];
    }
    q = q - drift;
    const DragVector3 p = Foundation::Math::Matrix::transformPoint(q, unitOfDocument);

    DragVector2 factor{};
    for (std::size_t i = 0; i < 2; ++i) {
        const double m = row.scaled[i];
        const double d = row.direction[i];
        factor[i] = drag.centred ? m * (2.0 * d * (p[i] - n[i])) + (1.0 - m) : (d < 0.0 ? 1.0 : 0.0) + d * p[i] * m;
    }

    const bool zCollapsed = isCollapsedAxis(frameAxis(s, 2));
    if (drag.constrained && !xCollapsed && !yCollapsed && !zCollapsed) {
        const double lengthX = length(frameAxis(s, 0)) * length(frameAxis(m0, 1));
        const double lengthY = length(frameAxis(s, 1)) * length(frameAxis(m0, 0));
        const auto ratio = [](double r) { return std::isfinite(r) && r > 0.0 ? r : 1.0; };
        if (row.scaled[0] * std::abs(p[0] - n[0]) >= row.scaled[1] * std::abs(p[1] - n[1])) {
            factor[1] = factor[0] * ratio(lengthX / lengthY);
        } else {
            factor[0] = factor[1] * ratio(lengthY / lengthX);
        }
    }
    const bool collapsed[2] = {xCollapsed, yCollapsed};
    for (std::size_t i = 0; i < 2; ++i) {
        if (std::abs(factor[i]) < collapsedScale || collapsed[i]) {
            factor[i] = 1.0;
        }
    }

    // Into the unit frame, scale there, back into the document.
    DragMatrix4 delta = then(then(unitOfDocument, scaleAbout(factor, n)), f);
    if (!nearlyZero(drift)) {
        delta = then(delta, Foundation::Math::Matrix::translation(drift));
    }
    return delta;
}

// ---- Shear ---------------------------------------------------------------------------

struct ShearData {
    DragVector3 origin{};
    DragVector3 p1{};
    DragVector3 p2{};
    DragVector3 p3{};
    // The handles whose edge slides horizontally (12, 13, 16, 17).
    bool horizontal = false;
};

// The corners of the frame a shear handle works with: p1 (and the origin,
// or the frame's centre when centred) opposite the sliding edge p2 → p3.
[[nodiscard]] inline ShearData shearData(const DragMatrix4& m, Support::SelectionHandle handle, bool centred) noexcept {
    struct Row {
        std::uint64_t p1, p2, p3;
        bool horizontal;
    };
    Row row{1, 3, 0, false};
    switch (static_cast<std::uint32_t>(handle)) {
    case 11: row = {0, 2, 1, false}; break;
    case 12: row = {2, 0, 1, true}; break;
    case 13: row = {1, 3, 2, true}; break;
    case 14: row = {3, 1, 2, false}; break;
    case 15: row = {2, 0, 3, false}; break;
    case 16: row = {0, 2, 3, true}; break;
    case 17: row = {3, 1, 0, true}; break;
    default: break;
    }
    using Foundation::Math::Matrix::cornerOBB;
    ShearData data{.p1 = cornerOBB(m, row.p1), .p2 = cornerOBB(m, row.p2), .p3 = cornerOBB(m, row.p3),
                   .horizontal = row.horizontal};
    data.origin = centred ? framePoint(m, 0.5, 0.5, 0.5) : data.p1;
    return data;
}

struct DeltaAndAngle {
    DragMatrix4 delta = DragMatrix4::identity();
    double angle = 0.0;
};

// The delta that slides the handle's edge along itself to the pointer
// (pointer in document space, all three components), at most 75° from
// upright; with `constrained` the angle moves in steps of `step` radians
// from the begin. The angle answered is the shear angle after the step.
[[nodiscard]] inline DeltaAndAngle shearDeltaMatrix(const DragMatrix4& m0, const DragMatrix4& s,
                                                    const DragVector3& pointer,
                                                    const Support::SelectionContactInfo& contact, bool centred,
                                                    bool constrained, double step) noexcept {
    using Foundation::Math::Vector::cross;
    using Foundation::Math::Vector::dot;
    using Foundation::Math::Vector::length;
    const ShearData d0 = shearData(m0, contact.handle, centred);
    const ShearData ds = shearData(s, contact.handle, centred);
    const DragVector3 drift = d0.origin - ds.origin;
    const double k = centred ? 0.5 : 1.0;
    const DragVector3 q =
        pointer + frameDirection(s, DragVector3{contact.offset[0], contact.offset[1], 0.0}) - k * drift;

    const auto unit = [&](const DragVector3& v) {
        const double l = length(v);
        return nearlyZero(l) ? DragVector3{} : v * (1.0 / l);
    };
    DragVector3 e = unit(ds.p3 - ds.p2);
    const DragVector3 w1 = ds.p2 - ds.p1;
    const DragVector3 w2 = ds.p3 - ds.p1;
    const DragVector3 n = cross(w1, w2);
    const DragVector3 f = unit(cross(e, n));
    const double lever = dot(f, w2);
    if (nearlyZero(lever)) {
        return {};
    }
    double slide = dot(q - ds.p1, e);
    if (constrained && stepsAngles(step)) {
        const double snapped = stepped(std::atan(slide / lever), step);
        slide = dot(d0.p3 - d0.p1, e) + std::tan(snapped) * lever;
    }
    const double limit = std::tan(shearLimit) * lever;
    slide = slide < -limit ? -limit : (limit < slide ? limit : slide);

    const double theta = std::clamp(std::atan((slide - dot(w2, e)) / lever), -shearLimit, shearLimit);
    const double sign = theta > 0.0 ? 1.0 : (theta < 0.0 ? -1.0 : 0.0);
    e = sign * e;
    DragMatrix4 shear = DragMatrix4::identity();
    if (nearlyZero(std::abs(dot(f, e)))) {
        // A point x moves by t·(f·x)·e: row r of the linear part gains t·f[r]·e.
        const double t = std::tan(std::min(std::abs(theta), belowQuarterTurn));
        for (std::size_t r = 0; r < 3; ++r) {
            for (std::size_t c = 0; c < 3; ++c) {
                shear(r, c) += t * f[r] * e[c];
            }
        }
        const DragVector3 back = -t * dot(f, ds.origin) * e;
        shear(3, 0) = back[0];
        shear(3, 1) = back[1];
        shear(3, 2) = back[2];
    }
    if (!nearlyZero(drift)) {
        shear = Foundation::Math::Matrix::then(shear, Foundation::Math::Matrix::translation(drift));
    }
    return {shear, std::atan(slide / lever)};
}

// ---- Rotate --------------------------------------------------------------------------

// The signed angle that turns a towards b (asin of the normalised cross
// product, mirrored past a quarter turn); 0 when either is nearly zero.
[[nodiscard]] inline double angleBetween(const DragVector2& a, const DragVector2& b) noexcept {
    using Foundation::Math::Vector::length;
    const double lengths = length(a) * length(b);
    if (nearlyZero(lengths)) {
        return 0.0;
    }
    const double sine = std::clamp((a[0] * b[1] - a[1] * b[0]) / lengths, -1.0, 1.0);
    double alpha = std::asin(sine);
    if (a[0] * b[0] + a[1] * b[1] < 0.0) {
        alpha = std::copysign(std::numbers::pi, alpha) - alpha;
    }
    return alpha;
}

// The unit corner a rotate handle sits at (18 and any value outside 19 to
// 21: corner 0).
[[nodiscard]] inline DragVector2 rotateCorner(Support::SelectionHandle handle) noexcept {
    switch (static_cast<std::uint32_t>(handle)) {
    case 19: return {1.0, 0.0};
    case 20: return {1.0, 1.0};
    case 21: return {0.0, 1.0};
    default: return {0.0, 0.0};
    }
}

// The delta that turns the frame about its centre so that the grabbed
// corner points at the pointer (pointer in the document plane); with
// `constrained` the frame's turn from the begin moves in steps of `step`
// radians. The angle answered is the frame's turn before this step, from
// the current grab vector to the begin's.
[[nodiscard]] inline DeltaAndAngle rotateDeltaMatrix(const DragMatrix4& m0, const DragMatrix4& s,
                                                     const DragVector2& pointer,
                                                     const Support::SelectionContactInfo& contact, bool constrained,
                                                     double step) noexcept {
    const DragVector2 corner = rotateCorner(contact.handle);
    const DragVector3 offset{contact.offset[0], contact.offset[1], 0.0};
    const DragVector2 c0 = planeOf(framePoint(m0, 0.5, 0.5, 0.5));
    const DragVector2 cs = planeOf(framePoint(s, 0.5, 0.5, 0.5));
    const DragVector2 r0 = planeOf(framePoint(m0, corner[0], corner[1], 0.0) - frameDirection(m0, offset)) - c0;
    const DragVector2 rs = planeOf(framePoint(s, corner[0], corner[1], 0.0) - frameDirection(s, offset)) - cs;
    const double alpha = angleBetween(rs, r0);
    const DragVector2 q = pointer - cs;
    const double delta = constrained && stepsAngles(step) ? stepped(angleBetween(q, r0), step) - alpha
                                                          : angleBetween(q, rs);
    if (nearlyZero(delta)) {
        return {DragMatrix4::identity(), alpha};
    }
    return {Foundation::Math::Matrix::rotate(DragVector3{c0[0], c0[1], 0.0}, DragVector3{0.0, 0.0, 1.0}, delta),
            alpha};
}

} // namespace TarvoCore::Graphics::Interaction::Base::Detail
