// The path coverage route's fills of runs of one texel (BezierPathFill.hpp).
// A row of the sweep is mostly three long runs, zeros, the full value and
// zeros again: filling all of them with the same vector stores keeps the
// row's lines in one kind of write (a byte fill between vector stores of
// one row cost more than the stores alone), and stores aligned to 32 bytes
// split no cache line.

#include "TarvoCore/shader/BezierPathFill.hpp"

#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"

#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace TarvoCore::Shader::Detail {

namespace {

std::atomic<bool> wideFillsAllowed{true};

#if defined(__SSE2__)
// Whether the processor runs AVX2 (the long runs are then filled 32 bytes
// a store).
[[nodiscard]] bool wideFills() noexcept {
    static const bool available = Foundation::GPU::Software::Kernels::hasAVX2();
    return available && wideFillsAllowed.load(std::memory_order_relaxed);
}

// The repeating pattern over `total` bytes from out, 32 bytes a store: byte
// i is pattern[i % 16], as the 16-byte fill writes it. The pattern repeats
// every `period` bytes (a divisor of 16), so a store that starts a multiple
// of the period past out writes the same bytes as one at out: past a first
// unaligned store the stores start at 32-byte boundaries, when that
// boundary lies a multiple of the period past out, and a last unaligned
// store ends the run.
__attribute__((target("avx2"))) void repeatPatternAVX2(std::byte* out, const std::byte* pattern, std::size_t total,
                                                       std::uint32_t period) noexcept {
    const __m256i v = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern)));
    std::size_t i = 0;
    if (total >= 64) {
        const std::size_t skew = (32u - (reinterpret_cast<std::uintptr_t>(out) & 31u)) & 31u;
        if (skew % period == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
            for (i = skew; i + 32 <= total; i += 32)
                _mm256_store_si256(reinterpret_cast<__m256i*>(out + i), v);
            if (i < total) // total - 32 is a multiple of the period
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + total - 32), v);
            return;
        }
    }
    for (; i + 32 <= total; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    if (i + 16 <= total) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(v));
        i += 16;
    }
    std::memcpy(out + i, pattern, total - i);
}

// repeatPatternAVX2 with the whole 64-byte lines of the run streamed: the
// lines from the first boundary past out to the last before the run's end,
// when that first boundary lies a multiple of the period past out (so do
// the others: the period divides 64), stored 32 bytes at a time past the
// caches; the bytes before and after as repeatPatternAVX2 stores them, each
// part starting a multiple of the period past out.
__attribute__((target("avx2"))) void streamPatternAVX2(std::byte* out, const std::byte* pattern, std::size_t total,
                                                       std::uint32_t period) noexcept {
    const auto start = reinterpret_cast<std::uintptr_t>(out);
    const std::size_t head = (64u - (start & 63u)) & 63u;
    const std::size_t lines = total > head ? (total - head) / 64 : 0;
    if (lines < 2 || head % period != 0) {
        repeatPatternAVX2(out, pattern, total, period);
        return;
    }
    const __m256i v = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern)));
    if (head != 0)
        repeatPatternAVX2(out, pattern, head, period);
    std::byte* line = out + head;
    for (std::size_t k = 0; k < lines; ++k, line += 64) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(line), v);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(line + 32), v);
    }
    const std::size_t done = head + 64 * lines;
    if (done < total)
        repeatPatternAVX2(line, pattern, total - done, period);
}
#endif

} // namespace

FillTexel::FillTexel(const std::byte* texel, std::uint32_t size) noexcept : bytes(size) {
    single = bytes != 0;
    for (std::uint32_t i = 1; i < bytes; ++i)
        single = single && texel[i] == texel[0];
    repeats = bytes == 2 || bytes == 4 || bytes == 8 || bytes == 16;
    for (std::uint32_t i = 0; i < 16; ++i)
        pattern[i] = i < bytes || repeats ? texel[i % bytes] : std::byte{0};
}

void fillTexels(std::byte* out, const FillTexel& texel, std::size_t n) noexcept {
    const std::size_t total = n * texel.bytes;
#if defined(__SSE2__)
    // Zeros too: a row's runs all take vector stores.
    if (texel.repeats && wideFills()) {
        repeatPatternAVX2(out, texel.pattern, total, texel.bytes);
        return;
    }
#endif
    if (texel.single) {
        std::memset(out, static_cast<int>(texel.pattern[0]), total);
        return;
    }
    // Sixteen bytes at a time.
    if (texel.repeats) {
        std::size_t i = 0;
        for (; i + 16 <= total; i += 16)
            std::memcpy(out + i, texel.pattern, 16);
        std::memcpy(out + i, texel.pattern, total - i);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        std::memcpy(out + i * texel.bytes, texel.pattern, texel.bytes);
}

void streamTexels(std::byte* out, const FillTexel& texel, std::size_t n) noexcept {
#if defined(__SSE2__)
    if (texel.repeats && wideFills()) {
        streamPatternAVX2(out, texel.pattern, n * texel.bytes, texel.bytes);
        return;
    }
#endif
    fillTexels(out, texel, n);
}

void finishStreamedTexels() noexcept {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void allowWideFills(bool allowed) noexcept { wideFillsAllowed.store(allowed, std::memory_order_relaxed); }

} // namespace TarvoCore::Shader::Detail
