#pragma once
// A count of the changes of render-node geometry, for caches built over
// node trees (the selection's spatial index of page layers): it moves on
// whenever a node is made, moved, destroyed or rebound, a model or raster
// matrix is written, an attachment is set or its hit shape rebuilt. A cache
// that recorded the count is valid while the count has not moved.
//
//   const std::uint64_t seen = Nodes::nodeGeometryRevision();
//   ...                                        // build from the tree
//   if (Nodes::nodeGeometryRevision() != seen) rebuild();
//   node.modelMatrix = m;                      // by hand, outside the tree's operations:
//   Nodes::noteNodeGeometryChange();           // say so
//
// One count for the whole process, so a change of any tree moves it: a
// cache may be rebuilt without need, never kept when stale. Code that
// writes a node's matrices, children or attachment directly (tests,
// tools) calls noteNodeGeometryChange afterwards. Thread-safe; never
// throws.

#include <cstdint>

namespace TarvoCore::Graphics::Document::Nodes {

[[nodiscard]] std::uint64_t nodeGeometryRevision() noexcept;
void noteNodeGeometryChange() noexcept;

} // namespace TarvoCore::Graphics::Document::Nodes
