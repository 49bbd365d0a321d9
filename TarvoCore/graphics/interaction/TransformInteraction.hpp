#pragma once
// The base of the modes that move, scale, shear, rotate and duplicate the
// selection: the one transform in progress, the handle drags that turn each
// pointer step into a delta matrix for the transformed layers, and the
// pointer-less begin and end that the one-shot commands wrap around their
// updates.
//
//   mode.transformInteractionBegin(viewPoint, flags);        // on a handle, the frame or its stroke
//   TransformScaleResponse r = mode.transformInteractionScale(viewPoint, flags);
//   mode.transformInteractionTranslate(viewPoint, {.shouldDuplicateItems = true});
//   mode.transformInteractionEnd(flags);                     // reshapes and signals what moved
//
//   mode.beginTransform();                  // a command: nothing engages without a selection
//   mode.updateDeltaTransforms(delta);      // and then nothing is applied
//   mode.endTransform();
//
// Each step applies only the change since the previous step, as one delta
// matrix, to the layers found by key (`modifiedPaths`), so duplicates
// inserted in front of them or client edits during the drag do not confuse
// it. The translate step snaps the moved frame's anchors (the one nearest
// the begin point when the drag began on a handle) and takes back the last
// step's correction first, so corrections never pile up. Its duplicate flag
// may change any number of times during one drag: switched on, the
// selection is duplicated, the sources go back to where they began and the
// duplicates follow the pointer; switched off, the duplicates and their
// material copies go and the sources take their place.
//
// Over the frame itself (away from the handles) the hover answer shows the
// frame anchor nearest the pointer as the snapping controller's hovered
// anchor, and clears that anchor everywhere else.
//
// Sections: records and the duplicate helpers; the class (hover, begin and
// end, the three handle steps, the translate step and duplicates, the
// pointer-less transform).
//
// Failure contract: without an engaged transform every step answers zeros
// and changes nothing. An operation that needs a controller whose link has
// gone throws std::bad_weak_ptr where it first locks it; what was already
// applied stays applied. Everything runs on the canvas queue; the hovered
// anchor and the snap indicator are written under the snapping
// controller's indicator lock.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"
#include "TarvoCore/graphics/interaction/BaseInteraction.hpp"
#include "TarvoCore/graphics/interaction/InteractionResponses.hpp"
#include "TarvoCore/graphics/interaction/TransformCommands.hpp"
#include "TarvoCore/graphics/interaction/TransformDeltas.hpp"
#include "TarvoCore/math/Transform.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Document::Detail {
// Gives the layer and every layer below it a fresh key (DocumentController.cpp).
void makeLayerKeysUnique(Data::PageLayer& layer);
} // namespace TarvoCore::Graphics::Document::Detail

namespace TarvoCore::Graphics::Interaction::Base {

namespace Detail {

using KeyPair = std::pair<Foundation::Hash::Key, Foundation::Hash::Key>;
using PathPair = std::pair<Foundation::Locator::IndexPath, Foundation::Locator::IndexPath>;

// The (source, duplicate) paths of the key pairs whose keys both resolve to
// a page path, in pair order.
template <typename DocumentController, typename Pairs>
[[nodiscard]] std::vector<PathPair> findDuplicatePaths(DocumentController& controller, const Pairs& pairs) {
    std::vector<PathPair> paths;
    for (const auto& [source, duplicate] : pairs) {
        Foundation::Locator::IndexPath from = controller.keyIndex.pagePathOf(controller.document, source);
        Foundation::Locator::IndexPath to = controller.keyIndex.pagePathOf(controller.document, duplicate);
        if (!from.empty() && !to.empty()) {
            paths.emplace_back(std::move(from), std::move(to));
        }
    }
    return paths;
}

// Each path moved by the first pair whose `from` is the path or one of its
// ancestors onto `to` (the rest of the path kept); other paths unchanged.
[[nodiscard]] inline Foundation::Locator::IndexPathList
remapPathsToDuplicates(const Foundation::Locator::IndexPathList& paths, const std::vector<PathPair>& pairs) {
    Foundation::Locator::IndexPathList result;
    result.reserve(paths.size());
    for (const Foundation::Locator::IndexPath& path : paths) {
        const auto found = std::find_if(pairs.begin(), pairs.end(), [&](const PathPair& pair) {
            const auto& from = pair.first;
            return from == path || (!path.empty() && from.size() < path.size() &&
                                    std::equal(from.begin(), from.end(), path.begin()));
        });
        if (found == pairs.end()) {
            result.push_back(path);
            continue;
        }
        Foundation::Locator::IndexPath moved = found->second;
        moved.insert(moved.end(), path.begin() + static_cast<std::ptrdiff_t>(found->first.size()), path.end());
        result.push_back(std::move(moved));
    }
    return result;
}

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class TransformInteraction : public MarqueeInteraction<Backend, DocumentController> {
public:
    using Key = Foundation::Hash::Key;
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
    using KeySet = std::unordered_set<Key>;

    struct Transform {
        // The selection matrix when the transform began, or when per-layer
        // deltas were last applied.
        Matrix4 startMatrix = Matrix4::identity();
        Vector2 startPoint{};
        Vector2 currentPoint{};
        // The axis a constrained translate drag has chosen, (1, 0) or (0, 1).
        std::optional<Vector2> constraintAxis{};
        Support::SelectionContactInfo contact{};
        // The transformed page layers; empty until a step changes something.
        KeySet layerKeys{};
        Vector3 translation{};
        std::vector<Detail::KeyPair> duplicates{};
        KeySet duplicateMaterialKeys{};
        bool reshapeSelectionAtEnd = false;
    };

    // The numeric transform's start: the selection matrix and, per layer,
    // its path, model matrix and (for a node with children) raster matrix.
    struct LiveTransform {
        struct Layer {
            IndexPath path{};
            Matrix4 modelMatrix = Matrix4::identity();
            Matrix4 childMatrix = Matrix4::identity();
        };
        Matrix4 startMatrix = Matrix4::identity();
        std::vector<Layer> layers{};
    };

    // What duplicateSelection made: (source key, duplicate key) in the order
    // made, and the keys of the material copies.
    struct Duplicates {
        std::vector<Detail::KeyPair> pairs{};
        KeySet materialKeys{};
    };

    // ---- Hover ---------------------------------------------------------------------

    [[nodiscard]] HoverInfoResponse hoverInfo(const Vector3& location) override {
        const Vector2 p = documentPlanePoint(location);
        const auto tracker = this->selectionTracker.lock();
        const HoverInfoResponse response = tracker->hoverInfo(p);
        std::optional<Vector2> anchor;
        if (!transform && !tracker->state.actionablePaths.empty() && !tracker->isOnlyBezierShapesSelected()) {
            if (contactAt(*tracker, p).handle == Support::SelectionHandle::Frame) {
                const Matrix4 frame = this->selectionMatrix();
                anchor = Snapping::Detail::frameAnchors(
                    frame)[Snapping::Detail::nearestSnappingAnchor(frame, p, isLineFrame(*tracker))];
            }
        }
        const auto snapping = this->snappingController.lock();
        std::scoped_lock lock(snapping->indicatorMutex);
        snapping->hoverAnchor = anchor;
        return response;
    }

    // ---- Drags ---------------------------------------------------------------------

    // Engages a transform when the point lies on a handle, the frame or the
    // selection's stroke, and prepares the snapping controller's translate
    // snapping either way.
    virtual void transformInteractionBegin(const Vector3& location, const TransformFlags&) {
        transform.reset();
        liveTransform.reset();
        const Vector2 p = documentPlanePoint(location);
        const auto tracker = this->selectionTracker.lock();
        const Support::SelectionContactInfo contact = contactAt(*tracker, p);
        if (contact.handle != Support::SelectionHandle::None) {
            transform = Transform{.startMatrix = this->selectionMatrix(),
                                  .startPoint = p,
                                  .currentPoint = p,
                                  .contact = contact};
        }
        const bool lineFrame = isLineFrame(*tracker);
        const auto snapping = this->snappingController.lock();
        {
            std::scoped_lock lock(snapping->indicatorMutex);
            snapping->hoverAnchor.reset();
        }
        snapping->velocityState = typename Snapping::SnappingController<Backend, DocumentController>::VelocityState{
            .lastTime = std::chrono::steady_clock::now()};
        snapping->translateSnap = typename Snapping::SnappingController<Backend, DocumentController>::TranslateSnap{
            .offset = {},
            .anchorIndex = transform ? Snapping::Detail::nearestSnappingAnchor(this->selectionMatrix(),
                                                                                transform->currentPoint, lineFrame)
                                     : 0,
            .anchorOnly = transform.has_value(),
            .normalOnly = lineFrame};
    }

    virtual TransformScaleResponse transformInteractionScale(const Vector3& location, const TransformFlags& flags) {
        if (!transform) {
            return {};
        }
        if (!isLineFrame(*this->selectionTracker.lock())) {
            startStep(location);
            if (const std::optional<Matrix4> delta =
                    computeScaleDeltaMatrix(transform->startMatrix, location, transform->contact, flags)) {
                updateDeltaTransforms(*delta);
            } else {
                // Both axes collapsed: lift the layers' scales off zero instead.
                const auto controller = this->documentController.lock();
                for (const IndexPath& path : modifiedPaths()) {
                    controller->fixSingularTransformAt(path,
                                                       Vector3{Detail::collapsedScale, Detail::collapsedScale, 1.0});
                }
            }
        }
        const Matrix4 frame = this->selectionMatrix();
        return {.scale = frameScale(frame), .position = Foundation::Math::Matrix::translationPart(frame)};
    }

    virtual TransformShearResponse transformInteractionShear(const Vector3& location, const TransformFlags& flags) {
        if (!transform) {
            return {};
        }
        startStep(location);
        const auto [delta, angle] = computeShearDeltaMatrix(transform->startMatrix, location, transform->contact, flags);
        updateDeltaTransforms(delta);
        return {.angle = Detail::answerDegrees(angle)};
    }

    virtual TransformRotateResponse transformInteractionRotate(const Vector3& location, const TransformFlags& flags) {
        if (!transform) {
            return {};
        }
        startStep(location);
        const auto [delta, angle] = computeRotateDeltaMatrix(transform->startMatrix, location, transform->contact, flags);
        updateDeltaTransforms(delta);
        return {.angle = Detail::answerDegrees(angle)};
    }

    virtual TransformTranslateResponse transformInteractionTranslate(const Vector3& location,
                                                                     const TransformFlags& flags);

    // Drops the translate snapping and the indicators, then ends the transform.
    virtual void transformInteractionEnd(const TransformFlags&) {
        const auto snapping = this->snappingController.lock();
        snapping->translateSnap.reset();
        snapping->velocityState.reset();
        {
            std::scoped_lock lock(snapping->indicatorMutex);
            snapping->indicatorResult.reset();
            snapping->hoverAnchor.reset();
        }
        endTransform();
    }

    // ---- The delta computations over the current frame --------------------------------

    // The delta of a scale step to the view point; empty when the current
    // frame has collapsed on both axes. Snaps the dragged point.
    [[nodiscard]] std::optional<Matrix4> computeScaleDeltaMatrix(const Matrix4& start, const Vector3& location,
                                                               const Support::SelectionContactInfo& contact,
                                                               const TransformFlags& flags) const {
        static_cast<void>(this->settingsController.lock());
        const auto tracker = this->selectionTracker.lock();
        const auto snapping = this->snappingController.lock();
        const IndexPathList& excluded = tracker->state.actionablePaths;
        return Detail::scaleDeltaMatrix(
            {.start = start,
             .current = this->selectionMatrix(),
             .pointer = this->affineTransformViewToDocumentSpace(location),
             .offset = contact.offset,
             .handle = contact.handle,
             .centred = flags.shouldCenterItems,
             .constrained = flags.shouldConstrainItems},
            [&](const Vector2& q) { return snapping->snapAt(q, {}, excluded, {}); });
    }
    // The delta of a shear step and the shear angle after it, in radians;
    // constrained, in steps of the settings' shear angle step.
    [[nodiscard]] Detail::DeltaAndAngle computeShearDeltaMatrix(const Matrix4& start, const Vector3& location,
                                                                const Support::SelectionContactInfo& contact,
                                                                const TransformFlags& flags) const {
        const double step = this->settingsController.lock()->transformShearAngleStep;
        return Detail::shearDeltaMatrix(start, this->selectionMatrix(), this->affineTransformViewToDocumentSpace(location),
                                        contact, flags.shouldCenterItems, flags.shouldConstrainItems, step);
    }
    // The delta of a rotate step and the frame's turn before it, in
    // radians; constrained, in steps of the settings' rotate angle step.
    [[nodiscard]] Detail::DeltaAndAngle computeRotateDeltaMatrix(const Matrix4& start, const Vector3& location,
                                                                 const Support::SelectionContactInfo& contact,
                                                                 const TransformFlags& flags) const {
        const double step = this->settingsController.lock()->transformRotateAngleStep;
        return Detail::rotateDeltaMatrix(start, this->selectionMatrix(), documentPlanePoint(location), contact,
                                         flags.shouldConstrainItems, step);
    }

    // ---- The pointer-less transform of the commands ------------------------------------

    // Engages a transform without a pointer when something is actionable.
    void beginTransform() {
        transform.reset();
        liveTransform.reset();
        if (this->selectionTracker.lock()->state.actionablePaths.empty()) {
            return;
        }
        transform = Transform{.startMatrix = this->selectionMatrix()};
    }

    // Clears the moving marks and, when something moved, re-flattens the
    // duplicates' sources, reshapes what moved, signals the sources as
    // modified and reshapes the selection frame when asked; then
    // disengages the transform.
    void endTransform();

    // The transformed layers at their current paths, found by key (the
    // actionable layers' keys until the first change). Needs an engaged
    // transform.
    [[nodiscard]] IndexPathList modifiedPaths() {
        const auto controller = this->documentController.lock();
        if (transform->layerKeys.empty()) {
            transform->layerKeys = controller->pageLayerKeysAt(this->selectionTracker.lock()->state.actionablePaths);
        }
        return controller->findPageLayersForKeys(transform->layerKeys);
    }

    // One delta for every transformed layer, marked as moving; the frame
    // follows. Nothing without a transform or for the identity.
    void updateDeltaTransforms(const Matrix4& delta) {
        if (!transform || Foundation::Math::Matrix::isIdentity(delta)) {
            return;
        }
        const auto controller = this->documentController.lock();
        // Marking layers as moving changes no path: one lookup serves both.
        const IndexPathList paths = modifiedPaths();
        controller->setMovingPageLayersAt(paths);
        controller->deltaTransformAt(paths, delta);
        this->deltaTransformChanged(delta);
    }

    // A delta per layer, reshaped once for the whole list; the frame is
    // reshaped at the end of the transform. Marks nothing as moving.
    void updateDeltaTransforms(const std::vector<std::pair<IndexPath, Matrix4>>& deltas) {
        if (!transform) {
            return;
        }
        const auto controller = this->documentController.lock();
        controller->deltaTransformsAt(deltas);
        transform->layerKeys = controller->pageLayerKeysAt(this->selectionTracker.lock()->state.actionablePaths);
        transform->startMatrix = this->selectionMatrix();
        transform->reshapeSelectionAtEnd = true;
    }

    // Duplicates the actionable layers (fresh keys, their own copies of
    // their unshared materials) in front of the first of them, in source
    // order, and moves the selection onto the duplicates.
    Duplicates duplicateSelection();

    // ---- One-shot commands, the numeric transform and the box reset ----------------
    // (TransformCommandOperations.hpp). Each command is one whole transform:
    // it drops any transform in progress and, with nothing actionable,
    // changes nothing.

    using AffineParameters = Foundation::Math::Matrix::AffineTransform<double>;

    // Scales and moves the selection so that the box of its leaves lies on
    // the grid; an axis whose grid component is nearly zero stays, and a
    // grid of (0, 0) does nothing at all. The precision is not read.
    virtual void transformSnap(const Vector2& gridSize, std::uint64_t precision);
    virtual void transformNudge(const Vector3& delta);
    // Duplicates the actionable layers and moves the duplicates.
    virtual void transformNudgeDuplicate(const Vector3& delta);
    virtual void transformFlip(TransformDirection direction, TransformOrigin origin, bool applyForEach);
    virtual void transformRotate(TransformRotation rotation, TransformOrigin origin, bool applyForEach);
    // Per item; to the document box with fewer than two actionable layers,
    // else to the selection's bounds.
    virtual void transformAlign(TransformAlignment alignment, TransformOrigin origin);
    virtual void transformDistribute(TransformDirection direction, TransformOrigin origin);
    virtual void transformDistributeGaps(TransformDirection direction);
    // The typed-in parameters (degrees) as one transform.
    virtual void transformSelection(const AffineParameters& parameters, TransformOrigin origin, bool applyAbsolute,
                                    bool applyForEach);
    // The same, live: every update starts again from the state of the
    // first one, which begins the transform; a scale under 2^-10 on x or y
    // changes nothing.
    virtual void transformSelectionUpdate(const AffineParameters& parameters, TransformOrigin origin,
                                          bool applyAbsolute, bool applyForEach);
    // Ends a live transform; nothing without one.
    virtual void transformSelectionEnd();
    // Re-bases every selected path layer (and the direct path children of
    // the other selected layers) on the upright box around its points in
    // the document, the drawn curve unchanged. Begins no transform.
    virtual void editSelectedPathsResetBoundingBox();

    // The render nodes of the actionable layers that resolve, with their
    // paths, in the tracker's order.
    using NodePointer = decltype(Interaction::nodeAt(std::declval<const DocumentController&>(),
                                                     std::declval<const IndexPath&>()));
    [[nodiscard]] std::vector<std::pair<IndexPath, NodePointer>> actionableItems() const;
    // A flip or quarter-turn: `deltaAt(point)` about the origin point of the
    // selection, or of each item.
    template <typename DeltaAt>
    void transformAboutOrigin(TransformOrigin origin, bool applyForEach, const DeltaAt& deltaAt);
    // The item box matrix of a node: its model matrix, or its raster matrix
    // when it has children.
    template <typename Node>
    [[nodiscard]] static Matrix4 itemMatrixOf(const Node& node) {
        return node.children.empty() ? Matrix4(node.modelMatrix) : Matrix4(node.rasterMatrix);
    }

    std::optional<Transform> transform{};
    std::optional<LiveTransform> liveTransform{};

protected:
    // The view point (x, y, 0) in the document plane.
    [[nodiscard]] Vector2 documentPlanePoint(const Vector3& location) const {
        return View::viewToDocumentPoint(*this->viewController.lock(), Vector2{location[0], location[1]});
    }

    // The handle under the point, the frame when it lies on the selection's
    // stroke.
    [[nodiscard]] static Support::SelectionContactInfo contactAt(const Support::SelectionTracker<Backend, DocumentController>& tracker,
                                                                 const Vector2& p) {
        const Support::SelectionGeometry& geometry = tracker.state.geometry;
        Support::SelectionContactInfo contact = geometry.contactAt(p);
        if (contact.handle == Support::SelectionHandle::None && tracker.isOnSelectionStroke(p)) {
            contact = geometry.boxContactAt(p);
        }
        return contact;
    }

    [[nodiscard]] static bool isLineFrame(const Support::SelectionTracker<Backend, DocumentController>& tracker) noexcept {
        return tracker.state.geometry.constraint == Support::SelectionConstraint::LineGuide;
    }

    [[nodiscard]] static Vector3 frameScale(const Matrix4& frame) noexcept {
        return Foundation::Math::Matrix::recoverScale(Foundation::Math::Matrix::linearPart(frame));
    }

    // The common start of the scale, shear and rotate steps: the current
    // point follows, and translate snapping starts afresh.
    void startStep(const Vector3& location) {
        transform->currentPoint = documentPlanePoint(location);
        const auto snapping = this->snappingController.lock();
        if (snapping->translateSnap) {
            snapping->translateSnap->offset = {};
        }
    }

private:
    void switchDuplicatesOn();
    void switchDuplicatesOff();
    void dropSnapLines() {
        const auto snapping = this->snappingController.lock();
        std::scoped_lock lock(snapping->indicatorMutex);
        snapping->indicatorResult.reset();
    }
};

// ---- Translate -------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
TransformTranslateResponse
TransformInteraction<Backend, DocumentController>::transformInteractionTranslate(const Vector3& location,
                                                                                 const TransformFlags& flags) {
    using Foundation::Math::Vector::dot;
    if (!transform) {
        return {};
    }
    if (!transform->duplicates.empty() != flags.shouldDuplicateItems) {
        if (flags.shouldDuplicateItems) {
            switchDuplicatesOn();
        } else {
            switchDuplicatesOff();
        }
    }
    Vector2 d = documentPlanePoint(location);
    const auto tracker = this->selectionTracker.lock();
    const bool lineFrame = isLineFrame(*tracker);
    if (flags.shouldConstrainItems && !lineFrame) {
        const Vector2 t = d - transform->startPoint;
        if (!transform->constraintAxis && !Detail::nearlyZero(t)) {
            transform->constraintAxis = std::abs(t[1]) > std::abs(t[0]) ? Vector2{0.0, 1.0} : Vector2{1.0, 0.0};
        }
        if (const auto& a = transform->constraintAxis) {
            d = dot(t, *a) * *a + transform->startPoint;
        }
    } else {
        transform->constraintAxis.reset();
    }
    const Vector2 step = d - transform->currentPoint;

    const auto snapping = this->snappingController.lock();
    const Matrix4 frame = this->selectionMatrix();
    Vector2 move = step;
    std::optional<Vector2> normal;
    if (snapping->translateSnap) {
        move = step - snapping->translateSnap->offset;
        const Vector2 x{frame(0, 0), frame(0, 1)};
        if (snapping->translateSnap->normalOnly && !Detail::nearlyZero(x)) {
            normal = Vector2{-x[1], x[0]} * (1.0 / Foundation::Math::Vector::length(x));
            move = dot(move, *normal) * *normal;
        }
    } else {
        {
            std::scoped_lock lock(snapping->indicatorMutex);
            snapping->hoverAnchor.reset();
        }
        snapping->velocityState = typename Snapping::SnappingController<Backend, DocumentController>::VelocityState{
            .lastTime = std::chrono::steady_clock::now()};
        snapping->translateSnap.emplace();
    }

    std::array<Vector2, 9> anchors = Snapping::Detail::frameAnchors(frame);
    for (Vector2& anchor : anchors) {
        anchor = anchor + move;
    }
    std::span<const Vector2> moving(anchors);
    if (snapping->translateSnap->anchorOnly) {
        moving = moving.subspan(std::min<std::size_t>(snapping->translateSnap->anchorIndex, 8), 1);
    }
    Vector2 correction = snapping->query(Vector2{}, moving, tracker->state.actionablePaths, {}).point;
    if (normal) {
        correction = dot(correction, *normal) * *normal;
        if (Detail::nearlyZero(correction)) {
            dropSnapLines();
        }
    }
    if (const auto& a = transform->constraintAxis) {
        correction = dot(correction, *a) * *a;
        if (Detail::nearlyZero(correction)) {
            dropSnapLines();
        }
    }
    snapping->limitIndicatorVelocity(Foundation::Math::Vector::length(step));
    snapping->translateSnap->offset = correction;

    transform->currentPoint = d;
    const Vector3 moved{move[0] + correction[0], move[1] + correction[1], 0.0};
    transform->translation = transform->translation + moved;
    updateDeltaTransforms(Foundation::Math::Matrix::translation(moved));

    const Matrix4 now = this->selectionMatrix();
    return {.hint = 0, .position = Foundation::Math::Matrix::translationPart(now), .size = frameScale(now)};
}

// ---- Duplicates ------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::switchDuplicatesOn() {
    const auto controller = this->documentController.lock();
    controller->clearMovingPageLayers();
    Duplicates made = duplicateSelection();
    transform->duplicates = std::move(made.pairs);
    transform->duplicateMaterialKeys = std::move(made.materialKeys);
    IndexPathList sources;
    for (auto& pair : Detail::findDuplicatePaths(*controller, transform->duplicates)) {
        sources.push_back(std::move(pair.first));
    }
    // The sources go back to where they began; the copies stay under the pointer.
    controller->deltaTransformAt(sources, Foundation::Math::Matrix::translation(-transform->translation));
    transform->layerKeys = controller->pageLayerKeysAt(this->selectionTracker.lock()->state.actionablePaths);
}

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::switchDuplicatesOff() {
    const auto controller = this->documentController.lock();
    const auto tracker = this->selectionTracker.lock();
    controller->clearMovingPageLayers();
    IndexPathList sources;
    IndexPathList copies;
    std::vector<Detail::PathPair> reversed;
    for (const auto& [source, copy] : Detail::findDuplicatePaths(*controller, transform->duplicates)) {
        sources.push_back(source);
        copies.push_back(copy);
        reversed.emplace_back(copy, source);
    }
    IndexPathList selection = Detail::remapPathsToDuplicates(tracker->state.selectedPaths, reversed);
    for (const IndexPath& copy : copies.reverseSort()) {
        selection = Utility::adjustPathsForDeletion(copy, selection);
    }
    // The sources take the copies' place.
    controller->deltaTransformAt(sources, Foundation::Math::Matrix::translation(transform->translation));
    const IndexPathList materialPaths = controller->findMaterialLayersForKeys(transform->duplicateMaterialKeys);
    controller->deletePageLayersAt(copies);
    controller->pruneMaterialLayersAt(materialPaths);
    tracker->select(selection);
    transform->duplicates.clear();
    transform->duplicateMaterialKeys.clear();
    transform->layerKeys = controller->pageLayerKeysAt(tracker->state.actionablePaths);
}

template <typename Backend, typename DocumentController>
auto TransformInteraction<Backend, DocumentController>::duplicateSelection() -> Duplicates {
    Duplicates result;
    const auto tracker = this->selectionTracker.lock();
    const IndexPathList sorted = tracker->state.actionablePaths.sort();
    if (sorted.empty()) {
        return result;
    }
    const auto controller = this->documentController.lock();
    const IndexPath insertion = sorted.front();
    const std::size_t prefixLength = insertion.size() - 1;
    std::size_t count = 0;
    for (auto path = sorted.rbegin(); path != sorted.rend(); ++path) {
        IndexPath q = *path;
        if (q.size() > prefixLength && std::equal(insertion.begin(), insertion.end() - 1, q.begin())) {
            q[prefixLength] += count;
        }
        const Data::Document& document = controller->document;
        Key sourceKey{};
        const Data::PageLayer* layer = nullptr;
        if (q.size() == 1) {
            sourceKey = q.front() < document.pageList.size() ? document.pageList[q.front()]->key : Key{};
        } else if ((layer = document.pageLayerAt(q)) != nullptr) {
            sourceKey = layer->key;
        }
        if (sourceKey == Key{} || layer == nullptr) {
            continue;
        }
        Data::PageLayer copy = *layer;
        Document::Detail::makeLayerKeysUnique(copy);
        KeySet materialKeys;
        controller->duplicateMaterialsIn(copy, materialKeys);
        const Key duplicateKey = copy.key;
        controller->insertPageLayerAt(insertion, std::move(copy));
        if (duplicateKey == Key{}) {
            continue;
        }
        result.pairs.emplace_back(sourceKey, duplicateKey);
        result.materialKeys.insert(materialKeys.begin(), materialKeys.end());
        ++count;
    }
    tracker->select(Detail::remapPathsToDuplicates(tracker->state.selectedPaths,
                                                   Detail::findDuplicatePaths(*controller, result.pairs)));
    return result;
}

// ---- End ---------------------------------------------------------------------------------

template <typename Backend, typename DocumentController>
void TransformInteraction<Backend, DocumentController>::endTransform() {
    if (!transform) {
        return;
    }
    const auto controller = this->documentController.lock();
    controller->clearMovingPageLayers();
    if (transform->layerKeys.empty()) {
        transform.reset();
        return;
    }
    const IndexPathList paths = modifiedPaths();
    IndexPathList sources;
    for (const auto& pair : transform->duplicates) {
        IndexPath path = controller->keyIndex.pagePathOf(controller->document, pair.first);
        if (!path.empty()) {
            sources.push_back(std::move(path));
        }
    }
    for (const IndexPath& source : sources) {
        controller->pageTree.flattenTransformSubtree(source);
    }
    controller->pageTree.reshapeDrawableSubtrees(paths);
    if (!sources.empty()) {
        const auto bus = this->messageController.lock();
        const Data::Document& document = controller->document;
        for (const IndexPath& source : sources) {
            if (source.size() == 1) {
                if (source.front() < document.pageList.size() && document.pageList[source.front()]->key != Key{}) {
                    bus->pageChanged(document.pageList[source.front()]->key, source.front(),
                                     Message::ChangeAction::Modified);
                }
            } else if (const Data::PageLayer* layer = document.pageLayerAt(source);
                       layer != nullptr && layer->key != Key{}) {
                bus->pageLayerChanged(layer->key, source, Message::ChangeAction::Modified);
            }
        }
    }
    if (transform->reshapeSelectionAtEnd) {
        this->selectionTracker.lock()->reshape();
    }
    transform.reset();
}

} // namespace TarvoCore::Graphics::Interaction::Base

// The definitions of the commands, the numeric transform and the box reset.
#include "TarvoCore/graphics/interaction/TransformCommandOperations.hpp"
