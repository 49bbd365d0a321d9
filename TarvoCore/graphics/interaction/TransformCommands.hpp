#pragma once
// The pure geometry of the selection's one-shot commands and of the numeric
// transform: origin points, the flip and quarter-turn deltas, item boxes
// with the moves of align, distribute and distribute gaps, the snap-to-grid
// delta, the delta of typed-in parameters, the parameters of a frame, and
// the box matrix that re-bases a path.
//
//   namespace Detail = TarvoCore::Graphics::Interaction::Base::Detail;
//   Matrix4 flip = Detail::flipDeltaMatrix(TransformDirection::Horizontal,
//                                          Detail::originPointOf(frame, TransformOrigin::Left));
//   std::vector<double> moves = Detail::distributeMoves({0.0, 10.0, 40.0});   // {0, 10, 0}
//   Matrix4 delta = Detail::makeSelectionDeltaMatrix(parameters, TransformOrigin::Center, false, frame);
//   TransformParametersResponse p = Detail::transformParameters(frame, TransformOrigin::TopLeft);
//
// Row-vector matrices as everywhere in the library: rows 0 to 2 are the
// axes, row 3 the translation, A·B applies A first. Enumeration values
// outside their tables are read as the commands define: an origin as
// TopLeft, a direction as no flip (but x for the distributions), a
// rotation as no turn, an alignment as nothing to move. Nothing here throws.

#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"
#include "TarvoCore/math/Matrix.hpp"
#include "TarvoCore/math/Transform.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Base::Detail {

using CommandVector2 = Foundation::Math::Vector::vec<double, 2>;
using CommandVector3 = Foundation::Math::Vector::vec<double, 3>;
using CommandMatrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

// The point of the unit square an origin names, y downward; (0, 0) for a
// value outside the nine.
[[nodiscard]] CommandVector2 originUnitPoint(TransformOrigin origin) noexcept;

// The frame applied to the origin's unit point (z = 0).
[[nodiscard]] CommandVector3 originPointOf(const CommandMatrix4& frame, TransformOrigin origin) noexcept;

// The reflection across the line through p normal to the direction's axis;
// the identity for a direction other than Horizontal or Vertical.
[[nodiscard]] CommandMatrix4 flipDeltaMatrix(TransformDirection direction, const CommandVector3& p) noexcept;

// The quarter turn about the z axis through p, exact: Clockwise takes +x
// to +y, CounterClockwise +x to −y; the identity for any other value.
[[nodiscard]] CommandMatrix4 rotateDeltaMatrix(TransformRotation rotation, const CommandVector3& p) noexcept;

// The axis-aligned box of the unit cube under a matrix: its minimum corner
// and its extent.
struct ItemBox {
    CommandVector3 min{};
    CommandVector3 extent{};

    // min + (u, v, 0) × extent.
    [[nodiscard]] CommandVector3 pointAt(const CommandVector2& uv) const noexcept {
        return CommandVector3{min[0] + uv[0] * extent[0], min[1] + uv[1] * extent[1], min[2]};
    }
};
[[nodiscard]] ItemBox unitCubeBox(const CommandMatrix4& matrix) noexcept;
// The same box as its two corners: per axis the translation plus the
// negative parts of the three axis rows, and plus their positive parts.
[[nodiscard]] std::pair<CommandVector3, CommandVector3> unitCubeCorners(const CommandMatrix4& matrix) noexcept;

// The move of an item box that aligns its origin anchor with the
// alignment's point of the reference box, on the alignment's axes only;
// zero for an alignment outside the seven.
[[nodiscard]] CommandVector3 alignMove(TransformAlignment alignment, TransformOrigin origin, const ItemBox& reference,
                                       const ItemBox& item) noexcept;

// The axis a distribution works along: 1 (y) for Vertical, 0 (x) for
// every other value.
[[nodiscard]] constexpr std::size_t distributionAxis(TransformDirection direction) noexcept {
    return direction == TransformDirection::Vertical ? 1 : 0;
}

// Per key, in the given order, the move that spaces the keys evenly between
// the smallest and the largest; all zero for fewer than two keys.
[[nodiscard]] std::vector<double> distributeMoves(const std::vector<double>& keys);

// Per interval (lo, hi), in the given order, the move that lays the
// intervals out in order of lo (then hi) from the smallest lo with equal
// gaps up to the largest hi (negative gaps when they overlap more than they
// spread); all zero for fewer than two intervals.
[[nodiscard]] std::vector<double> distributeGapMoves(const std::vector<std::pair<double, double>>& intervals);

// Whether every element of the matrix is finite: a delta from non-finite
// client numbers is not applied.
[[nodiscard]] bool isFiniteMatrix(const CommandMatrix4& matrix) noexcept;

// Whether a grid component snaps its axis: finite and not nearly zero.
[[nodiscard]] bool snapsAxis(double gridComponent) noexcept;

// The box of leaf nodes that snapping to the grid fits: minimum and maximum.
using LeafBox = std::optional<std::pair<CommandVector3, CommandVector3>>;

// The scale and move that carry the box onto its corners rounded to the
// grid (halves away from zero), never collapsing a box that has a size;
// an axis whose grid component does not snap keeps its place. A negative
// component is a grid of its magnitude (the step that keeps a box from
// collapsing goes up the axis, so the box is never mirrored).
[[nodiscard]] CommandMatrix4 snapDeltaMatrix(const std::pair<CommandVector3, CommandVector3>& box,
                                             const CommandVector2& gridSize) noexcept;

// The delta of the typed-in parameters (angles in degrees) for the frame:
// absolute, the frame becomes the unit square under the parameters with
// the origin's point on `translate`; relative, the parameters act about
// the frame's origin point and then move by `translate`. A flat frame is
// repaired before it is inverted; one that stays singular inverts as the
// identity.
[[nodiscard]] CommandMatrix4
makeSelectionDeltaMatrix(const Foundation::Math::Matrix::AffineTransform<double>& parameters, TransformOrigin origin,
                         bool absolute, const CommandMatrix4& frame) noexcept;

// The frame as parameters that `makeSelectionDeltaMatrix` takes back
// absolutely: scale (a mirror shows as a negative x scale), the YX, ZX and
// ZY shears in degrees (the first angle of each pair 0), the rotation about
// (0, 0, −1) for a turn in the plane in degrees, the origin's point as the
// translation and the origin's unit point as the offset. Every number
// within 2^-50·|v| + 2^-20 of a whole number becomes that number.
[[nodiscard]] TransformParametersResponse transformParameters(const CommandMatrix4& frame,
                                                              TransformOrigin origin) noexcept;

// The upright box matrix of a path's box, with an axis under 2^-10 in
// magnitude made a unit axis: (w, 0, 0), (0, h, 0), (0, 0, 1), (min, 0).
[[nodiscard]] CommandMatrix4 resetBoxMatrix(const CommandVector2& min, const CommandVector2& size) noexcept;

// Adds the box of the unit cube under every leaf below the node (the node
// itself when it has no children, an empty group included) to the box.
template <typename Node>
void fitLeafAABB(const Node& node, LeafBox& box) {
    if (!node.children.empty()) {
        for (const auto& child : node.children) {
            fitLeafAABB(child, box);
        }
        return;
    }
    const auto [min, max] = unitCubeCorners(node.modelMatrix);
    if (!box) {
        box.emplace(min, max);
        return;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        box->first[i] = min[i] < box->first[i] ? min[i] : box->first[i];
        box->second[i] = max[i] > box->second[i] ? max[i] : box->second[i];
    }
}

} // namespace TarvoCore::Graphics::Interaction::Base::Detail
