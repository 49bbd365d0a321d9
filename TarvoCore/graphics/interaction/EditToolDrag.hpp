#pragma once
// The edit tool's pointer drags on the paths the Bézier editor edits: the
// drag state, its begin, the scale, shear and rotate steps on a handle of the
// frame, the translate step of a vertex, control, end or segment drag, and
// the end that tidies the edited paths and writes them back. Included at the
// end of InteractionModes.hpp.
//
//   mode.transformInteractionBegin(viewPoint, flags);        // over a vertex: a vertex drag
//   TransformTranslateResponse r = mode.transformInteractionTranslate(viewPoint, flags);
//   mode.transformInteractionEnd(flags);                     // tidied and written back
//
// While the selection holds only path shapes, a press on an element of an
// edited path (even inside the frame) or on a handle other than the frame
// engages the edit tool's drag state, and the steps move the editor's
// points; any other drag is the base's whole-layer transform, after which
// the editor is read again from the layers. A client edit that moves or
// removes an edited layer during a drag stops the drag once with a sync
// problem; the end still writes back what the editor holds.
//
// Sections: the shared steps (keys of the edited layers, vertex targets,
// the commit); the drag state's three operations; the drag steps.
//
// Failure contract: a controller link that has gone throws
// std::bad_weak_ptr where it is first locked. Nothing else fails.

#include "TarvoCore/graphics/interaction/InteractionModes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support::EditToolSteps {

// The key of the page layer at the path, of the page for a one-index path;
// 0 when nothing lies there.
template <typename DocumentController>
[[nodiscard]] Foundation::Hash::Key elementKeyAt(const DocumentController& controller, const IndexPath& path) {
    const Data::Document& document = controller.document;
    if (path.size() == 1) {
        return path.front() < document.pageList.size() ? document.pageList[path.front()]->key : Foundation::Hash::Key{};
    }
    const Data::PageLayer* layer = path.size() >= 2 ? document.pageLayerAt(path) : nullptr;
    return layer != nullptr ? layer->key : Foundation::Hash::Key{};
}

// The transform of the edited points: of the selected vertices alone while
// two or more are selected and some are not (with `single`, also while
// exactly one is), else of every point of every path.
template <typename Editor>
void transformVertexTargets(Editor& editor, const Data::GeometryMatrix& matrix, bool single) {
    const auto [selected, unselected] = editor.selectionTotals();
    if ((selected >= 2 && unselected >= 1) || (single && selected == 1)) {
        editor.transformIf(&Detail::isSelectedVertex, matrix);
    } else {
        editor.transformAll(matrix);
    }
}

// Tidies the items with the edit tool's options, writes them back and
// reshapes the selection.
template <typename Settings, typename Editor, typename Tracker>
void commitEdits(const Settings& settings, Editor& editor, Tracker& tracker) {
    if (!settings) {
        return;
    }
    editor.tidyItems(Graphics::Settings::SettingsController::EditTool::pathTidyOptions);
    editor.syncIntoDocument();
    tracker.reshape();
}

} // namespace TarvoCore::Graphics::Interaction::Support::EditToolSteps

namespace TarvoCore::Graphics::Interaction::Final {

// ---- The drag state ---------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::stopDragIfItemsMoved() {
    if (!editTool || !editTool->interaction) {
        return;
    }
    const auto controller = this->documentController.lock();
    const auto editor = this->bezierEditor.lock();
    for (const auto& [key, path] : editTool->paths) {
        if (controller->keyIndex.pagePathOf(controller->document, key) != path || editor->itemAt(path) == nullptr) {
            this->reportSyncProblem(
                "Stopped an Edit tool drag, because a client edit moved or removed a path it was editing.");
            editTool->interaction.reset();
            return;
        }
    }
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::syncEditorToLayers() {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        return;
    }
    this->bezierEditor.lock()->syncFromDocument();
    tracker->reshape();
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::editToolEnd(const TransformFlags& flags) {
    this->snappingController.lock()->resetIndicators(false);
    const auto tracker = this->selectionTracker.lock();
    tracker->showsHoverSprite = true;
    if (!editTool) {
        return;
    }
    stopDragIfItemsMoved();
    if (editTool->interaction) {
        static_cast<void>(editTool->interaction->end(flags));
    }
    const auto editor = this->bezierEditor.lock();
    Support::EditToolSteps::commitEdits(this->settingsController.lock(), *editor, *tracker);
    editTool.reset();
}

// ---- The drag steps ---------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformInteractionBegin(const Vector3& location,
                                                                                 const TransformFlags& flags) {
    const auto tracker = this->selectionTracker.lock();
    if (!tracker->isOnlyBezierShapesSelected()) {
        editTool.reset();
        Navigation::transformInteractionBegin(location, flags);
        return;
    }
    const Vector2 p = this->documentPlanePoint(location);
    const Support::SelectionContactInfo contact = Navigation::contactAt(*tracker, p);
    const auto editor = this->bezierEditor.lock();
    std::unique_ptr<Drag> drag = Support::makeBezierInteraction(*editor, p);
    if (!drag && contact.handle == Support::SelectionHandle::Frame) {
        editTool.reset();
        Navigation::transformInteractionBegin(location, flags);
        return;
    }
    if (!drag && contact.handle == Support::SelectionHandle::None) {
        if (!editTool) {
            Navigation::transformInteractionBegin(location, flags);
        }
        return;
    }
    EditTool state;
    state.selectionMatrix = this->selectionMatrix();
    state.contact = contact;
    state.interaction = std::move(drag);
    if (state.interaction) {
        state.interaction->begin(p, flags);
    }
    const auto controller = this->documentController.lock();
    state.paths.reserve(editor->itemPaths.size());
    for (const Foundation::Locator::IndexPath& path : editor->itemPaths) {
        state.paths.emplace_back(Support::EditToolSteps::elementKeyAt(*controller, path), path);
    }
    editTool = std::move(state);
    tracker->showsHoverSprite = false;
    tracker->state.hoverSprite.reset();
}

template <typename Backend, typename DocumentController>
auto EditToolInteraction<Backend, DocumentController>::transformInteractionScale(const Vector3& location,
                                                                                 const TransformFlags& flags)
    -> TransformScaleResponse {
    if (!editTool) {
        return Navigation::transformInteractionScale(location, flags);
    }
    if (const std::optional<Matrix4> delta =
            this->computeScaleDeltaMatrix(editTool->selectionMatrix, location, editTool->contact, flags)) {
        const auto editor = this->bezierEditor.lock();
        Support::EditToolSteps::transformVertexTargets(*editor, *delta, false);
        editor->syncIntoDocument();
        this->deltaTransformChanged(*delta);
    }
    const Matrix4 frame = this->selectionMatrix();
    return {.scale = Navigation::frameScale(frame), .position = Foundation::Math::Matrix::translationPart(frame)};
}

template <typename Backend, typename DocumentController>
auto EditToolInteraction<Backend, DocumentController>::transformInteractionShear(const Vector3& location,
                                                                                 const TransformFlags& flags)
    -> TransformShearResponse {
    if (!editTool) {
        return Navigation::transformInteractionShear(location, flags);
    }
    const auto [delta, angle] =
        this->computeShearDeltaMatrix(editTool->selectionMatrix, location, editTool->contact, flags);
    const auto editor = this->bezierEditor.lock();
    Support::EditToolSteps::transformVertexTargets(*editor, delta, false);
    editor->syncIntoDocument();
    this->deltaTransformChanged(delta);
    return {.angle = angle * (1.0 / std::numbers::pi) * 180.0};
}

template <typename Backend, typename DocumentController>
auto EditToolInteraction<Backend, DocumentController>::transformInteractionRotate(const Vector3& location,
                                                                                  const TransformFlags& flags)
    -> TransformRotateResponse {
    if (!editTool) {
        return Navigation::transformInteractionRotate(location, flags);
    }
    const auto [delta, angle] =
        this->computeRotateDeltaMatrix(editTool->selectionMatrix, location, editTool->contact, flags);
    const auto editor = this->bezierEditor.lock();
    Support::EditToolSteps::transformVertexTargets(*editor, delta, false);
    editor->syncIntoDocument();
    this->deltaTransformChanged(delta);
    return {.angle = angle * (1.0 / std::numbers::pi) * 180.0};
}

template <typename Backend, typename DocumentController>
auto EditToolInteraction<Backend, DocumentController>::transformInteractionTranslate(const Vector3& location,
                                                                                     const TransformFlags& flags)
    -> TransformTranslateResponse {
    using Box = Support::BezierEditorItem::Box;
    if (!editTool) {
        TransformTranslateResponse response = Navigation::transformInteractionTranslate(location, flags);
        syncEditorToLayers();
        return response;
    }
    stopDragIfItemsMoved();
    if (!editTool->interaction) {
        return {};
    }
    const auto tracker = this->selectionTracker.lock();
    const auto editor = this->bezierEditor.lock();
    // The pointer in the document, snapped with the drag's stationary points
    // as extra targets and the selected layers left out.
    const auto snapping = this->snappingController.lock();
    const Vector2 q = snapping->snapAt(this->documentPlanePoint(location), {}, tracker->state.selectedPaths,
                                       editTool->interaction->stationaryPoints());
    if (std::unique_ptr<Drag> next = editTool->interaction->transition(q, flags)) {
        editTool->interaction = std::move(next);
    }
    const std::int32_t hint = editTool->interaction->translate(q, flags);

    const std::optional<Box> selection = editor->selectionBoundingBox();
    if (selection) {
        // The frame follows the editor's selection box.
        Matrix4 frame = Matrix4::identity();
        frame(0, 0) = std::abs(selection->max[0] - selection->min[0]);
        frame(1, 1) = std::abs(selection->max[1] - selection->min[1]);
        frame(3, 0) = std::min(selection->min[0], selection->max[0]);
        frame(3, 1) = std::min(selection->min[1], selection->max[1]);
        tracker->state.geometry.reshape(frame);
    }
    TransformTranslateResponse response{.hint = hint};
    const std::optional<Box> moving = editTool->interaction->movingBoundingBox();
    if (const std::optional<Box>& box = moving ? moving : selection) {
        response.position = Vector3{box->min[0], box->min[1], 0.0};
        response.size = Vector3{box->max[0] - box->min[0], box->max[1] - box->min[1], 0.0};
    } else {
        response.position = Foundation::Math::Matrix::translationPart(editTool->selectionMatrix);
        response.size = Navigation::frameScale(editTool->selectionMatrix);
    }
    editor->syncIntoDocument();
    return response;
}

template <typename Backend, typename DocumentController>
void EditToolInteraction<Backend, DocumentController>::transformInteractionEnd(const TransformFlags& flags) {
    if (editTool) {
        editToolEnd(flags);
        return;
    }
    Navigation::transformInteractionEnd(flags);
    syncEditorToLayers();
}

} // namespace TarvoCore::Graphics::Interaction::Final
