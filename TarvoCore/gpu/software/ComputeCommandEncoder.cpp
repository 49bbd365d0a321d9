/*
 * Records compute commands and later runs them on the worker threads. The setters change the
 * encoder's current pipeline and bindings, and each dispatch copies that state into the pass,
 * which the buffer owns. After commit the timeline calls the pass's run, which orders the
 * dispatches by the memory they share, and runDispatch splits each grid into threadgroups and
 * calls the kernel once per group. Recording stops when the encoder ends or the buffer is
 * committed, since from then on the timeline reads the pass. Failures leave as exceptions, which
 * end the buffer in error.
 */
#include "TarvoCore/gpu/software/ComputeCommandEncoder.hpp"

#include "TarvoCore/gpu/software/PassGraph.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"

#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace TarvoCore::Foundation::GPU::Software
{
    namespace Detail
    {
        // One dispatch with everything it needs, frozen when it was recorded. Setters called later
        // change only later dispatches, and the shared pointers keep the pipeline and the bound
        // resources alive until the pass is released.
        struct ComputeDispatch
        {
            std::shared_ptr<ComputePipelineObject> pipeline;
            ComputeBindings bindings;
            UInt3 threadsPerGrid;
            UInt3 threadsPerThreadgroup;
        };

        struct ComputePass final : EncodedPass
        {
            // Filled by the encoder and read by the timeline without a lock. This relies on
            // recording being over before the buffer is committed.
            std::vector<ComputeDispatch> dispatches;

            /// Dispatches that touch no memory in common run at once, as the
            /// passes of a buffer do (PassGraph.hpp): they take effect as in
            /// order, and the first one to fault in order is the pass's fault.
            void run() override
            {
                const std::size_t workers = workerCount();
                // Stays empty for one worker or fewer than two dispatches, where nothing could
                // overlap, and when memory for the graph runs out.
                std::optional<PassGraph> graph;
                if (workers > 1 && dispatches.size() > 1)
                {
                    try
                    {
                        std::vector<PassFootprint> footprints(dispatches.size());
                        for (std::size_t d = 0; d < dispatches.size(); ++d)
                        {
                            appendBindingAccesses(footprints[d].accesses, dispatches[d].bindings, true);
                            // An empty list would look like a dispatch that shares nothing with
                            // the others. Marking it opaque says instead that its memory is
                            // unknown.
                            footprints[d].opaque = footprints[d].accesses.empty();
                        }
                        graph = makePassGraph(footprints);
                    }
                    catch (const std::bad_alloc&)
                    {
                        // Without memory for the graph the dispatches run one by one.
                    }
                }
                if (!graph)
                {
                    // Runs in recorded order. A fault leaves the loop, so the dispatches after it
                    // do not run.
                    for (const ComputeDispatch& dispatch : dispatches)
                        runDispatch(dispatch);
                    return;
                }
                // The lambda captures nothing and reaches the dispatches through the context
                // pointer, which is valid because the pass outlives this call.
                std::optional<PassFailure> failure = runGraph(
                    *graph, dispatches.size(),
                    [](void* context, std::size_t index)
                    { runDispatch((*static_cast<const std::vector<ComputeDispatch>*>(context))[index]); },
                    &dispatches, workers);
                if (!failure)
                    return;
                // Rebuilt as a PassFault so that the function travels with it and the buffer's
                // shader log can name its source location.
                if (failure->fault)
                    throw PassFault{std::move(failure->message), std::move(failure->function)};
                // A failure that is no fault carries only its message, so the buffer gets an error
                // text without a shader log entry.
                throw std::runtime_error(failure->message);
            }

            /// Kernels may write any texture bound to them.
            void collectWrittenTextures(std::vector<TextureObject*>& into) const override
            {
                // Empty slots are skipped, and a texture bound in several dispatches is listed
                // several times. The raw pointers stay valid because the dispatches hold the
                // textures.
                for (const ComputeDispatch& dispatch : dispatches)
                    for (const std::shared_ptr<TextureObject>& texture : dispatch.bindings.textures)
                        if (texture)
                            into.push_back(texture.get());
            }

            /// Kernels may read and write every texture and buffer bound to
            /// them; inline bytes are copies of their own.
            bool collectAccesses(std::vector<MemoryAccess>& into) const override
            {
                for (const ComputeDispatch& dispatch : dispatches)
                    appendBindingAccesses(into, dispatch.bindings, true);
                return true;
            }

            static void runDispatch(const ComputeDispatch& dispatch);
        };

        namespace
        {
            // Divides rounding up: 100 threads in groups of 32 give 3 full groups and one more for
            // the remaining 4. Adding perGroup - 1 before dividing could overflow for large grids;
            // this form cannot. perGroup must not be 0, which runDispatch checks first.
            [[nodiscard]] std::uint32_t groupsAlong(std::uint32_t threads, std::uint32_t perGroup) noexcept
            {
                return threads / perGroup + (threads % perGroup != 0 ? 1u : 0u);
            }

            // Rounds each length up to a multiple of 16 before adding, so lengths of 20 and 16
            // need 32 + 16 = 48 bytes. Unused slots have length 0 and add nothing.
            [[nodiscard]] std::size_t scratchBytes(const ComputeBindings& bindings) noexcept
            {
                std::size_t total = 0;
                for (const std::uint32_t length : bindings.threadgroupMemoryLengths)
                    total += (length + 15u) & ~std::size_t{15};
                return total;
            }

            /// The scratch memory of the calling worker, zero-filled for each group.
            [[nodiscard]] std::span<std::byte> workerScratch(std::size_t bytes)
            {
                if (bytes == 0)
                    return {};
                // Each thread keeps its buffer between groups and dispatches, so it allocates only
                // when a larger size is asked for. The returned span is good until the same thread
                // asks again.
                thread_local std::vector<std::byte> scratch;
                if (scratch.size() < bytes)
                    scratch.resize(bytes);
                // Clears only the bytes this group will see; the buffer may be longer from an
                // earlier dispatch.
                std::memset(scratch.data(), 0, bytes);
                return {scratch.data(), bytes};
            }
        } // namespace

        // Checks the sizes, then runs the kernel for every threadgroup of the grid. A group or
        // scratch size out of range, or an exception from the kernel, becomes a PassFault that
        // names the function.
        void ComputePass::runDispatch(const ComputeDispatch& dispatch)
        {
            const std::shared_ptr<const FunctionObject> function = dispatch.pipeline->function;
            const UInt3 grid = dispatch.threadsPerGrid;
            const UInt3 group = dispatch.threadsPerThreadgroup;
            // Tested before the group size, so an empty grid does nothing even when its group size
            // is invalid.
            if (grid.product() == 0)
                return;
            // Also rejects a group with a zero side, which would otherwise divide by zero when the
            // groups are counted below.
            if (group.product() == 0 || group.product() > dispatch.pipeline->maximumTotalThreadsPerThreadgroup)
                throw PassFault{"A threadgroup of " + std::to_string(group.x) + "x" + std::to_string(group.y) + "x" +
                                    std::to_string(group.z) + " threads exceeds the pipeline's limit of " +
                                    std::to_string(dispatch.pipeline->maximumTotalThreadsPerThreadgroup) + ".",
                                function};
            const std::size_t memory = scratchBytes(dispatch.bindings);
            if (memory > maximumThreadgroupMemoryLength)
                throw PassFault{"The threadgroup memory of " + std::to_string(memory) +
                                    " bytes exceeds the device's limit of " +
                                    std::to_string(maximumThreadgroupMemoryLength) + ".",
                                function};
            const ComputeEntry entry = function->compute();
            // Comes after the size checks, so a bad group size is reported for a function without
            // an entry too.
            if (entry == nullptr)
                return; // a stub: writes nothing
            const UInt3 groups{groupsAlong(grid.x, group.x), groupsAlong(grid.y, group.y), groupsAlong(grid.z, group.z)};
            const std::uint64_t count = groups.product();

            // Runs on several threads at once, one call per group index. It captures the locals by
            // reference, and all it does to them is read; the call object and the scratch memory
            // belong to the one group.
            auto work = [&](std::size_t index)
            {
                ThreadgroupCall call(*function, dispatch.bindings, workerScratch(memory));
                // Turns the flat index into a position with x running fastest. With 4x3x2 groups,
                // index 17 gives x = 17 % 4 = 1, y = (17 / 4) % 3 = 1 and z = 17 / 12 = 1.
                const auto gx = static_cast<std::uint32_t>(index % groups.x);
                const auto gy = static_cast<std::uint32_t>((index / groups.x) % groups.y);
                // The product is taken in 64 bits, because two 32-bit group counts can exceed 32
                // bits.
                const auto gz = static_cast<std::uint32_t>(index / (std::uint64_t{groups.x} * groups.y));
                call.groupPosition = {gx, gy, gz};
                call.threadsPerThreadgroup = group;
                call.threadsPerGrid = grid;
                call.threadgroupsPerGrid = groups;
                // Groups at the far edge are cut to what is left of the grid. For 100 threads in
                // groups of 32, group 3 starts at 96 and gets min(32, 4) = 4 threads, while
                // threadsPerThreadgroup still says 32. The subtraction cannot wrap, since every
                // group starts inside the grid.
                call.groupSize = {std::min(group.x, grid.x - gx * group.x), std::min(group.y, grid.y - gy * group.y),
                                  std::min(group.z, grid.z - gz * group.z)};
                entry(call);
            };
            try
            {
                Concurrency::Detail::runParallel(static_cast<std::size_t>(count), workerCount(), work);
            }
            catch (const PassFault&)
            {
                // PassFault does not derive from std::exception, so without this clause the last
                // one would catch it and replace its message and function.
                throw;
            }
            catch (const std::exception& caught)
            {
                throw PassFault{"Kernel '" + function->name + "' failed: " + caught.what(), function};
            }
            catch (...)
            {
                throw PassFault{"Kernel '" + function->name + "' failed.", function};
            }
        }
    } // namespace Detail

    namespace
    {
        [[nodiscard]] std::string sizeText(const UInt3& size)
        {
            return std::to_string(size.x) + "x" + std::to_string(size.y) + "x" + std::to_string(size.z);
        }

        // The gate in front of every command: false for an empty encoder, after endEncoding and
        // once the buffer is committed. Commands then return without effect and without an error.
        [[nodiscard]] bool recording(const std::shared_ptr<Detail::ComputeEncoderObject>& object) noexcept
        {
            return object && !object->ended && !object->buffer->committed.load();
        }
    } // namespace

    ComputeCommandEncoder CommandBuffer::makeComputeCommandEncoder(Common::DispatchType type) const noexcept
    {
        if (!held)
            return ComputeCommandEncoder();
        try
        {
            // A committed buffer may already be running its passes, so none may be added.
            if (held->committed.load())
                return ComputeCommandEncoder();
            auto object = std::make_shared<Detail::ComputeEncoderObject>();
            object->buffer = held;
            // Any value other than Concurrent counts as Serial. The type is kept for dispatchType
            // and the trace; the pass does not consult it, since it orders dispatches by the
            // memory they share.
            object->dispatchType = type == Common::DispatchType::Concurrent ? type : Common::DispatchType::Serial;
            // The cast is sound because addPass returns the very object passed in. The encoder
            // only borrows the pass, which belongs to the buffer.
            object->pass = static_cast<Detail::ComputePass*>(&held->addPass(std::make_unique<Detail::ComputePass>()));
            if (held->tracing)
                held->traceLine(std::string("\tCompute Encoder (") +
                                (object->dispatchType == Common::DispatchType::Concurrent ? "concurrent" : "serial") + ")");
            return ComputeCommandEncoder(std::move(object));
        }
        catch (...)
        {
            return ComputeCommandEncoder();
        }
    }

    void ComputeCommandEncoder::setLabel(const std::string& label) const
    {
        if (!recording(held))
            return;
        // Stored on the pass and not on the encoder, because that is where execute looks for the
        // name of the faulting encoder.
        held->pass->label = label;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tLabel '" + label + "'");
    }

    std::string ComputeCommandEncoder::label() const
    {
        return held ? held->pass->label : std::string();
    }

    Common::DispatchType ComputeCommandEncoder::dispatchType() const noexcept
    {
        return held ? held->dispatchType : Common::DispatchType::Serial;
    }

    void ComputeCommandEncoder::setComputePipeline(const ComputePipeline& pipeline) const
    {
        if (!recording(held))
            return;
        // Applies to the dispatches that follow. Those already recorded keep the pipeline they
        // were given.
        held->pipeline = pipeline.shared();
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Compute Pipeline '" + pipeline.label() + "'");
    }

    // An index beyond the binding table is ignored, as in the other setters. Binding a buffer also
    // drops inline bytes set earlier at that index, so a slot has a single source.
    void ComputeCommandEncoder::setBuffer(const Buffer& buffer, std::uint64_t offset, std::size_t index) const
    {
        if (!recording(held) || index >= bufferBindingCount)
            return;
        held->bindings.buffers[index] = {buffer.shared(), offset, nullptr};
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Buffer " + std::to_string(index) + ": " + std::to_string(buffer.length()) +
                                    " bytes at offset " + std::to_string(offset) + " '" + buffer.label() + "'");
    }

    void ComputeCommandEncoder::setBytes(const void* bytes, std::size_t length, std::size_t index) const
    {
        if (!recording(held) || index >= bufferBindingCount)
            return;
        const auto* begin = static_cast<const std::byte*>(bytes);
        // Copied at once, so the caller may reuse its memory as soon as this returns. A null
        // pointer gives an empty copy whatever the length. The copy is constant and shared, so the
        // dispatches that snapshot it do not duplicate the bytes.
        auto copy = std::make_shared<const std::vector<std::byte>>(begin, begin + (bytes == nullptr ? 0 : length));
        held->bindings.buffers[index] = {nullptr, 0, std::move(copy)};
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Bytes " + std::to_string(index) + ": " + std::to_string(length) + " bytes");
    }

    void ComputeCommandEncoder::setTexture(const Texture& texture, std::size_t index) const
    {
        if (!recording(held) || index >= textureBindingCount)
            return;
        // The slot shares ownership, so the texture lives until the dispatches that copied it are
        // released, even if the caller drops its handle.
        held->bindings.textures[index] = texture.shared();
        const auto size = texture.size();
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Texture " + std::to_string(index) + ": " + std::to_string(size[0]) + "x" +
                                    std::to_string(size[1]) + "x" + std::to_string(size[2]) + " format " +
                                    std::to_string(static_cast<std::uint32_t>(texture.pixelFormat())) + " '" +
                                    texture.label() + "'");
    }

    void ComputeCommandEncoder::setSamplerState(const Sampler& sampler, std::size_t index) const
    {
        if (!recording(held) || index >= samplerBindingCount)
            return;
        held->bindings.samplers[index] = sampler.shared();
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Sampler " + std::to_string(index));
    }

    void ComputeCommandEncoder::setThreadgroupMemoryLength(std::uint32_t length, std::size_t index) const
    {
        if (!recording(held) || index >= threadgroupMemoryBindingCount)
            return;
        // Kept as given. Rounding and the limit on the total are applied when the dispatch runs,
        // so too much memory ends the buffer in error and is not reported here.
        held->bindings.threadgroupMemoryLengths[index] = length;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tSet Threadgroup Memory " + std::to_string(index) + ": " + std::to_string(length) +
                                    " bytes");
    }

    // The grid is counted in threads and need not be a multiple of the group size; runDispatch
    // shrinks the groups at the edge.
    void ComputeCommandEncoder::dispatchThreads(UInt3 threadsPerGrid, UInt3 threadsPerThreadgroup) const
    {
        if (!recording(held))
            return;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tDispatch Threads " + sizeText(threadsPerGrid) + " in groups of " +
                                    sizeText(threadsPerThreadgroup));
        // Follows the trace line, so a dispatch without a pipeline shows up in a capture although
        // nothing is recorded to run.
        if (!held->pipeline)
            return;
        // Copies the whole binding table, which is what lets the same encoder rebind slots between
        // dispatches.
        held->pass->dispatches.push_back({held->pipeline, held->bindings, threadsPerGrid, threadsPerThreadgroup});
    }

    // Turns the group count into a thread count and records the same kind of dispatch as
    // dispatchThreads. 4 groups of 32 become 128 threads, which split into 4 full groups again. A
    // group side of 0 makes the grid empty, so such a dispatch does nothing.
    void ComputeCommandEncoder::dispatchThreadgroups(UInt3 threadgroupsPerGrid, UInt3 threadsPerThreadgroup) const
    {
        if (!recording(held))
            return;
        if (held->buffer->tracing)
            held->buffer->traceLine("\t\tDispatch Threadgroups " + sizeText(threadgroupsPerGrid) + " of " +
                                    sizeText(threadsPerThreadgroup));
        if (!held->pipeline)
            return;
        const auto multiply = [](std::uint32_t a, std::uint32_t b)
        {
            // Multiplied in 64 bits and clamped: 70000 groups of 70000 threads are 4900000000,
            // which becomes 4294967295, where 32 bits would wrap to 605032704.
            const std::uint64_t product = std::uint64_t{a} * b;
            return product > 0xffffffffu ? 0xffffffffu : static_cast<std::uint32_t>(product);
        };
        const UInt3 grid{multiply(threadgroupsPerGrid.x, threadsPerThreadgroup.x),
                         multiply(threadgroupsPerGrid.y, threadsPerThreadgroup.y),
                         multiply(threadgroupsPerGrid.z, threadsPerThreadgroup.z)};
        held->pass->dispatches.push_back({held->pipeline, held->bindings, grid, threadsPerThreadgroup});
    }

    void ComputeCommandEncoder::pushDebugGroup(const std::string& name) const
    {
        // Debug groups exist only in the trace, so the text is built only when there is one.
        // Pushes and pops are not matched against each other.
        if (recording(held))
            if (held->buffer->tracing)
                held->buffer->traceLine("\t\tPush Debug Group '" + name + "'");
    }

    void ComputeCommandEncoder::popDebugGroup() const
    {
        if (recording(held))
            held->buffer->traceLine("\t\tPop Debug Group");
    }

    void ComputeCommandEncoder::endEncoding() const
    {
        if (!recording(held))
            return;
        // From here on recording is false, so later commands and a second call do nothing. The
        // pass has been in the buffer since the encoder was made, so ending adds no work to it.
        held->ended = true;
        held->buffer->traceLine("\t\tEnd Encoding");
    }
} // namespace TarvoCore::Foundation::GPU::Software
