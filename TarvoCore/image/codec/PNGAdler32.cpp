#include "TarvoCore/image/codec/PNGAdler32.hpp"

#include <zlib.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>

namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
{
    namespace
    {
        constexpr std::uint32_t modulus = 65521;

#if defined(__x86_64__)
        [[nodiscard]] bool hasAVX2() noexcept
        {
            static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
            return avx2;
        }

        /// The sum of the eight 32-bit lanes.
        [[gnu::target("avx2"), gnu::always_inline]] inline std::uint64_t laneSum(__m256i v) noexcept
        {
            const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
            const __m128i quarter = _mm_add_epi32(half, _mm_unpackhi_epi64(half, half));
            return static_cast<std::uint32_t>(_mm_cvtsi128_si32(quarter)) +
                   static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_extract_epi32(quarter, 1)));
        }

        /// The sums over whole 32-byte steps; `size` is left with the bytes
        /// past the last step. Of the L bytes b(1) to b(L) of a block, the
        /// first sum gains their total and the second L times the first sum
        /// before them plus the total of (L - i + 1) b(i): for a step j of k
        /// (from 0), 32 (k - j - 1) times its total, which `before` gathers
        /// as the totals of the steps before each step, and its bytes
        /// weighted 32 down to 1.
        [[gnu::target("avx2")]] void addStepsAVX2(std::uint64_t& a, std::uint64_t& b, const std::uint8_t*& data,
                                                  std::size_t& size) noexcept
        {
            // 173 steps keep every 32-bit lane (at most 2,040 a step for a
            // total, 32,640 for a weighted sum) and the step totals before
            // them (about 3.1e7) far from overflow.
            constexpr std::size_t stepsPerBlock = 173;
            const __m256i zero = _mm256_setzero_si256();
            const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                                     15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
            const __m256i ones = _mm256_set1_epi16(1);
            while (size >= 32)
            {
                const std::size_t steps = std::min(size / 32, stepsPerBlock);
                __m256i totals = zero;
                __m256i before = zero;
                __m256i weighted = zero;
                for (std::size_t j = 0; j < steps; ++j)
                {
                    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 32 * j));
                    before = _mm256_add_epi32(before, totals);
                    totals = _mm256_add_epi32(totals, _mm256_sad_epu8(bytes, zero));
                    weighted = _mm256_add_epi32(weighted,
                                                _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
                }
                const std::uint64_t length = 32 * steps;
                b = (b + length * a + 32 * laneSum(before) + laneSum(weighted)) % modulus;
                a = (a + laneSum(totals)) % modulus;
                data += length;
                size -= length;
            }
        }
#endif
    } // namespace

    std::uint32_t adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) noexcept
    {
#if defined(__x86_64__)
        if (size >= 32 && hasAVX2())
        {
            std::uint64_t a = (adler & 0xffff) % modulus;
            std::uint64_t b = (adler >> 16) % modulus;
            addStepsAVX2(a, b, data, size);
            for (std::size_t i = 0; i < size; ++i)
            {
                a += data[i];
                b += a;
            }
            return static_cast<std::uint32_t>((b % modulus) << 16 | (a % modulus));
        }
#endif
        return static_cast<std::uint32_t>(adler32_z(adler, data, static_cast<z_size_t>(size)));
    }
} // namespace TarvoCore::Foundation::FileFormat::PNG::Encoder::Detail
