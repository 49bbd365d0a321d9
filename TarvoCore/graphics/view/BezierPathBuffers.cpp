/*
 * Folds a subpath's points, segments and commands into one running seed, so equal geometry gives
 * an equal key.
 */
#include "TarvoCore/graphics/view/BezierPathBuffers.hpp"

#include <boost/container_hash/hash.hpp>

#include <array>

namespace TarvoCore::Graphics::View::Detail {

std::uint64_t subpathGeometryKey(const Data::GeometrySubpath& subpath) noexcept {
    // Boost hashes in std::size_t; a narrower one would leave the upper key bits empty, so the
    // build stops there.
    static_assert(sizeof(std::size_t) == sizeof(std::uint64_t));
    std::size_t seed = 0;
    for (const Data::GeometryPoint& point : subpath.vertices) {
        // Boost hashes −0 and +0 alike.
        const std::array<double, 2> coordinates{point[0], point[1]};
        // Each point becomes one value before it joins the seed, which makes the key depend on
        // point order.
        boost::hash_combine(seed, boost::hash_range(coordinates.begin(), coordinates.end()));
    }
    for (const Data::GeometrySegment& segment : subpath.segments) {
        const std::array<std::uint32_t, 2> indices{segment.begin, segment.end};
        boost::hash_combine(seed, boost::hash_range(indices.begin(), indices.end()));
    }
    boost::hash_combine(seed, boost::hash_range(subpath.commands.begin(), subpath.commands.end()));
    return seed;
}

} // namespace TarvoCore::Graphics::View::Detail
