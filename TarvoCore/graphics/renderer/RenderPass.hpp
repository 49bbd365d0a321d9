#pragma once

// GPU work recorded as encode functions and encoded later, in order, into
// one command buffer.
//
//   RenderPass<Backend> pass;
//   pass.addCompute([&](const Backend::ComputeCommandEncoder& encoder) { ... });
//   pass.computeBarrier = true;          // what follows needs its own encoder
//   auto inserter = pass.renderJobInserter(descriptor);
//   inserter.add([&](const Backend::RenderCommandEncoder& encoder) { ... });
//   pass.commit(Common::DispatchType::Concurrent, "Leaf Nodes", commandBuffer);
//
// Consecutive compute functions share one compute encoder unless the barrier
// is set between them; consecutive blit functions share one blit encoder;
// every render job is an encoder of its own, opened even when it holds no
// function so that its clears still happen. Encoders are labelled with their
// kind, the pass name and a number counted per kind within one commit:
// "Compute Leaf Nodes 0", "Blit Leaf Nodes 0", "Compute Leaf Nodes 1".
//
// Not synchronised: one thread fills and commits a pass. The functions run on
// that thread inside commit, each once.

#include "TarvoCore/gpu/DefaultBackend.hpp"
#include "TarvoCore/gpu/common/DispatchType.hpp"
#include "TarvoCore/gpu/common/RenderPassDescriptor.hpp"

#include <functional>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace TarvoCore::Graphics::Renderer
{
    template <typename Backend>
    using ComputeFunction = std::move_only_function<void(const typename Backend::ComputeCommandEncoder&)>;
    template <typename Backend>
    using RenderFunction = std::move_only_function<void(const typename Backend::RenderCommandEncoder&)>;
    template <typename Backend>
    using BlitFunction = std::move_only_function<void(const typename Backend::BlitCommandEncoder&)>;

    template <typename Backend>
    using RenderFunctionList = std::vector<RenderFunction<Backend>>;

    /// Adds functions to one render job for as long as that job waits to be
    /// encoded; once its pass was committed, adding does nothing. It does not
    /// keep the job alive.
    template <typename Backend>
    class RenderJobInserter
    {
    public:
        /// Refers to no job: add does nothing.
        RenderJobInserter() noexcept = default;
        explicit RenderJobInserter(std::weak_ptr<RenderFunctionList<Backend>> list) noexcept
            : list(std::move(list))
        {
        }

        /// Appends the function when the job still waits; otherwise drops it
        /// without notice. An empty function is a programming error: it is
        /// asserted in debug builds and dropped. Fails only for exhausted
        /// memory.
        void add(RenderFunction<Backend> function) const;

        /// True while the job waits to be encoded.
        [[nodiscard]] bool pending() const noexcept { return !list.expired(); }

    private:
        std::weak_ptr<RenderFunctionList<Backend>> list;
    };

    template <typename Backend>
    class RenderPass
    {
    public:
        using CommandBuffer = typename Backend::CommandBuffer;
        using RenderPassDescriptor = Foundation::GPU::Common::RenderPassDescriptor<Backend>;

        struct ComputeJobs
        {
            std::vector<ComputeFunction<Backend>> functions;
        };
        struct RenderJobs
        {
            RenderPassDescriptor descriptor;
            /// Shared with the job's inserters, which hold it weakly.
            std::shared_ptr<RenderFunctionList<Backend>> functions;
        };
        struct BlitJobs
        {
            std::vector<BlitFunction<Backend>> functions;
        };
        using Job = std::variant<ComputeJobs, RenderJobs, BlitJobs>;

        /// No jobs, no barrier.
        RenderPass() noexcept = default;
        RenderPass(const RenderPass&) = delete;
        RenderPass& operator=(const RenderPass&) = delete;
        RenderPass(RenderPass&&) noexcept = default;
        RenderPass& operator=(RenderPass&&) noexcept = default;
        /// Destroys the jobs never committed, without encoding them.
        ~RenderPass() = default;

        std::vector<Job> jobs;
        /// While set, the next compute function starts a new compute job.
        /// Callers set it right after a compute function whose successors
        /// need a new encoder; the next compute job clears it.
        bool computeBarrier = false;
        /// Read by the field encoders only: while set they leave
        /// computeBarrier alone. Nothing here reads or changes it.
        bool barrierSuppressed = false;

        /// Joins the last job when it is a compute job and no barrier is set;
        /// otherwise starts a compute job and clears the barrier. An empty
        /// function is asserted in debug builds and dropped, changing
        /// nothing. Fails only for exhausted memory.
        void addCompute(ComputeFunction<Backend> function);
        /// Joins the last job when it is a blit job, else starts one; the
        /// barrier is left as it is. Empty functions as for addCompute.
        void addBlit(BlitFunction<Backend> function);
        /// Always starts a render job of its own over the descriptor and
        /// returns the inserter of its function list. Fails only for
        /// exhausted memory.
        [[nodiscard]] RenderJobInserter<Backend> renderJobInserter(const RenderPassDescriptor& descriptor);
        [[nodiscard]] RenderJobInserter<Backend> renderJobInserter(RenderPassDescriptor&& descriptor);

        /// Encodes every job in order into the command buffer (compute
        /// encoders with the dispatch type), labelled after the name; then
        /// destroys the jobs from last to first, so their inserters go inert,
        /// and clears the barrier. Jobs added by the functions while they run
        /// wait for the next commit. Exceptions of the functions propagate,
        /// after the jobs are destroyed and the barrier cleared; the encoder
        /// that was open stays unended. Fails only for exhausted memory
        /// otherwise.
        void commit(Foundation::GPU::Common::DispatchType dispatchType, std::string_view name,
                    const CommandBuffer& commandBuffer);

    private:
        [[nodiscard]] RenderJobInserter<Backend> appendRenderJob(RenderPassDescriptor descriptor);
    };

    extern template class RenderJobInserter<Foundation::GPU::DefaultBackend>;
    extern template class RenderPass<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
