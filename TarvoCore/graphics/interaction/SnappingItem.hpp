#pragma once
// The records of the snapping index: lines and line families a dragged
// point may snap to, their anchors, and the outcome of a snapping query.
//
//   auto [edges, axes] = Snapping::Detail::snappingBox(corners);   // 4 edges, 2 centre lines
//   Snapping::Detail::eraseSubtree(items, IndexPath{0, 2});        // (0, 2) and below
//   Snapping::Detail::shiftSiblings(items, IndexPath{0, 2}, +1);   // (0, 2, 1) becomes (0, 3, 1)
//
// All positions are document coordinates.

#include "TarvoCore/foundation/IndexPath.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <algorithm>
#include <cstddef>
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

// Moves every entry at `from` or at a later sibling of it, and what lies
// inside them, one place on (step +1, after an insertion at `from`) or one
// place back (step -1, after the sibling before `from` was deleted). The
// entries keep their order, equal keys included; nothing else changes. The
// caller keeps the keys apart: a step back needs the place before `from`
// empty.
template <typename Map>
void shiftSiblings(Map& map, const Foundation::Locator::IndexPath& from, int step) {
    if (from.empty() || (step < 0 && from.back() == 0)) {
        return;
    }
    const std::size_t level = from.size() - 1;
    const auto first = map.lower_bound(from);
    auto last = first;
    while (last != map.end() && last->first.size() > level &&
           std::equal(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(level), last->first.begin())) {
        ++last;
    }
    // Taken out first, put back in order before `last`: the new keys still
    // lie between the entries around the range.
    std::vector<typename Map::node_type> moved;
    for (auto entry = first; entry != last;) {
        moved.push_back(map.extract(entry++));
    }
    for (auto& node : moved) {
        node.key()[level] = step > 0 ? node.key()[level] + 1 : node.key()[level] - 1;
        map.insert(last, std::move(node));
    }
}

// Whether |v| < |v|·2^-50 + 2^-52.
[[nodiscard]] constexpr bool isNearlyZero(double v) noexcept {
    const double magnitude = v < 0.0 ? -v : v;
    return magnitude < magnitude * 0x1p-50 + 0x1p-52;
}

} // namespace Detail

} // namespace TarvoCore::Graphics::Snapping
