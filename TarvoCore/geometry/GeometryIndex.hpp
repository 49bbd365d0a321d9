// The index types of document geometry paths: strong indices of the points
// and of the elements of one subpath, half-open index ranges, and the
// locators of subpaths and points within a path.
//
//   Data::GeometryVertexIndex v{3};                  // point 3 (vertex or control)
//   Data::GeometrySegmentIndex k{1};                 // element 1 (the leading move counts)
//   Data::GeometrySegmentRange r{k, k + 2};          // elements [1, 3)
//   Data::GeometryVertexLocator at{0, v};            // subpath 0, point 3
//
// Vertex and segment indices convert to and from std::size_t only
// explicitly, so one cannot be passed where the other is meant.
#pragma once

#include "TarvoCore/foundation/StrongIndex.hpp"

#include <cstddef>

namespace TarvoCore::Data {

struct GeometryVertexTag {};
struct GeometrySegmentTag {};

// An index into the points (and attributes) of one subpath.
using GeometryVertexIndex = Foundation::Type::StrongIndex<GeometryVertexTag, std::size_t>;
// An index into the elements (letters and spans) of one subpath.
using GeometrySegmentIndex = Foundation::Type::StrongIndex<GeometrySegmentTag, std::size_t>;

// The half-open range [first, last) of indices of one kind; empty when
// last <= first.
template <typename Index>
struct GeometryIndexRange {
    Index first{};
    Index last{};

    [[nodiscard]] constexpr bool empty() const noexcept { return !(first < last); }
    [[nodiscard]] constexpr std::size_t size() const noexcept {
        return first < last ? last.value() - first.value() : 0;
    }
    [[nodiscard]] constexpr bool contains(Index i) const noexcept { return !(i < first) && i < last; }

    [[nodiscard]] friend constexpr bool operator==(GeometryIndexRange const&, GeometryIndexRange const&) noexcept =
        default;
};

using GeometryVertexRange = GeometryIndexRange<GeometryVertexIndex>;
using GeometrySegmentRange = GeometryIndexRange<GeometrySegmentIndex>;

// A subpath within a path.
struct GeometrySubpathLocator {
    std::size_t subpath = 0;

    [[nodiscard]] friend constexpr bool operator==(GeometrySubpathLocator const&, GeometrySubpathLocator const&) noexcept =
        default;
};

} // namespace TarvoCore::Data
