#pragma once
// Render batches: every page and layer that a build needs at one scale and
// one cropping is rendered in one request to the build's canvas, and the
// pixels come back as one image per path.
//
//   std::vector<Action::RenderBatch> batches = Action::makeRenderBatches(plan);
//   Action::RenderedImages images = Action::renderBatch(*canvas, batches.front());  // blocks
//   std::future<Action::RenderedImages> next = Action::requestBatch(*canvas, batches[1]);  // does not
//   images.images[i]; images.origins[i];          // belong to batches.front().paths[i]
//   std::vector<Action::CanvasIncludeIssue> includes = Action::includeIssuesOf(*canvas);
//
// The first batch measures: it renders, at scale 1 and without cropping to
// the document, every path whose image is cut to its content's bounds, and
// serves the scale-1 jobs among them. Every other (scale, crop) pair is
// rendered once, however many tasks and outputs ask for it.
//
// renderBatch and includeIssuesOf block the calling thread until the canvas
// has answered; never call them on the canvas's own queue. Failure contract:
// both rethrow what the canvas side stored as failure, a broken promise
// (std::future_error) when the canvas dropped the callback unanswered, and
// what the request itself throws. The lists of an answer may be shorter than
// the paths; renderBatch neither pads nor fails then. An answer lists the
// surfaces the canvas could not make (too large, or not allocated): the
// layers they belong to are drawn without those parts, and a build refuses
// them with unmadeSurfaceMessage.

#include "TarvoCore/action/BuildCanvas.hpp"
#include "TarvoCore/action/BuildPlan.hpp"

#include <cstddef>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace TarvoCore::Action {

struct RenderBatch {
    double scale = 1.0;
    // The one batch that measures bounds at scale 1.
    bool measure = false;
    bool cropToDocument = false;
    // No duplicates, in first-seen order.
    std::vector<IndexPath> paths{};
    // The plan's jobs this batch serves, in plan order.
    std::vector<std::size_t> jobIndices{};
    // The position in `paths` of each job of `jobIndices`, as
    // makeRenderBatches fills it (empty in batches made by hand).
    std::vector<std::size_t> jobPaths{};
};

struct RenderedImages {
    Foundation::Colorimetry::Profile profile{};
    // One per path of the batch, in order (possibly fewer).
    std::vector<Foundation::Image::Container::StorageVariant> images{};
    // The first pixel of each image in page pixels at the batch's scale.
    std::vector<Foundation::Math::Vector::vec<int, 2>> origins{};
    // Per path (possibly fewer): the first surface the canvas could not make
    // while drawing it; its image is then not the whole layer.
    UnmadeSurfaceList unmadeSurfaces{};
};

// The surfaces the measuring batch could not make, by path.
using UnmadeSurfaces = std::unordered_map<IndexPath, UnmadeSurface>;

// The unmade surface of image p of the answer, or null.
[[nodiscard]] const UnmadeSurface* unmadeSurfaceAt(const RenderedImages& images, std::size_t p) noexcept;

// The renderFailed message for a layer whose drawing needed a surface the
// canvas could not make:
// ""<layer>" needs a surface of <w> x <h> pixels, more than the renderer's
// limit of <limit> on a side, so it was not exported.", with " for "<node>""
// after the size when the surface is a part's of the layer, and ", which
// could not be allocated" in place of the limit when the device refused a
// surface within it.
[[nodiscard]] std::string unmadeSurfaceMessage(const std::string& layer, const UnmadeSurface& surface);

// A page's image and a canvas-clipped layer's are used as rendered; every
// other layer's image is cut to the bounds its content has at scale 1.
[[nodiscard]] bool needsMeasuring(const SolvedClipping& clipping) noexcept;

[[nodiscard]] std::vector<RenderBatch> makeRenderBatches(const BuildPlan& plan);

// What one part of a batch may ask the canvas to hold: its answer is an
// image of 32-bit float RGBA per path, all alive until the part is encoded.
inline constexpr std::uint64_t kMaximumBatchAnswerBytes = std::uint64_t{1} << 30;

// The bytes of one path's answer at the scale, estimated by the document's
// area (what a cropped image holds); saturates.
[[nodiscard]] std::uint64_t batchAnswerBytesPerPath(Foundation::Math::Vector::vec<double, 2> documentSize,
                                                    double scale) noexcept;

// Cuts each batch whose answer would pass `maximumBytes` into consecutive
// parts of the same scale, crop and measuring, each of at least one path and
// serving the plan's jobs on its paths in plan order. Layers are drawn one
// by one, so the parts give the pixels the whole batch would; the build
// then holds one part's answer at a time instead of the batch's.
[[nodiscard]] std::vector<RenderBatch> splitRenderBatches(const BuildPlan& plan, std::vector<RenderBatch> batches,
                                                          Foundation::Math::Vector::vec<double, 2> documentSize,
                                                          std::uint64_t maximumBytes = kMaximumBatchAnswerBytes);

// The part of `batch` of its paths [first, first + count) (clamped to the
// batch), of the same scale, crop and measuring, serving the batch's jobs on
// those paths in the batch's order; positions stay whole or absent, as in
// splitRenderBatches, and a job on no path of the batch goes to the part
// that starts at 0. The whole batch, unchanged, when the part holds it all.
[[nodiscard]] RenderBatch renderBatchPart(const BuildPlan& plan, const RenderBatch& batch, std::size_t first,
                                          std::size_t count);

[[nodiscard]] RenderedImages renderBatch(BuildCanvas& canvas, const RenderBatch& batch);

// The profile in which the batch's images may come back as bytes (see
// PlacedImageRequest::bytesIn): the one profile of all its jobs, when each
// writes a PNG file of 8-bit RGBA rows without dither, alpha filter,
// clamping of negatives or proofing, which the encoder would make of the
// float image in one pass. None for the measuring batch, whose bounds are
// read from its floats, and none when a job writes anything else.
[[nodiscard]] std::optional<Foundation::Colorimetry::Profile> byteProfileOf(const BuildPlan& plan,
                                                                           const RenderBatch& batch);

// Asks the canvas for the batch's images without waiting: the future holds
// the answer, or what renderBatch would rethrow. Throws what the request
// itself throws. With `bytesIn`, the images may come back as bytes in it.
[[nodiscard]] std::future<RenderedImages> requestBatch(
    BuildCanvas& canvas, const RenderBatch& batch,
    std::optional<Foundation::Colorimetry::Profile> bytesIn = std::nullopt);

[[nodiscard]] std::vector<CanvasIncludeIssue> includeIssuesOf(BuildCanvas& canvas);

} // namespace TarvoCore::Action
