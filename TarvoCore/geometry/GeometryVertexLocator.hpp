// The address of one vertex of a document geometry path.
#pragma once

#include <cstdint>

namespace TarvoCore::Data {

struct GeometryVertexLocator {
    std::uint64_t subpath = 0; // index of the subpath in the path
    std::uint64_t vertex = 0;  // index of the vertex in that subpath

    [[nodiscard]] friend constexpr bool operator==(GeometryVertexLocator const&, GeometryVertexLocator const&) noexcept =
        default;
};

} // namespace TarvoCore::Data
