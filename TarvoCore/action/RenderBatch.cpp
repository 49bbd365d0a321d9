/*
 * Groups the jobs of a build plan into render requests, sends them to the canvas and turns its
 * callback into a future. makeRenderBatches forms the batches by scale and cropping,
 * splitRenderBatches and renderBatchPart cut them down, and requestBatch sends one, with
 * renderBatch as its waiting form. Batches refer to jobs by index into the plan, so the functions
 * that take a plan need the one the batches were made from. Where a batch has no job positions,
 * jobs are found by their path instead.
 */
#include "TarvoCore/action/RenderBatch.hpp"

#include "TarvoCore/data/BuildFormat.hpp"
#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/foundation/ThreadPool.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

namespace TarvoCore::Action {

namespace {

// The paths of a batch without duplicates, in first-seen order, with each
// one's position.
struct PathList {
    std::vector<IndexPath> paths;
    std::unordered_map<IndexPath, std::size_t> positions;

    // Returns the position of the path, new or known: adding A, B, A gives 0, 1, 0. The size is
    // read before the push, so it is the index the new path gets.
    std::size_t add(const IndexPath& path) {
        const auto [entry, added] = positions.try_emplace(path, paths.size());
        if (added) {
            paths.push_back(path);
        }
        return entry->second;
    }
};

} // namespace

// makeRenderBatches crops a job to the document exactly where this is false, so the two choices
// cannot differ.
bool needsMeasuring(const SolvedClipping& clipping) noexcept {
    return !clipping.isPage && clipping.type != Enum::toNumber(Enum::LayerClipping::Canvas);
}

// The measuring batch, when there is one, comes first. `lists` runs parallel to `batches` and
// holds the lookup that keeps paths unique; its paths are moved into the batches at the end. A
// measured layer wanted at 1x and 2x gives two batches, and the measuring one also serves the 1x
// job.
std::vector<RenderBatch> makeRenderBatches(const BuildPlan& plan) {
    PathList measured;
    for (const BuildJob& job : plan.jobs) {
        if (needsMeasuring(job.clipping)) {
            measured.add(job.indexPath);
        }
    }
    // Sheet members add paths to measure but no job indices.
    for (const SpriteSheetJob& sheet : plan.spriteSheets) {
        for (const SpriteMember& member : sheet.members) {
            if (needsMeasuring(member.clipping)) {
                measured.add(member.indexPath);
            }
        }
    }
    std::vector<RenderBatch> batches;
    std::vector<PathList> lists;
    if (!measured.paths.empty()) {
        batches.push_back(RenderBatch{.scale = 1.0, .measure = true, .cropToDocument = false});
        lists.push_back(std::move(measured));
    }
    for (std::size_t k = 0; k < plan.jobs.size(); ++k) {
        const BuildJob& job = plan.jobs[k];
        const bool crop = !needsMeasuring(job.clipping);
        // Scale 1 without cropping matches the measuring batch, whose list already holds the path,
        // so add returns its position there. Scales are compared exactly: 1.5 and 1.5000001 make
        // two batches.
        auto batch = std::find_if(batches.begin(), batches.end(), [&](const RenderBatch& candidate) {
            return candidate.scale == job.scale && candidate.cropToDocument == crop;
        });
        if (batch == batches.end()) {
            batches.push_back(RenderBatch{.scale = job.scale, .measure = false, .cropToDocument = crop});
            lists.emplace_back();
            // push_back may move the storage, so the iterator is taken anew.
            batch = std::prev(batches.end());
        }
        PathList& list = lists[static_cast<std::size_t>(batch - batches.begin())];
        batch->jobPaths.push_back(list.add(job.indexPath));
        batch->jobIndices.push_back(k);
    }
    for (std::size_t b = 0; b < batches.size(); ++b) {
        batches[b].paths = std::move(lists[b].paths);
    }
    return batches;
}

// A document of 1000 x 500 at scale 2 gives 2000 x 1000 x 16 = 32,000,000 bytes. Each side counts
// as at least one pixel, so the result is never 0.
std::uint64_t batchAnswerBytesPerPath(Foundation::Math::Vector::vec<double, 2> documentSize, double scale) noexcept {
    const double width = std::ceil(std::max(documentSize[0] * scale, 1.0));
    const double height = std::ceil(std::max(documentSize[1] * scale, 1.0));
    const double bytes = width * height * 16.0;
    // Also a NaN: the largest answer, so that such a path goes alone.
    constexpr double most = 18446744073709549568.0;
    return bytes < most ? static_cast<std::uint64_t>(bytes) : std::numeric_limits<std::uint64_t>::max();
}

// At 32,000,000 bytes a path and a limit of 2^30, a part holds 33 paths, so 70 paths make parts of
// 33, 33 and 4, and path 40 becomes position 7 of the second. A batch that fits is moved over
// unchanged.
std::vector<RenderBatch> splitRenderBatches(const BuildPlan& plan, std::vector<RenderBatch> batches,
                                            Foundation::Math::Vector::vec<double, 2> documentSize,
                                            std::uint64_t maximumBytes) {
    std::vector<RenderBatch> parts;
    parts.reserve(batches.size());
    for (RenderBatch& batch : batches) {
        const std::uint64_t perPath = std::max<std::uint64_t>(batchAnswerBytesPerPath(documentSize, batch.scale), 1);
        // At least one path, even if it passes the limit alone, so that the divisions below are
        // defined and the split always advances.
        const std::size_t pathsPerPart = static_cast<std::size_t>(std::max<std::uint64_t>(maximumBytes / perPath, 1));
        if (batch.paths.size() <= pathsPerPart) {
            parts.push_back(std::move(batch));
            continue;
        }
        // Path p goes to part p / pathsPerPart, at p % pathsPerPart there.
        const std::size_t first = parts.size();
        const bool positioned = batch.jobPaths.size() == batch.jobIndices.size();
        std::unordered_map<IndexPath, std::size_t> pathOf;
        for (std::size_t p = 0; p < batch.paths.size(); ++p) {
            if (p % pathsPerPart == 0) {
                parts.push_back(RenderBatch{.scale = batch.scale, .measure = batch.measure,
                                            .cropToDocument = batch.cropToDocument});
            }
            if (!positioned) {
                // Must come before the move below, after which the path can no longer serve as a
                // key.
                pathOf.emplace(batch.paths[p], p);
            }
            parts.back().paths.push_back(std::move(batch.paths[p]));
        }
        // Each job to the part of its path, by its known position or else by
        // looking the path up (a job on no path of the batch goes to the
        // first part, which reports it).
        for (std::size_t i = 0; i < batch.jobIndices.size(); ++i) {
            const std::size_t k = batch.jobIndices[i];
            // The paths have been moved from, but the vector keeps its size, so the range check
            // still holds.
            if (positioned && batch.jobPaths[i] < batch.paths.size()) {
                RenderBatch& part = parts[first + batch.jobPaths[i] / pathsPerPart];
                part.jobIndices.push_back(k);
                part.jobPaths.push_back(batch.jobPaths[i] % pathsPerPart);
                continue;
            }
            const auto path = k < plan.jobs.size() ? pathOf.find(plan.jobs[k].indexPath) : pathOf.end();
            parts[path == pathOf.end() ? first : first + path->second / pathsPerPart].jobIndices.push_back(k);
        }
        // Positions stay whole or absent in every part.
        for (std::size_t q = first; q < parts.size(); ++q) {
            // One job without a position would shift the ones after it, so the part then drops its
            // positions altogether.
            if (parts[q].jobPaths.size() != parts[q].jobIndices.size()) {
                parts[q].jobPaths.clear();
            }
        }
    }
    return parts;
}

// Unlike splitRenderBatches, this copies from the batch and leaves it intact, so it can be called
// again for other ranges.
RenderBatch renderBatchPart(const BuildPlan& plan, const RenderBatch& batch, std::size_t first, std::size_t count) {
    first = std::min(first, batch.paths.size());
    // Clamped against what is left after `first`, which keeps first + count from overflowing: 10
    // paths with first 8 and count 5 give 2.
    count = std::min(count, batch.paths.size() - first);
    if (first == 0 && count == batch.paths.size()) {
        return batch;
    }
    RenderBatch part{.scale = batch.scale, .measure = batch.measure, .cropToDocument = batch.cropToDocument};
    part.paths.assign(batch.paths.begin() + static_cast<std::ptrdiff_t>(first),
                      batch.paths.begin() + static_cast<std::ptrdiff_t>(first + count));
    const bool positioned = batch.jobPaths.size() == batch.jobIndices.size();
    std::unordered_map<IndexPath, std::size_t> pathOf;
    if (!positioned) {
        for (std::size_t p = 0; p < batch.paths.size(); ++p) {
            pathOf.emplace(batch.paths[p], p);
        }
    }
    for (std::size_t i = 0; i < batch.jobIndices.size(); ++i) {
        const std::size_t k = batch.jobIndices[i];
        std::optional<std::size_t> position;
        if (positioned && batch.jobPaths[i] < batch.paths.size()) {
            position = batch.jobPaths[i];
        } else if (const auto path = k < plan.jobs.size() ? pathOf.find(plan.jobs[k].indexPath) : pathOf.end();
                   path != pathOf.end()) {
            position = path->second;
        }
        // A job on no path, including one whose stored position is out of range, goes to the part
        // that starts at 0.
        const bool here = position ? *position >= first && *position < first + count : first == 0;
        if (!here) {
            continue;
        }
        part.jobIndices.push_back(k);
        if (positioned && position) {
            part.jobPaths.push_back(*position - first);
        }
    }
    if (part.jobPaths.size() != part.jobIndices.size()) {
        part.jobPaths.clear();
    }
    return part;
}

RenderedImages renderBatch(BuildCanvas& canvas, const RenderBatch& batch) {
    std::future<RenderedImages> answer = requestBatch(canvas, batch);
    return Foundation::Concurrency::await(answer);
}

const UnmadeSurface* unmadeSurfaceAt(const RenderedImages& images, std::size_t p) noexcept {
    return p < images.unmadeSurfaces.size() && images.unmadeSurfaces[p] ? &*images.unmadeSurfaces[p] : nullptr;
}

std::string unmadeSurfaceMessage(const std::string& layer, const UnmadeSurface& surface) {
    std::string message = "\"" + layer + "\" needs a surface of " + std::to_string(surface.size[0]) + " x " +
                          std::to_string(surface.size[1]) + " pixels";
    // Names are compared, so a part that shares the layer's name is not mentioned apart.
    if (surface.nodeName != layer) {
        message += " for \"" + surface.nodeName + "\"";
    }
    message += surface.allocationFailed
                   ? std::string(", which could not be allocated")
                   : ", more than the renderer's limit of " + std::to_string(surface.limit) + " on a side";
    return message + ", so it was not exported.";
}

namespace {

// Whether the format writes 8-bit RGBA PNG rows that the encoder makes from
// the float image by the colour conversion's one pass to bytes alone.
[[nodiscard]] bool writesOnePassBytes(const Data::BuildFormatVariant& format) noexcept {
    const auto* png = std::get_if<Data::BuildFormatPNG>(&format);
    if (png == nullptr || png->colorType != Enum::ColorType::UInt8 || png->clampNegatives || png->enableProofing) {
        return false;
    }
    // An unspecified colour format counts as RGBA here.
    if (png->colorFormat != Enum::ColorFormat::RGBA && png->colorFormat != Enum::ColorFormat::Unspecified) {
        return false;
    }
    const std::uint32_t dither = Enum::toNumber(png->ditherFilter);
    return !(dither >= 1 && dither <= 7) && (png->alphaFilter != Enum::ColorAlpha::PremultiplyAlpha &&
                                             png->alphaFilter != Enum::ColorAlpha::FloodTransparent &&
                                             png->alphaFilter != Enum::ColorAlpha::ClearTransparent);
}

} // namespace

// One unsuitable job turns bytes off for the whole batch, because jobs on the same path share one
// image and the request names one profile. Jobs in two different profiles therefore give none.
std::optional<Foundation::Colorimetry::Profile> byteProfileOf(const BuildPlan& plan, const RenderBatch& batch) {
    if (batch.measure || batch.jobIndices.empty()) {
        return std::nullopt;
    }
    std::optional<Foundation::Colorimetry::Profile> profile;
    for (const std::size_t k : batch.jobIndices) {
        if (k >= plan.jobs.size()) {
            return std::nullopt;
        }
        const BuildJob& job = plan.jobs[k];
        if (job.task == nullptr || job.profile.empty() || !writesOnePassBytes(job.task->formatOptions) ||
            (profile && !(*profile == job.profile))) {
            return std::nullopt;
        }
        profile = job.profile;
    }
    return profile;
}

// The promise and the list of unmade surfaces are shared with the callback, since the answer may
// come after this function has returned. The canvas must have filled the list by the time it calls
// back, when it is moved into the answer, and must answer at most once, as a second set_value
// would throw.
std::future<RenderedImages> requestBatch(BuildCanvas& canvas, const RenderBatch& batch,
                                         std::optional<Foundation::Colorimetry::Profile> bytesIn) {
    auto promise = std::make_shared<std::promise<RenderedImages>>();
    std::future<RenderedImages> answer = promise->get_future();
    const Foundation::Locator::IndexPathList paths(batch.paths.begin(), batch.paths.end());
    auto unmade = std::make_shared<UnmadeSurfaceList>();
    canvas.placedImageForPageLayersAt(
        paths,
        PlacedImageRequest{.scale = batch.scale,
                           .cropToDocument = batch.cropToDocument,
                           .unmadeSurfaces = unmade,
                           .bytesIn = std::move(bytesIn)},
        [promise, unmade](const Foundation::Colorimetry::Profile& profile,
                          std::vector<Foundation::Image::Container::StorageVariant>&& images,
                          std::vector<Foundation::Math::Vector::vec<int, 2>>&& origins) {
            RenderedImages answer;
            answer.profile = profile;
            answer.images = std::move(images);
            answer.origins = std::move(origins);
            answer.unmadeSurfaces = std::move(*unmade);
            promise->set_value(std::move(answer));
        });
    // Only the callback may keep the promise now: a canvas that drops the
    // callback unanswered breaks it, and a wait for the answer ends.
    promise.reset();
    return answer;
}

// Uses the promise as requestBatch does, but waits for the answer. The issues arrive by reference
// and are copied into the promise. The local promise is released before the wait; otherwise a
// dropped callback would leave it waiting forever.
std::vector<CanvasIncludeIssue> includeIssuesOf(BuildCanvas& canvas) {
    auto promise = std::make_shared<std::promise<std::vector<CanvasIncludeIssue>>>();
    std::future<std::vector<CanvasIncludeIssue>> answer = promise->get_future();
    canvas.includeIssues([promise](const std::vector<CanvasIncludeIssue>& issues) { promise->set_value(issues); });
    promise.reset();
    return Foundation::Concurrency::await(answer);
}

} // namespace TarvoCore::Action
