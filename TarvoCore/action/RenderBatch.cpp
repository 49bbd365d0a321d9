#include "TarvoCore/action/RenderBatch.hpp"

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <future>
#include <memory>
#include <unordered_map>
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

std::uint64_t batchAnswerBytesPerPath(Foundation::Math::Vector::vec<double, 2> documentSize, double scale) noexcept {
    const double width = std::ceil(std::max(documentSize[0] * scale, 1.0));
    const double height = std::ceil(std::max(documentSize[1] * scale, 1.0));
    const double bytes = width * height * 16.0;
    // Also a NaN: the largest answer, so that such a path goes alone.
    constexpr double most = 18446744073709549568.0;
    return bytes < most ? static_cast<std::uint64_t>(bytes) : std::numeric_limits<std::uint64_t>::max();
}

std::vector<RenderBatch> splitRenderBatches(const BuildPlan& plan, std::vector<RenderBatch> batches,
                                            Foundation::Math::Vector::vec<double, 2> documentSize,
                                            std::uint64_t maximumBytes) {
    std::vector<RenderBatch> parts;
    parts.reserve(batches.size());
    for (RenderBatch& batch : batches) {
        const std::uint64_t perPath = std::max<std::uint64_t>(batchAnswerBytesPerPath(documentSize, batch.scale), 1);
        const std::size_t pathsPerPart = static_cast<std::size_t>(std::max<std::uint64_t>(maximumBytes / perPath, 1));
        if (batch.paths.size() <= pathsPerPart) {
            parts.push_back(std::move(batch));
            continue;
        }
        // The part of each path, then each job to the part of its path.
        std::unordered_map<IndexPath, std::size_t> partOf;
        const std::size_t first = parts.size();
        for (std::size_t p = 0; p < batch.paths.size(); ++p) {
            if (p % pathsPerPart == 0) {
                parts.push_back(RenderBatch{.scale = batch.scale, .measure = batch.measure,
                                            .cropToDocument = batch.cropToDocument});
            }
            partOf.emplace(batch.paths[p], parts.size() - 1);
            parts.back().paths.push_back(std::move(batch.paths[p]));
        }
        for (const std::size_t k : batch.jobIndices) {
            const auto part = k < plan.jobs.size() ? partOf.find(plan.jobs[k].indexPath) : partOf.end();
            parts[part == partOf.end() ? first : part->second].jobIndices.push_back(k);
        }
    }
    return parts;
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
