#include "TarvoCore/geometry/outline/LayerConversion.hpp"

#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/data/TextSolver.hpp"
#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/geometry/outline/LayerOutline.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <cmath>
#include <utility>

namespace TarvoCore::Action {

namespace Math = Foundation::Math;
namespace Matrix = Foundation::Math::Matrix;
using Matrix4 = Matrix::matrix<double, 4, 4>;

namespace {

// F: the unit square onto the box at `lower` of `size` (row-vector form).
[[nodiscard]] Matrix4 boxMatrix(Math::double2 const& lower, Math::double2 const& size) {
    return Matrix::then(Matrix::scaling(Math::double3{size[0], size[1], 1.0}),
                        Matrix::translation(Math::double3{lower[0], lower[1], 0.0}));
}

// The inverse of F: p ↦ (p − lower) / size.
[[nodiscard]] Matrix4 boxInverse(Math::double2 const& lower, Math::double2 const& size) {
    return Matrix::then(Matrix::translation(Math::double3{-lower[0], -lower[1], 0.0}),
                        Matrix::scaling(Math::double3{1.0 / size[0], 1.0 / size[1], 1.0}));
}

// An axis without extent keeps the size 1 (see the header).
[[nodiscard]] double usableSize(double size) noexcept {
    return std::isfinite(size) && size > 0.0 && !Math::Scalar::nearZero(size) ? size : 1.0;
}

// Maps the path onto the unit square of its bounds; returns F.
[[nodiscard]] Matrix4 fitToBox(Data::GeometryPath& path, Math::double2 const& a, Math::double2 const& b) {
    Math::double2 const lower = Math::Vector::min(a, b);
    Math::double2 const upper = Math::Vector::max(a, b);
    Math::double2 const size{usableSize(upper[0] - lower[0]), usableSize(upper[1] - lower[1])};
    Matrix4 const inverse = boxInverse(lower, size);
    for (Data::GeometrySubpath& s : path.subpaths) {
        s.transformAll(inverse);
    }
    return boxMatrix(lower, size);
}

[[nodiscard]] bool equalValues(double a, double b) noexcept {
    return Data::nearlyEqual(a, b);
}

// The body of snapValue, here so that the transform writer, which snaps 32
// values a call, inlines it. Zero (either sign), most of a plain transform's
// values, is its own snap: the rounding below gives it back unchanged.
[[nodiscard]] inline double snapped(double v) noexcept {
    if (v == 0.0) {
        return v;
    }
    double const r = std::trunc(v + std::copysign(0.49999999999999994, v));
    return std::fabs(v - r) < std::fabs(v) * 0x1p-50 + 0x1p-20 ? r : v;
}

// What the solver gives for the expression, a literal read in place.
[[nodiscard]] inline double valueOf(ExpressionSolver& solver, Data::ExpressionVariant const& expression) {
    if (auto const* literal = std::get_if<Data::ExpressionValue>(&expression)) {
        return literal->value;
    }
    return solver(expression);
}

// `target = Data::makeExpression(value)`, with a literal rewritten in place:
// the same fresh key and value, without a temporary to build and destroy.
inline void writeLiteral(Data::ExpressionVariant& target, double value) noexcept {
    if (auto* literal = std::get_if<Data::ExpressionValue>(&target)) {
        literal->key = Foundation::Hash::MakeKey();
        literal->value = value;
        return;
    }
    target = Data::makeExpression(value);
}

// The members written above are the whole of each part: one added here
// would keep its old value where a rebuilt part took the default.
static_assert(sizeof(Data::ExpressionValue) == sizeof(Foundation::Hash::Key) + sizeof(double));
static_assert(sizeof(Data::TransformScale) == sizeof(Foundation::Hash::Key) + 3 * sizeof(Data::ExpressionVariant));
static_assert(sizeof(Data::TransformTranslate) ==
              sizeof(Foundation::Hash::Key) + 3 * sizeof(Data::ExpressionVariant));
static_assert(sizeof(Data::TransformCenterShear) ==
              sizeof(Foundation::Hash::Key) + 6 * sizeof(Data::ExpressionVariant));
static_assert(sizeof(Data::TransformCenterRotate) ==
              sizeof(Foundation::Hash::Key) + 4 * sizeof(Data::ExpressionVariant));

} // namespace

double snapValue(double v) noexcept { return snapped(v); }

std::optional<PathConversion> conversionOfLayer(const Data::PageLayer& layer, const Data::Document& document) {
    ExpressionSolver expressionSolver;
    expressionSolver.setConstants(document.constantList, document.size);
    TextSolver textSolver;
    textSolver.setConstants(document.constantList);
    LayerMatrix const m = layerMatrixOf(layer.transform, expressionSolver);
    std::optional<Data::GeometryPath> outline = unitGeometryOf(layer, expressionSolver, textSolver, m);
    if (!outline) {
        return std::nullopt;
    }
    return fittedConversion(std::move(*outline), layer.transform, expressionSolver);
}

PathConversion fittedConversion(Data::GeometryPath path, const Data::LayerTransform& transform,
                                ExpressionSolver& solver) {
    Matrix4 const m = layerMatrixOf(transform, solver);
    PathConversion result;
    result.pathShape.path = std::move(path);
    result.transform = transform;
    Math::double3 const scale = Matrix::recoverScale(Matrix::linearPart(m));
    if (scale[0] == 0.0 || scale[1] == 0.0) {
        return result;
    }
    // Bounds in parent-sized units, so curve extrema are found at the
    // proportions the layer shows, then back in unit space.
    double const sx = std::fabs(scale[0]);
    double const sy = std::fabs(scale[1]);
    Data::GeometryPath sized = result.pathShape.path;
    Matrix4 const toSize = Matrix::scaling(Math::double3{sx, sy, 1.0});
    for (Data::GeometrySubpath& s : sized.subpaths) {
        s.transformAll(toSize);
    }
    std::optional<Graphics::Utility::GeometryBox> const box = Graphics::Utility::bezierPathAABB(sized);
    if (!box) {
        return result;
    }
    Math::double2 const a{box->min[0] / sx, box->min[1] / sy};
    Math::double2 const b{box->max[0] / sx, box->max[1] / sy};
    if (std::fabs(a[0]) <= 1e-9 && std::fabs(a[1]) <= 1e-9 && std::fabs(b[0] - 1.0) <= 1e-9 &&
        std::fabs(b[1] - 1.0) <= 1e-9) {
        return result;
    }
    Matrix4 const f = fitToBox(result.pathShape.path, a, b);
    // M·F in column-vector notation: F first, then the old layer matrix.
    setLayerTransform(result.transform, solver, Matrix::then(f, m));
    return result;
}

void setLayerTransform(Data::LayerTransform& transform, ExpressionSolver& solver, const Matrix4& matrix) {
    Math::double3 const currentScale{valueOf(solver, transform.scale.x), valueOf(solver, transform.scale.y),
                                     valueOf(solver, transform.scale.z)};
    Data::TransformCenterShear const& shear = transform.centerShear;
    Math::double6 const currentShear{valueOf(solver, shear.xy), valueOf(solver, shear.yx), valueOf(solver, shear.xz),
                                     valueOf(solver, shear.zx), valueOf(solver, shear.yz), valueOf(solver, shear.zy)};
    // Only the angle of the rotation is compared; the axis is evaluated all
    // the same, as the solver would evaluate the whole rotation.
    Data::TransformCenterRotate const& rotation = transform.centerRotate;
    static_cast<void>(valueOf(solver, rotation.x));
    static_cast<void>(valueOf(solver, rotation.y));
    static_cast<void>(valueOf(solver, rotation.z));
    double const currentAngle = valueOf(solver, rotation.angle);
    Math::double3 const currentTranslate{valueOf(solver, transform.translate.x),
                                         valueOf(solver, transform.translate.y),
                                         valueOf(solver, transform.translate.z)};

    Matrix::CenterTransform<double> next = Matrix::decomposeCenterTransform(matrix);
    // Radians to degrees as (value · 1/π) · 180.
    for (std::size_t i = 0; i < 6; ++i) {
        next.shear[i] = next.shear[i] * 0.3183098861837907 * 180.0;
    }
    next.rotate.angle = next.rotate.angle * 0.3183098861837907 * 180.0;

    // Values are compared snapped. Equal finite values snap to equal values,
    // which the equality test always takes as equal, so they skip the
    // snapping; anything else (infinities and NaN included) is snapped first.
    auto differs = [](double a, double b) {
        if (a == b && std::isfinite(a)) {
            return false;
        }
        return !equalValues(snapped(a), snapped(b));
    };
    auto differs3 = [&](Math::double3 const& a, Math::double3 const& b) {
        return differs(a[0], b[0]) || differs(a[1], b[1]) || differs(a[2], b[2]);
    };
    // A replaced member holds the snapped values, each with a fresh key.
    if (differs3(currentScale, next.scale)) {
        Data::TransformScale& scale = transform.scale;
        scale.key = Foundation::Hash::MakeKey();
        writeLiteral(scale.x, snapped(next.scale[0]));
        writeLiteral(scale.y, snapped(next.scale[1]));
        writeLiteral(scale.z, snapped(next.scale[2]));
    }
    bool shearDiffers = false;
    for (std::size_t i = 0; i < 6 && !shearDiffers; ++i) {
        shearDiffers = differs(currentShear[i], next.shear[i]);
    }
    if (shearDiffers) {
        Data::TransformCenterShear& written = transform.centerShear;
        written.key = Foundation::Hash::MakeKey();
        writeLiteral(written.xy, snapped(next.shear[0]));
        writeLiteral(written.yx, snapped(next.shear[1]));
        writeLiteral(written.xz, snapped(next.shear[2]));
        writeLiteral(written.zx, snapped(next.shear[3]));
        writeLiteral(written.yz, snapped(next.shear[4]));
        writeLiteral(written.zy, snapped(next.shear[5]));
    }
    // The rotation is compared by its angle alone.
    if (differs(currentAngle, next.rotate.angle)) {
        Data::TransformCenterRotate& rotate = transform.centerRotate;
        rotate.key = Foundation::Hash::MakeKey();
        writeLiteral(rotate.x, snapped(next.rotate.axis[0]));
        writeLiteral(rotate.y, snapped(next.rotate.axis[1]));
        writeLiteral(rotate.z, snapped(next.rotate.axis[2]));
        writeLiteral(rotate.angle, snapped(next.rotate.angle));
    }
    if (differs3(currentTranslate, next.translate)) {
        Data::TransformTranslate& translate = transform.translate;
        translate.key = Foundation::Hash::MakeKey();
        writeLiteral(translate.x, snapped(next.translate[0]));
        writeLiteral(translate.y, snapped(next.translate[1]));
        writeLiteral(translate.z, snapped(next.translate[2]));
    }
}

std::optional<Data::PageLayer> pathLayerFitting(Data::GeometryPath path) {
    std::optional<Graphics::Utility::GeometryBox> const box = Graphics::Utility::bezierPathAABB(path);
    if (!box) {
        return std::nullopt;
    }
    Matrix4 const f = fitToBox(path, box->min, box->max);
    Data::PageLayer layer;
    ExpressionSolver solver;
    layer.content = Data::PagePathShape{.path = std::move(path)};
    setLayerTransform(layer.transform, solver, f);
    return layer;
}

} // namespace TarvoCore::Action
