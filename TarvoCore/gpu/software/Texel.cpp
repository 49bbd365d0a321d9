/*
 * Converts between halves and floats for the texel reads and writes. Widening is a table lookup by
 * bit pattern; narrowing goes through a function picked once per process, after asking the
 * processor for F16C.
 */
#include "TarvoCore/gpu/software/Texel.hpp"

#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <immintrin.h>

#include <bit>
#include <memory>

namespace TarvoCore::Foundation::GPU::Software::Texel
{
    const float* halfTable() noexcept
    {
        // 256 KiB, built on first use and kept for the process.
        static const float* const table = []() noexcept
        {
            // Static, so the returned pointer outlives the lambda. The index is the half's bits:
            // values[0x3C00] is 1.0.
            static float values[65536];
            for (std::uint32_t bits = 0; bits < 65536; ++bits)
                values[bits] = static_cast<float>(std::bit_cast<_Float16>(static_cast<std::uint16_t>(bits)));
            return values;
        }();
        return table;
    }

    namespace
    {
        using StoreHalvesFunction = void (*)(std::byte*, const float*, std::uint32_t) noexcept;

        void storeHalvesInSoftware(std::byte* at, const float* values, std::uint32_t count) noexcept
        {
            for (std::uint32_t i = 0; i < count; ++i)
                store(at + 2 * i, static_cast<_Float16>(values[i]));
        }

        [[gnu::target("f16c")]] void storeHalvesByF16C(std::byte* at, const float* values,
                                                       std::uint32_t count) noexcept
        {
            // The vector load reads four floats, so shorter input is padded with zeros.
            float four[4] = {};
            for (std::uint32_t i = 0; i < count && i < 4; ++i)
                four[i] = values[i];
            const __m128i halves = _mm_cvtps_ph(_mm_loadu_ps(four), _MM_FROUND_TO_NEAREST_INT);
            std::uint16_t bits[8];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bits), halves);
            // The vector store writes 16 bytes, hence the local buffer; three values copy just 6
            // bytes to the texel.
            std::memcpy(at, bits, 2 * std::size_t{std::min(count, 4u)});
        }
    } // namespace

    void storeHalves(std::byte* at, const float* values, std::uint32_t count) noexcept
    {
        // The F16C version may only run after this test, as other processors lack its instruction.
        static const StoreHalvesFunction selected =
            Kernels::hasF16C() ? &storeHalvesByF16C : &storeHalvesInSoftware;
        selected(at, values, count);
    }
} // namespace TarvoCore::Foundation::GPU::Software::Texel
