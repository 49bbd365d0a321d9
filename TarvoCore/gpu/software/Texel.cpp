#include "TarvoCore/gpu/software/Texel.hpp"

#include <bit>
#include <memory>

namespace TarvoCore::Foundation::GPU::Software::Texel
{
    const float* halfTable() noexcept
    {
        // 256 KiB, built on first use and kept for the process.
        static const float* const table = []() noexcept
        {
            static float values[65536];
            for (std::uint32_t bits = 0; bits < 65536; ++bits)
                values[bits] = static_cast<float>(std::bit_cast<_Float16>(static_cast<std::uint16_t>(bits)));
            return values;
        }();
        return table;
    }
} // namespace TarvoCore::Foundation::GPU::Software::Texel
