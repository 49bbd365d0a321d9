#pragma once
// Snapping to a grid: every leaf layer under an index path gets a transform
// that puts the page-space box of its unit cube on grid lines; groups keep
// theirs. Also the bounds of the leaves of a layer, and the move of a layer
// that puts the minimum corner of those bounds on the grid.
//
//   Action::Detail::snapToGrid(document, {0}, {10.0, 10.0}, 20);   // scale (33, 47) at (12, 18)
//                                                                  // → (40, 50) at (10, 20)
//   Action::Detail::moveToGrid(document, {0, 2}, {8.0, 8.0});
//
// Each edge rounds on its own to the nearest grid line (halves away from
// zero), so sizes change too. A spacing nearly 0 leaves its direction alone;
// nearly 0 in both does nothing. Leaves whose transform is the identity are
// neither snapped nor counted in bounds; degenerate boxes stay. Only the
// parts whose rounded values differ are written, with fresh keys.
//
// All writes are collected before any is made: a valueless variant throws
// std::bad_variant_access with the document unchanged. Layers whose matrices
// are not finite are not written, and groups whose matrices are not finite
// are passed over with their subtrees. An index path that names no page or
// layer does nothing. The caller holds the document for its sole use.

#include "TarvoCore/data/Document.hpp"
#include "TarvoCore/document/LayerTransformWrite.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace TarvoCore::Action::Detail {

using Vector2 = Foundation::Math::Vector::vec<double, 2>;
using Vector3 = Foundation::Math::Vector::vec<double, 3>;

// An axis-aligned box in page space.
struct Box3 {
    Vector3 min{};
    Vector3 max{};
};

// The page-space box of the unit cube under the matrix.
[[nodiscard]] Box3 unitCubeBounds(const Matrix4& m) noexcept;

struct SnapToGrid {
    ExpressionSolver& solver;
    Vector3 spacing;
    Vector3 inverseSpacing;
    std::size_t precision;
    std::vector<LayerTransformWrite>& writes;

    void operator()(Data::PageLayer& layer, const Matrix4& inherited) const;

private:
    void snapLeaf(Data::PageLayer& layer, const Data::LayerTransformValues& values, const Matrix4& q,
                  const Matrix4& inherited) const;
};

struct LeafBounds {
    ExpressionSolver& solver;
    std::optional<Box3> bounds{};

    void operator()(const Data::PageLayer& layer, const Matrix4& inherited);
};

void snapToGrid(Data::Document& document, const Data::IndexPath& path, const Vector2& spacing,
                std::size_t precision);

// Moves the layer at a layer path so that the minimum (x, y) of its leaves'
// bounds lands on the grid. Nothing for page paths, empty bounds, or a
// spacing nearly 0 in both directions.
void moveToGrid(Data::Document& document, const Data::IndexPath& path, const Vector2& spacing,
                std::size_t precision);

} // namespace TarvoCore::Action::Detail
