/*
 * Turns the four corners of a parallelogram into snapping items, deriving each line's direction
 * from the midpoints of the edges and the centre.
 */
#include "TarvoCore/graphics/interaction/SnappingItem.hpp"

namespace TarvoCore::Graphics::Snapping::Detail {

namespace {
[[nodiscard]] Point midpoint(const Point& a, const Point& b) noexcept {
    return Point{{(a[0] + b[0]) / 2.0, (a[1] + b[1]) / 2.0}};
}
[[nodiscard]] Point minus(const Point& a, const Point& b) noexcept { return Point{{a[0] - b[0], a[1] - b[1]}}; }
} // namespace

std::pair<std::vector<SnappingItem>, std::vector<SnappingItem>> snappingBox(std::span<const Point, 4> c) {
    const Point m01 = midpoint(c[0], c[1]);
    const Point m12 = midpoint(c[1], c[2]);
    const Point m23 = midpoint(c[2], c[3]);
    const Point m30 = midpoint(c[3], c[0]);
    const Point centre = midpoint(c[0], c[2]);
    // Each direction is half an edge: corners (0,0), (4,0), (4,2), (0,2) put the centre at (2,1)
    // and m12 at (4,1), so the first edge runs along (2,0). The second and fourth edges rely on
    // the corners forming a parallelogram, given in order round it.
    std::vector<SnappingItem> edges{
        SnappingItem{.point = c[0], .direction = minus(m12, centre), .anchors = {c[0], m01, c[1]}},
        SnappingItem{.point = c[1], .direction = minus(m23, centre), .anchors = {c[1], m12, c[2]}},
        SnappingItem{.point = c[2], .direction = minus(m30, centre), .anchors = {c[2], m23, c[3]}},
        SnappingItem{.point = c[3], .direction = minus(m01, centre), .anchors = {c[3], m30, c[0]}},
    };
    std::vector<SnappingItem> axes{
        SnappingItem{.point = centre, .direction = minus(m12, centre), .anchors = {m30, centre, m12}},
        SnappingItem{.point = centre, .direction = minus(m23, centre), .anchors = {m01, centre, m23}},
    };
    return {std::move(edges), std::move(axes)};
}

} // namespace TarvoCore::Graphics::Snapping::Detail
