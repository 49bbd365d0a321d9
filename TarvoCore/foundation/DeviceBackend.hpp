#pragma once

// The kind of GPU backend, passed along with each committed frame to canvas
// listeners.

#include <cstdint>

namespace TarvoCore::Foundation::GPU::Common
{
    enum class DeviceBackend : std::uint32_t
    {
        Unknown = 0,
        Metal = 1,
        Software = 2, ///< the CPU backend of this library
    };

    /// True for the backends this library runs on.
    [[nodiscard]] constexpr bool isSupported(DeviceBackend backend) noexcept
    {
        return backend == DeviceBackend::Metal || backend == DeviceBackend::Software;
    }
} // namespace TarvoCore::Foundation::GPU::Common
