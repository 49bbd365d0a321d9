#pragma once
// The GPU copies of the edited paths' subpaths that the path overlay keeps
// between frames, keyed by a hash of each subpath's geometry: a subpath
// that does not change is uploaded once, a changed one gets a new entry and
// the entries a frame did not use are dropped at its end.
//
//   std::uint64_t key = Detail::subpathGeometryKey(subpath);   // points, segments, letters
//   view.pathBufferCache.try_emplace(key, ...);
//
// Entries are never written after they are made; the jobs hold their own
// references to the buffers, so dropping an entry never pulls a buffer from
// under the GPU.

#include "TarvoCore/geometry/GeometrySubpath.hpp"
#include "TarvoCore/graphics/renderer/BufferStorage.hpp"

#include <cstdint>

namespace TarvoCore::Graphics::View {

template <typename Backend>
struct BezierPathBufferEntry {
    Renderer::BufferStorage<Backend, Data::GeometryPoint> points{};   // "HUD Bezier Vertices"
    Renderer::BufferStorage<Backend, Data::GeometrySegment> segments{}; // "HUD Bezier Segments"
    Renderer::BufferStorage<Backend, char> commands{};                 // "HUD Bezier Commands"
    // The number of the last frame that drew it.
    std::uint64_t frame = 0;
};

namespace Detail {

// Boost's container hash of the subpath's points (each the range of its two
// coordinates, −0 as +0), then its segments (each the range of its two
// indices), then its command bytes, from seed 0.
[[nodiscard]] std::uint64_t subpathGeometryKey(const Data::GeometrySubpath& subpath) noexcept;

} // namespace Detail

} // namespace TarvoCore::Graphics::View
