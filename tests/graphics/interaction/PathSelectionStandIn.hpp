/*
 * Gives the selection tracker fixed answers to pointer input: both hit tests return no paths and a
 * marquee leaves the selection alone, so what is selected depends on the tracker's state.
 * deriveActionablePaths works from state.selectedPaths, while the check for path shapes and the
 * editor sync read state.actionablePaths. That list therefore has to be brought up to date before
 * syncBezierEditor runs, or the editor is filled for the previous selection.
 */
#pragma once
// A stand-in for the Bézier selection strategy in the tests of the edit
// tool's commands: the shapes of the selection are its actionable paths;
// when every one of them is a path shape, the editor edits them all, each
// read from its layer into document space with no point selected.

#include "TarvoCore/graphics/interaction/SelectionPaths.hpp"
#include "TarvoCore/graphics/interaction/SelectionStrategySearch.hpp"

#include <memory>
#include <variant>

namespace TarvoTest {

template <typename Backend, typename DocumentController>
class PathSelectionStandIn final
    : public TarvoCore::Graphics::Interaction::Support::SelectionTrackerPicking<Backend, DocumentController> {
public:
    using Tracker = TarvoCore::Graphics::Interaction::Support::SelectionTracker<Backend, DocumentController>;
    using IndexPathList = TarvoCore::Foundation::Locator::IndexPathList;
    using typename Tracker::Box;
    using typename Tracker::Point;

    [[nodiscard]] std::unique_ptr<Tracker> clone() const override {
        return std::make_unique<PathSelectionStandIn>(*this);
    }
    [[nodiscard]] IndexPathList deriveActionablePaths() const override {
        const auto controller = this->documentController.lock();
        return TarvoCore::Graphics::Interaction::Support::Detail::makeShapePathsOfSelection(*controller,
                                                                                          this->state.selectedPaths);
    }
    [[nodiscard]] IndexPathList findIndexPaths(const Point&) const override { return {}; }
    [[nodiscard]] IndexPathList findIndexPaths(const Box&) const override { return {}; }
    TarvoCore::Graphics::Interaction::Support::SelectionInfoResponse marqueeSelect(const Point&, bool) override {
        return this->response(TarvoCore::Graphics::Interaction::Support::SelectionStatus::Unchanged);
    }

    [[nodiscard]] bool isOnlyBezierShapesSelected() const override {
        const auto controller = this->documentController.lock();
        const IndexPathList& paths = this->state.actionablePaths;
        // std::all_of is true for an empty range, so the empty check keeps an empty selection from
        // counting as a selection of paths. A path that leads to no layer makes the answer false
        // too.
        return !paths.empty() && std::all_of(paths.begin(), paths.end(), [&](const auto& path) {
            const TarvoCore::Data::PageLayer* layer = controller->document.pageLayerAt(path);
            return layer != nullptr && std::holds_alternative<TarvoCore::Data::PagePathShape>(layer->content);
        });
    }

    void syncBezierEditor() override {
        const auto editor = this->bezierEditor.lock();
        // Cleared before the check, so a mixed or empty selection leaves the editor without items
        // rather than with those of the last sync.
        editor->clear();
        if (!isOnlyBezierShapesSelected()) {
            return;
        }
        const auto controller = this->documentController.lock();
        for (const auto& path : this->state.actionablePaths) {
            const auto* node = TarvoCore::Graphics::Interaction::nodeAt(*controller, path);
            const TarvoCore::Data::PageLayer* layer = controller->document.pageLayerAt(path);
            if (node == nullptr || layer == nullptr) {
                continue;
            }
            TarvoCore::Graphics::Interaction::Support::BezierEditorItem item;
            // The path is copied out of the const layer, so the transform and the deselection
            // below change the editor's item and leave the document as it is.
            item.path = std::get<TarvoCore::Data::PagePathShape>(layer->content).path;
            for (TarvoCore::Data::GeometrySubpath& subpath : item.path.subpaths) {
                subpath.transformAll(node->modelMatrix);
                subpath.deselectAll();
            }
            editor->setItem(path, std::move(item));
        }
    }
};

} // namespace TarvoTest
