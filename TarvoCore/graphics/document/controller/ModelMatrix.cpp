/*
 * Places a page-layer node at a wanted matrix and keeps three results in step: the layer's stored
 * transform, the node's model matrix and its raster box. The matrix relative to the parent is
 * found first, because a line guide alters it, and the other results follow from it. Element (i,
 * j) is component j of axis i, with the translation at i = 3, and a model matrix is local times
 * parent.
 */
#include "TarvoCore/graphics/document/controller/ModelMatrix.hpp"

#include "TarvoCore/geometry/outline/LayerConversion.hpp"
#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"

#include <algorithm>
#include <cmath>

namespace TarvoCore::Graphics::Document::Detail {

namespace {

using Matrix = Foundation::Math::double4x4;

// Whether the matrix is exactly the identity: the usual parent of a layer
// being moved (a group or a page), told apart before the tolerant test.
[[nodiscard]] bool isExactIdentity(const Matrix& m) noexcept {
    for (std::size_t i = 0; i < 16; ++i) {
        if (m.elements[i] != (i % 5 == 0 ? 1.0 : 0.0)) {
            return false;
        }
    }
    return true;
}

// In effect a bound of about 2^-52 on the absolute value; the relative term hardly moves it.
[[nodiscard]] bool isZero(double c) noexcept { return std::abs(c) < 0x1p-50 * std::abs(c) + 0x1p-52; }

// A rotation about the point (0.5, 0.5, 0.5) maps to, without scale or shear.
[[nodiscard]] Matrix lineGuideMatrix(const Matrix& local) {
    double ax = local(0, 0);
    double ay = local(0, 1);
    // A direction of no length can't be normalised, so the matrix is kept as it is.
    if (isZero(ax) && isZero(ay)) {
        return local;
    }
    const double length = std::hypot(ax, ay);
    ax /= length;
    ay /= length;
    const double cx = 0.5 * (local(0, 0) + local(1, 0) + local(2, 0)) + local(3, 0);
    const double cy = 0.5 * (local(0, 1) + local(1, 1) + local(2, 1)) + local(3, 1);
    Matrix result = Matrix::identity();
    result(0, 0) = ax;
    result(0, 1) = ay;
    result(1, 0) = -ay;
    result(1, 1) = ax;
    // Puts the centre back at (cx, cy). Scales 4 and 2 at (10, 20) give the centre (12, 21) and
    // the translation (11.5, 20.5).
    result(3, 0) = cx - 0.5 * (ax - ay);
    result(3, 1) = cy - 0.5 * (ay + ax);
    return result;
}

[[nodiscard]] Matrix rasterBox(const Matrix& model) {
    Matrix raster = Matrix::identity();
    for (std::size_t j = 0; j < 3; ++j) {
        double lo = model(3, j);
        double hi = model(3, j);
        for (std::size_t i = 0; i < 3; ++i) {
            // Negative axis parts extend the low side, positive ones the high side: translation
            // 2.5 with parts -3, 0 and 1.2 spans -0.5 to 3.7, so low is -1 and the size 5.
            lo += std::min(0.0, model(i, j));
            hi += std::max(0.0, model(i, j));
        }
        const double low = std::floor(lo);
        raster(j, j) = std::max(1.0, std::ceil(hi) - low);
        raster(3, j) = low;
    }
    return raster;
}

} // namespace

template <typename Backend>
bool setModelMatrix(Solver::SolverController& solvers, const Nodes::Node<Backend>* parent, Nodes::Node<Backend>& node,
                    const Foundation::Math::double4x4& matrix) {
    Data::PageLayer* layer = node.template layer<Data::PageLayer>();
    if (layer == nullptr) {
        return false;
    }
    const bool relative = parent != nullptr && !isExactIdentity(parent->modelMatrix) &&
                          !Foundation::Math::Matrix::isIdentity(parent->modelMatrix);
    Matrix local = relative ? matrix * Foundation::Math::Matrix::affineInverse(parent->modelMatrix) : matrix;
    if (std::holds_alternative<Data::PageLineGuide>(layer->content)) {
        local = lineGuideMatrix(local);
    }
    // Rebuilt from local, since the line guide rule may have changed it; rasterBox reads it next.
    node.modelMatrix = relative ? local * parent->modelMatrix : local;
    node.rasterMatrix = rasterBox(node.modelMatrix);
    Nodes::noteNodeGeometryChange();
    Action::setLayerTransform(layer->transform, solvers.expressionSolver, local);
    return true;
}

template bool setModelMatrix<Foundation::GPU::DefaultBackend>(Solver::SolverController&,
                                                              const Nodes::Node<Foundation::GPU::DefaultBackend>*,
                                                              Nodes::Node<Foundation::GPU::DefaultBackend>&,
                                                              const Foundation::Math::double4x4&);

} // namespace TarvoCore::Graphics::Document::Detail
