/*
 * Turns a layer's transform into its matrix in two separate steps: literalValues reads out the
 * numbers and gives up on a transform that contains an equation, while layerMatrix converts the
 * angles from degrees to radians and leaves the composing to the math layer.
 */
#include "TarvoCore/data/LayerMatrix.hpp"

#include "TarvoCore/math/Transform.hpp"

#include <numbers>

namespace TarvoCore::Data {

namespace {

[[nodiscard]] double radians(double degrees) noexcept {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

Math::Matrix::matrix<double, 4, 4> layerMatrix(const LayerTransformValues& values) noexcept {
    Math::Matrix::CenterTransform<double> components;
    components.scale = values.scale;
    // The shear angles are passed on by index, so both arrays have to keep the order xy, yx, xz,
    // zx, yz, zy.
    for (std::size_t i = 0; i < values.shear.size(); ++i) {
        components.shear[i] = radians(values.shear[i]);
    }
    components.rotate.axis = values.axis;
    components.rotate.angle = radians(values.angle);
    components.translate = values.translate;
    // composeCenterTransform works in the row-vector form (scale first) and
    // clamps the shear angles below π/2.
    return Math::Matrix::composeCenterTransform(components);
}

std::optional<LayerTransformValues> literalValues(const LayerTransform& transform) noexcept {
    bool complete = true;
    auto take = [&](const ExpressionVariant& expression) {
        const std::optional<double> value = literalValue(expression);
        complete = complete && value.has_value();
        return value.value_or(0.0);
    };
    LayerTransformValues values;
    values.scale = {take(transform.scale.x), take(transform.scale.y), take(transform.scale.z)};
    const TransformCenterShear& shear = transform.centerShear;
    values.shear = {take(shear.xy), take(shear.yx), take(shear.xz), take(shear.zx), take(shear.yz), take(shear.zy)};
    const TransformCenterRotate& rotate = transform.centerRotate;
    values.axis = {take(rotate.x), take(rotate.y), take(rotate.z)};
    values.angle = take(rotate.angle);
    values.translate = {take(transform.translate.x), take(transform.translate.y), take(transform.translate.z)};
    if (!complete) {
        return std::nullopt;
    }
    return values;
}

} // namespace TarvoCore::Data
