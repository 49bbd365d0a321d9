/*
 * Folds a path's counts, coordinates, segment ranges and command letters, in stored order, into
 * one 64-bit value that starts from seed 0. Reordering the same subpaths therefore feeds a
 * different sequence.
 */
#include "TarvoCore/graphics/document/nodes/PathGeometryHash.hpp"

#include <boost/container_hash/hash.hpp>

#include <bit>
#include <cstddef>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

namespace {

void combine(std::size_t& seed, std::uint64_t value) noexcept {
    boost::hash_combine(seed, value);
}

void combine(std::size_t& seed, double value) noexcept {
    // −0 and +0 are one value.
    combine(seed, std::bit_cast<std::uint64_t>(value == 0.0 ? 0.0 : value));
}

} // namespace

std::uint64_t geometryHash(Data::GeometryPath const& path) noexcept {
    static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
    std::size_t seed = 0;
    combine(seed, std::uint64_t{path.subpaths.size()});
    for (Data::GeometrySubpath const& subpath : path.subpaths) {
        // The counts come before the data to mark where each list ends: one subpath of two points
        // and two of one point feed different sequences.
        combine(seed, std::uint64_t{subpath.vertices.size()});
        combine(seed, std::uint64_t{subpath.segments.size()});
        combine(seed, std::uint64_t{subpath.commands.size()});
        for (auto const& point : subpath.vertices) {
            combine(seed, point[0]);
            combine(seed, point[1]);
        }
        for (auto const& segment : subpath.segments) {
            // Begin 2 and end 5 pack to 0x200000005, so swapping them changes the value.
            combine(seed, (std::uint64_t{segment.begin} << 32) | std::uint64_t{segment.end});
        }
        for (char const letter : subpath.commands) {
            combine(seed, std::uint64_t{static_cast<unsigned char>(letter)});
        }
    }
    return seed;
}

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
