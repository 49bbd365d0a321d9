/*
 * Hands a pipeline batch's queued tasks to the shared parallel runner, one index per task.
 */
#include "TarvoCore/graphics/renderer/PipelineBatch.hpp"

#include "TarvoCore/image/ParallelRunner.hpp"

namespace TarvoCore::Graphics::Renderer::Detail
{
    void runTasksInParallel(std::vector<std::move_only_function<void()>>& tasks)
    {
        // Borrows tasks by reference, so the vector must stay unchanged until the run ends.
        auto run = [&tasks](const std::size_t index) { tasks[index](); };
        Foundation::Concurrency::Detail::runParallel(tasks.size(),
                                                     Foundation::Concurrency::Detail::hardwareThreadCount(), run);
    }

    template class PipelineBatch<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer::Detail
