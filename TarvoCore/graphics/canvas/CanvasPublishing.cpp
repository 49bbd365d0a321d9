// The frame's publishing steps: the selection (step 12) and the export
// areas of the selection (step 13, with their measurement).

#include "TarvoCore/graphics/canvas/CanvasController.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"
#include "TarvoCore/graphics/canvas/ExportAreas.hpp"
#include "TarvoCore/graphics/interaction/SelectionPaths.hpp"
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include <future>
#include <memory>
#include <unordered_set>

namespace TarvoCore::Graphics::Canvas {

// Compares the tracker's selected keys with those last announced and sends a message when they
// differ, or when a report was forced. Either way a pending reason is needed first.
template <typename Backend>
void CanvasController<Backend>::publishSelection() {
    auto& state = interaction->selectionTracker->state;
    // Without a reason the forced mark is dropped as well, so it cannot linger and force a report
    // of some later change.
    if (!state.pendingChangeReason) {
        state.forceSelectionReport = false;
        return;
    }
    // Both values are taken and cleared before the comparison, so a selection that turns out
    // unchanged still uses up its reason and is not looked at again on the next call.
    const Message::SelectionChangeReason reason = *std::exchange(state.pendingChangeReason, std::nullopt);
    const bool marked = std::exchange(state.forceSelectionReport, false);
    // As sets, order and duplicates do not count: A, B announced and B, A selected are equal, and
    // the method returns below unless the report was forced.
    const std::unordered_set<Key> selected(state.selectedKeys.begin(), state.selectedKeys.end());
    const std::unordered_set<Key> published(interaction->announcedSelectionKeys.begin(),
                                            interaction->announcedSelectionKeys.end());
    if (!marked && selected == published) {
        return;
    }
    interaction->announcedSelectionKeys = state.selectedKeys;
    // Rebuilds the set of path shapes from the direct children of the selected page layers; deeper
    // descendants are not visited. The set replaces the old one whole, and before the message goes
    // out, so a listener that reads it sees the new selection. If the document controller is gone
    // this step is skipped and the message is still sent.
    if (const auto controller = interaction->documentController.tryLock()) {
        typename DocumentController::KeySet shapes;
        for (const auto& path : controller->findPageLayersForKeys({selected.begin(), selected.end()})) {
            if (const auto* node = controller->pageTree.nodeAt(path)) {
                for (const auto& child : node->children) {
                    if (child.template contentAs<Data::PagePathShape>() != nullptr) {
                        shapes.insert(child.key());
                    }
                }
            }
        }
        controller->selectedPathShapeKeys = std::move(shapes);
    }
    if (const auto bus = interaction->messageController.tryLock()) {
        bus->selectionChanged(interaction->announcedSelectionKeys, reason);
    }
}

// Returns true when the view was given new areas, false when those it has still stand.
template <typename Backend>
bool CanvasController<Backend>::publishExportAreas(bool appliedUpdates) {
    // Clearing the holders and the flag makes the next call with inspector 1 measure afresh. The
    // empty message goes out only while the view still has areas, so repeated calls do not repeat
    // it.
    if (view->activeInspector != 1) {
        exportAreaHolders.clear();
        exportAreasMeasured = false;
        if (view->exportAreas.empty()) {
            return false;
        }
        view->setExportAreas({});
        messages->exportAreasChanged(std::vector<Message::MeasuredExportArea>{});
        return true;
    }
    IndexPathList holders =
        Interaction::Support::Detail::makeHolderPaths(*document, interaction->selectionTracker->state.selectedPaths);
    // The flag tells "measured, with no holders" from "cleared". After a clear the stored list is
    // empty, and so may be the new one; without the flag the two would match and the empty result
    // would never be published.
    if (holders == exportAreaHolders && !appliedUpdates && exportAreasMeasured) {
        return false;
    }
    exportAreaHolders = std::move(holders);
    exportAreasMeasured = true;
    std::vector<View::ExportArea> areas = measureExportAreas(exportAreaHolders);
    // The message is built from the areas before they are moved into the view; the other way round
    // it would read a moved-from vector.
    messages->exportAreasChanged(measuredExportAreas(document->document, areas));
    view->setExportAreas(std::move(areas));
    return true;
}

// Areas whose request already has a canvas box need no drawing. The others are rendered, their
// opaque extent is read from the alpha, and the calling thread waits for the result.
template <typename Backend>
std::vector<View::ExportArea> CanvasController<Backend>::measureExportAreas(const IndexPathList& holders) {
    const std::vector<ExportAreaRequest> requests =
        exportAreaRequests(document->document, solver->expressionSolver, holders);
    if (!needsMeasuring(requests)) {
        return finishExportAreas(requests, std::nullopt);
    }
    IndexPathList measured;
    for (const ExportAreaRequest& request : requests) {
        if (!request.canvasBox) {
            measured.push_back(request.path);
        }
    }
    using Boxes = std::vector<std::optional<PixelBox>>;
    // Shared because a lambda that held a std::promise itself could not be copied. The future is
    // taken now, since this function gives up its own reference before it waits.
    auto promise = std::make_shared<std::promise<Boxes>>();
    std::future<Boxes> boxes = promise->get_future();
    {
        // The block matters: the local completion also holds the promise, so it must be destroyed
        // before the wait. If it lived on, a completion dropped unanswered could not break the
        // promise and the wait would not end.
        Renderer::Dispatcher<Backend> dispatcher(
            queue.makeCommandBuffer({"Measure Export Areas", false, commandBufferErrorOptions}));
        const RestoringLayerQueries restoring{*document};
        document->frameCounters.render = {};
        Document::ImageForPageLayersOptions options;
        // The boxes below are not scaled back, so another scale here would need a matching
        // division there.
        options.scale = 1.0;
        Document::PlacedImagesCompletion completion =
            [promise](const Foundation::Colorimetry::Profile&,
                      std::vector<Foundation::Image::Container::StorageVariant>&& images,
                      std::vector<Foundation::Math::int2>&& origins) {
                Boxes result;
                result.reserve(images.size());
                for (std::size_t i = 0; i < images.size(); ++i) {
                    std::optional<Foundation::Image::Processing::PixelBox> bounds =
                        images[i].isValid() ? Foundation::Image::Processing::AlphaBounds(images[i]) : std::nullopt;
                    // An invalid or wholly transparent image gets an empty entry instead of being
                    // left out, which would shift the boxes of the images after it.
                    if (!bounds) {
                        result.emplace_back();
                        continue;
                    }
                    // Bounds are relative to the image, so its origin is added: bounds (2, 3) to
                    // (10, 12) with origin (100, 50) give (102, 53) to (110, 62). An image without
                    // an origin is taken as placed at zero.
                    const Foundation::Math::int2 origin = i < origins.size() ? origins[i] : Foundation::Math::int2{};
                    result.push_back(PixelBox{{bounds->min[0] + origin[0], bounds->min[1] + origin[1]},
                                              {bounds->max[0] + origin[0], bounds->max[1] + origin[1]}});
                }
                promise->set_value(std::move(result));
            };
        document->placedImageForPageLayersAt(measured, options, completion, dispatcher);
        takeStatistics();
        dispatcher.commit();
    }
    // The answer comes from a worker after the buffer; once the frame's
    // reference is gone, a completion dropped unanswered breaks the promise.
    promise.reset();
    // A broken promise surfaces as std::future_error and ends in the same call as when nothing
    // needed measuring; other exceptions pass through to the caller.
    try {
        return finishExportAreas(requests, Foundation::Concurrency::await(boxes));
    } catch (const std::future_error&) {
        return finishExportAreas(requests, std::nullopt);
    }
}

template void CanvasController<Foundation::GPU::DefaultBackend>::publishSelection();
template bool CanvasController<Foundation::GPU::DefaultBackend>::publishExportAreas(bool);
template std::vector<View::ExportArea>
CanvasController<Foundation::GPU::DefaultBackend>::measureExportAreas(const IndexPathList&);

} // namespace TarvoCore::Graphics::Canvas
