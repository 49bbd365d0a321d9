#pragma once
// The edit tool's one-shot transform commands on the paths the Bézier editor
// edits: snap to a grid, nudge (a duplicating nudge only moves), flip,
// quarter-turn, align, distribute, distribute gaps, the numeric transform
// with its live updates, and the reset of the paths' boxes. Included at the
// end of InteractionModes.hpp.
//
//   mode.transformFlip(TransformDirection::Horizontal, TransformOrigin::Center, false);
//   mode.transformAlign(TransformAlignment::Center, TransformOrigin::TopLeft);   // vertices onto the centre
//   mode.transformSelectionUpdate(parameters, TransformOrigin::Center, false, false);  // kept
//   mode.transformSelectionEnd();                                                       // applied once
//
// While the selection holds only path shapes each command works on the
// edited points and then tidies the items, writes them back and reshapes
// the selection; with any other selection it is the base's whole-layer
// command. Flip, quarter-turn and the numeric transform move the selected
// vertices while two or more are selected and some are not, else whole
// paths; a nudge moves a lone selected vertex too. Snap, align and
// distribute move the selected vertices' own points, never a control.
//
// Failure contract: a controller link that has gone throws
// std::bad_weak_ptr where it is first locked. A matrix from client numbers
// that are not finite is not applied (the commit still runs).

#include "TarvoCore/graphics/interaction/EditToolDrag.hpp"
#include "TarvoCore/graphics/interaction/InteractionModes.hpp"
#include "TarvoCore/graphics/interaction/TransformCommands.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::EditToolSteps {

// Calls `visit(point)` on every selected vertex's own point of the item,
// below both the point and the attribute count; answers whether it met one.
template <typename Visit>
bool forEachSelectedVertex(BezierEditorItem& item, Visit&& visit) {
    bool met = false;
    for (std::size_t s = 0; s < item.path.subpaths.size(); ++s) {
        Data::GeometrySubpath& subpath = item.path.subpaths[s];
        const std::size_t count = std::min(subpath.vertices.size(), subpath.attributes.size());
        for (std::size_t i = 0; i < count; ++i) {
            if (Detail::isSelectedVertex(subpath.attributes[i])) {
                met = true;
                visit(s, i, subpath.vertices[i]);
            }
        }
    }
    return met;
}

// To the nearest whole number, halves away from zero.
[[nodiscard]] inline double roundHalfAway(double x) noexcept {
    return std::trunc(x + std::copysign(0.49999999999999994, x));
}

// A coordinate on the grid step (unchanged for a zero step), then made
// whole when it lies within 2^-min(precision, 53) of a whole number.
[[nodiscard]] inline double snapCoordinate(double c, double grid, std::uint64_t precision) noexcept {
    const double g = std::abs(grid);
    const double v = g < g * 0x1p-50 + 0x1p-52 ? c : grid * roundHalfAway(c / grid);
    const double epsilon = std::ldexp(1.0, -static_cast<int>(std::min<std::uint64_t>(precision, 53)));
    const double r = roundHalfAway(v);
    return std::abs(v - r) < epsilon + std::abs(v) * 0x1p-50 ? r : v;
}

} // namespace TarvoCore::Graphics::Interaction::Support::EditToolSteps

namespace TarvoCore::Graphics::Interaction::Final {

namespace EditToolDetail {

// The matrix applied by rule A (or N) and committed; a matrix that is not
// finite moves nothing.
template <typename Mode>
void transformAndCommit(Mode& mode, const Data::GeometryMatrix& matrix, bool single) {
    const auto tracker = mode.selectionTracker.lock();
    const auto editor = mode.bezierEditor.lock();
    if (Base::Detail::isFiniteMatrix(matrix)) {
        Support::EditToolSteps::transformVertexTargets(*editor, matrix, single);
    }
    Support::EditToolSteps::commitEdits(mode.settingsController.lock(), *editor, *tracker);
}

} // namespace EditToolDetail

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformSnap(const Vector2& gridSize,
                                                                     std::uint64_t precision) {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        Navigation::transformSnap(gridSize, precision);
        return;
    }
    const auto editor = this->bezierEditor.lock();
    for (Support::BezierEditorItem& item : editor->items) {
        if (Support::EditToolSteps::forEachSelectedVertex(item, [&](std::size_t, std::size_t, Data::GeometryPoint& p) {
                p[0] = Support::EditToolSteps::snapCoordinate(p[0], gridSize[0], precision);
                p[1] = Support::EditToolSteps::snapCoordinate(p[1], gridSize[1], precision);
            })) {
            item.recordChange(Support::BezierEditorScope::Geometry);
        }
    }
    Support::EditToolSteps::commitEdits(this->settingsController.lock(), *editor, *tracker);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformNudge(const Vector3& delta) {
    if (!this->selectionTracker.lock()->isOnlyBezierShapesSelected()) {
        Navigation::transformNudge(delta);
        return;
    }
    EditToolDetail::transformAndCommit(*this, Foundation::Math::Matrix::translation(delta), true);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformNudgeDuplicate(const Vector3& delta) {
    transformNudge(delta);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformFlip(TransformDirection direction,
                                                                     TransformOrigin origin, bool applyForEach) {
    if (!this->selectionTracker.lock()->isOnlyBezierShapesSelected()) {
        Navigation::transformFlip(direction, origin, applyForEach);
        return;
    }
    const Vector3 p = Base::Detail::originPointOf(this->selectionMatrix(), origin);
    EditToolDetail::transformAndCommit(*this, Base::Detail::flipDeltaMatrix(direction, p), false);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformRotate(TransformRotation rotation,
                                                                       TransformOrigin origin, bool applyForEach) {
    if (!this->selectionTracker.lock()->isOnlyBezierShapesSelected()) {
        Navigation::transformRotate(rotation, origin, applyForEach);
        return;
    }
    // The quarter turn about the z axis through the origin point, exact.
    const Vector3 p = Base::Detail::originPointOf(this->selectionMatrix(), origin);
    EditToolDetail::transformAndCommit(*this, Base::Detail::rotateDeltaMatrix(rotation, p), false);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformAlign(TransformAlignment alignment,
                                                                      TransformOrigin origin) {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        Navigation::transformAlign(alignment, origin);
        return;
    }
    const auto [lo, hi] = Base::Detail::unitCubeCorners(this->selectionMatrix());
    const Vector2 centre{(lo[0] + hi[0]) * 0.5, (lo[1] + hi[1]) * 0.5};
    Vector2 target{};
    Vector2 mask{};
    switch (alignment) {
    case TransformAlignment::Top:
        target = Vector2{0.0, lo[1]};
        mask = Vector2{0.0, 1.0};
        break;
    case TransformAlignment::Right:
        target = Vector2{hi[0], 0.0};
        mask = Vector2{1.0, 0.0};
        break;
    case TransformAlignment::Bottom:
        target = Vector2{0.0, hi[1]};
        mask = Vector2{0.0, 1.0};
        break;
    case TransformAlignment::Left:
        target = Vector2{lo[0], 0.0};
        mask = Vector2{1.0, 0.0};
        break;
    case TransformAlignment::HorizontalCenter:
        target = centre;
        mask = Vector2{1.0, 0.0};
        break;
    case TransformAlignment::VerticalCenter:
        target = centre;
        mask = Vector2{0.0, 1.0};
        break;
    case TransformAlignment::Center:
        target = centre;
        mask = Vector2{1.0, 1.0};
        break;
    }
    const auto editor = this->bezierEditor.lock();
    for (Support::BezierEditorItem& item : editor->items) {
        if (Support::EditToolSteps::forEachSelectedVertex(item, [&](std::size_t, std::size_t, Data::GeometryPoint& p) {
                p = p + (target - p) * mask;
            })) {
            item.recordChange(Support::BezierEditorScope::Geometry);
        }
    }
    Support::EditToolSteps::commitEdits(this->settingsController.lock(), *editor, *tracker);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformDistribute(TransformDirection direction,
                                                                           TransformOrigin origin) {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        Navigation::transformDistribute(direction, origin);
        return;
    }
    struct Entry {
        std::size_t item = 0;
        std::size_t subpath = 0;
        std::size_t point = 0;
        double coordinate = 0.0;
    };
    const std::size_t axis = Base::Detail::distributionAxis(direction);
    const auto editor = this->bezierEditor.lock();
    std::vector<Entry> entries;
    // A loop's repeated last point is one with its first: it is not an entry
    // of its own, and follows the first point.
    const auto isRepeatedEnd = [&](std::size_t k, std::size_t s, std::size_t i) {
        const Data::GeometrySubpath& subpath = editor->items[k].path.subpaths[s];
        return i + 1 == subpath.vertices.size() && i != 0 && Support::Detail::hasDragLoopEnds(subpath);
    };
    for (std::size_t k = 0; k < editor->items.size(); ++k) {
        static_cast<void>(Support::EditToolSteps::forEachSelectedVertex(
            editor->items[k], [&](std::size_t s, std::size_t i, const Data::GeometryPoint& p) {
                if (!isRepeatedEnd(k, s, i)) {
                    entries.push_back({k, s, i, p[axis]});
                }
            }));
    }
    if (entries.size() < 2) {
        editToolEnd(TransformFlags{});
        return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.coordinate < b.coordinate; });
    const double first = entries.front().coordinate;
    const double step = (entries.back().coordinate - first) / static_cast<double>(entries.size() - 1);
    double target = first;
    for (const Entry& entry : entries) {
        const Support::BezierEditorVertexLocator locator{editor->itemPaths[entry.item],
                                                         {entry.subpath, Data::GeometryVertexIndex{entry.point}}};
        Data::GeometrySubpath& subpath = editor->items[entry.item].path.subpaths[entry.subpath];
        const bool loopStart = entry.point == 0 && isRepeatedEnd(entry.item, entry.subpath, subpath.vertices.size() - 1);
        Support::BezierEditorGuard<Data::GeometryPoint> guard =
            editor->editVertexAt(locator, Support::BezierEditorScope::Geometry);
        if (guard) {
            (*guard)[axis] += target - entry.coordinate;
            if (loopStart) {
                subpath.vertices.back()[axis] = (*guard)[axis];
            }
        }
        target += step;
    }
    Support::EditToolSteps::commitEdits(this->settingsController.lock(), *editor, *tracker);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformDistributeGaps(TransformDirection direction) {
    if (!this->selectionTracker.lock()->isOnlyBezierShapesSelected()) {
        Navigation::transformDistributeGaps(direction);
        return;
    }
    transformDistribute(direction, TransformOrigin::Center);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformSelection(const AffineParameters& parameters,
                                                                          TransformOrigin origin, bool applyAbsolute,
                                                                          bool applyForEach) {
    if (!this->selectionTracker.lock()->isOnlyBezierShapesSelected()) {
        Navigation::transformSelection(parameters, origin, applyAbsolute, applyForEach);
        return;
    }
    // Absolute, the current frame goes onto the frame the parameters
    // describe; relative, the parameters act about the origin point.
    EditToolDetail::transformAndCommit(
        *this, Base::Detail::makeSelectionDeltaMatrix(parameters, origin, applyAbsolute, this->selectionMatrix()),
        false);
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformSelectionUpdate(const AffineParameters& parameters,
                                                                                TransformOrigin origin,
                                                                                bool applyAbsolute,
                                                                                bool applyForEach) {
    if (!this->selectionTracker.lock()->isOnlyBezierShapesSelected()) {
        Navigation::transformSelectionUpdate(parameters, origin, applyAbsolute, applyForEach);
        return;
    }
    pendingSelectionTransform = PendingSelectionTransform{
        .transform = parameters, .origin = origin, .applyAbsolute = applyAbsolute, .applyForEach = applyForEach};
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformSelectionEnd() {
    if (std::optional<PendingSelectionTransform> pending = std::exchange(pendingSelectionTransform, std::nullopt)) {
        transformSelection(pending->transform, pending->origin, pending->applyAbsolute, pending->applyForEach);
        return;
    }
    Navigation::transformSelectionEnd();
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editSelectedPathsResetBoundingBox() {
    Navigation::editSelectedPathsResetBoundingBox();
    this->bezierEditor.lock()->syncFromDocument();
    this->selectionTracker.lock()->reshape();
}

} // namespace TarvoCore::Graphics::Interaction::Final
