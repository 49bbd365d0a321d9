#pragma once

// The GPU work of one frame: three render passes encoded in a fixed order
// into one command buffer, which is then committed without waiting.
//
//   Dispatcher<Backend> dispatcher(queue.makeCommandBuffer({"Frame", true, 1}));
//   dispatcher.leafNodes.addCompute(...);      // first
//   dispatcher.parentNodes.addBlit(...);       // then
//   dispatcher.postprocess.renderJobInserter(descriptor).add(...); // last
//   dispatcher.commit();
//
// | pass          | encoded as      | dispatch   |
// | leafNodes     | "Leaf Nodes"    | concurrent |
// | parentNodes   | "Parent Nodes"  | serial     |
// | postprocess   | "Postprocess"   | concurrent |
//
// A command buffer made with error option 1 (encoder execution status) is
// watched: when it ends in error, the error text, a line feed and the
// buffer's shader logs go to the error log from the completion thread.
//
// Not synchronised: one thread fills and commits a dispatcher. Destroying it
// drops the jobs never committed, without encoding them.

#include "TarvoCore/graphics/renderer/RenderPass.hpp"

namespace TarvoCore::Graphics::Renderer
{
    template <typename Backend>
    class Dispatcher
    {
    public:
        using CommandBuffer = typename Backend::CommandBuffer;

        /// No command buffer: commit encodes into and commits nothing.
        Dispatcher() noexcept = default;
        explicit Dispatcher(CommandBuffer commandBuffer) noexcept : commandBuffer(std::move(commandBuffer)) {}
        Dispatcher(const Dispatcher&) = delete;
        Dispatcher& operator=(const Dispatcher&) = delete;
        Dispatcher(Dispatcher&&) noexcept = default;
        Dispatcher& operator=(Dispatcher&&) noexcept = default;
        ~Dispatcher() = default;

        CommandBuffer commandBuffer;
        RenderPass<Backend> leafNodes;
        RenderPass<Backend> parentNodes;
        RenderPass<Backend> postprocess;

        /// Encodes the three passes in order, watches the buffer for errors
        /// when its error options ask so, and commits it; the passes are
        /// empty afterwards. Exceptions of the encode functions propagate
        /// (the buffer is then not committed). Fails only for exhausted
        /// memory otherwise.
        void commit();
    };

    extern template class Dispatcher<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
