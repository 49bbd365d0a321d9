#pragma once

// The order the passes of one command buffer must keep, and running them in
// it with passes that do not touch the same memory at the same time.
//
//   std::vector<PassFootprint> footprints = footprintsOf(passes);
//   const PassGraph graph = makePassGraph(footprints);
//   std::optional<PassFailure> failure = runPassGraph(graph, passes, workerCount());
//
// Each pass names the memory it may read or write (EncodedPass::
// collectAccesses). A pass depends on every earlier pass whose memory it
// overlaps where one of the two writes: by address, so textures placed in
// one heap or made on one buffer are told apart by their bytes, and aliased
// ones are ordered. A pass that names no memory, or cannot name all it may
// touch, is opaque: it waits for every earlier pass and every later pass
// waits for it, so passes whose effects are unseen keep their order.
//
// Running: ready passes are taken lowest number first by the calling thread
// and by helpers on the shared pool (at most workers - 1 of them). No two
// passes that depend on each other overlap in time, so every texture and
// buffer ends as it does when the passes run one by one in order, for any
// number of workers. One worker runs them one by one in order.
//
// Faults: the lowest-numbered pass that faults is the buffer's fault, as in
// order. Once one has faulted, passes numbered after it that have not
// started are skipped; those before it still run. Passes after it that were
// already running finish (the buffer ends in error, so what they wrote is
// undefined).

#include "TarvoCore/gpu/software/CommandBuffer.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software::Detail
{
    struct BufferObject;
    struct ComputeBindings;

    /// What one pass may touch: its accesses, or opaque.
    struct PassFootprint
    {
        bool opaque = false;
        std::vector<MemoryAccess> accesses;
    };

    /// Per pass, the passes that wait for it and how many it waits for.
    struct PassGraph
    {
        std::vector<std::uint32_t> waitsFor;                 ///< per pass: the number of its predecessors
        std::vector<std::vector<std::uint32_t>> successors; ///< per pass, increasing, without repeats
    };

    /// The pass that faulted first in pass order, and how.
    struct PassFailure
    {
        std::size_t pass = 0;
        std::string message;
        std::shared_ptr<const FunctionObject> function; ///< the faulting kernel, if known
        bool fault = false; ///< thrown as a PassFault, which the buffer's shader log names
    };

    /// Appends the bytes of a texture (every slice and level) or a buffer;
    /// nothing for null and for memoryless textures. Fails only for
    /// exhausted memory.
    void appendAccess(std::vector<MemoryAccess>& into, const TextureObject* texture, bool writes);
    void appendAccess(std::vector<MemoryAccess>& into, const BufferObject* buffer, bool writes);
    /// Appends every bound texture (written when `texturesWritten`) and
    /// every bound buffer (always written: functions may write their
    /// device memory); inline bytes are the pass's own copies. Fails only
    /// for exhausted memory.
    void appendBindingAccesses(std::vector<MemoryAccess>& into, const ComputeBindings& bindings, bool texturesWritten);

    /// The footprint of each pass: opaque when collectAccesses says so or
    /// names nothing. Fails only for exhausted memory.
    [[nodiscard]] std::vector<PassFootprint> footprintsOf(std::span<const std::unique_ptr<EncodedPass>> passes);

    /// The dependencies of the footprints, in pass order (see above). Fails
    /// only for exhausted memory.
    [[nodiscard]] PassGraph makePassGraph(std::span<const PassFootprint> footprints);

    using NodeFunction = void (*)(void* context, std::size_t node);

    /// Runs run(context, n) for every node n < count as passes are run (see
    /// above) and returns the first fault in node order, if any: a node
    /// fails by throwing, a PassFault or anything else. With one worker or
    /// one node they run one by one in order and the graph is not read;
    /// otherwise it must have `count` nodes. Returns after every node has
    /// run or been skipped. Fails only for exhausted memory before any node
    /// has started.
    [[nodiscard]] std::optional<PassFailure> runGraph(const PassGraph& graph, std::size_t count, NodeFunction run,
                                                     void* context, std::size_t workers);

    /// Runs the passes of the graph (one node per pass) as described above
    /// and returns the first fault in pass order, if any; a pass fails by
    /// throwing PassFault or any exception. Returns after every pass has
    /// run or been skipped. Fails only for exhausted memory before any pass
    /// has started. With one worker the graph is not read.
    [[nodiscard]] std::optional<PassFailure> runPassGraph(const PassGraph& graph,
                                                         std::span<const std::unique_ptr<EncodedPass>> passes,
                                                         std::size_t workers);
} // namespace TarvoCore::Foundation::GPU::Software::Detail
