#include "TarvoCore/graphics/document/nodes/NodeGeometryRevision.hpp"

#include <atomic>

namespace TarvoCore::Graphics::Document::Nodes {

namespace {

// Twice the count, plus one while a reader may hold the current count. A
// note only has to move the count when someone may have read it since the
// last move, so a run of notes between two reads costs one increment and
// otherwise plain loads (shifting the siblings of an inserted node notes
// once per node moved). Adding 1 to an odd word clears the bit and moves
// the count in one step; two notes racing may move it twice, which only
// costs a cache a rebuild.
std::atomic<std::uint64_t> word{0};

} // namespace

std::uint64_t nodeGeometryRevision() noexcept { return word.fetch_or(1, std::memory_order_acq_rel) >> 1; }

void noteNodeGeometryChange() noexcept {
    if ((word.load(std::memory_order_acquire) & 1) != 0) {
        word.fetch_add(1, std::memory_order_acq_rel);
    }
}

} // namespace TarvoCore::Graphics::Document::Nodes
