#pragma once
// The records of the snapping index: lines and line families a dragged
// point may snap to, their anchors, and the outcome of a snapping query.
//
//   auto [edges, axes] = Snapping::Detail::snappingBox(corners);   // 4 edges, 2 centre lines
//   Snapping::Detail::eraseSubtree(items, IndexPath{0, 2});        // (0, 2) and below
//
// All positions are document coordinates.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Snapping {

using Point = Foundation::Math::Vector::vec<double, 2>;

// Where an item applies: dot(q - point, normal) ≥ -ε, the normal pointing
// inwards.
struct ClipPlane {
    Point point{};
    Point normal{};
};

struct SnappingItem {
    Point point{};
    // Not normalised; a degenerate direction makes queries ignore the item.
    Point direction{};
    // With a period of at least 1/32, the family of parallel lines through
    // point + k·period·n for every integer k (n the unit normal).
    std::optional<double> period{};
    std::vector<Point> anchors{};
    std::vector<ClipPlane> bounds{};
};

// A lower value wins.
enum class SnappingPriority : std::uint32_t {
    CanvasEdge = 0,
    CanvasCenter = 1,
    PathPoint = 2,
    Guide = 3,
    BoundingBox = 4,
    None = 5,
};

struct SnappingLine {
    Point point{};
    Point direction{};
};

struct SnappingResult {
    Point point{};
    std::optional<Point> target{};
    SnappingPriority priority = SnappingPriority::None;
    std::vector<SnappingLine> lines{};
    std::vector<Point> anchors{};
};

using SnappingItems = std::multimap<Foundation::Locator::IndexPath, SnappingItem>;
using SnappingPoints = std::multimap<Foundation::Locator::IndexPath, Point>;

namespace Detail {

// The four edges and the two centre lines of the parallelogram c0 c1 c2 c3.
[[nodiscard]] std::pair<std::vector<SnappingItem>, std::vector<SnappingItem>> snappingBox(std::span<const Point, 4> corners);

// Removes every entry whose key is `path` or lies inside it (an empty path
// removes everything).
template <typename Map>
void eraseSubtree(Map& map, const Foundation::Locator::IndexPath& path) {
    auto entry = map.lower_bound(path);
    while (entry != map.end() && entry->first.size() >= path.size() &&
           std::equal(path.begin(), path.end(), entry->first.begin())) {
        entry = map.erase(entry);
    }
}

// Whether |v| < |v|·2^-50 + 2^-52.
[[nodiscard]] constexpr bool isNearlyZero(double v) noexcept {
    const double magnitude = v < 0.0 ? -v : v;
    return magnitude < magnitude * 0x1p-50 + 0x1p-52;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Snapping
