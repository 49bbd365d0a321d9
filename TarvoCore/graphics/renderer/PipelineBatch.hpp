#pragma once

// Pipelines described first and compiled together: each make call queues one
// task; wait() runs every queued task in parallel (the calling thread works
// too, so waiting from inside pool work is safe) and returns when all have
// finished. Each task creates its pipeline through the device, unlocked, and
// then stores it under the batch's lock.
//
//   Detail::PipelineBatch<Backend> batch(device);
//   batch.makeComputePipeline(descriptor, pipelines.resolveCanvas);
//   batch.makeRenderPipeline(descriptor, store, key);
//   batch.wait();
//
// No failure stops the batch: the device logs it and the destination stays
// empty (a keyed store gets no entry). Destinations must outlive wait(); the
// destructor waits for tasks never waited for.

#include "TarvoCore/graphics/renderer/PipelineStore.hpp"
#include "TarvoCore/gpu/DefaultBackend.hpp"

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace TarvoCore::Graphics::Renderer::Detail
{
    /// Runs tasks[i]() for every i, in parallel; used by PipelineBatch::wait.
    /// Fails only when a task throws (rethrown after the running ones end).
    void runTasksInParallel(std::vector<std::move_only_function<void()>>& tasks);

    template <typename Backend>
    class PipelineBatch
    {
    public:
        using Device = typename Backend::Device;
        using RenderPipeline = typename Backend::RenderPipeline;
        using ComputePipeline = typename Backend::ComputePipeline;

        explicit PipelineBatch(const Device& device) noexcept : device(device) {}
        PipelineBatch(const PipelineBatch&) = delete;
        PipelineBatch& operator=(const PipelineBatch&) = delete;
        ~PipelineBatch() { wait(); }

        /// Queues make() and then store(result) under the lock. Fails only for
        /// exhausted memory.
        template <typename Make, typename Store>
        void send(Make make, Store store)
        {
            tasks.emplace_back(
                [this, make = std::move(make), store = std::move(store)]() mutable
                {
                    auto result = make();
                    const std::lock_guard lock(mutex);
                    store(std::move(result));
                });
        }

        void makeRenderPipeline(typename Backend::RenderPipelineDescriptor descriptor, RenderPipeline& destination)
        {
            send([this, descriptor = std::move(descriptor)] { return device.makeRenderPipeline(descriptor); },
                 [&destination](RenderPipeline made) { destination = std::move(made); });
        }

        void makeRenderPipeline(typename Backend::MeshRenderPipelineDescriptor descriptor,
                                RenderPipeline& destination)
        {
            send([this, descriptor = std::move(descriptor)] { return device.makeRenderPipeline(descriptor); },
                 [&destination](RenderPipeline made) { destination = std::move(made); });
        }

        /// Stores the pipeline under `key` only when it was created.
        void makeRenderPipeline(typename Backend::RenderPipelineDescriptor descriptor,
                                PipelineStore<RenderPipeline>& store, std::uint64_t key)
        {
            send([this, descriptor = std::move(descriptor)] { return device.makeRenderPipeline(descriptor); },
                 [&store, key](RenderPipeline made)
                 {
                     if (made)
                         store[key] = std::move(made);
                 });
        }

        void makeComputePipeline(typename Backend::ComputePipelineDescriptor descriptor,
                                 ComputePipeline& destination)
        {
            send([this, descriptor = std::move(descriptor)] { return device.makeComputePipeline(descriptor); },
                 [&destination](ComputePipeline made) { destination = std::move(made); });
        }

        /// Runs and then drops every queued task; a second call does nothing.
        void wait()
        {
            if (tasks.empty())
                return;
            std::vector<std::move_only_function<void()>> running = std::move(tasks);
            tasks.clear();
            runTasksInParallel(running);
        }

        [[nodiscard]] std::size_t queued() const noexcept { return tasks.size(); }

    private:
        Device device;
        std::mutex mutex;
        std::vector<std::move_only_function<void()>> tasks;
    };

    extern template class PipelineBatch<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer::Detail
