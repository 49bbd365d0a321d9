#pragma once
// What the groups and shapes strategies find at a point or inside a box on
// the shown pages, the actionable paths of the shapes strategy (which the
// Bézier strategy shares), and the point selection, hover and context
// answers the two strategies share.
//
//   namespace Detail = TarvoCore::Graphics::Interaction::Support::Detail;
//   IndexPathList top = Detail::findGroupsAt(controller, point, 9.0, 3.0);   // (page, top-level layer) or nothing
//   IndexPathList all = Detail::findShapesIn(controller, box);              // every touched leaf
//   SelectionInfoResponse r = Detail::selectAtPoint(tracker, point, false);
//
// Groups finds includes and page layers that hold children, by
// `isInsidePageNode` and `isTouchingPageNode`, through the page layer index
// once the tree held still (the same answers as the walk over every node);
// a point search answers the top-level ancestor of the topmost hit. Shapes
// finds leaf page layers by `isInsideLeafNode` (line guides by their line)
// and `isTouchingLeafNode` (never a line guide), through the same index
// unless some leaf is of a kind its boxes do not bound (then by the walk); a
// point search answers `topmostPaths` of the hits. Both searches skip
// hidden, fully transparent and locked layers with their subtrees, and
// empty groups. Boxes are normalised first.
//
// Over a stand-in document controller without render nodes (tests of the
// bookkeeping) every search finds nothing.
//
// Failure contract: a node whose content variant holds no value throws
// std::bad_variant_access; an expired document link throws
// std::bad_weak_ptr. Nothing is logged.

#include "TarvoCore/graphics/interaction/SelectionHitTests.hpp"
#include "TarvoCore/graphics/interaction/SelectionPaths.hpp"
#include "TarvoCore/graphics/interaction/SelectionTracker.hpp"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <vector>
#include <type_traits>

namespace TarvoCore::Graphics::Interaction::Support::Detail {

// A document controller whose page tree holds render nodes and that walks
// its shown pages.
template <typename Controller>
concept SearchesRenderNodes = requires(const Controller& controller) {
    typename Controller::Node;
    typename Controller::FindResult;
    { controller.shownPagePaths } -> std::convertible_to<const Foundation::Locator::IndexPathList&>;
    requires requires(const typename Controller::Node& node) { node.attachment; node.content; };
};

// The box spanned by two corners.
[[nodiscard]] inline HitBox spannedBox(const HitPoint& a, const HitPoint& b) noexcept {
    return HitBox{HitPoint{std::min(a[0], b[0]), std::min(a[1], b[1])},
                  HitPoint{std::max(a[0], b[0]), std::max(a[1], b[1])}};
}

// The nodes the groups strategy tests: includes, and page layers with
// children.
template <typename Node>
[[nodiscard]] bool isGroupsCandidate(const Node& node) {
    if (contentOf<Data::PageTarvoInclude>(node) != nullptr || contentOf<Data::PageImageInclude>(node) != nullptr) {
        return true;
    }
    return !node.children.empty() && node.template layer<Data::PageLayer>() != nullptr;
}

// The top-level ancestor (page index, layer index) of the topmost hit of
// the groups strategy, or nothing.
template <typename Controller>
[[nodiscard]] IndexPathList findGroupsAt(const Controller& controller, const HitPoint& point, double guideTolerance,
                                         double tolerance) {
    if constexpr (SearchesRenderNodes<Controller>) {
        const IndexPathList hits = findInterceptingPageLayers(controller, point, guideTolerance, tolerance);
        for (const IndexPath& path : hits) {
            const auto* node = nodeAt(controller, path);
            if (node != nullptr && isGroupsCandidate(*node)) {
                return IndexPathList{IndexPath(path.begin(), path.begin() + std::min<std::ptrdiff_t>(2, path.size()))};
            }
        }
    }
    return {};
}

// Every include and page layer with children that the box touches.
template <typename Controller>
[[nodiscard]] IndexPathList findGroupsIn(const Controller& controller, const HitBox& box) {
    if constexpr (SearchesRenderNodes<Controller>) {
        const HitBox normalised = spannedBox(box.min, box.max);
        return findTouchedPageLayers(controller, normalised).filter([&](const IndexPath& path) {
            const auto* node = nodeAt(controller, path);
            return node != nullptr && isGroupsCandidate(*node) && contentOf<Data::PageLineGuide>(*node) == nullptr;
        });
    } else {
        return {};
    }
}

// The walk of the shapes strategy: leaf page layers below searched nodes,
// tested by `found`.
template <typename Controller, typename Found>
[[nodiscard]] IndexPathList walkShapes(const Controller& controller, Found&& found) {
    using FindResult = typename Controller::FindResult;
    using Node = typename Controller::Node;
    return controller.findPageChildNodesAt(
        controller.shownPagePaths, [&](const Node* parent, const Node& node) -> FindResult {
            constexpr FindResult skip{.found = false, .stop = false, .descend = false, .next = true};
            constexpr FindResult through{.found = false, .stop = false, .descend = true, .next = true};
            if (!isEligibleNode(node)) {
                return skip;
            }
            if (!node.children.empty()) {
                return through;
            }
            if (node.isGroup()) {
                return skip;
            }
            if (node.template layer<Data::PageLayer>() == nullptr) {
                return through;
            }
            return FindResult{.found = found(parent, node), .stop = false, .descend = true, .next = true};
        });
}

// The leaves the shapes strategy tests: page layers without children that
// are not groups.
template <typename Node>
[[nodiscard]] bool isShapesLeaf(const Node& node) {
    return node.children.empty() && !node.isGroup() && node.template layer<Data::PageLayer>() != nullptr;
}

// The settled page layer index when it bounds the shapes strategy's leaf
// tests (no include, rectangle or grid guide or light among the leaves),
// else null: the search then walks.
template <typename Controller>
[[nodiscard]] const PageLayerIndex<typename Controller::Node>* shapesIndexOf(const Controller& controller) {
    const auto* index = settledPageLayerIndexOf(controller);
    return index != nullptr && !index->holdsUnboundedLeaves() ? index : nullptr;
}

// The topmost leaf under the point, or nothing.
template <typename Controller>
[[nodiscard]] IndexPathList findShapesAt(const Controller& controller, const HitPoint& point, double guideTolerance,
                                         double tolerance) {
    if constexpr (SearchesRenderNodes<Controller>) {
        using Node = typename Controller::Node;
        const auto found = [&](const Node* parent, const Node& node) {
            if (!isShapesLeaf(node)) {
                return false;
            }
            if (contentOf<Data::PageLineGuide>(node) != nullptr) {
                return isNearGuideLine(node, point, guideTolerance);
            }
            return isInsideLeafNode(node, hitShapeOf(parent), point, tolerance);
        };
        const auto* index = std::isfinite(point[0]) && std::isfinite(point[1]) && std::isfinite(tolerance)
                                ? shapesIndexOf(controller)
                                : nullptr;
        if (index == nullptr) {
            return topmostPaths(controller, walkShapes(controller, found));
        }
        std::vector<std::uint32_t> candidates;
        index->candidatesAt(point, tolerance, candidates);
        return topmostPaths(controller, findIndexedLayers(controller, *index, candidates, found));
    } else {
        return {};
    }
}

// Every leaf the box touches; never a line guide.
template <typename Controller>
[[nodiscard]] IndexPathList findShapesIn(const Controller& controller, const HitBox& box) {
    if constexpr (SearchesRenderNodes<Controller>) {
        using Node = typename Controller::Node;
        const HitBox normalised = spannedBox(box.min, box.max);
        const auto found = [&](const Node* parent, const Node& node) {
            return isShapesLeaf(node) && contentOf<Data::PageLineGuide>(node) == nullptr &&
                   isTouchingLeafNode(node, hitShapeOf(parent), normalised);
        };
        const bool ordinary = std::isfinite(normalised.min[0]) && std::isfinite(normalised.min[1]) &&
                              std::isfinite(normalised.max[0]) && std::isfinite(normalised.max[1]);
        const auto* index = ordinary ? shapesIndexOf(controller) : nullptr;
        if (index == nullptr) {
            return walkShapes(controller, found);
        }
        std::vector<std::uint32_t> candidates;
        index->candidatesIn(normalised, candidates);
        return findIndexedLayers(controller, *index, candidates, found);
    } else {
        return {};
    }
}

// The shapes strategy's actionable paths: the selectable shapes the
// selection stands for; over a stand-in tree without render nodes, the
// selected paths that resolve to leaves.
template <typename Controller>
[[nodiscard]] IndexPathList selectableShapePaths(const Controller& controller, const IndexPathList& selected) {
    if constexpr (SearchesRenderNodes<Controller>) {
        using Node = typename Controller::Node;
        return makeShapePathsOfSelection(controller, selected).filter([&](const IndexPath& path) {
            const Node* node = nodeAt(controller, path);
            return node != nullptr && isSelectable(*node);
        });
    } else {
        return selected.filter([&](const IndexPath& path) {
            const auto* node = nodeAt(controller, path);
            return node != nullptr && node->children.empty() && !node->isGroup();
        });
    }
}

// Every page layer under the point at every depth, for the context answer.
template <typename Controller>
[[nodiscard]] IndexPathList findLayersUnder(const Controller& controller, const HitPoint& point, double guideTolerance,
                                            double tolerance) {
    if constexpr (SearchesRenderNodes<Controller>) {
        return findInterceptingPageLayers(controller, point, guideTolerance, tolerance);
    } else {
        return {};
    }
}

// The point selection of the groups and shapes strategies: with
// `modifySelection` the found paths toggle; without it a press on a handle,
// the frame or the selection's stroke answers that contact's status and
// keeps the selection; otherwise what is found becomes the selection
// (finding the selection itself answers Unchanged, finding nothing clears a
// selection and answers Changed).
template <typename Tracker>
SelectionInfoResponse selectAtPoint(Tracker& tracker, const HitPoint& point, bool modifySelection) {
    auto& state = tracker.state;
    if (modifySelection) {
        IndexPathList found = tracker.findIndexPaths(point);
        if (found.empty()) {
            return tracker.response(SelectionStatus::Unchanged);
        }
        return tracker.setup(tracker.togglePaths(state.selectedPaths, found));
    }
    if (!state.actionablePaths.empty()) {
        SelectionContactInfo contact = state.geometry.contactAt(point);
        if (contact.handle == SelectionHandle::None && tracker.isOnSelectionStroke(point)) {
            contact = state.geometry.boxContactAt(point);
        }
        if (isSelectionHandle(contact.handle)) {
            return tracker.response(statusOfHandle(contact.handle));
        }
    }
    IndexPathList found = tracker.findIndexPaths(point);
    if (state.actionablePaths.empty()) {
        return tracker.setup(std::move(found));
    }
    if (found == state.selectedPaths) {
        return tracker.response(SelectionStatus::Unchanged);
    }
    if (found.empty()) {
        tracker.deselect();
        return tracker.response(SelectionStatus::Changed);
    }
    return tracker.setup(std::move(found));
}

// The hover answer: the handle under the point (1 to 21) with its cursor
// angle, else 0.
template <typename Tracker>
[[nodiscard]] Base::HoverInfoResponse hoverAtPoint(Tracker& tracker, const HitPoint& point) {
    const auto [handle, angle] = tracker.hoverAt(point);
    const std::int32_t code = isSelectionHandle(handle) ? static_cast<std::int32_t>(handle) : 0;
    return Base::HoverInfoResponse{.code = code, .value = angle};
}

// The context answer: the handle under the point (1 to 21, else 0) and the
// keys of every page layer there; no path actions.
template <typename Tracker>
[[nodiscard]] SelectionContextInfoResponse contextAtPoint(const Tracker& tracker, const HitPoint& point) {
    SelectionContextInfoResponse response;
    const SelectionHandle handle = tracker.hoverAt(point);
    response.kind = isSelectionHandle(handle) ? static_cast<std::int32_t>(handle) : 0;
    const auto controller = tracker.documentController.lock();
    response.keys = tracker.keysAt(
        findLayersUnder(*controller, point, tracker.state.guideHitDistance, tracker.state.hitTolerance));
    return response;
}

} // namespace TarvoCore::Graphics::Interaction::Support::Detail

namespace TarvoCore::Graphics::Interaction::Support {

// What the groups and shapes strategies answer alike: the point selection,
// hover and context answers above, the base marquee, and the handles (none
// while locked) and the running marquee for the view. It adds no state.
template <typename Backend, typename DocumentController>
class SelectionTrackerPicking : public SelectionTracker<Backend, DocumentController> {
public:
    using Tracker = SelectionTracker<Backend, DocumentController>;
    using typename Tracker::Marquee;
    using typename Tracker::Point;

    [[nodiscard]] Interaction::Base::HoverInfoResponse hoverInfo(const Point& point) override {
        return Detail::hoverAtPoint(*this, point);
    }
    [[nodiscard]] SelectionContextInfoResponse contextInfo(const Point& point) const override {
        return Detail::contextAtPoint(*this, point);
    }
    SelectionInfoResponse select(const Point& point, bool modifySelection) override {
        return Detail::selectAtPoint(*this, point, modifySelection);
    }
    void marqueeBegin(const Point& point, bool) override { this->beginMarquee(point); }
    SelectionInfoResponse marqueeEnd() override { return this->endMarquee(); }

    [[nodiscard]] const SelectionGeometry* visibleHandleZones() const override {
        return this->state.geometry.constraint == SelectionConstraint::Locked ? nullptr : &this->state.geometry;
    }
    [[nodiscard]] std::vector<std::reference_wrapper<const Data::GeometryPath>> visibleBezierPaths() const override {
        return {};
    }
    [[nodiscard]] const HoverSprite* visibleHoverSprite() const override { return nullptr; }
    [[nodiscard]] const Marquee* visibleMarqueeRect() const override {
        return this->marquee ? &*this->marquee : nullptr;
    }

    using Tracker::select;

protected:
    SelectionTrackerPicking() = default;
    SelectionTrackerPicking(const SelectionTrackerPicking&) = default;
};

} // namespace TarvoCore::Graphics::Interaction::Support
