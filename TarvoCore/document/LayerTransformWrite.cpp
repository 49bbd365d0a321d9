/*
 * Turns layer transforms into numbers, and matrices back into transform parts. evaluateTransform
 * supplies the old values, the caller composes a target matrix, and planTransformWrite decomposes
 * that target, rounds both sets of numbers and keeps the parts that differ. The resulting write
 * holds a bare pointer to its layer and changes nothing until apply(), so the layer has to stay in
 * place in between. Shears and angle are degrees in the values but radians in the decomposition.
 */
#include "TarvoCore/document/LayerTransformWrite.hpp"

#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/document/Rounding.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace TarvoCore::Action::Detail {

namespace {

namespace Matrix = TarvoCore::Foundation::Math::Matrix;

[[nodiscard]] double degrees(double radians) noexcept { return radians * (1.0 / std::numbers::pi) * 180.0; }

// The values in a fixed order: scale 3, shear 6, axis 3, angle, translate 3.
[[nodiscard]] std::array<double, 16> flattened(const Data::LayerTransformValues& v) noexcept {
    // planTransformWrite addresses these by index: scale from 0, shear from 3, axis from 9, angle
    // at 12, translation from 13. Moving an entry means changing the partDiffers ranges and the
    // after[] indexes with it.
    return {v.scale[0], v.scale[1], v.scale[2], v.shear[0], v.shear[1], v.shear[2], v.shear[3], v.shear[4],
            v.shear[5], v.axis[0],  v.axis[1],  v.axis[2],  v.angle,    v.translate[0], v.translate[1],
            v.translate[2]};
}

[[nodiscard]] bool partDiffers(const std::array<double, 16>& a, const std::array<double, 16>& b, std::size_t first,
                               std::size_t count) noexcept {
    for (std::size_t i = first; i < first + count; ++i) {
        // NaN against a number counts as a difference, so an old NaN gets replaced; two NaNs count
        // as equal. Since -0.0 == 0.0, a value rounded to -0.0 does not cause a write over an old
        // 0.
        if (a[i] != b[i] && !(std::isnan(a[i]) && std::isnan(b[i]))) {
            return true;
        }
    }
    return false;
}

} // namespace

// The solver has to hold the document's constants and size beforehand, as layerChainAt arranges.
Data::LayerTransformValues evaluateTransform(ExpressionSolver& solver, const Data::LayerTransform& transform) {
    Data::LayerTransformValues values;
    values.scale = solver(transform.scale);
    const auto shear = solver(transform.centerShear);
    for (std::size_t i = 0; i < values.shear.size(); ++i) {
        values.shear[i] = shear[i];
    }
    const auto rotate = solver(transform.centerRotate);
    values.axis = rotate.axis;
    values.angle = rotate.angle;
    values.translate = solver(transform.translate);
    return values;
}

bool isIdentityTransform(const Data::LayerTransformValues& v) noexcept {
    using Data::nearlyEqual;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!nearlyEqual(v.scale[i], 1.0) || !nearlyEqual(v.translate[i], 0.0)) {
            return false;
        }
    }
    for (double shear : v.shear) {
        if (!nearlyEqual(shear, 0.0)) {
            return false;
        }
    }
    // Without an angle the axis turns nothing, so any axis passes.
    return nearlyEqual(v.angle, 0.0);
}

bool isFinite(const Matrix4& m) noexcept {
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (!std::isfinite(m(r, c))) {
                return false;
            }
        }
    }
    return true;
}

bool nearlyEqual(const Matrix4& a, const Matrix4& b) noexcept {
    for (std::size_t r = 0; r < 4; ++r) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (!Data::nearlyEqual(a(r, c), b(r, c))) {
                return false;
            }
        }
    }
    return true;
}

void LayerTransformWrite::apply() {
    Data::LayerTransform& transform = layer->transform;
    // The reset comes first; after the parts it would wipe them out again. The parts are moved
    // from while their optionals stay engaged, so a write is to be applied once.
    if (reset) {
        transform = Data::LayerTransform{};
    }
    if (scale) {
        transform.scale = std::move(*scale);
    }
    if (shear) {
        transform.centerShear = std::move(*shear);
    }
    if (rotate) {
        transform.centerRotate = std::move(*rotate);
    }
    if (translate) {
        transform.translate = std::move(*translate);
    }
}

std::optional<LayerTransformWrite> planTransformWrite(Data::PageLayer& layer, const Data::LayerTransformValues& old,
                                                      const Matrix4& target, std::size_t precision) {
    if (!isFinite(target)) {
        return std::nullopt;
    }
    const Matrix::CenterTransform<double> parts = Matrix::decomposeCenterTransform(target);
    Data::LayerTransformValues next;
    next.scale = parts.scale;
    for (std::size_t i = 0; i < next.shear.size(); ++i) {
        next.shear[i] = degrees(parts.shear[i]);
    }
    next.axis = parts.rotate.axis;
    next.angle = degrees(parts.rotate.angle);
    next.translate = parts.translate;

    std::array<double, 16> before = flattened(old);
    std::array<double, 16> after = flattened(next);
    const double tolerance = roundingTolerance(precision);
    // A finite target can still decompose into infinite or NaN parts, and one such value drops the
    // whole plan.
    for (double& value : after) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
        value = roundedWithTolerance(value, tolerance);
    }
    // Old values are rounded too, so that noise near whole numbers is no change: at precision 20
    // an old scale of 1 and a new one of 0.9999999999 both become 1. Other values are compared
    // exactly, so 1.5 against 1.5000000001 is written.
    for (double& value : before) {
        value = roundedWithTolerance(value, tolerance);
    }

    using Data::makeExpression;
    LayerTransformWrite write{.layer = &layer};
    // One differing value rewrites its whole part, so an equation in x is replaced even when y
    // alone changed.
    if (partDiffers(before, after, 0, 3)) {
        write.scale = Data::TransformScale{
            .x = makeExpression(after[0]), .y = makeExpression(after[1]), .z = makeExpression(after[2])};
    }
    if (partDiffers(before, after, 3, 6)) {
        write.shear = Data::TransformCenterShear{.xy = makeExpression(after[3]),
                                                 .yx = makeExpression(after[4]),
                                                 .xz = makeExpression(after[5]),
                                                 .zx = makeExpression(after[6]),
                                                 .yz = makeExpression(after[7]),
                                                 .zy = makeExpression(after[8])};
    }
    if (partDiffers(before, after, 12, 1)) {
        write.rotate = Data::TransformCenterRotate{.x = makeExpression(after[9]),
                                                   .y = makeExpression(after[10]),
                                                   .z = makeExpression(after[11]),
                                                   .angle = makeExpression(after[12])};
    }
    if (partDiffers(before, after, 13, 3)) {
        write.translate = Data::TransformTranslate{
            .x = makeExpression(after[13]), .y = makeExpression(after[14]), .z = makeExpression(after[15])};
    }
    // An empty result spares callers from collecting writes that would do nothing.
    if (!write.scale && !write.shear && !write.rotate && !write.translate) {
        return std::nullopt;
    }
    return write;
}

} // namespace TarvoCore::Action::Detail
