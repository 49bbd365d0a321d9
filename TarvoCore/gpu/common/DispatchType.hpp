#pragma once

// How a compute encoder runs its dispatches.

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Common
{
    /// 1 concurrent dispatch; any other value serial.
    enum class DispatchType : std::uint32_t
    {
        Serial = 0,
        Concurrent = 1,
    };
} // namespace TarvoCore::Foundation::GPU::Common
