#pragma once

// Which texels of a row hold a first channel above 1/2: readFirstRow(...)[k]
// > 0.5f, for the coverage tests of the seed and mask kernels. Normalised
// formats compare their codes instead of dividing each one: c / 255 > 1/2
// exactly for c >= 128 and c / 65535 > 1/2 for c >= 32768 (the nearest
// codes lie many float steps away from 1/2 on either side, so the rounded
// quotient never crosses it). Every other format reads through
// readFirstRow, so the answers are the same for every format.

#include "TarvoCore/gpu/software/Texel.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace TarvoCore::Foundation::GPU::Software::Kernels
{
    /// out[k] = readFirstRow's k-th value > 0.5f, for `count` texels from
    /// `at`, `stride` bytes apart.
    inline void firstAboveHalfRow(const FormatRow& row, const std::byte* at, std::uint64_t stride,
                                  std::uint32_t count, bool* out) noexcept
    {
        if (row.components != 0 && row.kind == ComponentKind::UNorm8)
        {
            for (std::uint32_t k = 0; k < count; ++k)
                out[k] = std::to_integer<std::uint8_t>(at[k * stride]) >= 128u;
            return;
        }
        if (row.components != 0 && row.kind == ComponentKind::UNorm16)
        {
            for (std::uint32_t k = 0; k < count; ++k)
            {
                std::uint16_t code;
                std::memcpy(&code, at + k * stride, sizeof code);
                out[k] = code >= 32768u;
            }
            return;
        }
        constexpr std::uint32_t chunk = 64;
        float values[chunk];
        for (std::uint32_t from = 0; from < count; from += chunk)
        {
            const std::uint32_t n = std::min(chunk, count - from);
            readFirstRow(row, at + from * stride, stride, n, values);
            for (std::uint32_t k = 0; k < n; ++k)
                out[from + k] = values[k] > 0.5f;
        }
    }
} // namespace TarvoCore::Foundation::GPU::Software::Kernels
