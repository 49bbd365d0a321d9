#pragma once
// Image preparation: between the render of a batch and the encoding of a
// file, each image job finds its image among the batch's rendered images,
// is cut to its content's bounds measured at scale 1 plus the layer's
// paddings, and is collapsed to caps and a one-pixel center when the layer
// is sliced.
//
//   auto rendered = std::make_shared<const Action::RenderedImages>(Action::renderBatch(canvas, batch));
//   std::optional<Action::PreparedImage> prepared =
//       Action::prepareImage(job, batch, rendered, measured, reported, jobResult);
//   if (prepared) { prepared->image(); prepared->profile; prepared->slicing; }
//
//   Action::CollapsedImage c = Action::collapseSlicedImage(image, 4, {6, 4, 6, 4}, 2.0);   // 80 x 60 -> 25 x 17
//
// The bounds measured at scale 1 size a layer at every scale: the box at
// scale s is the 1x box times s, floored at the minimum and raised to the
// next integer at the maximum. A prepared image refers to the rendered image
// itself unless it was cut or collapsed, so rendered pixels are copied only
// when they change.
//
// Failure contract: what keeps a job from giving a file is an issue of the
// job's result, never an exception; std::bad_alloc escapes.

#include "TarvoCore/action/BuildPlan.hpp"
#include "TarvoCore/action/BuildReported.hpp"
#include "TarvoCore/action/BuildResult.hpp"
#include "TarvoCore/action/RenderBatch.hpp"
#include "TarvoCore/data/ScaledPaddings.hpp"
#include "TarvoCore/image/processing/ImageRegions.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace TarvoCore::Action {

using PixelBox = Foundation::Image::Processing::PixelBox;

// Per rendered path, in page pixels at scale 1 (max exclusive): a box around
// the visible content, or none when nothing is visible. No entry: not
// rendered (or not measurable).
using MeasuredBounds = std::unordered_map<IndexPath, std::optional<PixelBox>>;

struct SlicedImage {
    // 2 Horizontal, 3 Vertical, 4 NinePart.
    std::uint32_t type = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t capLeft = 0;
    std::int32_t capTop = 0;
    std::int32_t capRight = 0;
    std::int32_t capBottom = 0;
    std::int32_t centerX = 0;
    std::int32_t centerY = 0;
    std::int32_t centerWidth = 0;
    std::int32_t centerHeight = 0;
    // The insets on a sliced axis leave no center: that axis keeps its size.
    bool exceedsImage = false;
};

struct CollapsedImage {
    Foundation::Image::Container::StorageVariant image{};
    SlicedImage description{};
};

class PreparedImage {
public:
    PreparedImage() = default;
    // The rendered image at `index` of `source`, used as it is.
    PreparedImage(std::shared_ptr<const RenderedImages> source, std::size_t index);

    // The pixels to encode.
    [[nodiscard]] const Foundation::Image::Container::StorageVariant& image() const noexcept;
    // Replaces the pixels by an own copy.
    void own(Foundation::Image::Container::StorageVariant image) noexcept;
    [[nodiscard]] bool ownsImage() const noexcept { return owned_.has_value(); }

    Foundation::Colorimetry::Profile profile{};
    // Present exactly when a slicing description is to be written.
    std::optional<SlicedImage> slicing{};

private:
    std::shared_ptr<const RenderedImages> source_{};
    std::size_t index_ = 0;
    std::optional<Foundation::Image::Container::StorageVariant> owned_{};
};

// Paddings are scaled by the model's rule (left, top, right, bottom here).
using Data::scalePaddings;

// The cut of a rendered image: the measured 1x box at the scale, moved by
// the image's origin and grown by the scaled paddings, in the image's pixels.
// Coordinates are limited to the 32-bit range.
[[nodiscard]] PixelBox measuredCut(const PixelBox& bounds, double scale, const Foundation::Math::Vector::vec<int, 2>& origin,
                                   const std::array<std::int32_t, 4>& paddings) noexcept;

// Collapses a sliced image to its caps and a one-pixel center on each
// sliced axis; `slicing` holds the insets left, top, right, bottom.
[[nodiscard]] CollapsedImage collapseSlicedImage(const Foundation::Image::Container::StorageVariant& image,
                                                 std::uint32_t type, const std::array<double, 4>& slicing,
                                                 double scale);

// Prepares the job from its batch's images, appending its issues to
// `jobResult`; nothing when the job gives no file. `pathIndex` is the job's
// position in the batch's paths when the caller knows it (a position that
// does not hold the job's path is looked up again). A layer drawn without a
// surface the canvas could not make (in this batch, or in the measuring,
// by `unmadeWhenMeasured`) gives unmadeSurfaceMessage (renderFailed), after
// the size check of a measured layer: an image too large to write is
// reported as such.
[[nodiscard]] std::optional<PreparedImage> prepareImage(const BuildJob& job, const RenderBatch& batch,
                                                        const std::shared_ptr<const RenderedImages>& images,
                                                        const MeasuredBounds& measured, BuildReported& reported,
                                                        BuildResult& jobResult,
                                                        std::optional<std::size_t> pathIndex = std::nullopt,
                                                        const UnmadeSurfaces* unmadeWhenMeasured = nullptr);

} // namespace TarvoCore::Action
