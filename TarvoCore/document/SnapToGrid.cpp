/*
 * Fits layers to a grid in page space, either by stretching leaves until their edges lie on it or
 * by moving one layer as a whole. Both ways resolve the path with layerChainAt, measure leaves as
 * the bounds of a transformed unit cube, and correct the page-space matrix. The corrected matrix
 * is then made relative to the parent by the inverse of the inherited matrix and handed to
 * planTransformWrite. Snapping collects its writes and applies them after the walk.
 */
#include "TarvoCore/document/SnapToGrid.hpp"

#include "TarvoCore/data/Expression.hpp"
#include "TarvoCore/document/FlattenTransforms.hpp"
#include "TarvoCore/document/Rounding.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <algorithm>

namespace TarvoCore::Action::Detail {

namespace Matrix = TarvoCore::Foundation::Math::Matrix;

namespace {

[[nodiscard]] bool nearlyZero(double value) noexcept { return Data::nearlyEqual(value, 0.0); }

[[nodiscard]] double snapped(double edge, double spacing, double inverse) noexcept {
    // With spacing 5, an edge at 13 gives 2.6, rounds to 3 and lands on 15.
    return spacing * roundedHalfAwayFromZero(edge * inverse);
}

// The spacing's inverse, or 1 where the spacing is nearly 0.
[[nodiscard]] double inverseOf(double spacing) noexcept { return nearlyZero(spacing) ? 1.0 : 1.0 / spacing; }

// Calls leaf(layer, values, q, inherited) for every leaf under `layer` whose
// transform is not the identity, with q its page-space matrix; layers whose
// matrices are not finite are passed over with their subtrees.
template <typename Layer, typename Leaf>
void forEachTransformedLeaf(ExpressionSolver& solver, Layer& layer, const Matrix4& inherited, const Leaf& leaf) {
    const Data::LayerTransformValues values = evaluateTransform(solver, layer.transform);
    const Matrix4 t = Data::layerMatrix(values);
    if (!isFinite(t)) {
        return;
    }
    const Matrix4 q = Matrix::then(t, inherited);
    if (!layer.layerList.empty()) {
        for (auto& item : layer.layerList) {
            if (item) {
                // The cast carries Layer's constness to the child, so the walk of LeafBounds stays
                // read-only and one template serves both callers.
                forEachTransformedLeaf(solver, static_cast<Layer&>(*item), q, leaf);
            }
        }
        return;
    }
    if (!isIdentityTransform(values)) {
        leaf(layer, values, q, inherited);
    }
}

} // namespace

// Row 3 is where the cube's origin corner lands, and rows 0 to 2 are its edges. Adding the
// negative entries gives the minimum and the positive ones the maximum, without visiting eight
// corners: origin 5 with edges -2, 1 and 0 spans 3 to 6.
Box3 unitCubeBounds(const Matrix4& q) noexcept {
    Box3 box;
    for (std::size_t a = 0; a < 3; ++a) {
        box.min[a] = q(3, a);
        box.max[a] = q(3, a);
        for (std::size_t i = 0; i < 3; ++i) {
            box.min[a] += std::min(q(i, a), 0.0);
            box.max[a] += std::max(q(i, a), 0.0);
        }
    }
    return box;
}

void SnapToGrid::operator()(Data::PageLayer& layer, const Matrix4& inherited) const {
    forEachTransformedLeaf(solver, layer, inherited, [this](auto& leaf, const auto& values, const auto& q, const auto& p) {
        snapLeaf(leaf, values, q, p);
    });
}

void SnapToGrid::snapLeaf(Data::PageLayer& layer, const Data::LayerTransformValues& values, const Matrix4& q,
                          const Matrix4& inherited) const {
    const Box3 old = unitCubeBounds(q);
    Box3 next = old;
    // Depth is left out, and so is an axis whose spacing is nearly 0; their edges stay and the
    // factor below becomes 1.
    for (std::size_t a = 0; a < 2; ++a) {
        if (!nearlyZero(spacing[a])) {
            next.min[a] = snapped(old.min[a], spacing[a], inverseSpacing[a]);
            next.max[a] = snapped(old.max[a], spacing[a], inverseSpacing[a]);
        }
    }
    for (std::size_t a = 0; a < 3; ++a) {
        // A flat old box would divide by zero, and a collapsed new one would flatten the leaf: at
        // spacing 10, edges 1 and 2 both snap to 0. Such a leaf is left as it is.
        if (nearlyZero(old.max[a] - old.min[a]) || nearlyZero(next.max[a] - next.min[a])) {
            return;
        }
    }
    Matrix4 correction = Matrix4::identity();
    for (std::size_t a = 0; a < 3; ++a) {
        // Scale and offset that carry the old edges onto the new ones. At spacing 10, edges 3 and
        // 18 go to 0 and 20: the factor is 20 / 15 and the offset -4, so 18 becomes 24 - 4 = 20.
        const double factor = (next.max[a] - next.min[a]) / (old.max[a] - old.min[a]);
        correction(a, a) = factor;
        correction(3, a) = next.min[a] - factor * old.min[a];
    }
    const Matrix4 w = Matrix::then(Matrix::then(q, correction), Matrix::affineInverse(inherited));
    if (auto write = planTransformWrite(layer, values, w, precision)) {
        writes.push_back(std::move(*write));
    }
}

void LeafBounds::operator()(const Data::PageLayer& layer, const Matrix4& inherited) {
    forEachTransformedLeaf(solver, layer, inherited, [this](const auto&, const auto&, const Matrix4& q, const auto&) {
        const Box3 box = unitCubeBounds(q);
        // The first leaf sets the box and later ones widen it; bounds stays empty when no leaf
        // qualifies.
        if (!bounds) {
            bounds = box;
            return;
        }
        for (std::size_t a = 0; a < 3; ++a) {
            bounds->min[a] = std::min(bounds->min[a], box.min[a]);
            bounds->max[a] = std::max(bounds->max[a], box.max[a]);
        }
    });
}

void snapToGrid(Data::Document& document, const Data::IndexPath& path, const Vector2& spacing,
                std::size_t precision) {
    if (nearlyZero(spacing[0]) && nearlyZero(spacing[1])) {
        return;
    }
    ExpressionSolver solver;
    const LayerChain chain = layerChainAt(document, path, solver);
    if (!chain.usable()) {
        return;
    }
    std::vector<LayerTransformWrite> writes;
    // An axis with spacing near 0 gets inverse 1 merely to avoid a division by zero; snapLeaf
    // skips that axis.
    const SnapToGrid snap{solver,
                          Vector3{spacing[0], spacing[1], 0.0},
                          Vector3{inverseOf(spacing[0]), inverseOf(spacing[1]), 1.0},
                          precision,
                          writes};
    forEachNamedLayer(chain, snap);
    applyWrites(writes);
}

void moveToGrid(Data::Document& document, const Data::IndexPath& path, const Vector2& spacing,
                std::size_t precision) {
    if (nearlyZero(spacing[0]) && nearlyZero(spacing[1])) {
        return;
    }
    ExpressionSolver solver;
    const LayerChain chain = layerChainAt(document, path, solver);
    // A page path ends here, because the move needs one layer to carry it.
    if (!chain.usable() || chain.layers.empty()) {
        return;
    }
    Data::PageLayer& layer = *chain.layers.back();
    LeafBounds leaves{solver};
    leaves(layer, chain.ancestors);
    if (!leaves.bounds) {
        return;
    }
    // The page-space move of the minimum corner onto the grid, applied after
    // the layer's own matrix and expressed relative to its parent.
    Matrix4 move = Matrix4::identity();
    for (std::size_t a = 0; a < 2; ++a) {
        if (!nearlyZero(spacing[a])) {
            const double corner = leaves.bounds->min[a];
            // A corner at 13 with spacing 5 snaps to 15, a move of +2. The maximum edge is not
            // snapped, so sizes stay.
            move(3, a) = snapped(corner, spacing[a], 1.0 / spacing[a]) - corner;
        }
    }
    const Data::LayerTransformValues values = evaluateTransform(solver, layer.transform);
    const Matrix4 q = Matrix::then(Data::layerMatrix(values), chain.ancestors);
    // The layer's children follow through its matrix, so this one write moves the whole subtree.
    const Matrix4 w = Matrix::then(Matrix::then(q, move), Matrix::affineInverse(chain.ancestors));
    if (auto write = planTransformWrite(layer, values, w, precision)) {
        write->apply();
    }
}

} // namespace TarvoCore::Action::Detail
