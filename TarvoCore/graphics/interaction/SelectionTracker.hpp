#pragma once
// The selection of one canvas: the selected page layers (as index paths and
// keys), the paths the current mode acts on, the selection frame with its
// handles, the running marquee and the change reason still to be reported.
//
//   std::shared_ptr<SelectionTracker<Backend>> tracker = std::make_shared<SelectionTrackerInactive<Backend>>();
//   tracker->select(IndexPathList{{0, 2}});            // sorted, resolved, reason Select
//   tracker->rebaseForInsertAt({0, 1});                // the selection follows to (0, 3)
//   tracker = tracker->template moveAs<SelectionTrackerInactive<Backend>>();   // state carried over
//
// The class is abstract: a strategy decides how points and boxes pick
// layers, how toggling works and which paths are actionable. Every change
// of the selection ends with `reshape`, so the geometry always matches the
// actionable paths. "Lowering" the pending reason to v sets it to v unless
// a smaller value is already pending.
//
// Sections: responses and records; the class with its virtual interface;
// the shared operations (selection, marquee, rebasing, moving between
// strategies); the frame and its constraint.
//
// Failure contract: operations that read the document lock the document
// controller, and `deselect` the Bézier editor; an expired link throws
// std::bad_weak_ptr (what was already changed stays changed). Paths that do
// not resolve are skipped silently. Nothing is logged.

#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"
#include "TarvoCore/graphics/interaction/BezierEditor.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"
#include "TarvoCore/graphics/interaction/HitShapeReach.hpp"
#include "TarvoCore/graphics/interaction/IndexPathRepeats.hpp"
#include "TarvoCore/graphics/interaction/InteractionRecords.hpp"
#include "TarvoCore/graphics/interaction/PageNodeHitTests.hpp"
#include "TarvoCore/graphics/interaction/SelectionGeometry.hpp"
#include "TarvoCore/math/AlignedBox.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Interaction::Support {

using IndexPathList = Foundation::Locator::IndexPathList;
using Message::SelectionChangeReason;

enum class SelectionStatus : std::uint32_t {
    Unchanged = 0,
    Changed = 1,
    OnFrame = 2,
    OnEdgeHandle = 3,
    OnCornerHandle = 4,
    OnShearHandle = 5,
    OnRotateHandle = 6,
    OnSelectedVertex = 7,
    OnControlPoint = 8,
    OnSegment = 9,
};

struct SelectionInfoResponse {
    SelectionStatus status = SelectionStatus::Unchanged;
    IndexPathList selectedPaths{};
    std::vector<Foundation::Hash::Key> selectedKeys{};
    std::vector<Foundation::Hash::Key> actionableKeys{};
};

struct SelectionContextInfoResponse {
    std::int32_t kind = 0;
    std::vector<Foundation::Hash::Key> keys{};
    bool convertSelectedVertices = false;
    bool splitSelectedVertices = false;
    bool subdivideSelectedVertices = false;
    bool alignSelectedVertices = false;
    bool duplicateSelectedVertices = false;
    bool deleteSelectedVertices = false;
    bool convertNearestSegment = false;
    bool splitNearestSegment = false;
    bool subdivideNearestSegment = false;
    bool alignNearestSegment = false;
    bool deleteNearestSegment = false;
    bool joinSelectedSubpaths = false;
    bool selectAllSubpaths = false;
    bool adjustAllSubpathsSelection = false;
    bool selectNearestSubpath = false;
    bool adjustNearestSubpathSelection = false;
};

// The sprite the Bézier strategy shows on the hovered segment.
struct HoverSprite {
    Foundation::Math::Vector::vec<double, 2> position{};
    Foundation::Math::Vector::vec<double, 2> direction{};
};

namespace Detail {

// The constraint of a selection: Locked when the single selected layer, an
// ancestor or a layer down its single-child chain is locked; LineGuide when
// that chain ends in a line guide; None otherwise (also for several paths, or
// a chain that ends in two or more children).
template <typename Controller>
[[nodiscard]] SelectionConstraint makeSelectionConstraint(const Controller& controller, const IndexPathList& paths) {
    if (paths.size() != 1) {
        return SelectionConstraint::None;
    }
    const IndexPath& path = paths.front();
    const auto* node = nodeAt(controller, path);
    if (node == nullptr) {
        return SelectionConstraint::None;
    }
    // Locked when the node or one of its ancestors is a locked layer: the
    // nodes along the path, walked down once (every one exists, as the
    // node does).
    bool locked = false;
    const auto* ancestor = &controller.pageTree.roots[path.front()];
    for (std::size_t length = 1; !locked; ++length) {
        const Data::PageLayer* layer = ancestor->template layer<Data::PageLayer>();
        locked = layer != nullptr && layer->locked;
        if (length == path.size()) {
            break;
        }
        ancestor = &ancestor->children[path[length]];
    }
    while (node->children.size() == 1) {
        node = &node->children.front();
        if (!locked) {
            const Data::PageLayer* layer = node->template layer<Data::PageLayer>();
            locked = layer != nullptr && layer->locked;
        }
    }
    if (!node->children.empty()) {
        return SelectionConstraint::None;
    }
    if (locked) {
        return SelectionConstraint::Locked;
    }
    const Data::PageLayer* layer = node->template layer<Data::PageLayer>();
    return layer != nullptr && std::holds_alternative<Data::PageLineGuide>(layer->content)
               ? SelectionConstraint::LineGuide
               : SelectionConstraint::None;
}

// The status a point selection answers over a handle: 2 the frame, 3 an
// edge, 4 a corner, 5 a shear and 6 a rotate handle; Unchanged for none.
[[nodiscard]] constexpr SelectionStatus statusOfHandle(SelectionHandle handle) noexcept {
    const auto n = static_cast<std::uint32_t>(handle);
    if (n == 1) {
        return SelectionStatus::OnFrame;
    }
    if (n >= 2 && n <= 5) {
        return SelectionStatus::OnEdgeHandle;
    }
    if (n >= 6 && n <= 9) {
        return SelectionStatus::OnCornerHandle;
    }
    if (n >= 10 && n <= 17) {
        return SelectionStatus::OnShearHandle;
    }
    if (n >= 18 && n <= 21) {
        return SelectionStatus::OnRotateHandle;
    }
    return SelectionStatus::Unchanged;
}

// Whether the handle is one of the selection handles 1 to 21.
[[nodiscard]] constexpr bool isSelectionHandle(SelectionHandle handle) noexcept {
    const auto n = static_cast<std::uint32_t>(handle);
    return n >= 1 && n <= 21;
}

// The cursor angle over an edge or corner handle, in degrees from 0 up to
// 360: the direction out of the frame across that handle, a·X + b·Y with X
// and Y the x and y axes of the handle's zone.
[[nodiscard]] inline double handleCursorAngle(SelectionHandle handle,
                                              const Foundation::Math::Matrix::matrix<double, 4, 4>& zone) noexcept {
    double a = 0.0, b = 0.0;
    switch (handle) {
    case SelectionHandle::Edge0: a = 0.0, b = -1.0; break;
    case SelectionHandle::Edge1: a = 1.0, b = 0.0; break;
    case SelectionHandle::Edge2: a = 0.0, b = 1.0; break;
    case SelectionHandle::Edge3: a = -1.0, b = 0.0; break;
    case SelectionHandle::Corner0: a = -1.0, b = -1.0; break;
    case SelectionHandle::Corner1: a = 1.0, b = -1.0; break;
    case SelectionHandle::Corner2: a = 1.0, b = 1.0; break;
    case SelectionHandle::Corner3: a = -1.0, b = 1.0; break;
    default: return 0.0;
    }
    const double x = a * zone(0, 0) + b * zone(1, 0);
    const double y = a * zone(0, 1) + b * zone(1, 1);
    double angle = std::atan2(y, x);
    if (angle < 0.0) {
        angle += 2.0 * std::numbers::pi;
    }
    const double degrees = angle * (180.0 / std::numbers::pi);
    // A rounding up to exactly 360 stays below it.
    return degrees < 360.0 ? degrees : 0.0;
}

// Whether the point hits the node's shown content within the tolerance:
// `isInsidePageNode` over render nodes; over a stand-in tree (tests of the
// bookkeeping), the node's raster box grown by the tolerance.
template <typename Backend, typename Node>
[[nodiscard]] bool isInsideTrackedNode(const Node& node, const Node* parent,
                                       const Foundation::Math::Vector::vec<double, 2>& p, double tolerance) {
    if constexpr (std::is_same_v<Node, Document::Nodes::Node<Backend>>) {
        return isInsidePageNode(node, parent, p, tolerance);
    } else {
        static_cast<void>(parent);
        const auto& r = node.rasterMatrix;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            const double from = r(3, axis) + std::min(0.0, r(0, axis)) + std::min(0.0, r(1, axis)) - tolerance;
            const double to = r(3, axis) + std::max(0.0, r(0, axis)) + std::max(0.0, r(1, axis)) + tolerance;
            if (!(p[axis] >= from && p[axis] <= to)) {
                return false;
            }
        }
        return true;
    }
}

// Whether `path` lies strictly inside a non-empty `ancestor`.
[[nodiscard]] inline bool liesInside(const IndexPath& path, const IndexPath& ancestor) noexcept {
    return !ancestor.empty() && path.size() > ancestor.size() &&
           std::equal(ancestor.begin(), ancestor.end(), path.begin());
}

// The node holding the node at the path (at least two indices long), or
// null: nodeAt of the path without its last index, without making that path.
template <typename Controller>
[[nodiscard]] auto parentNodeAt(const Controller& controller, const IndexPath& path) noexcept
    -> decltype(nodeAt(controller, path)) {
    using NodePointer = decltype(nodeAt(controller, path));
    if (path.size() < 2 || path.front() >= controller.pageTree.roots.size()) {
        return NodePointer{};
    }
    NodePointer node = &controller.pageTree.roots[path.front()];
    for (std::size_t i = 1; i + 1 < path.size(); ++i) {
        if (path[i] >= node->children.size()) {
            return NodePointer{};
        }
        node = &node->children[path[i]];
    }
    return node;
}

// Whether the path lies under the parent of a non-empty `item`, at least as
// deep as it, with an index at the item's depth of at least the item's: the
// paths an insertion or a deletion at `item` can move.
[[nodiscard]] inline bool followsSibling(const IndexPath& path, const IndexPath& item) noexcept {
    const std::size_t n = item.size();
    return n != 0 && path.size() >= n && path[n - 1] >= item[n - 1] &&
           std::equal(item.begin(), item.end() - 1, path.begin());
}

// Whether `Utility::adjustPathsForInsertion(inserted, paths)` differs from
// the paths: some path follows the inserted item, and not with the largest
// index, which stays.
[[nodiscard]] inline bool insertionMoves(const IndexPath& inserted, const IndexPathList& paths) noexcept {
    return std::any_of(paths.begin(), paths.end(), [&](const IndexPath& p) {
        return followsSibling(p, inserted) && p[inserted.size() - 1] != std::numeric_limits<std::size_t>::max();
    });
}

// Whether `Utility::adjustPathsForDeletion(deleted, paths)` differs from the
// paths: some path follows the deleted item (it goes or moves up), or is
// empty (which the adjustment drops).
[[nodiscard]] inline bool deletionMoves(const IndexPath& deleted, const IndexPathList& paths) noexcept {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const IndexPath& p) { return p.empty() || followsSibling(p, deleted); });
}

} // namespace Detail

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class SelectionTracker {
public:
    using Key = Foundation::Hash::Key;
    using Point = Foundation::Math::Vector::vec<double, 2>;
    using Box = Foundation::Geometry::AlignedBox<Point>;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
    using Editor = BezierEditor<Backend, DocumentController>;

    struct State {
        double guideHitDistance = 9.0;
        double hitTolerance = 3.0;
        double strokeReach = 0.0;
        std::vector<Key> selectedKeys{};
        IndexPathList selectedPaths{};
        IndexPathList actionablePaths{};
        std::optional<SelectionChangeReason> pendingChangeReason{};
        bool forceSelectionReport = false;
        SelectionGeometry geometry{};
        std::optional<HoverSprite> hoverSprite{};
    };

    struct Marquee {
        Point origin{};
        Point current{};
        IndexPathList marqueePaths{};
        IndexPathList initialPaths{};
        IndexPathList editorPaths{};
        std::vector<BezierEditorItem> editorItems{};
        bool hasEditorSnapshot = false;
    };

    SelectionTracker() = default;
    SelectionTracker(const SelectionTracker&) = default;
    SelectionTracker& operator=(const SelectionTracker&) = delete;
    virtual ~SelectionTracker() = default;

    // The virtual interface, in slot order.
    [[nodiscard]] virtual std::unique_ptr<SelectionTracker> clone() const = 0;
    virtual void syncBezierEditor() {}
    [[nodiscard]] virtual IndexPathList deriveActionablePaths() const = 0;
    [[nodiscard]] virtual IndexPathList togglePaths(const IndexPathList& current, const IndexPathList& toggled) const;
    [[nodiscard]] virtual IndexPathList findIndexPaths(const Point& point) const = 0;
    [[nodiscard]] virtual IndexPathList findIndexPaths(const Box& box) const = 0;
    virtual SelectionInfoResponse setup(IndexPathList&& paths);
    virtual void reshape();
    [[nodiscard]] virtual Base::HoverInfoResponse hoverInfo(const Point& point) = 0;
    [[nodiscard]] virtual SelectionContextInfoResponse contextInfo(const Point& point) const = 0;
    [[nodiscard]] virtual bool isOnlyBezierShapesSelected() const { return false; }
    virtual void select(const IndexPathList& paths);
    virtual SelectionInfoResponse select(const Point& point, bool modifySelection) = 0;
    virtual void reselect();
    virtual void deselect();
    virtual void marqueeBegin(const Point& point, bool modifySelection) = 0;
    virtual SelectionInfoResponse marqueeSelect(const Point& point, bool modifySelection) = 0;
    virtual SelectionInfoResponse marqueeEnd() = 0;
    [[nodiscard]] virtual const SelectionGeometry* visibleHandleZones() const = 0;
    [[nodiscard]] virtual std::vector<std::reference_wrapper<const Data::GeometryPath>> visibleBezierPaths() const = 0;
    [[nodiscard]] virtual const HoverSprite* visibleHoverSprite() const = 0;
    [[nodiscard]] virtual const Marquee* visibleMarqueeRect() const = 0;

    // Shared operations.
    [[nodiscard]] SelectionInfoResponse response(SelectionStatus status) const;
    [[nodiscard]] std::vector<Key> keysAt(const IndexPathList& paths) const;
    [[nodiscard]] IndexPathList activePathsForKeys(const std::vector<Key>& keys) const;
    // Selects the layers with these keys on the shown pages; forces the next
    // report when some key was not selected.
    void select(const std::vector<Key>& keys);
    void beginMarquee(const Point& point);
    SelectionInfoResponse updateMarquee(IndexPathList&& paths, bool modifySelection);
    SelectionInfoResponse endMarquee();
    // Whether the point lies on the drawn outline or stroke of the
    // actionable content near the frame.
    [[nodiscard]] bool isOnSelectionStroke(const Point& point) const;
    // The handle under the point, the frame when the point lies on the
    // selection's stroke, else None.
    [[nodiscard]] SelectionHandle hoverAt(const Point& point) const;
    // The same after arming the shear and rotate zones of the corner nearest
    // the point (none while locked), with the cursor angle in degrees over an
    // edge or corner handle (0 otherwise).
    [[nodiscard]] std::pair<SelectionHandle, double> hoverAt(const Point& point);
    void rebaseForInsertAt(const IndexPath& path);
    void rebaseForModifyAt(const IndexPath& path);
    void rebaseForDeleteAt(const IndexPath& path);

    // For a caller that inserts layers and then selects anew: while reshapes
    // are held, an insertion rebase that would reshape owes the reshape
    // instead. The selection's reshape replaces the owed one whole (it
    // rewrites every zone, the constraint and the reach); a selection that
    // ends empty pays it first, as does the end of the hold.
    void holdReshapes() noexcept { reshapesHeld = true; }
    void releaseReshapes() {
        reshapesHeld = false;
        payOwedReshape();
    }

    // A new tracker of strategy T holding this one's links, hover-sprite
    // switch, state and marquee; this one is left emptied.
    template <typename T>
    [[nodiscard]] std::unique_ptr<T> moveAs();

    // Lowers the pending change reason to `reason`.
    void lowerPendingReason(SelectionChangeReason reason) noexcept {
        if (!state.pendingChangeReason || *state.pendingChangeReason > reason) {
            state.pendingChangeReason = reason;
        }
    }

    Foundation::Memory::WeakPtr<DocumentController> documentController{};
    Foundation::Memory::WeakPtr<Editor> bezierEditor{};
    bool showsHoverSprite = false;
    State state{};
    std::optional<Marquee> marquee{};

private:
    void payOwedReshape() {
        if (std::exchange(reshapeOwed, false)) {
            reshape();
        }
    }

    bool reshapesHeld = false;
    bool reshapeOwed = false;

    [[nodiscard]] SelectionStatus marqueeStatus() const;
    // Sets the constraint from the actionable paths and the shear zones'
    // flags to match it.
    void updateConstraint(const DocumentController& controller);
};

template <typename Backend, typename DocumentController>
IndexPathList SelectionTracker<Backend, DocumentController>::togglePaths(const IndexPathList& current,
                                                                       const IndexPathList& toggled) const {
    const auto controller = documentController.lock();
    IndexPathList result = current;
    for (const IndexPath& path : toggled) {
        const bool present = std::any_of(result.begin(), result.end(), [&](const IndexPath& entry) {
            return entry == path || Detail::liesInside(entry, path);
        });
        if (!present) {
            result.push_back(path);
            continue;
        }
        std::erase_if(result, [&](const IndexPath& entry) { return entry == path || Detail::liesInside(entry, path); });
    }
    // Repeated paths keep their first place.
    return Detail::withoutRepeats(std::move(result));
}

template <typename Backend, typename DocumentController>
SelectionInfoResponse SelectionTracker<Backend, DocumentController>::response(SelectionStatus status) const {
    return SelectionInfoResponse{.status = status,
                                 .selectedPaths = state.selectedPaths,
                                 .selectedKeys = state.selectedKeys,
                                 .actionableKeys = keysAt(state.actionablePaths)};
}

template <typename Backend, typename DocumentController>
auto SelectionTracker<Backend, DocumentController>::keysAt(const IndexPathList& paths) const -> std::vector<Key> {
    std::vector<Key> keys;
    if (paths.empty()) {
        return keys;
    }
    const auto controller = documentController.lock();
    const Data::Document& document = controller->document;
    for (const IndexPath& path : paths) {
        Key key{};
        if (path.size() == 1) {
            if (path.front() < document.pageList.size()) {
                key = document.pageList[path.front()]->key;
            }
        } else if (const Data::PageLayer* layer = document.pageLayerAt(path)) {
            key = layer->key;
        }
        if (key != Key{}) {
            keys.push_back(key);
        }
    }
    return keys;
}

template <typename Backend, typename DocumentController>
IndexPathList SelectionTracker<Backend, DocumentController>::activePathsForKeys(const std::vector<Key>& keys) const {
    if (keys.empty()) {
        return {};
    }
    const auto controller = documentController.lock();
    const IndexPathList active =
        controller->activePageLayerPathsForKeys(std::unordered_set<Key>(keys.begin(), keys.end()));
    std::unordered_map<Key, IndexPath> first;
    for (const IndexPath& path : active) {
        const std::vector<Key> found = keysAt(IndexPathList{path});
        if (!found.empty()) {
            first.try_emplace(found.front(), path);
        }
    }
    IndexPathList result;
    for (const Key key : keys) {
        if (const auto entry = first.find(key); entry != first.end()) {
            result.push_back(entry->second);
        }
    }
    return result;
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::select(const IndexPathList& paths) {
    IndexPathList resolved;
    {
        const auto controller = documentController.lock();
        resolved = paths.filter([&](const IndexPath& path) { return nodeAt(*controller, path) != nullptr; });
    }
    // One path is already sorted and without repeats.
    state.selectedPaths = resolved.size() <= 1 ? std::move(resolved) : resolved.sort().unique();
    state.selectedKeys = keysAt(state.selectedPaths);
    lowerPendingReason(SelectionChangeReason::Select);
    if (state.selectedPaths.empty()) {
        payOwedReshape();
        deselect();
        return;
    }
    state.actionablePaths = deriveActionablePaths();
    syncBezierEditor();
    reshapeOwed = false;
    reshape();
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::select(const std::vector<Key>& keys) {
    select(activePathsForKeys(keys));
    for (const Key key : keys) {
        if (std::find(state.selectedKeys.begin(), state.selectedKeys.end(), key) == state.selectedKeys.end()) {
            state.forceSelectionReport = true;
            return;
        }
    }
}

template <typename Backend, typename DocumentController>
SelectionInfoResponse SelectionTracker<Backend, DocumentController>::setup(IndexPathList&& paths) {
    const IndexPathList previous = std::move(state.selectedPaths);
    state.selectedPaths = std::move(paths);
    state.actionablePaths = deriveActionablePaths();
    state.selectedKeys = keysAt(state.selectedPaths);
    lowerPendingReason(SelectionChangeReason::Setup);
    syncBezierEditor();
    reshape();
    return response(previous == state.selectedPaths ? SelectionStatus::Unchanged : SelectionStatus::Changed);
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::reselect() {
    const std::optional<SelectionChangeReason> kept = state.pendingChangeReason;
    if (keysAt(state.selectedPaths) == state.selectedKeys) {
        select(IndexPathList(state.selectedPaths));
    } else {
        select(activePathsForKeys(state.selectedKeys));
    }
    state.pendingChangeReason = kept;
    lowerPendingReason(SelectionChangeReason::Reselect);
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::deselect() {
    state.selectedKeys.clear();
    state.selectedPaths.clear();
    state.actionablePaths.clear();
    bezierEditor.lock()->clear();
    state.geometry.clear();
    lowerPendingReason(SelectionChangeReason::Select);
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::updateConstraint(const DocumentController& controller) {
    SelectionGeometry& geometry = state.geometry;
    geometry.constraint = Detail::makeSelectionConstraint(controller, state.actionablePaths);
    // The shear handles are the numbers 10 to 17: one walk of the zones
    // instead of a look-up of each.
    static_assert(Detail::shearHandles.front() == SelectionHandle::Shear0 &&
                  Detail::shearHandles.back() == SelectionHandle::Shear7 &&
                  static_cast<std::uint32_t>(SelectionHandle::Shear7) -
                          static_cast<std::uint32_t>(SelectionHandle::Shear0) + 1 ==
                      Detail::shearHandles.size());
    const bool visible = geometry.constraint != SelectionConstraint::LineGuide && geometry.isShearHandlesEnabled;
    for (auto& [handle, zone] : geometry.handleZones) {
        if (handle >= SelectionHandle::Shear0 && handle <= SelectionHandle::Shear7) {
            zone.isVisible = visible;
            zone.isHittable = false;
        }
    }
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::reshape() {
    // This reshape replaces one an insertion owes.
    reshapeOwed = false;
    SelectionGeometry& geometry = state.geometry;
    if (state.actionablePaths.empty()) {
        geometry.clear();
        state.strokeReach = 0.0;
        return;
    }
    const auto controller = documentController.lock();
    using NodePointer = decltype(nodeAt(*controller, IndexPath{}));
    // The nodes of the actionable paths that resolve, each with its path;
    // the tree does not change while the geometry is made.
    struct Resolved {
        NodePointer node;
        const IndexPath* path;
    };
    std::vector<Resolved> nodes;
    nodes.reserve(state.actionablePaths.size());
    for (const IndexPath& path : state.actionablePaths) {
        if (const auto node = nodeAt(*controller, path)) {
            nodes.push_back(Resolved{node, &path});
        }
    }
    if (nodes.empty()) {
        geometry.clear();
        state.strokeReach = 0.0;
        return;
    }

    Matrix4 frame = Matrix4::identity();
    if (nodes.size() == 1) {
        auto end = nodes.front().node;
        while (end->children.size() == 1) {
            end = &end->children.front();
        }
        frame = end->children.empty() ? end->modelMatrix : nodes.front().node->rasterMatrix;
    } else {
        // The axis-aligned box around the raster boxes of every node.
        double low[3], high[3];
        std::fill(std::begin(low), std::end(low), std::numeric_limits<double>::infinity());
        std::fill(std::begin(high), std::end(high), -std::numeric_limits<double>::infinity());
        for (const Resolved& resolved : nodes) {
            const Matrix4& r = resolved.node->rasterMatrix;
            for (std::size_t axis = 0; axis < 3; ++axis) {
                double from = r(3, axis), to = r(3, axis);
                for (std::size_t column = 0; column < 3; ++column) {
                    from += std::min(0.0, r(column, axis));
                    to += std::max(0.0, r(column, axis));
                }
                low[axis] = std::min(low[axis], from);
                high[axis] = std::max(high[axis], to);
            }
        }
        for (std::size_t axis = 0; axis < 3; ++axis) {
            frame(axis, axis) = high[axis] - low[axis];
            frame(3, axis) = low[axis];
        }
    }

    // The geometry's reshape writes the shear zones' flags that
    // updateConstraint would, from the same constraint.
    geometry.constraint = Detail::makeSelectionConstraint(*controller, state.actionablePaths);
    geometry.reshape(frame);

    double reach = 0.0;
    for (const Resolved& resolved : nodes) {
        if (resolved.node->children.empty()) {
            reach = std::max(reach, Detail::attachmentReach(Detail::parentNodeAt(*controller, *resolved.path)));
        } else {
            reach = std::max(reach, Detail::attachmentReach(resolved.node));
        }
    }
    state.strokeReach = reach;
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::beginMarquee(const Point& point) {
    marquee = Marquee{.origin = point, .current = point, .initialPaths = state.selectedPaths};
}

template <typename Backend, typename DocumentController>
SelectionStatus SelectionTracker<Backend, DocumentController>::marqueeStatus() const {
    return state.selectedPaths.sort() != marquee->initialPaths.sort() ? SelectionStatus::Changed
                                                                      : SelectionStatus::Unchanged;
}

template <typename Backend, typename DocumentController>
SelectionInfoResponse SelectionTracker<Backend, DocumentController>::updateMarquee(IndexPathList&& paths,
                                                                                 bool modifySelection) {
    IndexPathList proposed = modifySelection ? togglePaths(marquee->initialPaths, paths) : std::move(paths);
    marquee->marqueePaths = proposed;
    select(proposed);
    lowerPendingReason(SelectionChangeReason::Setup);
    return response(marqueeStatus());
}

template <typename Backend, typename DocumentController>
SelectionInfoResponse SelectionTracker<Backend, DocumentController>::endMarquee() {
    if (!marquee) {
        return response(SelectionStatus::Unchanged);
    }
    const SelectionStatus status = marqueeStatus();
    marquee.reset();
    return response(status);
}

template <typename Backend, typename DocumentController>
bool SelectionTracker<Backend, DocumentController>::isOnSelectionStroke(const Point& p) const {
    const SelectionGeometry& geometry = state.geometry;
    const SelectionHandleZone* frame = geometry.zone(SelectionHandle::Frame);
    if (!(state.strokeReach > 0.0) || geometry.constraint == SelectionConstraint::Locked || frame == nullptr) {
        return false;
    }
    const double r = state.strokeReach + state.hitTolerance;
    const Matrix4& m = frame->matrix;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        double from = m(3, axis), to = m(3, axis);
        for (std::size_t column = 0; column < 3; ++column) {
            from += std::min(0.0, m(column, axis));
            to += std::max(0.0, m(column, axis));
        }
        if (!(p[axis] >= from - r && p[axis] <= to + r)) {
            return false;
        }
    }
    if (state.actionablePaths.empty()) {
        return false;
    }
    const auto controller = documentController.lock();
    for (const IndexPath& path : state.actionablePaths) {
        const auto node = nodeAt(*controller, path);
        if (node == nullptr) {
            continue;
        }
        const auto parent = path.size() >= 2 ? nodeAt(*controller, IndexPath(path.begin(), path.end() - 1))
                                             : decltype(node){};
        if (Detail::isInsideTrackedNode<Backend>(*node, parent, p, state.hitTolerance)) {
            return true;
        }
    }
    return false;
}

template <typename Backend, typename DocumentController>
SelectionHandle SelectionTracker<Backend, DocumentController>::hoverAt(const Point& p) const {
    if (const SelectionHandle* handle = state.geometry.interceptAt(p); handle != nullptr && *handle != SelectionHandle::None) {
        return *handle;
    }
    return isOnSelectionStroke(p) ? SelectionHandle::Frame : SelectionHandle::None;
}

template <typename Backend, typename DocumentController>
std::pair<SelectionHandle, double> SelectionTracker<Backend, DocumentController>::hoverAt(const Point& p) {
    SelectionGeometry& geometry = state.geometry;
    for (auto& [handle, zone] : geometry.handleZones) {
        const auto n = static_cast<std::uint32_t>(handle);
        if (n >= 10 && n <= 21) {
            zone.isHittable = false;
        }
    }
    if (geometry.constraint != SelectionConstraint::Locked) {
        std::optional<SelectionHandle> nearest;
        double best = 0.0;
        for (std::size_t i = Detail::cornerHandles.size(); i-- > 0;) {
            const SelectionHandle corner = Detail::cornerHandles[i];
            const auto hover = geometry.hoverZones.find(corner);
            if (hover == geometry.hoverZones.end() || !SelectionGeometry::contains(hover->second.matrix, p)) {
                continue;
            }
            const Matrix4& z = hover->second.matrix;
            const double cx = 0.5 * (z(0, 0) + z(1, 0) + z(2, 0)) + z(3, 0);
            const double cy = 0.5 * (z(0, 1) + z(1, 1) + z(2, 1)) + z(3, 1);
            const double distance = (p[0] - cx) * (p[0] - cx) + (p[1] - cy) * (p[1] - cy);
            if (!nearest || distance < best) {
                nearest = corner;
                best = distance;
            }
        }
        if (nearest) {
            for (const SelectionHandle armed : Detail::cornerFamily(*nearest)) {
                if (auto zone = geometry.handleZones.find(armed); zone != geometry.handleZones.end()) {
                    zone->second.isHittable = zone->second.isVisible;
                }
            }
        }
    }
    const SelectionHandle* handle = geometry.interceptAt(p);
    if (handle == nullptr || *handle == SelectionHandle::None) {
        return {isOnSelectionStroke(p) ? SelectionHandle::Frame : SelectionHandle::None, 0.0};
    }
    const auto n = static_cast<std::uint32_t>(*handle);
    if (n >= 2 && n <= 9) {
        return {*handle, Detail::handleCursorAngle(*handle, geometry.zone(*handle)->matrix)};
    }
    return {*handle, 0.0};
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::rebaseForInsertAt(const IndexPath& path) {
    const bool affected = std::any_of(state.actionablePaths.begin(), state.actionablePaths.end(),
                                      [&](const IndexPath& p) { return p == path || Detail::liesInside(p, path); });
    // Most insertions move no selected path; the lists then stay as they are.
    if (Detail::insertionMoves(path, state.selectedPaths)) {
        state.selectedPaths = Utility::adjustPathsForInsertion(path, state.selectedPaths);
    }
    if (Detail::insertionMoves(path, state.actionablePaths)) {
        state.actionablePaths = Utility::adjustPathsForInsertion(path, state.actionablePaths);
    }
    if (affected) {
        if (reshapesHeld) {
            reshapeOwed = true;
        } else {
            reshape();
        }
    }
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::rebaseForDeleteAt(const IndexPath& path) {
    const bool affected = std::any_of(state.actionablePaths.begin(), state.actionablePaths.end(),
                                      [&](const IndexPath& p) { return p == path || Detail::liesInside(p, path); });
    if (Detail::deletionMoves(path, state.selectedPaths)) {
        state.selectedPaths = Utility::adjustPathsForDeletion(path, state.selectedPaths);
    }
    if (Detail::deletionMoves(path, state.actionablePaths)) {
        state.actionablePaths = Utility::adjustPathsForDeletion(path, state.actionablePaths);
    }
    if (affected) {
        reshape();
    }
}

template <typename Backend, typename DocumentController>
void SelectionTracker<Backend, DocumentController>::rebaseForModifyAt(const IndexPath& path) {
    const bool inside = std::any_of(state.selectedPaths.begin(), state.selectedPaths.end(),
                                    [&](const IndexPath& p) { return Detail::liesInside(p, path); });
    if (inside && keysAt(state.selectedPaths) != state.selectedKeys) {
        reselect();
        return;
    }
    if (!state.actionablePaths.empty() && state.geometry.zone(SelectionHandle::Frame) != nullptr) {
        const auto controller = documentController.lock();
        updateConstraint(*controller);
    }
}

template <typename Backend, typename DocumentController>
template <typename T>
std::unique_ptr<T> SelectionTracker<Backend, DocumentController>::moveAs() {
    auto tracker = std::make_unique<T>();
    tracker->documentController = std::move(documentController);
    tracker->bezierEditor = std::move(bezierEditor);
    tracker->showsHoverSprite = showsHoverSprite;
    tracker->state = std::move(state);
    tracker->marquee = std::move(marquee);
    state = State{};
    marquee.reset();
    tracker->state.actionablePaths = tracker->deriveActionablePaths();
    tracker->syncBezierEditor();
    tracker->reshape();
    return tracker;
}

} // namespace TarvoCore::Graphics::Interaction::Support
