#pragma once
// The selection strategy of the pan, zoom, move-tool and eyedropper modes:
// it selects whole top-level layers. The actionable paths are the holder
// paths of the selection (a shape inside a vector or mask group stands for
// its group) that resolve to a node and can be selected.
//
//   auto tracker = std::make_shared<SelectionTrackerGroups<Backend>>();
//   tracker->select(IndexPathList{{0, 1}});          // frame around the layer
//   const SelectionGeometry* zones = tracker->visibleHandleZones();   // null while locked
//
// A point picks the top-level ancestor of the topmost include or layer
// holding children under it (a childless top-level shape is never found);
// a marquee keeps the found paths that have no found ancestor.
//
// Failure contract: as the base tracker (an expired document link throws
// std::bad_weak_ptr); nothing is logged.

#include "TarvoCore/graphics/interaction/SelectionStrategySearch.hpp"

#include <memory>
#include <type_traits>

namespace TarvoCore::Graphics::Interaction::Support {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class SelectionTrackerGroups final : public SelectionTrackerPicking<Backend, DocumentController> {
public:
    using Tracker = SelectionTracker<Backend, DocumentController>;
    using typename Tracker::Box;
    using typename Tracker::Point;

    SelectionTrackerGroups() = default;
    SelectionTrackerGroups(const SelectionTrackerGroups&) = default;

    [[nodiscard]] std::unique_ptr<Tracker> clone() const override {
        return std::make_unique<SelectionTrackerGroups>(*this);
    }

    [[nodiscard]] IndexPathList deriveActionablePaths() const override {
        const auto controller = this->documentController.lock();
        using Node = std::remove_cvref_t<decltype(*nodeAt(*controller, IndexPath{}))>;
        if constexpr (std::is_same_v<Node, Document::Nodes::Node<Backend>>) {
            return Detail::makeHolderPaths(*controller, this->state.selectedPaths).filter([&](const IndexPath& path) {
                const Node* node = nodeAt(*controller, path);
                return node != nullptr && Detail::isSelectable(*node);
            });
        } else {
            // A stand-in tree without render nodes holds no shape holders:
            // the resolving selected paths that are not empty groups.
            return this->state.selectedPaths.filter([&](const IndexPath& path) {
                const Node* node = nodeAt(*controller, path);
                return node != nullptr && (!node->isGroup() || !node->children.empty());
            });
        }
    }

    [[nodiscard]] IndexPathList findIndexPaths(const Point& point) const override {
        const auto controller = this->documentController.lock();
        return Detail::findGroupsAt(*controller, point, this->state.guideHitDistance, this->state.hitTolerance);
    }
    [[nodiscard]] IndexPathList findIndexPaths(const Box& box) const override {
        const auto controller = this->documentController.lock();
        return Detail::findGroupsIn(*controller, box);
    }
    SelectionInfoResponse marqueeSelect(const Point& point, bool modifySelection) override {
        if (!this->marquee) {
            return this->response(SelectionStatus::Unchanged);
        }
        this->marquee->current = point;
        const IndexPathList found = findIndexPaths(Detail::spannedBox(this->marquee->origin, point));
        return this->updateMarquee(Detail::withoutDescendants(found), modifySelection);
    }

    using SelectionTrackerPicking<Backend, DocumentController>::select;
};

} // namespace TarvoCore::Graphics::Interaction::Support
