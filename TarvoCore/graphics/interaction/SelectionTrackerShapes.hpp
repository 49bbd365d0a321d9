#pragma once
// The selection strategy of the edit-text mode and the eleven create modes:
// it selects single leaf layers at any depth. The actionable paths are the
// shapes the selection stands for (a selected group stands for the shapes
// inside it) that resolve to a node and can be selected; toggling a shape
// inside a selected group replaces the group by its other shapes.
//
//   auto tracker = std::make_shared<SelectionTrackerShapes<Backend>>();
//   tracker->select(Point{20, 20}, false);               // the topmost leaf there
//   tracker->marqueeBegin(Point{0, 0}, false);
//   tracker->marqueeSelect(Point{90, 90}, false);        // every touched leaf, never a group
//   tracker->marqueeEnd().status;                        // Changed when it differs from the start
//
// A point picks the topmost leaf under it (a line guide within the guide
// distance of its line); a box every touched leaf except line guides.
//
// Failure contract: as the base tracker (an expired document link throws
// std::bad_weak_ptr); nothing is logged.

#include "TarvoCore/graphics/interaction/SelectionStrategySearch.hpp"

#include <memory>
#include <type_traits>

namespace TarvoCore::Graphics::Interaction::Support {

template <typename Backend, typename DocumentController = DocumentControllerOf<Backend>>
class SelectionTrackerShapes final : public SelectionTrackerPicking<Backend, DocumentController> {
public:
    using Tracker = SelectionTracker<Backend, DocumentController>;
    using typename Tracker::Box;
    using typename Tracker::Point;

    SelectionTrackerShapes() = default;
    SelectionTrackerShapes(const SelectionTrackerShapes&) = default;

    [[nodiscard]] std::unique_ptr<Tracker> clone() const override {
        return std::make_unique<SelectionTrackerShapes>(*this);
    }

    [[nodiscard]] IndexPathList deriveActionablePaths() const override {
        const auto controller = this->documentController.lock();
        if constexpr (Detail::SearchesRenderNodes<DocumentController>) {
            if (this->state.selectedPaths.size() == 1) {
                return singleShapePaths(*controller, this->state.selectedPaths.front());
            }
        }
        return Detail::selectableShapePaths(*controller, this->state.selectedPaths);
    }

    [[nodiscard]] IndexPathList togglePaths(const IndexPathList& current, const IndexPathList& toggled) const override {
        if constexpr (Detail::SearchesRenderNodes<DocumentController>) {
            const auto controller = this->documentController.lock();
            return Detail::toggleIndexPaths(*controller, current, toggled, true);
        } else {
            return Tracker::togglePaths(current, toggled);
        }
    }

    [[nodiscard]] IndexPathList findIndexPaths(const Point& point) const override {
        const auto controller = this->documentController.lock();
        return Detail::findShapesAt(*controller, point, this->state.guideHitDistance, this->state.hitTolerance);
    }
    [[nodiscard]] IndexPathList findIndexPaths(const Box& box) const override {
        const auto controller = this->documentController.lock();
        return Detail::findShapesIn(*controller, box);
    }
    SelectionInfoResponse marqueeSelect(const Point& point, bool modifySelection) override {
        if (!this->marquee) {
            return this->response(SelectionStatus::Unchanged);
        }
        this->marquee->current = point;
        return this->updateMarquee(findIndexPaths(Detail::spannedBox(this->marquee->origin, point)), modifySelection);
    }

    using SelectionTrackerPicking<Backend, DocumentController>::select;

private:
    // The selectable shapes one selected path stands for, as the general
    // search finds them: a leaf (or a page) itself, or the shown leaf page
    // layers but line guides in a group's subtree, walked once in pre-order,
    // which is already the sorted order without repeats.
    template <typename Controller>
    [[nodiscard]] static IndexPathList singleShapePaths(const Controller& controller, const IndexPath& path) {
        using Node = typename Controller::Node;
        IndexPathList found;
        const Node* node = nodeAt(controller, path);
        if (node == nullptr) {
            return found;
        }
        if (!node->isGroup()) {
            if (Detail::isSelectable(*node)) {
                found.push_back(path);
            }
            return found;
        }
        IndexPath walk = path;
        collectShapes(*node, walk, found);
        return found;
    }

    template <typename Node>
    static void collectShapes(const Node& node, IndexPath& walk, IndexPathList& found) {
        if (node.template layer<Data::PageLayer>() != nullptr && Detail::contentOf<Data::PageLineGuide>(node) == nullptr &&
            !node.isGroup() && node.children.empty() && Detail::isShownNode(node) && Detail::isSelectable(node)) {
            found.push_back(walk);
        }
        walk.push_back(0);
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            walk.back() = i;
            collectShapes(node.children[i], walk, found);
        }
        walk.pop_back();
    }
};

} // namespace TarvoCore::Graphics::Interaction::Support
