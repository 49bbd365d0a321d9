#pragma once
// The chain of bases every interaction mode derives from, BaseInteraction at
// the root: the nine weak links to the canvas's collaborators, the change
// hooks the interaction controller forwards bus messages to, sync-problem
// reports and the mapping from view to document space.
//
//   Final::MoveToolInteraction<Backend> mode;      // default-constructible, copyable
//   mode.setViewController(view);
//   auto p = mode.affineTransformViewToDocumentSpace(viewPoint);
//   auto q = mode.affineTransformViewToDocumentSpaceAndSnap(viewXY, excluded, stationary);
//   mode.reportSyncProblem("Stopped a drag, because its layer was removed.");
//
// HoverInteraction, SelectionInteraction, MarqueeInteraction,
// TransformInteraction (TransformInteraction.hpp), NavigationInteraction
// (NavigationInteraction.hpp) and CreateInteraction (CreateInteraction.hpp)
// follow in this order, each deriving from the one before; their operations
// come with the modes that use them. HoverInteraction answers "nothing to
// show". SelectionInteraction reads the
// selection frame and keeps the handles and search radii at a constant size
// on screen; its hooks lock the tracker, settings, view and editor links.
//
// Failure contract: a link whose target is gone makes the operation that
// needs it throw std::bad_weak_ptr where it first locks it (the snapped
// mapping locks the snapping and the view links before anything else);
// reportSyncProblem never fails for a missing bus (it then only logs).

#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/graphics/interaction/ControllerLinks.hpp"
#include "TarvoCore/graphics/interaction/InteractionRecords.hpp"
#include "TarvoCore/graphics/interaction/SelectionTracker.hpp"
#include "TarvoCore/graphics/interaction/SnappingAnchors.hpp"
#include "TarvoCore/graphics/interaction/SnappingController.hpp"
#include "TarvoCore/graphics/interaction/SyncProblem.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace TarvoCore::Graphics::View {
// The horizontal scale of the view's view-to-document matrix (the reciprocal
// of the horizontal zoom). Defined with the view controller, which sits above
// this layer, and instantiated there for the canvas's own controllers.
template <typename Backend, typename DocumentController>
[[nodiscard]] double viewToDocumentScale(const ViewController<Backend, DocumentController>& view) noexcept;
// The view point (x, y, 0) mapped by the view-to-document matrix, in the
// plane; defined and instantiated the same way.
template <typename Backend, typename DocumentController>
[[nodiscard]] Foundation::Math::Vector::vec<double, 2>
viewToDocumentPoint(const ViewController<Backend, DocumentController>& view,
                    const Foundation::Math::Vector::vec<double, 2>& point) noexcept;
// The view point (x, y, z, 1) mapped by the view-to-document matrix.
template <typename Backend, typename DocumentController>
[[nodiscard]] Foundation::Math::Vector::vec<double, 3>
viewToDocumentPoint(const ViewController<Backend, DocumentController>& view,
                    const Foundation::Math::Vector::vec<double, 3>& point) noexcept;
} // namespace TarvoCore::Graphics::View

namespace TarvoCore::Graphics::Interaction::Base {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class BaseInteraction {
public:
    using Links = ControllerLinks<Backend, DocumentController>;
    using Key = Foundation::Hash::Key;
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using Vector2 = Foundation::Math::Vector::vec<double, 2>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;

    BaseInteraction() = default;
    BaseInteraction(const BaseInteraction&) = default;
    BaseInteraction(BaseInteraction&&) noexcept = default;
    BaseInteraction& operator=(const BaseInteraction&) = default;
    BaseInteraction& operator=(BaseInteraction&&) noexcept = default;
    virtual ~BaseInteraction() = default;

    virtual void setContext(typename Links::Context link) { context = std::move(link); }
    virtual void setMessageController(typename Links::Messages link) { messageController = std::move(link); }
    virtual void setSettingsController(typename Links::Settings link) { settingsController = std::move(link); }
    virtual void setDocumentController(typename Links::Document link) { documentController = std::move(link); }
    virtual void setViewController(typename Links::View link) { viewController = std::move(link); }
    virtual void setSolverController(typename Links::Solver link) { solverController = std::move(link); }
    virtual void setSnappingController(typename Links::Snapping link) { snappingController = std::move(link); }
    virtual void setBezierEditor(typename Links::Editor link) { bezierEditor = std::move(link); }
    virtual void setSelectionTracker(typename Links::Tracker link) { selectionTracker = std::move(link); }

    // The document hooks: nothing here.
    virtual void imageChanged(Key, std::uint64_t, Message::ChangeAction) {}
    virtual void materialChanged(Key, std::uint64_t, Message::ChangeAction) {}
    virtual void materialLayerChanged(Key, const IndexPath&, Message::ChangeAction) {}
    virtual void pageChanged(Key, std::uint64_t, Message::ChangeAction) {}
    virtual void pageLayerChanged(Key, const IndexPath&, Message::ChangeAction) {}
    virtual void documentChanged(const Data::Document&) {}
    // The view hooks: nothing here; the selection modes draw on them.
    virtual void transformChanged(const Matrix4&) {}
    virtual void deltaTransformChanged(const Matrix4&) {}
    virtual void navigationChanged(const Vector3&, const Vector3&) {}
    virtual void hudScaleChanged(double) {}

    // Logs the sentence as a warning on the error log and, while the bus
    // lives, sends it as syncProblemFound.
    void reportSyncProblem(const std::string& sentence) const {
        Interaction::Detail::reportSyncProblem(TARVO_DEBUG_WARNING, messageController, sentence);
    }

    // The view point mapped by the view controller's view-to-document matrix.
    [[nodiscard]] Vector3 affineTransformViewToDocumentSpace(const Vector3& point) const {
        return View::viewToDocumentPoint(*viewController.lock(), point);
    }

    // The view point (x, y, 0) mapped to the document and snapped there, with
    // no moving points, leaving out the excluded paths and offering the
    // stationary points as extra targets. The snapping controller keeps the
    // result for its indicators.
    [[nodiscard]] Vector2 affineTransformViewToDocumentSpaceAndSnap(const Vector2& point, const IndexPathList& excluded,
                                                                   std::span<const Vector2> stationaryPoints) const {
        const auto snapping = snappingController.lock();
        const auto view = viewController.lock();
        const Vector2 document = Foundation::Math::Matrix::transformPoint(point, view->inverseViewMatrix);
        return snapping->snapAt(document, {}, excluded, stationaryPoints);
    }

    typename Links::Context context{};
    typename Links::Messages messageController{};
    typename Links::Settings settingsController{};
    typename Links::Document documentController{};
    typename Links::View viewController{};
    typename Links::Solver solverController{};
    typename Links::Snapping snappingController{};
    typename Links::Editor bezierEditor{};
    typename Links::Tracker selectionTracker{};
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class HoverInteraction : public BaseInteraction<Backend, DocumentController> {
public:
    using Vector3 = typename BaseInteraction<Backend, DocumentController>::Vector3;
    [[nodiscard]] virtual HoverInfoResponse hoverInfo(const Vector3&) { return {}; }
};

// The base of the modes that keep the selection's on-canvas geometry at a
// constant size on screen: it reads the selection frame, answers the
// selection info request and, on every transform, navigation and HUD-scale
// change, writes the handle size, hit tolerance and path search radii in
// document units (a HUD metric's length times its factor, times the
// horizontal scale of the view-to-document matrix; the vertical zoom is not
// read). The values live in the shared tracker and Bézier editor, so the
// next mode finds them current.
template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class SelectionInteraction : public HoverInteraction<Backend, DocumentController> {
public:
    using Matrix4 = typename HoverInteraction<Backend, DocumentController>::Matrix4;
    using Vector3 = typename HoverInteraction<Backend, DocumentController>::Vector3;

    // The matrix of the frame handle: the unit square onto the selection's
    // frame in document space; the identity without a frame.
    [[nodiscard]] Matrix4 selectionMatrix() const {
        const auto tracker = this->selectionTracker.lock();
        const auto* zone = tracker->state.geometry.zone(Support::SelectionHandle::Frame);
        return zone != nullptr ? zone->matrix : Matrix4::identity();
    }

    // The tracker's answer for an unchanged selection.
    [[nodiscard]] Support::SelectionInfoResponse selectionInfo() const {
        return this->selectionTracker.lock()->response(Support::SelectionStatus::Unchanged);
    }

    void transformChanged(const Matrix4& frame) override {
        const auto tracker = this->selectionTracker.lock();
        const auto settings = this->settingsController.lock();
        tracker->state.geometry.handleSize = documentUnits(settings->selectionHandleSize);
        tracker->state.geometry.reshape(frame);
    }

    // The geometry follows the frame moved by the delta (frame first).
    void deltaTransformChanged(const Matrix4& delta) override {
        const auto tracker = this->selectionTracker.lock();
        Support::SelectionGeometry& geometry = tracker->state.geometry;
        const auto* zone = geometry.zone(Support::SelectionHandle::Frame);
        if (zone == nullptr) {
            return;
        }
        const Matrix4 moved = zone->matrix * delta;
        geometry.reshape(moved);
    }

    void navigationChanged(const Vector3&, const Vector3& zoom) override {
        updateHudMetrics();
        this->bezierEditor.lock()->segmentSplitCount = zoom[0] > 2.0 ? 8 : 0;
    }

    void hudScaleChanged(double) override { updateHudMetrics(); }

private:
    // A HUD metric in document units at the view's horizontal zoom.
    [[nodiscard]] double documentUnits(const Settings::HudMetric& metric) const {
        const auto view = this->viewController.lock();
        return metric.length * metric.factor * View::viewToDocumentScale(*view);
    }

    void updateHudMetrics() {
        const auto tracker = this->selectionTracker.lock();
        const auto settings = this->settingsController.lock();
        Support::SelectionGeometry& geometry = tracker->state.geometry;
        geometry.handleSize = documentUnits(settings->selectionHandleSize);
        geometry.hoverZoneScale = 4.0;
        tracker->state.hitTolerance = documentUnits(settings->selectionStrokeTolerance);
        if (const auto* zone = geometry.zone(Support::SelectionHandle::Frame)) {
            const Matrix4 frame = zone->matrix;
            geometry.reshape(frame);
        }
        const auto editor = this->bezierEditor.lock();
        editor->pointRadius = documentUnits(settings->pathPointSearchRadius);
        editor->segmentRadius = documentUnits(settings->pathSegmentSearchRadius);
    }
};

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class MarqueeInteraction : public SelectionInteraction<Backend, DocumentController> {};

} // namespace TarvoCore::Graphics::Interaction::Base
