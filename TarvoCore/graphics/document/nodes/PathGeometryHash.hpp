// The change hash of a path layer's geometry: the render node uploads the
// path again only when it changes.
//
//   std::uint64_t h = Nodes::Detail::geometryHash(pathShape.path);
//
// Every subpath contributes, in order, its counts, its points (−0 hashed as
// +0), its segment records and its element letters, combined with Boost's
// hash-combining; the per-vertex attributes and the path's key do not count.
// Pure; never throws.
#pragma once

#include "TarvoCore/geometry/GeometryPath.hpp"

#include <cstdint>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

[[nodiscard]] std::uint64_t geometryHash(Data::GeometryPath const& path) noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
