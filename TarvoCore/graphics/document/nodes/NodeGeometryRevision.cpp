#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"

#include <atomic>

namespace TarvoCore::Graphics::Document::Nodes {

namespace {
std::atomic<std::uint64_t> revision{0};
} // namespace

std::uint64_t nodeGeometryRevision() noexcept { return revision.load(std::memory_order_acquire); }

void noteNodeGeometryChange() noexcept { revision.fetch_add(1, std::memory_order_acq_rel); }

} // namespace TarvoCore::Graphics::Document::Nodes
