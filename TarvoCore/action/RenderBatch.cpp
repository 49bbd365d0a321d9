#include "TarvoCore/action/RenderBatch.hpp"

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <future>
#include <memory>
#include <utility>

namespace TarvoCore::Action {

namespace {

void addPath(std::vector<IndexPath>& paths, const IndexPath& path) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
        paths.push_back(path);
    }
}

} // namespace

bool needsMeasuring(const SolvedClipping& clipping) noexcept {
    return !clipping.isPage && clipping.type != Enum::toNumber(Enum::LayerClipping::Canvas);
}

std::vector<RenderBatch> makeRenderBatches(const BuildPlan& plan) {
    std::vector<IndexPath> measured;
    for (const BuildJob& job : plan.jobs) {
        if (needsMeasuring(job.clipping)) {
            addPath(measured, job.indexPath);
        }
    }
    for (const SpriteSheetJob& sheet : plan.spriteSheets) {
        for (const SpriteMember& member : sheet.members) {
            if (needsMeasuring(member.clipping)) {
                addPath(measured, member.indexPath);
            }
        }
    }
    std::vector<RenderBatch> batches;
    if (!measured.empty()) {
        batches.push_back(RenderBatch{.scale = 1.0, .measure = true, .cropToDocument = false, .paths = std::move(measured)});
    }
    for (std::size_t k = 0; k < plan.jobs.size(); ++k) {
        const BuildJob& job = plan.jobs[k];
        const bool crop = !needsMeasuring(job.clipping);
        auto batch = std::find_if(batches.begin(), batches.end(), [&](const RenderBatch& candidate) {
            return candidate.scale == job.scale && candidate.cropToDocument == crop;
        });
        if (batch == batches.end()) {
            batches.push_back(RenderBatch{.scale = job.scale, .measure = false, .cropToDocument = crop});
            batch = std::prev(batches.end());
        }
        addPath(batch->paths, job.indexPath);
        batch->jobIndices.push_back(k);
    }
    return batches;
}

RenderedImages renderBatch(BuildCanvas& canvas, const RenderBatch& batch) {
    auto promise = std::make_shared<std::promise<RenderedImages>>();
    std::future<RenderedImages> answer = promise->get_future();
    const Foundation::Locator::IndexPathList paths(batch.paths.begin(), batch.paths.end());
    canvas.placedImageForPageLayersAt(
        paths, PlacedImageRequest{.scale = batch.scale, .cropToDocument = batch.cropToDocument},
        [promise](const Foundation::Colorimetry::Profile& profile,
                  std::vector<Foundation::Image::Container::StorageVariant>&& images,
                  std::vector<Foundation::Math::Vector::vec<int, 2>>&& origins) {
            promise->set_value(RenderedImages{profile, std::move(images), std::move(origins)});
        });
    // Only the callback may keep the promise now: a canvas that drops the
    // callback unanswered breaks it, and the wait below ends.
    promise.reset();
    return Foundation::Concurrency::await(answer);
}

std::vector<CanvasIncludeIssue> includeIssuesOf(BuildCanvas& canvas) {
    auto promise = std::make_shared<std::promise<std::vector<CanvasIncludeIssue>>>();
    std::future<std::vector<CanvasIncludeIssue>> answer = promise->get_future();
    canvas.includeIssues([promise](const std::vector<CanvasIncludeIssue>& issues) { promise->set_value(issues); });
    promise.reset();
    return Foundation::Concurrency::await(answer);
}

} // namespace TarvoCore::Action
