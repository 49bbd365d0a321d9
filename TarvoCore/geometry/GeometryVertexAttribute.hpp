// The flags of one vertex of a document geometry path.
//
//   Data::GeometryVertexAttribute a{Data::GeometryVertexAttribute::visible | Data::GeometryVertexAttribute::vertex};
//   a.isVisible(); a.isSelected(); a.isVertex(); a.isEndpoint();
//
// Bit 0 visible, bit 1 selected, bit 2 vertex (an anchor rather than a
// control point), bit 3 endpoint; the other bits are kept but mean nothing here.
#pragma once

#include <cstdint>

namespace TarvoCore::Data {

struct GeometryVertexAttribute {
    static constexpr std::uint8_t visible = 1u << 0;
    static constexpr std::uint8_t selected = 1u << 1;
    static constexpr std::uint8_t vertex = 1u << 2;
    static constexpr std::uint8_t endpoint = 1u << 3;

    std::uint8_t flags = 0;

    [[nodiscard]] constexpr bool isVisible() const noexcept { return (flags & visible) != 0; }
    [[nodiscard]] constexpr bool isSelected() const noexcept { return (flags & selected) != 0; }
    [[nodiscard]] constexpr bool isVertex() const noexcept { return (flags & vertex) != 0; }
    [[nodiscard]] constexpr bool isEndpoint() const noexcept { return (flags & endpoint) != 0; }

    [[nodiscard]] friend constexpr bool operator==(GeometryVertexAttribute, GeometryVertexAttribute) noexcept = default;
};

static_assert(sizeof(GeometryVertexAttribute) == 1);

} // namespace TarvoCore::Data
