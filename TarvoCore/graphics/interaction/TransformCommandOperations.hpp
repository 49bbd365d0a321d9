/*
 * Turns each command into delta matrices and sends them through the mode's begin, update and end
 * calls. The optional `transform` is the state those calls share: a command that finds it empty
 * after beginTransform returns without an end. Whole-selection commands pivot on selectionMatrix,
 * per-item ones on the boxes of actionableItems. The live numeric transform adds `liveTransform`,
 * which holds the start matrices from its first update to its end. The box reset uses neither
 * state and writes points and matrices straight to the controller.
 */
#pragma once
// The transform interaction's one-shot commands (snap to grid, nudge, nudge
// a duplicate, flip, quarter-turn, align, distribute, distribute gaps), the
// numeric transform (one-shot, live updates and their end) and the reset of
// the selected paths' boxes. Included at the end of TransformInteraction.hpp.
//
//   mode.transformFlip(TransformDirection::Horizontal, TransformOrigin::Left, false);
//   mode.transformSelectionUpdate(parameters, TransformOrigin::Center, false, false);   // live
//   mode.transformSelectionEnd();                                                       // writes it
//   mode.editSelectedPathsResetBoundingBox();
//
// Every command runs as begin, one update of deltas (for the whole
// selection, or one per item), end. Items are the actionable layers whose
// index path still names a render node, in the tracker's order; an item's
// box is the unit cube under its model matrix, or its raster matrix when it
// has children.
//
// Failure contract: nothing is reported; no actionable layer, too few items
// or a grid of (0, 0) change nothing, and a delta that is not finite (from
// parameters, a nudge or a grid that are not) is not applied. A controller link that has gone
// throws std::bad_weak_ptr where it is first locked.

#include "TarvoCore/geometry/GeometryPathQueries.hpp"
#include "TarvoCore/graphics/interaction/TransformCommands.hpp"
#include "TarvoCore/graphics/interaction/TransformInteraction.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Base {

namespace Detail {

// The command's delta, or its deltas, through the mode's update; a delta
// with an element that is not finite (from client numbers that are not) is
// left out, so the document never takes it.
template <typename Mode, typename Matrix>
void applyFiniteDelta(Mode& mode, const Matrix& delta) {
    if (isFiniteMatrix(delta)) {
        mode.updateDeltaTransforms(delta);
    }
}
template <typename Mode, typename Path, typename Matrix>
void applyFiniteDeltas(Mode& mode, std::vector<std::pair<Path, Matrix>>&& deltas) {
    // Works entry by entry: with three items of which one gives a NaN, the other two still move.
    // The update is called even when no entry is left.
    std::erase_if(deltas, [](const auto& entry) { return !isFiniteMatrix(entry.second); });
    mode.updateDeltaTransforms(deltas);
}

} // namespace Detail

// The nodes are pointers looked up afresh on every call, for use within one command; the live
// transform, which lasts longer, copies matrices instead.
template <typename Backend, typename DocumentController>
auto TransformInteraction<Backend, DocumentController>::actionableItems() const
    -> std::vector<std::pair<IndexPath, NodePointer>> {
    const auto controller = this->documentController.lock();
    const auto tracker = this->selectionTracker.lock();
    std::vector<std::pair<IndexPath, NodePointer>> items;
    items.reserve(tracker->state.actionablePaths.size());
    for (const IndexPath& path : tracker->state.actionablePaths) {
        // A path that names no node is skipped, so the result can be shorter than the path list;
        // moves must be matched with items[i], not with the path at that index.
        if (const NodePointer node = Interaction::nodeAt(*controller, path)) {
            items.emplace_back(path, node);
        }
    }
    return items;
}

// ---- Snap, nudges ------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformSnap(const Vector2& gridSize, std::uint64_t) {
    // Checked before beginTransform, so a grid without a usable axis starts no transform. One
    // usable axis is enough: a grid of (10, 0) snaps x and leaves y as it is.
    if (!Detail::snapsAxis(gridSize[0]) && !Detail::snapsAxis(gridSize[1])) {
        return;
    }
    beginTransform();
    if (!transform) {
        return;
    }
    Detail::LeafBox box;
    for (const auto& item : actionableItems()) {
        Detail::fitLeafAABB(*item.second, box);
    }
    // Without a box there is no delta to build, so the transform is dropped by reset and
    // endTransform is not run.
    if (!box) {
        transform.reset();
        return;
    }
    Detail::applyFiniteDelta(*this, Detail::snapDeltaMatrix(*box, gridSize));
    endTransform();
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformNudge(const Vector3& delta) {
    beginTransform();
    if (!transform) {
        return;
    }
    Detail::applyFiniteDelta(*this, Foundation::Math::Matrix::translation(delta));
    endTransform();
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformNudgeDuplicate(const Vector3& delta) {
    beginTransform();
    if (!transform) {
        return;
    }
    // The record is dropped: the end treats the duplicates as ordinary
    // layers, and the first delta takes them from the moved selection.
    static_cast<void>(duplicateSelection());
    Detail::applyFiniteDelta(*this, Foundation::Math::Matrix::translation(delta));
    endTransform();
}

// ---- Flip, rotate --------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
template <typename DeltaAt>
void TransformInteraction<Backend, DocumentController>::transformAboutOrigin(TransformOrigin origin,
                                                                             bool applyForEach,
                                                                             const DeltaAt& deltaAt) {
    beginTransform();
    if (!transform) {
        return;
    }
    if (!applyForEach) {
        // One pivot for the whole selection: flipped horizontally about Left, two layers side by
        // side swap their order and land on the other side of the selection's left edge.
        Detail::applyFiniteDelta(*this, deltaAt(Detail::originPointOf(this->selectionMatrix(), origin)));
    } else {
        std::vector<std::pair<IndexPath, Matrix4>> deltas;
        // Each item takes the pivot of its own box. The list is finished before the update, so no
        // pivot is read from a box already changed.
        for (const auto& [path, node] : actionableItems()) {
            deltas.emplace_back(path, deltaAt(Detail::originPointOf(itemMatrixOf(*node), origin)));
        }
        Detail::applyFiniteDeltas(*this, std::move(deltas));
    }
    endTransform();
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformFlip(TransformDirection direction,
                                                                      TransformOrigin origin, bool applyForEach) {
    transformAboutOrigin(origin, applyForEach,
                         [direction](const Vector3& p) { return Detail::flipDeltaMatrix(direction, p); });
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformRotate(TransformRotation rotation,
                                                                        TransformOrigin origin, bool applyForEach) {
    transformAboutOrigin(origin, applyForEach,
                         [rotation](const Vector3& p) { return Detail::rotateDeltaMatrix(rotation, p); });
}

// ---- Align, distribute ---------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformAlign(TransformAlignment alignment,
                                                                       TransformOrigin origin) {
    beginTransform();
    if (!transform) {
        return;
    }
    Detail::ItemBox reference;
    // With fewer than two actionable paths there is no selection to align within, so the
    // document's area serves as the reference. In a document 800 wide, alignment Right with origin
    // Right moves a single layer whose box ends at x = 300 by 500.
    if (this->selectionTracker.lock()->state.actionablePaths.size() < 2) {
        const auto size = this->documentController.lock()->document.size;
        reference = {.min = Vector3{}, .extent = Vector3{size[0], size[1], 1.0}};
    } else {
        reference = Detail::unitCubeBox(this->selectionMatrix());
    }
    std::vector<std::pair<IndexPath, Matrix4>> deltas;
    for (const auto& [path, node] : actionableItems()) {
        const Vector3 move = Detail::alignMove(alignment, origin, reference, Detail::unitCubeBox(itemMatrixOf(*node)));
        deltas.emplace_back(path, Foundation::Math::Matrix::translation(move));
    }
    Detail::applyFiniteDeltas(*this, std::move(deltas));
    endTransform();
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformDistribute(TransformDirection direction,
                                                                            TransformOrigin origin) {
    beginTransform();
    if (!transform) {
        return;
    }
    const std::size_t axis = Detail::distributionAxis(direction);
    const auto items = actionableItems();
    if (items.size() >= 2) {
        const Vector2 anchor = Detail::originUnitPoint(origin);
        std::vector<double> keys;
        keys.reserve(items.size());
        for (const auto& item : items) {
            // The origin picks which point of each box is spaced evenly: for a horizontal
            // distribution, Left spaces the left edges and Center the middles, whatever the
            // widths.
            keys.push_back(Detail::unitCubeBox(itemMatrixOf(*item.second)).pointAt(anchor)[axis]);
        }
        // moves[i] belongs to items[i]: the sorting happens inside distributeMoves, so the
        // selection order need not follow the positions.
        const std::vector<double> moves = Detail::distributeMoves(keys);
        std::vector<std::pair<IndexPath, Matrix4>> deltas;
        deltas.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            Vector3 move{};
            move[axis] = moves[i];
            deltas.emplace_back(items[i].first, Foundation::Math::Matrix::translation(move));
        }
        Detail::applyFiniteDeltas(*this, std::move(deltas));
    }
    endTransform();
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformDistributeGaps(TransformDirection direction) {
    beginTransform();
    if (!transform) {
        return;
    }
    const std::size_t axis = Detail::distributionAxis(direction);
    const auto items = actionableItems();
    if (items.size() >= 2) {
        std::vector<std::pair<double, double>> intervals;
        intervals.reserve(items.size());
        for (const auto& item : items) {
            // Both ends of the item are needed, since the space between boxes is evened out here
            // and not the distance between anchor points; hence there is no origin parameter.
            const auto [min, max] = Detail::unitCubeCorners(itemMatrixOf(*item.second));
            intervals.emplace_back(min[axis], max[axis]);
        }
        const std::vector<double> moves = Detail::distributeGapMoves(intervals);
        std::vector<std::pair<IndexPath, Matrix4>> deltas;
        deltas.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            Vector3 move{};
            move[axis] = moves[i];
            deltas.emplace_back(items[i].first, Foundation::Math::Matrix::translation(move));
        }
        Detail::applyFiniteDeltas(*this, std::move(deltas));
    }
    endTransform();
}

// ---- The numeric transform -----------------------------------------------------------------

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformSelection(const AffineParameters& parameters,
                                                                           TransformOrigin origin, bool applyAbsolute,
                                                                           bool applyForEach) {
    beginTransform();
    if (!transform) {
        return;
    }
    if (!applyForEach) {
        Detail::applyFiniteDelta(
            *this, Detail::makeSelectionDeltaMatrix(parameters, origin, applyAbsolute, this->selectionMatrix()));
    } else {
        std::vector<std::pair<IndexPath, Matrix4>> deltas;
        for (const auto& [path, node] : actionableItems()) {
            // Each item takes the parameters against its own box: a relative turn of 30 degrees
            // about Center spins every layer in place, where the branch above turns the selection
            // as one body.
            const Matrix4 item = itemMatrixOf(*node);
            deltas.emplace_back(path, Detail::makeSelectionDeltaMatrix(parameters, origin, applyAbsolute, item));
        }
        Detail::applyFiniteDeltas(*this, std::move(deltas));
    }
    endTransform();
}

// Meant to be called repeatedly. The parameters count from the state at the first call, not from
// the last update: with a relative x scale of 2 and then 3, a frame that started 100 wide becomes
// 200, then 300, not 600. transformSelectionEnd closes the run.
template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformSelectionUpdate(const AffineParameters& parameters,
                                                                                 TransformOrigin origin,
                                                                                 bool applyAbsolute,
                                                                                 bool applyForEach) {
    if (!liveTransform) {
        beginTransform();
        if (!transform) {
            return;
        }
        const auto controller = this->documentController.lock();
        transform->layerKeys = controller->pageLayerKeysAt(this->selectionTracker.lock()->state.actionablePaths);
        LiveTransform live{.startMatrix = this->selectionMatrix()};
        for (const auto& [path, node] : actionableItems()) {
            // Matrices are copied, because the updates below overwrite the nodes' own. modelMatrix
            // is the base of what is written back; childMatrix is the item's box and only anchors
            // a per-item delta. The two differ for a layer with children, whose box is its raster
            // matrix.
            live.layers.push_back(
                {.path = path, .modelMatrix = Matrix4(node->modelMatrix), .childMatrix = itemMatrixOf(*node)});
        }
        liveTransform = std::move(live);
    }
    if (!transform) {
        return;
    }
    // A scale close to 0 on x or y would flatten the layers, so the update is passed over and they
    // stay as the last one left them. A negative scale is tested by its magnitude and mirrors.
    if (std::abs(parameters.scale[0]) < Detail::collapsedScale ||
        std::abs(parameters.scale[1]) < Detail::collapsedScale) {
        return;
    }
    const Matrix4 delta =
        Detail::makeSelectionDeltaMatrix(parameters, origin, applyAbsolute, liveTransform->startMatrix);
    // The selection's delta has to be finite even with applyForEach, where the layers do not use
    // it; otherwise the whole update is passed over.
    if (!Detail::isFiniteMatrix(delta)) {
        return;
    }
    IndexPathList paths;
    std::vector<std::pair<IndexPath, Matrix4>> matrices;
    matrices.reserve(liveTransform->layers.size());
    for (const typename LiveTransform::Layer& layer : liveTransform->layers) {
        const Matrix4 layerDelta =
            applyForEach ? Detail::makeSelectionDeltaMatrix(parameters, origin, applyAbsolute, layer.childMatrix)
                         : delta;
        if (!Detail::isFiniteMatrix(layerDelta)) {
            continue;
        }
        paths.push_back(layer.path);
        // The start model matrix is applied first, then the delta in document space. A layer left
        // out by the check above is neither marked as moving nor rewritten.
        matrices.emplace_back(layer.path, Foundation::Math::Matrix::then(layer.modelMatrix, layerDelta));
    }
    const auto controller = this->documentController.lock();
    controller->setMovingPageLayersAt(paths);
    controller->setModelMatricesAt(matrices);
    // Separate deltas have no single matrix that could carry the selection's frame along, so the
    // tracker reshapes it, now and, through the flag, at the end. One shared delta carries the
    // start frame directly.
    if (applyForEach) {
        this->selectionTracker.lock()->reshape();
        transform->reshapeSelectionAtEnd = true;
    } else {
        this->transformChanged(Foundation::Math::Matrix::then(liveTransform->startMatrix, delta));
    }
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::transformSelectionEnd() {
    if (!liveTransform) {
        return;
    }
    // Cleared before endTransform, so that even if the end throws, the next update starts a new
    // run from fresh matrices.
    liveTransform.reset();
    endTransform();
}

// ---- Box reset -------------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::editSelectedPathsResetBoundingBox() {
    // Gives paths an upright box without moving them: rotation and shear leave the model matrix
    // and are worked into the points. Targets are gathered first, then rewritten one by one.
    const auto tracker = this->selectionTracker.lock();
    const auto controller = this->documentController.lock();
    const auto isPath = [](const Data::PageLayer& layer) {
        return std::holds_alternative<Data::PagePathShape>(layer.content);
    };
    IndexPathList targets;
    for (const IndexPath& path : tracker->state.actionablePaths) {
        const Data::PageLayer* layer = path.size() >= 2 ? controller->document.pageLayerAt(path) : nullptr;
        if (layer == nullptr) {
            continue;
        }
        if (isPath(*layer)) {
            targets.push_back(path);
            continue;
        }
        // A layer that is not a path itself passes the reset on to its direct children that are
        // paths; deeper descendants are left alone.
        for (std::size_t i = 0; i < layer->layerList.size(); ++i) {
            if (isPath(*layer->layerList[i])) {
                IndexPath child = path;
                child.push_back(i);
                targets.push_back(std::move(child));
            }
        }
    }
    for (const IndexPath& target : targets) {
        const NodePointer node = Interaction::nodeAt(*controller, target);
        const Data::PageLayer* layer = node != nullptr ? node->template layer<Data::PageLayer>() : nullptr;
        const auto* shape = layer != nullptr ? std::get_if<Data::PagePathShape>(&layer->content) : nullptr;
        if (shape == nullptr) {
            continue;
        }
        // The points in the document, their box, and the points inside it.
        Data::GeometryPath geometry = shape->path;
        const Matrix4 model = node->modelMatrix;
        for (Data::GeometrySubpath& subpath : geometry.subpaths) {
            subpath = Utility::bezierSubpathTransform(subpath, model);
        }
        const std::optional<Utility::GeometryBox> box = Utility::bezierPathAABB(geometry);
        if (!box) {
            continue;
        }
        const Matrix4 boxMatrix = Detail::resetBoxMatrix(box->min, box->max - box->min);
        if (!Detail::isFiniteMatrix(boxMatrix)) {
            continue;
        }
        // The inverse takes the document points into the new box's unit space, so boxMatrix brings
        // them back to where they were. For a box from (20, 30) to (120, 80) the scales are 100
        // and 50, and the document point (70, 55) is stored as (0.5, 0.5).
        const Matrix4 inverse = Foundation::Math::Matrix::affineInverse(boxMatrix);
        for (Data::GeometrySubpath& subpath : geometry.subpaths) {
            subpath = Utility::bezierSubpathTransform(subpath, inverse);
        }
        // Points and matrix go in with one call, as either without the other would put the path in
        // the wrong place.
        controller->setBezierPathAndModelMatrixAt(target, std::move(geometry), boxMatrix);
    }
    if (!targets.empty()) {
        tracker->reshape();
    }
}

} // namespace TarvoCore::Graphics::Interaction::Base
