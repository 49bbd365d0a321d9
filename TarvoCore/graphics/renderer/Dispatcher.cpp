/*
 * Encodes the queued jobs of the three passes into the command buffer, hooks an error report onto
 * a buffer that asks for one, and only then commits it.
 */
#include "TarvoCore/graphics/renderer/Dispatcher.hpp"

#include "TarvoCore/foundation/Logging.hpp"

#include <cstdint>
#include <string>

namespace TarvoCore::Graphics::Renderer
{
    namespace
    {
        using Foundation::GPU::Common::DispatchType;

        constexpr std::uint32_t encoderExecutionStatus = 1;

        // An empty handle gives 0, which differs from encoderExecutionStatus, so commit attaches
        // no handler to it.
        [[nodiscard]] std::uint32_t errorOptionsOf(const Foundation::GPU::Software::CommandBuffer& buffer) noexcept
        {
            return buffer ? buffer.object()->errorOptions : 0;
        }
    } // namespace

    template <typename Backend>
    void Dispatcher<Backend>::commit()
    {
        leafNodes.commit(DispatchType::Concurrent, "Leaf Nodes", commandBuffer);
        parentNodes.commit(DispatchType::Serial, "Parent Nodes", commandBuffer);
        postprocess.commit(DispatchType::Concurrent, "Postprocess", commandBuffer);
        // The handler is attached before the commit below, so that even a buffer that finishes at
        // once is watched. It holds its own copy of the buffer handle, because the dispatcher may
        // be gone by the time the work completes.
        if (errorOptionsOf(commandBuffer) == encoderExecutionStatus)
            commandBuffer.addCompletedHandler(
                [buffer = commandBuffer]() noexcept
                {
                    if (buffer.status() != Foundation::GPU::Software::CommandBufferStatus::Error)
                        return;
                    // Nothing may escape into the completion thread: without
                    // memory for the report it is dropped.
                    try
                    {
                        const Foundation::Debug::Exception report(TARVO_DEBUG_ERROR, buffer.error(), '\n',
                                                                  buffer.logs());
                        Foundation::Debug::Error(report.what());
                    }
                    catch (...)
                    {
                    }
                });
        commandBuffer.commit();
    }

    // The body of commit is visible only here, so another backend needs its own instantiation
    // line.
    template class Dispatcher<Foundation::GPU::DefaultBackend>;
} // namespace TarvoCore::Graphics::Renderer
