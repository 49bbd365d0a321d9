/*
 * Turns the options of an image query into the numbers it runs on. The controller takes the render
 * scale first, then the choice of path, and only on the tile path a level derived from that scale.
 * The read-back settings and the request come from the same options whether the query draws or
 * measures, and a measuring query passes both to readBackImageSize, which repeats the read-back's
 * decisions on sizes alone. A change to how surfaces are cropped or resampled must therefore be
 * made there too, or measured sizes stop matching drawn images. No state is kept between calls.
 */
#include "TarvoCore/graphics/document/controller/PlacedImages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace TarvoCore::Graphics::Document::Detail {

namespace {

[[nodiscard]] double clampedScale(double scale) noexcept {
    // Written with negated comparison so that NaN, which fails every comparison, lands on the
    // minimum too.
    if (!(scale >= minimumPlacedImageScale)) {
        return minimumPlacedImageScale;
    }
    return scale > maximumPlacedImageScale ? maximumPlacedImageScale : scale;
}

// trunc(max(1, value)) within the range of the blank size.
[[nodiscard]] std::int32_t blankExtent(double value) noexcept {
    if (!(value >= 1.0)) {
        return 1;
    }
    // Saturates before the cast, since converting a double outside the 32-bit range is undefined.
    return value >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(value);
}

// The nearest integer, halves away from zero, 0 below 1 and saturated to
// 32 bits, as the read-back rounds crop sizes.
[[nodiscard]] std::int64_t roundedExtent(double value) noexcept {
    // Rounds before testing, so 0.5 becomes 1 and 0.4 becomes 0.
    const double r = std::round(value);
    if (!(r > 0.0)) {
        return 0;
    }
    return r >= 2147483647.0 ? 2147483647 : static_cast<std::int64_t>(r);
}

// A size the read-back truncates to whole pixels, saturated to 32 bits.
[[nodiscard]] std::int64_t truncatedExtent(double value) noexcept {
    // NaN also ends here, and the negative result later fails every size check.
    if (!(value > -2147483648.0)) {
        return -2147483648LL;
    }
    return value >= 2147483647.0 ? 2147483647 : static_cast<std::int64_t>(value);
}

} // namespace

double placedImageScale(const ImageForPageLayersOptions& options, Foundation::Math::double2 documentSize,
                        std::optional<Foundation::Math::double2> pageScale) noexcept {
    if (options.scale) {
        return clampedScale(*options.scale);
    }
    if (!options.size) {
        return 1.0;
    }
    // The page's own scale serves as the base only for uncropped queries; a cropped image spans
    // the document, so its ratios must be taken to the document size.
    const Foundation::Math::double2 base = !options.cropToDocument && pageScale ? *pageScale : documentSize;
    if (!(base[0] >= 1.0 && base[1] >= 1.0)) {
        return clampedScale(1.0);
    }
    // The larger ratio makes the drawing cover the requested size on both axes unless the clamp
    // intervenes: 200 x 100 over a base of 400 x 400 gives max(0.5, 0.25) = 0.5.
    return clampedScale(std::fmax((*options.size)[0] / base[0], (*options.size)[1] / base[1]));
}

bool usesTilePath(const ImageForPageLayersOptions& options) noexcept {
    // An explicit level wins over every other option, while fromTiles yields to drawing the layers
    // when no size is given or visibility or opacity is forced.
    return options.tileLevel.has_value() ||
           (options.fromTiles && options.size.has_value() && !options.forceVisible && !options.forceOpaque);
}

std::int32_t placedImageTileLevel(const ImageForPageLayersOptions& options, double resolutionScale,
                                  double scale) noexcept {
    if (options.tileLevel) {
        return *options.tileLevel;
    }
    // The lower bound keeps a zero scale from dividing.
    const double ratio = resolutionScale / std::fmax(scale, 1e-9);
    if (!(ratio > 1.0)) {
        return 0;
    }
    // The ratio is at most 4 / 1e-9, so the level stays below 32.
    for (auto level = static_cast<std::int32_t>(std::floor(std::log2(ratio))); level >= 1; --level) {
        // Rounding the logarithm down keeps the level at least as fine as the scale: 2 / 0.3 =
        // 6.67 gives level 2, at 0.5. The loop steps down only for scales below the minimum: 1 /
        // 0.001 starts at level 9 and stops at 6, where 1 / 64 just passes.
        if (std::ldexp(resolutionScale, -level) >= minimumPlacedImageScale) {
            return level;
        }
    }
    return 0;
}

SurfaceReadBackOptions placedImageReadBack(const ImageForPageLayersOptions& options,
                                           Foundation::Math::double2 documentSize) noexcept {
    // The render scale is not handed on, because the layers are already drawn at it and a
    // read-back scale would apply it twice.
    SurfaceReadBackOptions readBack;
    if (options.cropToDocument) {
        readBack.cropSize = documentSize;
    }
    readBack.outputSize = options.size;
    readBack.fit = options.imageFit;
    return readBack;
}

ImageReadBackRequest placedImageRequest(const ImageForPageLayersOptions& options) {
    ImageReadBackRequest request;
    request.profile = options.colorProfile;
    request.type = options.colorType;
    request.dither = options.ditherFilter;
    request.onePassBytes = options.onePassBytes;
    if (options.size) {
        request.blankSize = {blankExtent((*options.size)[0]), blankExtent((*options.size)[1]), 1};
    }
    return request;
}

Foundation::Math::int2 readBackImageSize(const SurfaceReadBackOptions& options, const ImageReadBackRequest& request,
                                         const MeasuredSurface& surface, std::int64_t limit) noexcept {
    const Foundation::Math::int2 blank{request.blankSize[0], request.blankSize[1]};
    // Whether a texture of the size can be made.
    const auto fits = [limit](std::int64_t width, std::int64_t height) {
        // A limit of 0, which the controller passes without a context, lets nothing fit, so every
        // layer measures as blank.
        return width >= 1 && height >= 1 && width <= limit && height <= limit;
    };
    if (!surface.drawn) {
        return blank;
    }
    std::int64_t width = surface.size[0];
    std::int64_t height = surface.size[1];
    if (options.cropSize) {
        if (!surface.hasNode) {
            return blank;
        }
        // The crop is in document units and the surface in pixels, so the crop is brought to the
        // surface's scale.
        const double cropWidth = (*options.cropSize)[0] * surface.scale;
        const double cropHeight = (*options.cropSize)[1] * surface.scale;
        // The image side is rounded but the content below is cut at the truncated side: a crop of
        // 100.6 gives an image 101 wide whose content ends at 100.
        width = roundedExtent(cropWidth);
        height = roundedExtent(cropHeight);
        // The part of the surface inside the crop, [low, high) per axis.
        const std::int64_t high[2] = {
            std::min<std::int64_t>(std::int64_t{surface.size[0]} + surface.origin[0], truncatedExtent(cropWidth)),
            std::min<std::int64_t>(std::int64_t{surface.size[1]} + surface.origin[1], truncatedExtent(cropHeight))};
        // Origins may be negative. A 300 x 200 surface at (-50, 20) in a 200 x 200 crop keeps [0,
        // 200) by [20, 200), a part of 200 x 180, yet the image is 200 x 200.
        const std::int64_t low[2] = {std::max<std::int64_t>(surface.origin[0], 0),
                                     std::max<std::int64_t>(surface.origin[1], 0)};
        if (high[0] <= low[0] || high[1] <= low[1]) {
            return blank;
        }
        // An output size takes precedence over a scale, and a fractional one always counts as
        // resampling because the crop is whole pixels.
        const bool resampled = options.outputSize ? (static_cast<double>(width) != (*options.outputSize)[0] ||
                                                     static_cast<double>(height) != (*options.outputSize)[1])
                                                  : options.scale && *options.scale != 1.0;
        if (!resampled && width <= limit && height <= limit) {
            // Only the part inside the crop is kept, then placed into an
            // image of the whole crop.
            if (!fits(high[0] - low[0], high[1] - low[1])) {
                return blank;
            }
            if (options.outputSize) {
                const std::int64_t wantedWidth = truncatedExtent((*options.outputSize)[0]);
                const std::int64_t wantedHeight = truncatedExtent((*options.outputSize)[1]);
                // The output size equals the whole crop here, so the kept part differs from it
                // whenever the surface does not fill the crop.
                const bool same = static_cast<double>(high[0] - low[0]) == (*options.outputSize)[0] &&
                                  static_cast<double>(high[1] - low[1]) == (*options.outputSize)[1];
                if (!same && !fits(wantedWidth, wantedHeight)) {
                    return blank;
                }
            }
            return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
        }
    }
    // Reached uncropped, with a resampled crop, or with a crop beyond the limit; each needs a
    // texture of the full size, so an oversized crop ends as blank.
    if (!fits(width, height)) {
        return blank;
    }
    if (options.outputSize) {
        if (static_cast<double>(width) == (*options.outputSize)[0] &&
            static_cast<double>(height) == (*options.outputSize)[1]) {
            return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
        }
        // The fit mode does not affect the result, as the image has the requested size either way.
        width = truncatedExtent((*options.outputSize)[0]);
        height = truncatedExtent((*options.outputSize)[1]);
    } else if (options.scale && *options.scale != 1.0) {
        const double k = *options.scale;
        // At least one pixel is kept, so a side of 3 at 0.1 gives 1 and not 0.
        width = std::max<std::int64_t>(1, roundedExtent(k * static_cast<double>(width)));
        height = std::max<std::int64_t>(1, roundedExtent(k * static_cast<double>(height)));
    }
    // The resampled image needs a texture of its own, so it is checked again; an output side of
    // 0.5 truncates to 0 and gives the blank size.
    if (!fits(width, height)) {
        return blank;
    }
    return {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

std::vector<Foundation::Math::int2> placementsOf(const std::vector<Foundation::Math::int2>& origins,
                                                 bool cropToDocument) {
    // A cropped image starts at the document's corner wherever its layer lies, so the origins
    // count only for their number.
    if (cropToDocument) {
        return std::vector<Foundation::Math::int2>(origins.size(), Foundation::Math::int2{0, 0});
    }
    return origins;
}

} // namespace TarvoCore::Graphics::Document::Detail
