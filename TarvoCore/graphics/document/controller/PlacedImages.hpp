#pragma once
// The options of rendering page layers to images with their placements, and
// the rules that need no GPU: the render scale, the choice between drawing
// layers and composing tiles, the read-back of the drawn surfaces and the
// placements reported beside the images.
//
//   ImageForPageLayersOptions options{.scale = 2.0, .cropToDocument = true};   // a build's request
//   controller.placedImageForPageLayersAt(paths, options,
//       [](const Profile& profile, std::vector<StorageVariant>&& images, std::vector<int2>&& placements) { ... },
//       dispatcher);
//   double s = Detail::placedImageScale(options, document.size, std::nullopt);   // 2
//
// The helpers are pure and never throw but by exhausted memory.

#include "TarvoCore/data/Enumerations.hpp"
#include "TarvoCore/graphics/document/plan/ImageQuery.hpp"
#include "TarvoCore/graphics/document/plan/SurfaceReadBack.hpp"
#include "TarvoCore/graphics/document/plan/UnmadeSurface.hpp"
#include "TarvoCore/image/Profile.hpp"
#include "TarvoCore/image/Storage.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace TarvoCore::Graphics::Document {

struct ImageForPageLayersOptions {
    // The output image size in pixels.
    std::optional<Foundation::Math::double2> size{};
    // Pixels per document unit.
    std::optional<double> scale{};
    // How a drawing is fitted into `size`.
    Enum::ImageFit imageFit = Enum::ImageFit::Fill;
    // Crop every drawing to the document area.
    bool cropToDocument = false;
    bool forceVisible = false;
    bool forceOpaque = false;
    // Compose whole pages from the page tiles at this level.
    std::optional<std::int32_t> tileLevel{};
    // Compose from the tiles at a level chosen from the scale (thumbnails).
    bool fromTiles = false;
    // The output profile; unspecified keeps the working profile.
    Foundation::Colorimetry::Profile colorProfile{};
    Enum::ColorType colorType = Enum::ColorType::Unspecified;
    Enum::ColorDither ditherFilter = Enum::ColorDither::Unspecified;
    // With colorType UInt8 and no dither: bytes in colorProfile only where
    // one pass makes them from the float texels, the bytes an encoder makes
    // of the default float image; floats in the working profile otherwise.
    bool onePassBytes = false;
    // When set, filled before the completion is called with one entry per
    // path: the first surface of the layer's drawing that could not be made
    // (larger than the device allows, or not allocated), whose node is
    // missing from the image; nothing for a layer drawn whole. Tiled pages
    // give no entries.
    std::shared_ptr<std::vector<std::optional<Plan::UnmadeSurface>>> unmadeSurfaces{};
    // When set, the query measures instead of drawing: no surface of the
    // layers is made or drawn (included documents the instance pool lacks
    // are still rendered, since their placement is part of the layer's
    // box), and before the completion is called with no images and no
    // placements this is filled with one entry per path, the pixel size of
    // the image a draw with the same options would give: effects included,
    // the blank image's size for a layer that draws nothing. It is left
    // empty when the query cannot be measured (whole pages composed from
    // tiles) or fails, so a list of fewer entries than paths is no answer.
    // `unmadeSurfaces` is filled as a draw fills it, with the surfaces that
    // exceed the device's limits.
    std::shared_ptr<std::vector<Foundation::Math::int2>> measuredSizes{};
};

// Called once, from a worker, with one image and one placement per path in
// path order: the placement is the position of the image's first pixel in
// the page raster at the render scale.
using PlacedImagesCompletion =
    std::function<void(const Foundation::Colorimetry::Profile&, std::vector<Foundation::Image::Container::StorageVariant>&&,
                       std::vector<Foundation::Math::int2>&&)>;

namespace Detail {

// The bounds of a requested render scale.
inline constexpr double minimumPlacedImageScale = 0.015625;
inline constexpr double maximumPlacedImageScale = 64.0;

// The render scale: `scale` when given; else, with `size`, the larger of the
// size's ratios to the base (the document size, or without cropping the page
// node's scale when there is a page), 1 when a base component is below 1;
// else 1. A scale from `scale` or `size` is clamped to [1/64, 64] (NaN
// gives 1/64).
[[nodiscard]] double placedImageScale(const ImageForPageLayersOptions& options, Foundation::Math::double2 documentSize,
                                      std::optional<Foundation::Math::double2> pageScale) noexcept;

// Whether the whole pages are composed from the tile cache.
[[nodiscard]] bool usesTilePath(const ImageForPageLayersOptions& options) noexcept;

// The tile level of the tile path: `tileLevel` when given; otherwise the
// largest level L from floor(log2(R / s)) down to 1 with R / 2^L at least
// 1/64, and 0 when R / s is not above 1 (R the resolution scale).
[[nodiscard]] std::int32_t placedImageTileLevel(const ImageForPageLayersOptions& options, double resolutionScale,
                                                double scale) noexcept;

// The read-back of the drawn surfaces: cropped to the document size with
// `cropToDocument`, resampled to `size` by `imageFit`.
[[nodiscard]] SurfaceReadBackOptions placedImageReadBack(const ImageForPageLayersOptions& options,
                                                         Foundation::Math::double2 documentSize) noexcept;

// The profile, element type and dither of the images, and the size of a
// blank image: trunc(max(1, size)) per axis, 1 x 1 without `size`.
[[nodiscard]] ImageReadBackRequest placedImageRequest(const ImageForPageLayersOptions& options);

// What the read-back needs to know of one layer's drawing, without its
// texture: whether a surface was drawn, for which node, its pixel size,
// origin and scale.
struct MeasuredSurface {
    bool drawn = false;
    bool hasNode = false;
    Foundation::Math::int2 size{};
    Foundation::Math::int2 origin{};
    double scale = 1.0;
};

// The width and height of the image the read-back gives for the surface, as
// imageForSurfaces and imageCompletion make it on a device whose largest
// side is `limit`: the crop's rounded size at the surface's scale, the
// surface's size uncropped, then the output size (truncated) or the scaled
// size; the request's blank size where no image could be made.
[[nodiscard]] Foundation::Math::int2 readBackImageSize(const SurfaceReadBackOptions& options,
                                                       const ImageReadBackRequest& request,
                                                       const MeasuredSurface& surface, std::int64_t limit) noexcept;

// One placement per surface origin: (0, 0) each with `cropToDocument`.
[[nodiscard]] std::vector<Foundation::Math::int2> placementsOf(const std::vector<Foundation::Math::int2>& origins,
                                                               bool cropToDocument);

} // namespace Detail

} // namespace TarvoCore::Graphics::Document
