#pragma once

// How to make a command queue and a command buffer.

#include <cstdint>
#include <string>

namespace TarvoCore::Foundation::GPU::Common
{
    struct CommandQueueDescriptor
    {
        std::string label;
        std::uint64_t maximumCommandBufferCount = 0; ///< the system makes its queues with 16
    };

    struct CommandBufferDescriptor
    {
        std::string label;
        bool retainedReferences = false;
        std::uint32_t errorOptions = 0; ///< 1: report encoder execution status; other values: nothing
    };
} // namespace TarvoCore::Foundation::GPU::Common
