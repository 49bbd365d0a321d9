/*
 * Folds values into an order-dependent signature and clips raster boxes, whose results the
 * header's preparation feeds into it.
 */
#include "TarvoCore/graphics/view/HoverHighlight.hpp"

#include <boost/container_hash/hash.hpp>

namespace TarvoCore::Graphics::View::Detail {

std::uint64_t hoverSignatureStep(std::uint64_t seed, std::uint64_t value) noexcept {
    std::size_t combined = seed;
    boost::hash_combine(combined, value);
    return combined;
}

LevelBox clipRasterBox(const Document::Nodes::RasterRect& rect, const LevelBox& box) noexcept {
    LevelBox clipped;
    for (std::size_t axis = 0; axis < 2; ++axis) {
        const std::int64_t low = std::max<std::int64_t>(rect.origin[axis], box.min[axis]);
        // Summed in 64 bits so a far origin plus size cannot overflow.
        const std::int64_t high =
            std::min<std::int64_t>(std::int64_t{rect.origin[axis]} + rect.size[axis], box.max[axis]);
        clipped.min[axis] = static_cast<std::int32_t>(low);
        // Without overlap, say raster 10 to 15 against box 20 to 30, high 15 is raised to low 20.
        clipped.max[axis] = static_cast<std::int32_t>(std::max(low, high));
    }
    return clipped;
}

} // namespace TarvoCore::Graphics::View::Detail
