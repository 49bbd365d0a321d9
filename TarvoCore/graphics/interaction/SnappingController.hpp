#pragma once
// The snapping index of a canvas: the document rectangle's edges and centre
// lines, the guides, the bounding boxes of shapes and includes, and the path
// vertices of the shown pages, kept current through the message bus.
//
//   auto snapping = std::make_shared<SnappingController<Backend>>();
//   snapping->setMessageController(bus);       // eight subscriptions
//   snapping->setSettingsController(settings); // and updateMetrics
//   snapping->setDocumentController(document); // canvas items and the index
//   snapping->dirty;                           // set by structural edits
//   Point p = snapping->snapAt(q, {}, excluded, {});   // snapped, indicator kept
//   SnappingResult r = snapping->query(q, movingAnchors, excluded, {});
//
// Insertions and deletions of page layers mark the index dirty and are kept
// in order until the next query, which follows them: the entries of later
// siblings (and of what lies inside them) are moved to their new paths, a
// deleted subtree's entries are dropped, and only the inserted subtrees,
// their parents' own entries and the vertex-axes path are read again from
// the document, so that the index is the one a rebuild would make. A
// modification rebuilds only its subtree, at once or, while changes wait,
// with them. Page insertions and deletions, `setVertexAxesPath`, a long
// run of waiting changes and `dirty` set by hand make the next query
// rebuild the whole index. A query with every snapping kind off reads no
// index and leaves it behind (see `query`). A hidden layer adds
// nothing of itself or below it; a locked layer (and what lies below it)
// adds its guides and vertex axes but no boxes or path points. An included
// document's guides (its attachment's `guides`) join the guide items, each
// bounded by the clip planes of the part of the page the include shows.
//
// A query searches around the point, or around each moving point in turn,
// for the best candidate within `tolerance` (the lowest priority first, see
// SnappingSearch.hpp), skipping the entries of excluded paths and of what
// lies below them; the winner's displacement moves the query point. The
// result, with the lines through the winner and the anchors aligned with
// them, becomes the indicator result unless its priority is `None`. While
// `indicatorVelocityLimit` is above zero, a snap that moved faster than it
// (over at least a millisecond) clears the indicator, not the snap.
//
// A query reads the index through sorted coordinate arrays (SnappingLookup)
// and looks only at what can lie within the tolerance; the first query after
// the maps change walks every entry, the second makes the arrays, so that
// maps edited between every two queries cost a walk each rather than a
// rebuild. With `scanWholeIndex` set every query walks. All give the same
// answers. The arrays notice the controller's
// own updates and any insertion or removal; an entry changed in place by
// hand needs `dirty` or an update of its subtree.
//
// Everything runs on the canvas's task queue except what `indicatorMutex`
// guards: the indicator result and the hovered anchor, which the view copies
// while drawing.
//
// Failure contract: an expired document controller leaves the index empty
// (`updateNodes`) or untouched (`updateSubtreeAt`); `updateMetrics` and the
// document wiring throw std::bad_weak_ptr for an expired settings or
// document controller. Queries never throw for data: with nothing to snap
// to they return the point unchanged with priority `None` and clear the
// indicator.

#include "TarvoCore/data/MessageController.hpp"
#include "TarvoCore/foundation/WeakPtr.hpp"
#include "TarvoCore/geometry/IndexPathAdjustment.hpp"
#include "TarvoCore/graphics/canvas/settings/SettingsController.hpp"
#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"
#include "TarvoCore/graphics/interaction/SnappingItem.hpp"
#include "TarvoCore/graphics/interaction/SnappingLookup.hpp"
#include "TarvoCore/graphics/interaction/SnappingSearch.hpp"

#include <boost/signals2/connection.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Snapping {

template <typename Backend, typename DocumentController = Interaction::DocumentControllerOf<Backend>>
class SnappingController {
public:
    using IndexPath = Foundation::Locator::IndexPath;
    using IndexPathList = Foundation::Locator::IndexPathList;
    using Matrix4 = Foundation::Math::Matrix::matrix<double, 4, 4>;
    using Vector3 = Foundation::Math::Vector::vec<double, 3>;
    using Clock = std::chrono::steady_clock;

    struct VelocityState {
        Clock::time_point lastTime{};
        std::optional<Point> lastPoint{};
    };

    struct TranslateSnap {
        Point offset{};
        std::size_t anchorIndex = 0;
        bool anchorOnly = false;
        bool normalOnly = false;
    };

    SnappingController() = default;
    SnappingController(const SnappingController&) = delete;
    SnappingController& operator=(const SnappingController&) = delete;
    ~SnappingController() { unsubscribeMessageController(); }

    // Wiring, in the canvas's order.
    void setMessageController(Foundation::Memory::WeakPtr<Message::MessageController> bus) {
        unsubscribeMessageController();
        messageController = std::move(bus);
        subscribeMessageController();
    }
    void setSettingsController(Foundation::Memory::WeakPtr<Settings::SettingsController> settings) {
        settingsController = std::move(settings);
        updateMetrics();
    }
    void setDocumentController(Foundation::Memory::WeakPtr<DocumentController> controller) {
        documentController = std::move(controller);
        updateCanvas(documentController.lock()->document.size);
        updateNodes();
    }

    void subscribeMessageController();
    void unsubscribeMessageController() noexcept {
        for (auto& connection : connections) {
            connection.disconnect();
        }
    }

    void updateNodes();
    void updateSubtreeAt(const IndexPath& path);
    template <typename Node>
    void updateSubtree(const Node& node, IndexPath& path, bool visible, bool locked);
    void updateCanvas(const Point& documentSize);
    void updateMetrics();
    void setVertexAxesPath(const std::optional<IndexPath>& path);

    // The query point snapped (see `query`), after the indicator velocity
    // limit for the distance from the previous snap's query point, which
    // this point replaces.
    [[nodiscard]] Point snapAt(const Point& point, std::span<const Point> movingPoints, const IndexPathList& excluded,
                               std::span<const Point> extraPoints);
    // The same for (x, y) alone; z comes back unchanged.
    [[nodiscard]] Vector3 snapAt(const Vector3& point, const IndexPathList& excluded);
    // The best snap of the point, or of the moving points that travel with
    // it; stores the result as the indicator result, or clears that when
    // nothing snapped or only the pixel grid did. With every snapping kind
    // off the index is neither brought up to date nor read.
    [[nodiscard]] SnappingResult query(const Point& point, std::span<const Point> movingPoints,
                                       const IndexPathList& excluded, std::span<const Point> extraPoints);
    // Clears the indicator result when the query point moved `distance`
    // faster than the limit since the last call (at least 1 ms before).
    void limitIndicatorVelocity(double distance) { limitIndicatorVelocity(distance, Clock::now()); }
    void limitIndicatorVelocity(double distance, Clock::time_point now);

    // Forgets the indicator velocity state, then, under the indicator lock,
    // drops the indicator result and, when asked, the hovered anchor.
    void resetIndicators(bool hoverAnchorToo) {
        velocityState.reset();
        std::scoped_lock lock(indicatorMutex);
        indicatorResult.reset();
        if (hoverAnchorToo) {
            hoverAnchor.reset();
        }
    }

    Foundation::Memory::WeakPtr<Message::MessageController> messageController{};
    Foundation::Memory::WeakPtr<Settings::SettingsController> settingsController{};
    Foundation::Memory::WeakPtr<DocumentController> documentController{};
    std::array<boost::signals2::connection, 8> connections{};
    bool snapToCanvasEdges = true;
    bool snapToCanvasCenter = true;
    bool snapToPathPoints = true;
    bool snapToGuides = true;
    bool snapToBoundingBoxes = true;
    double zoom = 1.0;
    double hudScale = 1.0;
    double tolerance = 4.0;
    double indicatorVelocityLimit = 0.0;
    std::vector<SnappingItem> canvasEdges{};
    std::vector<SnappingItem> canvasAxes{};
    SnappingItems guideItems{};
    SnappingItems boxItems{};
    SnappingItems alignedBoxItems{};
    SnappingPoints pathPoints{};
    std::optional<IndexPath> vertexAxesPath{};
    SnappingItems vertexAxisItems{};
    bool dirty = false;
    // Queries walk every entry instead of the sorted arrays (the reference
    // the arrays are checked against).
    bool scanWholeIndex = false;
    std::optional<double> pixelSnappingWidth{};
    std::optional<double> pixelSnappingHeight{};
    std::optional<VelocityState> velocityState{};
    std::optional<TranslateSnap> translateSnap{};
    std::mutex indicatorMutex{};
    std::optional<SnappingResult> indicatorResult{};
    std::optional<Point> hoverAnchor{};

private:
    // The index entries a query looks at, in the order of a search: canvas
    // edges, canvas axes, guides, boxes, aligned boxes, then (with path
    // points) the path points and the vertex axes; each switched off kind
    // and each excluded entry is left out.
    [[nodiscard]] Detail::IndexSelection selectIndex(const Detail::ExcludedRoots& roots) const;
    // The sorted arrays of the current maps, or null when the maps changed
    // since the last query: maps edited between every two queries (a drag)
    // are walked, as making the arrays costs several walks; maps that held
    // still since the last query get their arrays.
    [[nodiscard]] const Detail::SnappingLookup* settledLookup() {
        const Detail::LookupSources sources{&guideItems, &boxItems, &alignedBoxItems, &pathPoints, &vertexAxisItems};
        if (lookup && lookup->isFor(sources, indexRevision)) {
            return &*lookup;
        }
        const std::pair<std::uint64_t, std::array<std::size_t, 5>> now{indexRevision, sources.sizes()};
        const bool settled = lastQueried == now;
        lastQueried = now;
        if (!settled) {
            lookup.reset();
            return nullptr;
        }
        lookup.emplace(sources, indexRevision);
        return &*lookup;
    }
    [[nodiscard]] bool isGroupOn(Detail::LookupGroup group) const noexcept {
        switch (group) {
        case Detail::LookupGroup::Guides:
            return snapToGuides;
        case Detail::LookupGroup::Boxes:
        case Detail::LookupGroup::AlignedBoxes:
            return snapToBoundingBoxes;
        case Detail::LookupGroup::VertexAxes:
            return snapToPathPoints;
        }
        return false;
    }
    [[nodiscard]] static SnappingPriority priorityOf(Detail::LookupGroup group) noexcept {
        switch (group) {
        case Detail::LookupGroup::Guides:
            return SnappingPriority::Guide;
        case Detail::LookupGroup::Boxes:
        case Detail::LookupGroup::AlignedBoxes:
            return SnappingPriority::BoundingBox;
        case Detail::LookupGroup::VertexAxes:
            return SnappingPriority::PathPoint;
        }
        return SnappingPriority::None;
    }
    // What a search gathers from the whole selection, gathered through the
    // sorted arrays: the canvas items, the lines near the point in search
    // order, the path points near it, the extra points, the vertex axes.
    void gatherNear(Detail::Search& search, const Detail::SnappingLookup& index, const Detail::ExcludedRoots& roots,
                    std::span<const Point> extraPoints);
    // The anchors aligned with the result's lines, looked up through the
    // sorted arrays and the grid of the lookup.
    void alignNear(const Detail::AlignedAnchors& aligned, const SnappingResult& result,
                   const Detail::SnappingLookup& index, const Detail::ExcludedRoots& roots, double epsilon);
    void storeIndicator(const SnappingResult* result) {
        std::scoped_lock lock(indicatorMutex);
        if (result != nullptr && result->priority != SnappingPriority::None) {
            indicatorResult = *result;
        } else {
            indicatorResult.reset();
        }
    }
    void clearIndex() noexcept {
        ++indexRevision;
        guideItems.clear();
        boxItems.clear();
        alignedBoxItems.clear();
        pathPoints.clear();
        vertexAxisItems.clear();
    }
    void insertBox(SnappingItems& items, const IndexPath& path, std::span<const Point, 4> corners,
                   const std::vector<ClipPlane>& bounds = {}) {
        auto [edges, axes] = Detail::snappingBox(corners);
        for (auto* list : {&edges, &axes}) {
            for (auto& item : *list) {
                item.bounds = bounds;
                items.emplace_hint(items.end(), path, std::move(item));
            }
        }
    }
    // The kinds of guide, numbered as an include attachment lists them.
    enum class GuideKind { Line = 0, Rectangle = 1, Grid = 2 };
    // The items of a guide placed by `m`: a line through the centre along
    // c0; the box of the unit square; or two line families at the origin.
    void insertGuide(GuideKind kind, const Matrix4& m, const IndexPath& path, const std::vector<ClipPlane>& bounds);
    // A change of a page (a one-index path) or of a page layer.
    void onPageChange(const IndexPath& path, Message::ChangeAction action);
    // Brings a dirty index up to date: follows the waiting changes, or
    // rebuilds it whole when they do not tell everything.
    void catchUp() {
        if (!rebuildDue && !pendingChanges.empty()) {
            followPendingChanges();
        } else {
            updateNodes();
        }
    }
    void followPendingChanges();
    // The entries of the subtree at `path` (or, not `wholeSubtree`, of the
    // node alone) replaced by those the document gives now.
    void refreshAt(const IndexPath& path, bool wholeSubtree);

    // A structural change of a page layer, or a modification that came
    // while such changes waited, in the order of arrival.
    struct PendingChange {
        IndexPath path{};
        Message::ChangeAction action = Message::ChangeAction::Modify;
    };
    // More waiting changes than this make the next query rebuild instead:
    // each moves the entries after it, a rebuild moves everything once.
    static constexpr std::size_t maxPendingChanges = 32;
    std::vector<PendingChange> pendingChanges{};
    // Set when the waiting changes do not tell everything that happened
    // since the index was current.
    bool rebuildDue = false;

    // Counts the controller's own changes of the maps.
    std::uint64_t indexRevision = 0;
    std::optional<Detail::SnappingLookup> lookup{};
    // The maps' state at the last query that found no arrays for it.
    std::optional<std::pair<std::uint64_t, std::array<std::size_t, 5>>> lastQueried{};
    // Scratch of the searches.
    std::vector<std::uint32_t> nearOrdinals{};
    std::vector<std::uint32_t> nearRanks{};
    std::vector<Detail::SnappingLookup::AnchorRef> nearAnchors{};
};

namespace Detail {

// M(x, y, z): the plane part of the point (x, y, z) mapped by the matrix.
[[nodiscard]] inline Point mapPoint(const Foundation::Math::Matrix::matrix<double, 4, 4>& m, double x, double y,
                                    double z) noexcept {
    return Point{{x * m(0, 0) + y * m(1, 0) + z * m(2, 0) + m(3, 0), x * m(0, 1) + y * m(1, 1) + z * m(2, 1) + m(3, 1)}};
}

[[nodiscard]] inline bool isVertexAt(const Data::GeometrySubpath& subpath, std::size_t index) noexcept {
    return index >= subpath.attributes.size() || subpath.attributes[index].isVertex();
}

} // namespace Detail

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::subscribeMessageController() {
    const auto bus = messageController.tryLock();
    if (!bus) {
        return;
    }
    using Message::ChangeAction;
    using Key = Foundation::Hash::Key;
    connections[0] = bus->shownPagesChanged.connect([this](const IndexPathList&) { updateNodes(); });
    connections[1] = bus->pageChanged.connect(
        [this](Key, std::uint64_t index, ChangeAction action) { onPageChange(IndexPath{index}, action); });
    connections[2] = bus->pageLayerChanged.connect(
        [this](Key, const IndexPath& path, ChangeAction action) { onPageChange(path, action); });
    connections[3] = bus->documentChanged.connect([this](const Data::Document& document) {
        updateCanvas(document.size);
        updateNodes();
    });
    connections[4] = bus->documentSizeChanged.connect([this](const Point& size) { updateCanvas(size); });
    connections[5] = bus->navigationChanged.connect(
        [this](const Message::MessageController::Vector3&, const Message::MessageController::Vector3& scale) {
            zoom = std::abs(scale[0]);
            updateMetrics();
        });
    connections[6] = bus->hudScaleChanged.connect([this](double scale) {
        hudScale = scale;
        updateMetrics();
    });
    connections[7] = bus->includesChanged.connect([this](const std::vector<Key>&) { updateNodes(); });
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::insertGuide(GuideKind kind, const Matrix4& m,
                                                                  const IndexPath& path,
                                                                  const std::vector<ClipPlane>& bounds) {
    const Point c0{{m(0, 0), m(0, 1)}};
    const Point c1{{m(1, 0), m(1, 1)}};
    const Point t{{m(3, 0), m(3, 1)}};
    switch (kind) {
    case GuideKind::Line:
        guideItems.emplace_hint(
            guideItems.end(), path,
            SnappingItem{.point = Detail::mapPoint(m, 0.5, 0.5, 0.5), .direction = c0, .bounds = bounds});
        return;
    case GuideKind::Grid: {
        const double det = c0[0] * c1[1] - c1[0] * c0[1];
        auto inverseLength = [](const Point& v) {
            const double l = std::hypot(v[0], v[1]);
            return l < l * 0x1p-50 + 0x1p-52 ? 0.0 : 1.0 / l;
        };
        guideItems.emplace_hint(
            guideItems.end(), path,
            SnappingItem{.point = t, .direction = c0, .period = std::abs(det) * inverseLength(c0), .bounds = bounds});
        guideItems.emplace_hint(
            guideItems.end(), path,
            SnappingItem{.point = t, .direction = c1, .period = std::abs(det) * inverseLength(c1), .bounds = bounds});
        return;
    }
    case GuideKind::Rectangle: {
        const std::array<Point, 4> corners{Detail::mapPoint(m, 0, 0, 0), Detail::mapPoint(m, 1, 0, 0),
                                           Detail::mapPoint(m, 1, 1, 0), Detail::mapPoint(m, 0, 1, 0)};
        insertBox(guideItems, path, corners, bounds);
        return;
    }
    }
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::updateCanvas(const Point& size) {
    const std::array<Point, 4> corners{Point{{0.0, 0.0}}, Point{{size[0], 0.0}}, Point{{size[0], size[1]}},
                                       Point{{0.0, size[1]}}};
    auto [edges, axes] = Detail::snappingBox(corners);
    canvasEdges = std::move(edges);
    canvasAxes = std::move(axes);
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::updateMetrics() {
    const double f = Detail::isNearlyZero(zoom) ? 0.0 : hudScale / zoom;
    const auto settings = settingsController.lock();
    // Written so that NaN gives the lower bound.
    const double scaledRadius = settings->snappingRadius * f;
    const double scaledLimit = settings->snappingIndicatorVelocityLimit * f;
    tolerance = scaledRadius >= 1.0 / 32.0 ? scaledRadius : 1.0 / 32.0;
    indicatorVelocityLimit = scaledLimit >= 0.0 ? scaledLimit : 0.0;
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::setVertexAxesPath(const std::optional<IndexPath>& path) {
    if (vertexAxesPath == path) {
        return;
    }
    vertexAxesPath = path;
    ++indexRevision;
    vertexAxisItems.clear();
    dirty = true;
    rebuildDue = true;
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::onPageChange(const IndexPath& path,
                                                                   Message::ChangeAction action) {
    const bool structural = action != Message::ChangeAction::Modify;
    if (!dirty) {
        if (!structural) {
            updateSubtreeAt(path);
            return;
        }
        // The index was current: the changes start here.
        dirty = true;
        pendingChanges.clear();
        rebuildDue = false;
    }
    if (rebuildDue) {
        return;
    }
    if ((structural && path.size() < 2) || pendingChanges.size() >= maxPendingChanges) {
        pendingChanges.clear();
        rebuildDue = true;
        return;
    }
    pendingChanges.push_back(PendingChange{.path = path, .action = action});
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::followPendingChanges() {
    ++indexRevision;
    // The subtrees to read again, and the nodes whose own entries to read
    // again (a parent may have become a leaf or stopped being one), kept at
    // the paths of the later changes.
    IndexPathList subtrees;
    IndexPathList nodes;
    bool moved = false;
    const auto eachMap = [this](auto&& function) {
        function(guideItems);
        function(boxItems);
        function(alignedBoxItems);
        function(pathPoints);
        function(vertexAxisItems);
    };
    for (const PendingChange& change : pendingChanges) {
        const IndexPath& path = change.path;
        if (change.action == Message::ChangeAction::Modify) {
            subtrees.push_back(path);
            continue;
        }
        moved = true;
        IndexPath parent(path.begin(), path.end() - 1);
        if (change.action == Message::ChangeAction::Insert) {
            eachMap([&](auto& map) { Detail::shiftSiblings(map, path, +1); });
            subtrees = Utility::adjustPathsForInsertion(path, subtrees);
            nodes = Utility::adjustPathsForInsertion(path, nodes);
            subtrees.push_back(path);
        } else {
            eachMap([&](auto& map) { Detail::eraseSubtree(map, path); });
            IndexPath next = path;
            ++next.back();
            eachMap([&](auto& map) { Detail::shiftSiblings(map, next, -1); });
            subtrees = Utility::adjustPathsForDeletion(path, subtrees);
            nodes = Utility::adjustPathsForDeletion(path, nodes);
        }
        // A page itself adds nothing.
        if (parent.size() >= 2) {
            nodes.push_back(std::move(parent));
        }
    }
    pendingChanges.clear();
    dirty = false;
    // The vertex axes belong to whatever lies at their path now.
    if (moved && vertexAxesPath) {
        vertexAxisItems.clear();
        nodes.push_back(*vertexAxesPath);
    }
    // The outermost subtrees only: a subtree read again reads what it holds.
    IndexPathList roots;
    for (const IndexPath& path : subtrees.sort()) {
        const bool inside = !roots.empty() && roots.back().size() <= path.size() &&
                            std::equal(roots.back().begin(), roots.back().end(), path.begin());
        if (!inside) {
            roots.push_back(path);
        }
    }
    subtrees = std::move(roots);
    for (const IndexPath& path : subtrees) {
        refreshAt(path, true);
    }
    for (const IndexPath& path : nodes.sort().unique()) {
        const bool inside = std::any_of(subtrees.begin(), subtrees.end(), [&](const IndexPath& root) {
            return root.size() <= path.size() && std::equal(root.begin(), root.end(), path.begin());
        });
        if (!inside) {
            refreshAt(path, false);
        }
    }
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::updateNodes() {
    clearIndex();
    dirty = false;
    pendingChanges.clear();
    rebuildDue = false;
    const auto controller = documentController.tryLock();
    if (!controller) {
        return;
    }
    for (const IndexPath& page : controller->shownPagePaths) {
        const auto* node = Interaction::nodeAt(*controller, page);
        if (node == nullptr) {
            continue;
        }
        IndexPath path = page;
        updateSubtree(*node, path, true, false);
    }
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::updateSubtreeAt(const IndexPath& path) {
    // Paths name the document as it is now: the waiting changes go first.
    if (dirty && !rebuildDue && !pendingChanges.empty()) {
        followPendingChanges();
    }
    refreshAt(path, true);
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::refreshAt(const IndexPath& path, bool wholeSubtree) {
    const auto controller = documentController.tryLock();
    if (!controller) {
        return;
    }
    ++indexRevision;
    const auto erase = [&](auto& map) {
        if (wholeSubtree) {
            Detail::eraseSubtree(map, path);
        } else {
            map.erase(path);
        }
    };
    erase(guideItems);
    erase(boxItems);
    erase(alignedBoxItems);
    erase(vertexAxisItems);
    erase(pathPoints);
    if (path.empty()) {
        return;
    }
    const bool onShownPage =
        std::any_of(controller->shownPagePaths.begin(), controller->shownPagePaths.end(),
                    [&](const IndexPath& page) { return !page.empty() && page.front() == path.front(); });
    if (!onShownPage) {
        return;
    }
    const auto* node = Interaction::nodeAt(*controller, path);
    // Only a leaf adds entries of its own.
    if (node == nullptr || (!wholeSubtree && !node->children.empty())) {
        return;
    }
    // Visibility and lock of the nodes above it.
    bool visible = true;
    bool locked = false;
    for (std::size_t length = 1; length < path.size(); ++length) {
        const auto* above =
            Interaction::nodeAt(*controller, IndexPath(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length)));
        visible = visible && above->compositing.visible;
        const Data::PageLayer* layer = above->template layer<Data::PageLayer>();
        locked = locked || (layer != nullptr && layer->locked);
    }
    IndexPath copy = path;
    updateSubtree(*node, copy, visible, locked);
}

template <typename Backend, typename DocumentController>
template <typename Node>
void SnappingController<Backend, DocumentController>::updateSubtree(const Node& node, IndexPath& path, bool visible,
                                                                    bool locked) {
    const Data::PageLayer* layer = node.template layer<Data::PageLayer>();
    const bool lockedHere = locked || (layer != nullptr && layer->locked);
    if (!visible || !node.compositing.visible) {
        return;
    }
    if (node.children.empty() && layer != nullptr) {
        const Matrix4& m = node.modelMatrix;
        const Point c0{{m(0, 0), m(0, 1)}};
        const Point c1{{m(1, 0), m(1, 1)}};
        const Point c2{{m(2, 0), m(2, 1)}};
        const Point t{{m(3, 0), m(3, 1)}};
        const std::array<Point, 4> unitCorners{Detail::mapPoint(m, 0, 0, 0), Detail::mapPoint(m, 1, 0, 0),
                                               Detail::mapPoint(m, 1, 1, 0), Detail::mapPoint(m, 0, 1, 0)};
        const auto& content = layer->content;

        // Guides count whether or not the layer is locked; those of an
        // included document apply only inside their clip planes.
        if (std::holds_alternative<Data::PageLineGuide>(content)) {
            insertGuide(GuideKind::Line, m, path, {});
        } else if (std::holds_alternative<Data::PageGridGuide>(content)) {
            insertGuide(GuideKind::Grid, m, path, {});
        } else if (std::holds_alternative<Data::PageRectangleGuide>(content)) {
            insertGuide(GuideKind::Rectangle, m, path, {});
        }
        if constexpr (requires { node.attachment->instanceInclude()->guides(); }) {
            if (auto* include = node.attachment ? node.attachment->instanceInclude() : nullptr) {
                for (const auto& guide : include->guides()) {
                    std::vector<ClipPlane> bounds;
                    bounds.reserve(guide.halfPlanes.size());
                    for (const auto& plane : guide.halfPlanes) {
                        bounds.push_back(ClipPlane{.point = Point{{plane.point[0], plane.point[1]}},
                                                   .normal = Point{{plane.normal[0], plane.normal[1]}}});
                    }
                    if (guide.kind >= 0 && guide.kind <= 2) {
                        insertGuide(static_cast<GuideKind>(guide.kind), guide.matrix, path, bounds);
                    }
                }
            }
        }

        const bool boxed = std::holds_alternative<Data::PageRectangleShape>(content) ||
                           std::holds_alternative<Data::PageSuperellipseShape>(content) ||
                           std::holds_alternative<Data::PagePolygonShape>(content) ||
                           std::holds_alternative<Data::PageStarShape>(content) ||
                           std::holds_alternative<Data::PageTextShape>(content) ||
                           std::holds_alternative<Data::PagePathShape>(content) || Data::isInclude(content);
        const auto* shape = std::get_if<Data::PagePathShape>(&content);
        if (!lockedHere && boxed) {
            insertBox(boxItems, path, unitCorners);
            const bool axisAligned = (Detail::isNearlyZero(c0[1]) && Detail::isNearlyZero(c1[0])) ||
                                     (Detail::isNearlyZero(c0[0]) && Detail::isNearlyZero(c1[1]));
            if (!axisAligned) {
                Point lo = t, hi = t;
                for (const Point& c : {c0, c1, c2}) {
                    for (std::size_t i = 0; i < 2; ++i) {
                        lo[i] += std::min(c[i], 0.0);
                        hi[i] += std::max(c[i], 0.0);
                    }
                }
                const std::array<Point, 4> corners{lo, Point{{hi[0], lo[1]}}, hi, Point{{lo[0], hi[1]}}};
                insertBox(alignedBoxItems, path, corners);
            }
            if (shape != nullptr) {
                for (const auto& subpath : shape->path.subpaths) {
                    for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
                        if (Detail::isVertexAt(subpath, i)) {
                            pathPoints.emplace_hint(pathPoints.end(), path, Detail::mapPoint(m, subpath.vertices[i][0], subpath.vertices[i][1], 0));
                        }
                    }
                }
            }
        }
        if (shape != nullptr && vertexAxesPath && *vertexAxesPath == path) {
            for (const auto& subpath : shape->path.subpaths) {
                for (std::size_t i = 0; i < subpath.vertices.size(); ++i) {
                    if (!Detail::isVertexAt(subpath, i)) {
                        continue;
                    }
                    const Point v = Detail::mapPoint(m, subpath.vertices[i][0], subpath.vertices[i][1], 0);
                    vertexAxisItems.emplace_hint(vertexAxisItems.end(), path, SnappingItem{.point = v, .direction = Point{{1.0, 0.0}}, .anchors = {v}});
                    vertexAxisItems.emplace_hint(vertexAxisItems.end(), path, SnappingItem{.point = v, .direction = Point{{0.0, 1.0}}, .anchors = {v}});
                }
            }
        }
    }
    path.push_back(0);
    for (const auto& child : node.children) {
        updateSubtree(child, path, true, lockedHere);
        ++path.back();
    }
    path.pop_back();
}

template <typename Backend, typename DocumentController>
Detail::IndexSelection SnappingController<Backend, DocumentController>::selectIndex(
    const Detail::ExcludedRoots& roots) const {
    Detail::IndexSelection selection;
    selection.items.reserve(canvasEdges.size() + canvasAxes.size() + guideItems.size() + boxItems.size() +
                            alignedBoxItems.size() + vertexAxisItems.size());
    const auto isKept = [&](const IndexPath& key) { return roots.empty() || !roots.contains(key); };
    const auto take = [&](const SnappingItems& items, SnappingPriority priority) {
        for (const auto& [key, item] : items) {
            if (isKept(key)) {
                selection.items.push_back(Detail::IndexedItem{&item, priority});
            }
        }
    };
    if (snapToCanvasEdges) {
        for (const SnappingItem& item : canvasEdges) {
            selection.items.push_back(Detail::IndexedItem{&item, SnappingPriority::CanvasEdge});
        }
    }
    if (snapToCanvasCenter) {
        for (const SnappingItem& item : canvasAxes) {
            selection.items.push_back(Detail::IndexedItem{&item, SnappingPriority::CanvasCenter});
        }
    }
    if (snapToGuides) {
        take(guideItems, SnappingPriority::Guide);
    }
    if (snapToBoundingBoxes) {
        take(boxItems, SnappingPriority::BoundingBox);
        take(alignedBoxItems, SnappingPriority::BoundingBox);
    }
    selection.pathStep = selection.items.size();
    selection.withPathPoints = snapToPathPoints;
    if (snapToPathPoints) {
        selection.pathPoints.reserve(pathPoints.size());
        for (const auto& [key, vertex] : pathPoints) {
            if (isKept(key)) {
                selection.pathPoints.push_back(vertex);
            }
        }
        take(vertexAxisItems, SnappingPriority::PathPoint);
    }
    return selection;
}

template <typename Backend, typename DocumentController>
SnappingResult SnappingController<Backend, DocumentController>::query(const Point& point,
                                                                      std::span<const Point> movingPoints,
                                                                      const IndexPathList& excluded,
                                                                      std::span<const Point> extraPoints) {
    SnappingResult result{.point = point};
    const bool anyKind =
        snapToCanvasEdges || snapToCanvasCenter || snapToPathPoints || snapToGuides || snapToBoundingBoxes;
    if (!anyKind && !pixelSnappingWidth && !pixelSnappingHeight) {
        storeIndicator(nullptr);
        return result;
    }
    if (dirty && anyKind) {
        catchUp();
    }
    const Detail::ExcludedRoots roots(excluded);
    // The whole walk reads the index once for every search and the aligned
    // anchors; the lookup only what lies near each searched point.
    std::optional<Detail::IndexSelection> selection;
    const Detail::SnappingLookup* index = scanWholeIndex || !anyKind ? nullptr : settledLookup();
    if (index == nullptr) {
        selection = anyKind ? selectIndex(roots) : Detail::IndexSelection{};
    }
    const std::span<const Point> searched = movingPoints.empty() ? std::span<const Point>(&point, 1) : movingPoints;
    // Written so that NaN gives the lower bound.
    const double searchTolerance = tolerance >= 1.0 / 32.0 ? tolerance : 1.0 / 32.0;

    std::optional<Detail::Candidate> best;
    Detail::Search winner;
    for (const Point& q : searched) {
        Detail::Search search{.point = q,
                              .tolerance = searchTolerance,
                              .pixelSnappingWidth = pixelSnappingWidth,
                              .pixelSnappingHeight = pixelSnappingHeight};
        if (selection) {
            search.gatherSelection(*selection, extraPoints);
        } else {
            gatherNear(search, *index, roots, extraPoints);
        }
        if (selection) {
            search.intersectLines();
        } else {
            search.intersectLinesBest();
        }
        search.projectOrSnapToGrid();
        const std::optional<Detail::Candidate> candidate = search.best();
        if (candidate && (!best || Detail::isBetter(*candidate, *best))) {
            best = candidate;
            winner = std::move(search);
        }
    }
    if (!best) {
        storeIndicator(nullptr);
        return result;
    }

    result.point = point + (best->point - winner.point);
    result.target = best->point;
    result.priority = best->priority;
    const double epsilon = Detail::clipEpsilon(best->point, winner.tolerance);
    result.lines = Detail::linesThrough(winner, best->point, epsilon);
    result.anchors.push_back(best->point);
    // Without lines no anchor can be aligned.
    if (!result.lines.empty()) {
        const Detail::AlignedAnchors aligned(result, epsilon);
        if (selection) {
            for (const Detail::IndexedItem& entry : selection->items) {
                aligned(*entry.item);
            }
        } else {
            alignNear(aligned, result, *index, roots, epsilon);
        }
    }
    storeIndicator(&result);
    return result;
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::gatherNear(Detail::Search& search,
                                                                 const Detail::SnappingLookup& index,
                                                                 const Detail::ExcludedRoots& roots,
                                                                 std::span<const Point> extraPoints) {
    const auto isKept = [&](const IndexPath& key) { return roots.empty() || !roots.contains(key); };
    if (snapToCanvasEdges) {
        for (const SnappingItem& item : canvasEdges) {
            search.gatherItem(item, SnappingPriority::CanvasEdge);
        }
    }
    if (snapToCanvasCenter) {
        for (const SnappingItem& item : canvasAxes) {
            search.gatherItem(item, SnappingPriority::CanvasCenter);
        }
    }
    const auto& entries = index.entries();
    index.nearLines(search.point, search.tolerance, nearOrdinals);
    const auto gather = [&](std::uint32_t ordinal) {
        const Detail::SnappingLookup::Entry& entry = entries[ordinal];
        if (isGroupOn(entry.group) && isKept(*entry.key)) {
            search.gatherItem(*entry.item, priorityOf(entry.group));
        }
    };
    // The ordinals ascend through the groups: the vertex axes come last,
    // after the path points.
    auto ordinal = nearOrdinals.begin();
    for (; ordinal != nearOrdinals.end() && entries[*ordinal].group != Detail::LookupGroup::VertexAxes; ++ordinal) {
        gather(*ordinal);
    }
    if (snapToPathPoints) {
        index.nearPathPoints(search.point, search.tolerance, nearRanks);
        for (const std::uint32_t rank : nearRanks) {
            const Detail::SnappingLookup::PathPoint& vertex = index.pathPoints()[rank];
            if (isKept(*vertex.key)) {
                search.addPoint(vertex.point, SnappingPriority::PathPoint);
            }
        }
        for (const Point& p : extraPoints) {
            search.addPoint(p, SnappingPriority::PathPoint);
        }
    }
    for (; ordinal != nearOrdinals.end(); ++ordinal) {
        gather(*ordinal);
    }
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::alignNear(const Detail::AlignedAnchors& aligned,
                                                                const SnappingResult& result,
                                                                const Detail::SnappingLookup& index,
                                                                const Detail::ExcludedRoots& roots, double epsilon) {
    const auto isKept = [&](const Detail::SnappingLookup::Entry& entry) {
        return isGroupOn(entry.group) && (roots.empty() || !roots.contains(*entry.key));
    };
    if (snapToCanvasEdges) {
        for (const SnappingItem& item : canvasEdges) {
            aligned(item);
        }
    }
    if (snapToCanvasCenter) {
        for (const SnappingItem& item : canvasAxes) {
            aligned(item);
        }
    }
    const auto& entries = index.entries();
    index.anchorsOnLines(result.lines, epsilon, nearAnchors);
    for (const Detail::SnappingLookup::AnchorRef& ref : nearAnchors) {
        const Detail::SnappingLookup::Entry& entry = entries[ref.ordinal];
        if (isKept(entry)) {
            aligned.offer(entry.item->anchors[ref.index], entry.item->bounds);
        }
    }
}

template <typename Backend, typename DocumentController>
void SnappingController<Backend, DocumentController>::limitIndicatorVelocity(double distance, Clock::time_point now) {
    if (!velocityState) {
        velocityState = VelocityState{.lastTime = now};
    }
    if (indicatorVelocityLimit > 0.0) {
        const double seconds =
            static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(now - velocityState->lastTime).count()) /
            1e9;
        if (seconds >= 0.001 && distance / seconds > indicatorVelocityLimit) {
            std::scoped_lock lock(indicatorMutex);
            indicatorResult.reset();
        }
    }
    velocityState->lastTime = now;
}

template <typename Backend, typename DocumentController>
Point SnappingController<Backend, DocumentController>::snapAt(const Point& point, std::span<const Point> movingPoints,
                                                              const IndexPathList& excluded,
                                                              std::span<const Point> extraPoints) {
    const SnappingResult result = query(point, movingPoints, excluded, extraPoints);
    const double distance = velocityState && velocityState->lastPoint
                                ? Foundation::Math::Vector::length(point - *velocityState->lastPoint)
                                : 0.0;
    limitIndicatorVelocity(distance);
    velocityState->lastPoint = point;
    return result.point;
}

template <typename Backend, typename DocumentController>
auto SnappingController<Backend, DocumentController>::snapAt(const Vector3& point, const IndexPathList& excluded)
    -> Vector3 {
    const Point snapped = snapAt(Point{{point[0], point[1]}}, {}, excluded, {});
    return Vector3{{snapped[0], snapped[1], point[2]}};
}

} // namespace TarvoCore::Graphics::Snapping
