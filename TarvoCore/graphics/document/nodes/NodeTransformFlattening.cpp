// Transform flattening: the transforms of groups are pushed down to the
// leaves of a subtree. Groups get the identity; each leaf gets, as constants,
// the transform that puts it where it was, part by part, so that parts whose
// value did not change keep their expressions (and their equations).
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include "TarvoCore/graphics/document/nodes/LayerTransformValues.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"
#include "TarvoCore/math/Scalar.hpp"

#include <array>
#include <cmath>

namespace TarvoCore::Graphics::Document::Nodes {

namespace {

namespace Scalar = Foundation::Math::Scalar;

// The thirteen components of a transform as flattening compares them:
// scale (3), shear (6, degrees), rotation axis (3) and angle (degrees),
// translation (3).
struct Components {
    std::array<double, 3> scale{};
    std::array<double, 6> shear{};
    std::array<double, 4> rotate{};
    std::array<double, 3> translate{};
};

// Values within about 1e-6 of an integer become that integer.
[[nodiscard]] double snapped(double v) noexcept {
    double const r = std::round(v);
    return std::fabs(v - r) < std::fabs(v) * 0x1p-50 + 0x1p-20 ? r : v;
}

template <std::size_t N>
void snap(std::array<double, N>& values) noexcept {
    for (double& v : values) {
        v = snapped(v);
    }
}

// The snapped components of a transform whose angles are in degrees.
[[nodiscard]] Components snappedComponents(Math::Matrix::CenterTransform<double> const& t) noexcept {
    Components c;
    for (std::size_t i = 0; i < 3; ++i) {
        c.scale[i] = t.scale[i];
        c.rotate[i] = t.rotate.axis[i];
        c.translate[i] = t.translate[i];
    }
    for (std::size_t i = 0; i < 6; ++i) {
        c.shear[i] = t.shear[i];
    }
    c.rotate[3] = t.rotate.angle;
    snap(c.scale);
    snap(c.shear);
    snap(c.rotate);
    snap(c.translate);
    return c;
}

// Whether some component differs beyond the negligibility test.
template <std::size_t N>
[[nodiscard]] bool differs(std::array<double, N> const& a, std::array<double, N> const& b) noexcept {
    for (std::size_t i = 0; i < N; ++i) {
        if (!Scalar::nearZero(a[i] - b[i])) {
            return true;
        }
    }
    return false;
}

// Only finite values are written: a singular reference frame gives no
// transform that could reproduce the leaf, and the part keeps what it has.
template <std::size_t N>
[[nodiscard]] bool finite(std::array<double, N> const& values) noexcept {
    for (double const v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] Data::ExpressionVariant constant(double value) {
    return Data::makeExpression(value);
}

void writeParts(Data::LayerTransform& transform, Components const& before, Components const& after) {
    if (differs(before.scale, after.scale) && finite(after.scale)) {
        Data::TransformScale part{.key = Hash::MakeKey(), .x = constant(after.scale[0]),
                                  .y = constant(after.scale[1]), .z = constant(after.scale[2])};
        transform.scale = std::move(part);
    }
    if (differs(before.shear, after.shear) && finite(after.shear)) {
        Data::TransformCenterShear part{.key = Hash::MakeKey(),
                                        .xy = constant(after.shear[0]),
                                        .yx = constant(after.shear[1]),
                                        .xz = constant(after.shear[2]),
                                        .zx = constant(after.shear[3]),
                                        .yz = constant(after.shear[4]),
                                        .zy = constant(after.shear[5])};
        transform.centerShear = std::move(part);
    }
    if (differs(before.rotate, after.rotate) && finite(after.rotate)) {
        Data::TransformCenterRotate part{.key = Hash::MakeKey(),
                                         .x = constant(after.rotate[0]),
                                         .y = constant(after.rotate[1]),
                                         .z = constant(after.rotate[2]),
                                         .angle = constant(after.rotate[3])};
        transform.centerRotate = std::move(part);
    }
    if (differs(before.translate, after.translate) && finite(after.translate)) {
        Data::TransformTranslate part{.key = Hash::MakeKey(), .x = constant(after.translate[0]),
                                      .y = constant(after.translate[1]), .z = constant(after.translate[2])};
        transform.translate = std::move(part);
    }
}

} // namespace

template <typename Backend>
typename Node<Backend>::Matrix Node<Backend>::flattenTransform(Controller& controller, Matrix const& reference,
                                                               Matrix const& accumulated) {
    Data::LayerTransform* transform = nullptr;
    if (auto* materialLayer = layer<Data::MaterialLayer>()) {
        transform = &materialLayer->transform;
    } else if (auto* pageLayer = layer<Data::PageLayer>()) {
        transform = &pageLayer->transform;
    }
    this->set(NodeFlag::changed);
    if (transform == nullptr) {
        return accumulated;
    }
    Math::Matrix::CenterTransform<double> const old =
        Detail::evaluateTransformInDegrees(controller.expressionSolver, *transform);
    Matrix const result = Math::Matrix::composeCenterTransform(Detail::inRadians(old)) * accumulated;
    if (!children.empty()) {
        *transform = Data::LayerTransform{};
        this->modelMatrix = reference;
        noteNodeGeometryChange();
        return result;
    }
    Matrix const local = result * Math::Matrix::affineInverse(reference);
    Math::Matrix::CenterTransform<double> flattened = Math::Matrix::decomposeCenterTransform(local);
    for (std::size_t i = 0; i < 6; ++i) {
        flattened.shear[i] = Scalar::degrees(flattened.shear[i]);
    }
    flattened.rotate.angle = Scalar::degrees(flattened.rotate.angle);
    writeParts(*transform, snappedComponents(old), snappedComponents(flattened));
    this->modelMatrix = result;
    noteNodeGeometryChange();
    return result;
}

template Node<Foundation::GPU::DefaultBackend>::Matrix
Node<Foundation::GPU::DefaultBackend>::flattenTransform(Controller&, Matrix const&, Matrix const&);

} // namespace TarvoCore::Graphics::Document::Nodes
