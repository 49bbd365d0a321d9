// The address of one point of a document geometry path: the subpath, then
// the point within it.
#pragma once

#include "TarvoCore/geometry/GeometryIndex.hpp"

#include <cstddef>

namespace TarvoCore::Data {

struct GeometryVertexLocator {
    std::size_t subpath = 0;        // index of the subpath in the path
    GeometryVertexIndex vertex{};   // index of the point in that subpath

    [[nodiscard]] friend constexpr bool operator==(GeometryVertexLocator const&, GeometryVertexLocator const&) noexcept =
        default;
};

} // namespace TarvoCore::Data
