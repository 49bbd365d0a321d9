/*
 * Builds the pen preview's drawable subpath from the pending points, choosing the curve element by
 * the point count alone.
 */
#include "TarvoCore/graphics/view/PenOverlay.hpp"

namespace TarvoCore::Graphics::View::Detail {

std::optional<Data::GeometrySubpath> penPreviewSubpath(std::span<const Data::GeometryPoint> points) {
    const std::size_t n = points.size();
    // A lone point has no segment to draw.
    if (n < 2) {
        return std::nullopt;
    }
    Data::GeometrySubpath subpath;
    if (!subpath.beginElement('M', points.first(1))) {
        return std::nullopt;
    }
    if (n == 2) {
        subpath.appendElement('L', points.subspan(1, 1));
    } else if (n == 3) {
        subpath.appendElement('Q', points.subspan(1, 2));
    } else if (n >= 4 && (n - 1) % 3 == 0) {
        // Point 0 is already the move, so each cubic takes the next three: 7 points give i = 1 and
        // 4, using points 1 to 6.
        for (std::size_t i = 1; i + 3 <= n; i += 3) {
            subpath.appendElement('C', points.subspan(i, 3));
        }
    } else {
        return std::nullopt;
    }
    return subpath;
}

} // namespace TarvoCore::Graphics::View::Detail
