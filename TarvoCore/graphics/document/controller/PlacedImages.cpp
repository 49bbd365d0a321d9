#include "TarvoCore/graphics/document/controller/PlacedImages.hpp"

#include <cmath>
#include <cstdint>

namespace TarvoCore::Graphics::Document::Detail {

namespace {

[[nodiscard]] double clampedScale(double scale) noexcept {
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
    return value >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(value);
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
    const Foundation::Math::double2 base = !options.cropToDocument && pageScale ? *pageScale : documentSize;
    if (!(base[0] >= 1.0 && base[1] >= 1.0)) {
        return clampedScale(1.0);
    }
    return clampedScale(std::fmax((*options.size)[0] / base[0], (*options.size)[1] / base[1]));
}

bool usesTilePath(const ImageForPageLayersOptions& options) noexcept {
    return options.tileLevel.has_value() ||
           (options.fromTiles && options.size.has_value() && !options.forceVisible && !options.forceOpaque);
}

std::int32_t placedImageTileLevel(const ImageForPageLayersOptions& options, double resolutionScale,
                                  double scale) noexcept {
    if (options.tileLevel) {
        return *options.tileLevel;
    }
    const double ratio = resolutionScale / std::fmax(scale, 1e-9);
    if (!(ratio > 1.0)) {
        return 0;
    }
    // The ratio is at most 4 / 1e-9, so the level stays below 32.
    for (auto level = static_cast<std::int32_t>(std::floor(std::log2(ratio))); level >= 1; --level) {
        if (std::ldexp(resolutionScale, -level) >= minimumPlacedImageScale) {
            return level;
        }
    }
    return 0;
}

SurfaceReadBackOptions placedImageReadBack(const ImageForPageLayersOptions& options,
                                           Foundation::Math::double2 documentSize) noexcept {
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
    if (options.size) {
        request.blankSize = {blankExtent((*options.size)[0]), blankExtent((*options.size)[1]), 1};
    }
    return request;
}

std::vector<Foundation::Math::int2> placementsOf(const std::vector<Foundation::Math::int2>& origins,
                                                 bool cropToDocument) {
    if (cropToDocument) {
        return std::vector<Foundation::Math::int2>(origins.size(), Foundation::Math::int2{0, 0});
    }
    return origins;
}

} // namespace TarvoCore::Graphics::Document::Detail
