/*
 * Combines rectangles by turning them into near and far edges, working on the edges and passing
 * the result to fromEdges, which turns it back into an origin and a size. Empty operands are
 * settled before any minimum or maximum is taken, since their position must not influence the
 * result.
 */
#include "TarvoCore/graphics/document/plan/TargetRect.hpp"

#include <algorithm>
#include <limits>

namespace TarvoCore::Graphics::Document::Plan {

namespace {

[[nodiscard]] std::int32_t clamp32(std::int64_t value) noexcept {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A rectangle of 64-bit edges, clamped back: the origin first, then the size
// from the clamped origin so that the far edge stays within range.
[[nodiscard]] TargetRect fromEdges(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) noexcept {
    std::int32_t const x = clamp32(x0);
    std::int32_t const y = clamp32(y0);
    // A span too wide for 32 bits keeps its origin and loses its far part: edges -2147483648 and
    // 2147483647 lie 4294967295 apart, so the width becomes 2147483647.
    return TargetRect{x, y, clamp32(std::int64_t{clamp32(x1)} - x), clamp32(std::int64_t{clamp32(y1)} - y)};
}

} // namespace

std::uint64_t TargetRect::pixels() const noexcept {
    // The empty test must come first, because a negative side cast to unsigned would turn into a
    // huge count.
    return empty() ? 0 : static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
}

TargetRect TargetRect::intersected(TargetRect const& other) const noexcept {
    if (empty() || other.empty()) {
        return {};
    }
    std::int64_t const x0 = std::max<std::int64_t>(x, other.x);
    std::int64_t const y0 = std::max<std::int64_t>(y, other.y);
    std::int64_t const x1 = std::min<std::int64_t>(std::int64_t{x} + width, std::int64_t{other.x} + other.width);
    std::int64_t const y1 = std::min<std::int64_t>(std::int64_t{y} + height, std::int64_t{other.y} + other.height);
    // Far edges are exclusive, so rectangles that merely touch, such as 0 to 10 and 10 to 20, have
    // no common part.
    if (x1 <= x0 || y1 <= y0) {
        return {};
    }
    return fromEdges(x0, y0, x1, y1);
}

TargetRect TargetRect::united(TargetRect const& other) const noexcept {
    if (other.empty()) {
        // Two empty rectangles give the all-zero one, whatever their positions were.
        return empty() ? TargetRect{} : *this;
    }
    if (empty()) {
        return other;
    }
    std::int64_t const x0 = std::min<std::int64_t>(x, other.x);
    std::int64_t const y0 = std::min<std::int64_t>(y, other.y);
    std::int64_t const x1 = std::max<std::int64_t>(std::int64_t{x} + width, std::int64_t{other.x} + other.width);
    std::int64_t const y1 = std::max<std::int64_t>(std::int64_t{y} + height, std::int64_t{other.y} + other.height);
    return fromEdges(x0, y0, x1, y1);
}

TargetRect TargetRect::grown(int2 margin) const noexcept {
    if (empty()) {
        return *this;
    }
    std::int64_t const x0 = std::int64_t{x} - margin[0];
    std::int64_t const y0 = std::int64_t{y} - margin[1];
    std::int64_t const x1 = std::int64_t{x} + width + margin[0];
    std::int64_t const y1 = std::int64_t{y} + height + margin[1];
    // A negative margin shrinks and may leave a size below zero: width 4 with margin -3 gives -2,
    // which counts as empty.
    return fromEdges(x0, y0, x1, y1);
}

TargetRect TargetRect::moved(int2 offset) const noexcept {
    std::int64_t const x0 = std::int64_t{x} + offset[0];
    std::int64_t const y0 = std::int64_t{y} + offset[1];
    if (empty()) {
        // An empty rectangle still moves, and its size is kept as it is, even when negative.
        return TargetRect{clamp32(x0), clamp32(y0), width, height};
    }
    // Moving past the limit shortens the rectangle: x 2147483640 with width 5, moved by 5, ends up
    // at 2147483645 with width 2.
    return fromEdges(x0, y0, x0 + width, y0 + height);
}

int2 addSaturated(int2 a, int2 b) noexcept {
    return int2{clamp32(std::int64_t{a[0]} + b[0]), clamp32(std::int64_t{a[1]} + b[1])};
}

int2 subtractSaturated(int2 a, int2 b) noexcept {
    return int2{clamp32(std::int64_t{a[0]} - b[0]), clamp32(std::int64_t{a[1]} - b[1])};
}

int2 maximum(int2 a, int2 b) noexcept { return int2{std::max(a[0], b[0]), std::max(a[1], b[1])}; }

} // namespace TarvoCore::Graphics::Document::Plan
