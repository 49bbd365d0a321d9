/*
 * Records encode functions as a list of compute, render and blit jobs, then replays them into a
 * command buffer on commit. Adding a compute or blit function looks only at the last job, so
 * sharing an encoder never changes the recorded order. Render jobs own their function list through
 * a shared pointer, and inserters reach it weakly until commit destroys the job. Commit takes the
 * list out of the pass first, then visits the jobs with one visitor that holds the label counters.
 */
#include "TarvoCore/graphics/renderer/RenderPass.hpp"

#include <cassert>
#include <cstddef>
#include <string>
#include <utility>

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        using Foundation::GPU::Common::DispatchType;

        /// Encodes one job after another, numbering each kind's encoders.
        template <typename Backend>
        class JobEncoderVisitor
        {
        public:
            JobEncoderVisitor(DispatchType dispatchType, std::string_view name,
                              const typename Backend::CommandBuffer& commandBuffer) noexcept
                : dispatchType(dispatchType), name(name), commandBuffer(commandBuffer)
            {
            }

            void operator()(typename RenderPass<Backend>::ComputeJobs& job)
            {
                // Any dispatch type other than Concurrent is encoded as Serial.
                const auto encoder = commandBuffer.makeComputeCommandEncoder(
                    dispatchType == DispatchType::Concurrent ? DispatchType::Concurrent : DispatchType::Serial);
                encoder.setLabel(label("Compute ", compute));
                run(job.functions, encoder);
                encoder.endEncoding();
            }

            void operator()(typename RenderPass<Backend>::RenderJobs& job)
            {
                const auto encoder = commandBuffer.makeRenderCommandEncoder(job.descriptor);
                encoder.setLabel(label("Render ", render));
                // The list pointer may be null in a job placed in the public list directly; the
                // encoder is still opened and ended.
                if (job.functions)
                    run(*job.functions, encoder);
                encoder.endEncoding();
            }

            void operator()(typename RenderPass<Backend>::BlitJobs& job)
            {
                const auto encoder = commandBuffer.makeBlitCommandEncoder();
                encoder.setLabel(label("Blit ", blit));
                run(job.functions, encoder);
                encoder.endEncoding();
            }

        private:
            // Advances the counter of the given kind as a side effect, so call it once per
            // encoder: with the name "Leaf Nodes" the second compute encoder becomes "Compute Leaf
            // Nodes 1".
            [[nodiscard]] std::string label(std::string_view kind, std::size_t& counter) const
            {
                std::string text(kind);
                text.append(name);
                text.push_back(' ');
                text.append(std::to_string(counter++));
                return text;
            }

            // By index: a function may add to the very list that runs.
            template <typename Functions, typename Encoder>
            static void run(Functions& functions, const Encoder& encoder)
            {
                for (std::size_t i = 0; i < functions.size(); ++i)
                    if (functions[i])
                        functions[i](encoder);
            }

            DispatchType dispatchType;
            // Not owned: the name's characters and the command buffer must outlive the visitor,
            // which commit keeps within its own call.
            std::string_view name;
            const typename Backend::CommandBuffer& commandBuffer;
            std::size_t compute = 0;
            std::size_t render = 0;
            std::size_t blit = 0;
        };
    } // namespace

    template <typename Backend>
    void RenderJobInserter<Backend>::add(RenderFunction<Backend> function) const
    {
        assert(function && "an encode function must be callable");
        if (!function)
            return;
        // The lock keeps the list alive during the append; it yields null once the job is
        // destroyed, and the function is then dropped.
        if (const std::shared_ptr<RenderFunctionList<Backend>> functions = list.lock())
            functions->push_back(std::move(function));
    }

    template <typename Backend>
    void RenderPass<Backend>::addCompute(ComputeFunction<Backend> function)
    {
        assert(function && "an encode function must be callable");
        if (!function)
            return;
        // Adding A and B, setting the barrier, then adding C and D gives two jobs, {A, B} and {C,
        // D}: C starts a job and clears the barrier, so D can join it.
        if (!computeBarrier && !jobs.empty())
            if (auto* last = std::get_if<ComputeJobs>(&jobs.back()); last && !last->functions.empty())
            {
                last->functions.push_back(std::move(function));
                return;
            }
        ComputeJobs job;
        job.functions.push_back(std::move(function));
        jobs.emplace_back(std::move(job));
        computeBarrier = false;
    }

    template <typename Backend>
    void RenderPass<Backend>::addBlit(BlitFunction<Backend> function)
    {
        assert(function && "an encode function must be callable");
        if (!function)
            return;
        // A compute job in between ends the sharing: blit, compute, blit makes three jobs.
        if (!jobs.empty())
            if (auto* last = std::get_if<BlitJobs>(&jobs.back()))
            {
                last->functions.push_back(std::move(function));
                return;
            }
        BlitJobs job;
        job.functions.push_back(std::move(function));
        jobs.emplace_back(std::move(job));
    }

    template <typename Backend>
    RenderJobInserter<Backend> RenderPass<Backend>::renderJobInserter(const RenderPassDescriptor& descriptor)
    {
        return appendRenderJob(descriptor);
    }

    template <typename Backend>
    RenderJobInserter<Backend> RenderPass<Backend>::renderJobInserter(RenderPassDescriptor&& descriptor)
    {
        return appendRenderJob(std::move(descriptor));
    }

    // Taking the descriptor by value lets both public overloads share this body: the const one
    // copies once, the other only moves.
    template <typename Backend>
    RenderJobInserter<Backend> RenderPass<Backend>::appendRenderJob(RenderPassDescriptor descriptor)
    {
        auto functions = std::make_shared<RenderFunctionList<Backend>>();
        // Made before the list is moved into the job, as the moved-from pointer would be null. The
        // job then holds the only strong reference.
        RenderJobInserter<Backend> inserter{std::weak_ptr<RenderFunctionList<Backend>>(functions)};
        jobs.emplace_back(RenderJobs{std::move(descriptor), std::move(functions)});
        return inserter;
    }

    template <typename Backend>
    void RenderPass<Backend>::commit(DispatchType dispatchType, std::string_view name,
                                     const CommandBuffer& commandBuffer)
    {
        // Running functions may add jobs to this pass; they land in the emptied member and cannot
        // invalidate the loop over the taken list.
        std::vector<Job> taken = std::move(jobs);
        jobs.clear();
        // Reset before anything runs, so a barrier set by a running function lasts into the next
        // recording.
        computeBarrier = false;
        // One visitor serves the whole loop and is passed as an lvalue, which lets its counters
        // carry on from job to job.
        JobEncoderVisitor<Backend> visitor(dispatchType, name, commandBuffer);
        for (Job& job : taken)
            std::visit(visitor, job);
        // Last to first: the render lists go, and with them their inserters.
        while (!taken.empty())
            taken.pop_back();
    }

    // The member bodies are visible only here and the header declares these instances extern, so
    // another backend needs its own instantiation lines here to link.
    template class RenderJobInserter<Foundation::GPU::DefaultBackend>;
    template class RenderPass<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
