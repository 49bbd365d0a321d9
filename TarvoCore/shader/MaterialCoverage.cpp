#include "TarvoCore/shader/MaterialCoverage.hpp"

#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <immintrin.h>

#include <cstddef>
#include <cstring>

namespace TarvoCore::Shader::Detail {

namespace {

// value * coverage lane by lane where the coverage is above 0, else +0:
// the product masked by the comparison (NaN coverage compares false).
[[nodiscard]] inline __m128 coveredLanes(__m128 value, __m128 coverage) noexcept {
    return _mm_and_ps(_mm_mul_ps(value, coverage), _mm_cmpgt_ps(coverage, _mm_setzero_ps()));
}

// Four lanes at a time, the rest one by one: each lane's product and mask
// are those of the scalar rule, so every grouping gives the same bits.
[[gnu::always_inline]] inline void coverNarrow(const float* uniform, const float* coverage, std::uint32_t begin,
                                               std::uint32_t end, float* const (&out)[4]) noexcept {
    std::uint32_t k = begin;
    __m128 colour[4] = {};
    if (uniform != nullptr)
        for (std::uint32_t channel = 0; channel < 4; ++channel)
            colour[channel] = _mm_set1_ps(uniform[channel]);
    for (; k + 4 <= end; k += 4) {
        const __m128 c = _mm_loadu_ps(coverage + k);
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            const __m128 v = uniform != nullptr ? colour[channel] : _mm_loadu_ps(out[channel] + k);
            _mm_storeu_ps(out[channel] + k, coveredLanes(v, c));
        }
    }
    for (; k < end; ++k)
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            const float v = uniform != nullptr ? uniform[channel] : out[channel][k];
            out[channel][k] = coverage[k] > 0.0f ? v * coverage[k] : 0.0f;
        }
}

// Eight lanes at a time (the coverage and its mask read once for the four
// channels), the rest as coverNarrow.
[[gnu::target("avx2")]] void coverWide(const float* uniform, const float* coverage, std::uint32_t begin,
                                       std::uint32_t end, float* const (&out)[4]) noexcept {
    std::uint32_t k = begin;
    __m256 colour[4] = {};
    if (uniform != nullptr)
        for (std::uint32_t channel = 0; channel < 4; ++channel)
            colour[channel] = _mm256_set1_ps(uniform[channel]);
    for (; k + 8 <= end; k += 8) {
        const __m256 c = _mm256_loadu_ps(coverage + k);
        const __m256 covered = _mm256_cmp_ps(c, _mm256_setzero_ps(), _CMP_GT_OQ);
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            const __m256 v = uniform != nullptr ? colour[channel] : _mm256_loadu_ps(out[channel] + k);
            _mm256_storeu_ps(out[channel] + k, _mm256_and_ps(_mm256_mul_ps(v, c), covered));
        }
    }
    coverNarrow(uniform, coverage, k, end, out);
}

} // namespace

void coverChannels(const float* uniform, const float* coverage, std::uint32_t begin, std::uint32_t end,
                   float* const (&out)[4], bool wide) noexcept {
    static const bool avx2 = Foundation::GPU::Software::Kernels::hasAVX2();
    if (begin >= end)
        return;
    if (wide && avx2)
        coverWide(uniform, coverage, begin, end, out);
    else
        coverNarrow(uniform, coverage, begin, end, out);
}

void clearChannels(float* const (&out)[4], std::uint32_t from, std::uint32_t to) noexcept {
    if (from >= to)
        return;
    // +0 is all zero bytes.
    for (float* const channel : out)
        std::memset(channel + from, 0, std::size_t{to - from} * sizeof(float));
}

} // namespace TarvoCore::Shader::Detail
