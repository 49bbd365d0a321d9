#include "TarvoCore/shader/JumpFlood.hpp"

#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace TarvoCore::Shader::Detail {

namespace {

namespace Software = Foundation::GPU::Software;

using Floats = float __attribute__((vector_size(16)));
using Masks = std::int32_t __attribute__((vector_size(16)));

constexpr std::size_t lanes = 4;

// Vectors of W floats and of their comparison masks.
template <std::size_t W>
struct Lanes {
    typedef float Floats __attribute__((vector_size(W * sizeof(float))));
    typedef std::int32_t Masks __attribute__((vector_size(W * sizeof(float))));
};

constexpr float infinity = std::numeric_limits<float>::infinity();

// The forms of seed texels the rows take, as N floats a texel: four (x, y,
// d, a) with alpha above 0 where a seed is known, or two (x, y) with x
// below +infinity where one is, stored as floats or packed into two 16-bit
// codes. Where none is known a four-float texel reads all zero and a
// two-float one (+inf, +inf): `empty` fills what lies outside the cell or
// the source, and no texel takes it.
template <std::size_t N, bool Packed = false>
struct Form {
    static_assert(N == 4 || N == 2);
    static_assert(!Packed || N == 2);
    static constexpr std::size_t texelBytes = Packed ? 2 * sizeof(std::uint16_t) : N * sizeof(float);
    static constexpr float empty = N == 4 ? 0.0f : infinity;

    // Packed rows work in the codes' units, 2 v + 4: the texel centres are
    // moved the same way, and every difference, square and sum is then
    // exactly 2 or 4 times that of the coordinates, so the comparisons and
    // their ties come out as they do in floats.
    [[nodiscard]] static float units(float v) noexcept {
        if constexpr (Packed)
            return v * 2.0f + 4.0f;
        else
            return v;
    }

    // One texel's floats (in the form's units).
    static void read(const std::byte* at, float (&texel)[N]) noexcept {
        if constexpr (Packed) {
            std::uint16_t code[2];
            std::memcpy(code, at, sizeof code);
            const bool none = code[0] == noPackedSeed;
            texel[0] = none ? infinity : static_cast<float>(code[0]);
            texel[1] = none ? infinity : static_cast<float>(code[1]);
        } else
            std::memcpy(texel, at, sizeof texel);
    }

    // Lanes of known seeds among texels taken apart by channel (written
    // out, so no wide vector is returned from code built without AVX).
    template <typename V, typename M>
    static void seeded(const V (&channel)[N], M& lanes) noexcept {
        if constexpr (N == 4)
            lanes = channel[3] > 0.0f;
        else
            lanes = channel[0] < infinity;
    }

    [[nodiscard]] static bool seeded(const float (&texel)[N]) noexcept {
        if constexpr (N == 4)
            return texel[3] > 0.0f;
        else
            return texel[0] < infinity;
    }

    // Four texels from `at` by channel, or eight two-float ones.
    template <typename V>
    static void load(const std::byte* at, V (&channel)[N]) noexcept {
        using M = decltype(V{} < V{});
        if constexpr (Packed) {
            // The codes of a texel are the low and high halves of a 32-bit lane.
            M codes;
            std::memcpy(&codes, at, sizeof codes);
            const M xs = codes & 0xffff;
            const M ys = (codes >> 16) & 0xffff;
            const M none = xs == noPackedSeed;
            const V infinite = V{} + infinity;
            channel[0] = none ? infinite : __builtin_convertvector(xs, V);
            channel[1] = none ? infinite : __builtin_convertvector(ys, V);
        } else if constexpr (sizeof(V) == 32) {
            static_assert(N == 2);
            V v[2];
            std::memcpy(v, at, sizeof v);
            channel[0] = __builtin_shuffle(v[0], v[1], M{0, 2, 4, 6, 8, 10, 12, 14});
            channel[1] = __builtin_shuffle(v[0], v[1], M{1, 3, 5, 7, 9, 11, 13, 15});
        } else if constexpr (N == 4) {
            Floats v[lanes];
            std::memcpy(v, at, sizeof v);
            const Floats rg01 = __builtin_shuffle(v[0], v[1], Masks{0, 4, 1, 5});
            const Floats rg23 = __builtin_shuffle(v[2], v[3], Masks{0, 4, 1, 5});
            const Floats ba01 = __builtin_shuffle(v[0], v[1], Masks{2, 6, 3, 7});
            const Floats ba23 = __builtin_shuffle(v[2], v[3], Masks{2, 6, 3, 7});
            channel[0] = __builtin_shuffle(rg01, rg23, Masks{0, 1, 4, 5});
            channel[1] = __builtin_shuffle(rg01, rg23, Masks{2, 3, 6, 7});
            channel[2] = __builtin_shuffle(ba01, ba23, Masks{0, 1, 4, 5});
            channel[3] = __builtin_shuffle(ba01, ba23, Masks{2, 3, 6, 7});
        } else {
            Floats v[2];
            std::memcpy(v, at, sizeof v);
            channel[0] = __builtin_shuffle(v[0], v[1], Masks{0, 2, 4, 6});
            channel[1] = __builtin_shuffle(v[0], v[1], Masks{1, 3, 5, 7});
        }
    }
};

[[nodiscard]] bool holdsFourFloats(const Software::TextureView& view) noexcept {
    return view && view.format->kind == Software::ComponentKind::Float && view.format->components == 4 &&
           view.format->bytesPerTexel == sizeof(Software::Float4);
}

// The bytes of a view's first slice.
[[nodiscard]] bool overlap(const Software::TextureView& a, const Software::TextureView& b) noexcept {
    const auto* const aEnd = a.data + a.rowPitch * a.height;
    const auto* const bEnd = b.data + b.rowPitch * b.height;
    return a.data < bEnd && b.data < aEnd;
}

// Writes texels 0 to count - 1 of the best seeds into a row, and tells
// whether one of them is a seed. Page-sized targets do not fit in the
// caches and are read again only by the next step, so aligned rows are
// streamed past them: the lines are written whole, never first read in.
template <std::size_t N, bool Packed>
bool writeRow(std::byte* out, const float (&best)[5][floodTileSize], std::size_t count) noexcept {
    constexpr std::size_t texelBytes = Form<N, Packed>::texelBytes;
    bool seeded = false;
    for (std::size_t k = 0; k < count; ++k)
        seeded = seeded || (N == 4 ? best[3][k] > 0.0f : best[0][k] < infinity);
    std::size_t i = 0;
    if constexpr (Packed) {
        // The seeds a packed page floods are its own codes read back.
        std::uint32_t codes[floodTileSize];
        for (std::size_t k = 0; k < count; ++k)
            codes[k] = best[0][k] < infinity ? static_cast<std::uint32_t>(best[0][k]) |
                                                   static_cast<std::uint32_t>(best[1][k]) << 16
                                             : 0xffffffffu;
        std::memcpy(out, codes, count * texelBytes);
        return seeded;
    }
#if defined(__SSE2__)
    if constexpr (N == 4) {
        if (reinterpret_cast<std::uintptr_t>(out) % alignof(__m128) == 0) {
            for (; i < count; ++i)
                _mm_stream_ps(reinterpret_cast<float*>(out + i * texelBytes),
                              _mm_setr_ps(best[0][i], best[1][i], best[2][i], best[3][i]));
            return seeded;
        }
    } else if (reinterpret_cast<std::uintptr_t>(out) % texelBytes == 0) {
        // Two texels a store, after a first texel that ends at a 16-byte line.
        if (reinterpret_cast<std::uintptr_t>(out) % alignof(__m128) != 0 && count > 0) {
            const float texel[2] = {best[0][0], best[1][0]};
            std::memcpy(out, texel, texelBytes);
            i = 1;
        }
        for (; i + 2 <= count; i += 2)
            _mm_stream_ps(reinterpret_cast<float*>(out + i * texelBytes),
                          _mm_setr_ps(best[0][i], best[1][i], best[0][i + 1], best[1][i + 1]));
    }
#endif
    for (; i < count; ++i) {
        float texel[N];
        for (std::size_t k = 0; k < N; ++k)
            texel[k] = best[k][i];
        std::memcpy(out + i * texelBytes, texel, texelBytes);
    }
    return seeded;
}

// Orders the streamed rows before whatever this thread writes next (the
// end of its tile), so every reader after the dispatch sees them.
void finishRows() noexcept {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The texels a tile's step writes, [xBegin, xEnd) x [yBegin, yEnd), and
// those it may read, [readX0, readX1) x [readY0, readY1).
struct Bounds {
    std::int64_t xBegin = 0, xEnd = 0, yBegin = 0, yEnd = 0;
    std::int64_t readX0 = 0, readX1 = 0, readY0 = 0, readY1 = 0;
};

// Whether any lane of a comparison holds.
[[nodiscard]] inline bool anyLane(const Masks& m) noexcept {
#if defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(m))) != 0;
#else
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

[[nodiscard]] inline bool anyLane(const Lanes<8>::Masks& m) noexcept {
    Masks halves[2];
    std::memcpy(halves, &m, sizeof halves);
    return anyLane(halves[0] | halves[1]);
}

// The step for other steps, where neighbouring texels share few
// candidates: row by row, each neighbour read from the source four texels
// at a time, the best seeds so far kept by channel.
template <std::size_t N, bool Packed>
bool floodDirect(const FloodTile& tile, const Bounds& b, const Software::TextureView& source,
                 const Software::TextureView& target, std::int64_t step) noexcept {
    using F = Form<N, Packed>;
    constexpr std::size_t texelBytes = F::texelBytes;
    const auto count = static_cast<std::size_t>(b.xEnd - b.xBegin);
    // The texels' job x centres, and the best seeds so far by channel.
    alignas(16) float jx[floodTileSize];
    alignas(16) float best[5][floodTileSize]; // the N channels, then the squared distance
    for (std::size_t i = 0; i < count; ++i)
        jx[i] = F::units(static_cast<float>(b.xBegin + static_cast<std::int64_t>(i) - tile.originX) + 0.5f);
    bool wroteSeed = false;
    for (std::int64_t y = b.yBegin; y < b.yEnd; ++y) {
        for (std::size_t c = 0; c < N; ++c)
            std::fill(std::begin(best[c]), std::end(best[c]), F::empty);
        std::fill(std::begin(best[N]), std::end(best[N]), infinity);
        const float jy = F::units(static_cast<float>(y - tile.originY) + 0.5f);
        // Neighbour by neighbour in the general order: every texel meets its
        // nine candidates in the same sequence, so ties resolve alike.
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const std::int64_t qy = y + dy * step;
            if (qy < b.readY0 || qy >= b.readY1)
                continue;
            const std::byte* const row = source.data + static_cast<std::uint64_t>(qy) * source.rowPitch;
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                const std::int64_t offset = dx * step;
                const std::int64_t from = std::max(b.xBegin, b.readX0 - offset);
                const std::int64_t to = std::min(b.xEnd, b.readX1 - offset);
                if (from >= to)
                    continue;
                // texels[k] is the neighbour of texel i = first + k.
                const std::byte* const texels = row + static_cast<std::uint64_t>(from + offset) * texelBytes;
                const auto first = static_cast<std::size_t>(from - b.xBegin);
                const auto end = static_cast<std::size_t>(to - b.xBegin);
                std::size_t i = first;
                for (; i + lanes <= end; i += lanes) {
                    const std::byte* const at = texels + (i - first) * texelBytes;
                    if constexpr (N == 4 && !Packed) {
                        // Most candidates of most groups are empty: lane 3
                        // (alpha) of none is above 0.
                        Floats v[lanes];
                        std::memcpy(v, at, sizeof v);
                        const Masks any = (v[0] > 0.0f) | (v[1] > 0.0f) | (v[2] > 0.0f) | (v[3] > 0.0f);
                        if (any[3] == 0)
                            continue;
                    } else if constexpr (Packed) {
                        // The same for packed codes, before they are decoded.
                        Masks codes;
                        std::memcpy(&codes, at, sizeof codes);
                        if (!anyLane((codes & 0xffff) != noPackedSeed))
                            continue;
                    }
                    Floats channel[N];
                    F::load(at, channel);
                    Masks seeded;
                    F::seeded(channel, seeded);
                    if constexpr (N == 2)
                        if (!anyLane(seeded))
                            continue;
                    Floats centre;
                    std::memcpy(&centre, jx + i, sizeof centre);
                    const Floats ex = channel[0] - centre;
                    const Floats ey = channel[1] - jy;
                    const Floats d = ex * ex + ey * ey;
                    Floats nearest;
                    std::memcpy(&nearest, best[N] + i, sizeof nearest);
                    const Masks taken = seeded & (d < nearest);
                    for (std::size_t c = 0; c < N; ++c) {
                        Floats kept;
                        std::memcpy(&kept, best[c] + i, sizeof kept);
                        kept = taken ? channel[c] : kept;
                        std::memcpy(best[c] + i, &kept, sizeof kept);
                    }
                    nearest = taken ? d : nearest;
                    std::memcpy(best[N] + i, &nearest, sizeof nearest);
                }
                for (; i < end; ++i) {
                    float v[N];
                    F::read(texels + (i - first) * texelBytes, v);
                    if (!F::seeded(v))
                        continue;
                    const float ex = v[0] - jx[i];
                    const float ey = v[1] - jy;
                    const float d = ex * ex + ey * ey;
                    if (d < best[N][i]) {
                        best[N][i] = d;
                        for (std::size_t c = 0; c < N; ++c)
                            best[c][i] = v[c];
                    }
                }
            }
        }
        std::byte* const out = target.data + static_cast<std::uint64_t>(y) * target.rowPitch +
                               static_cast<std::uint64_t>(b.xBegin) * texelBytes;
        wroteSeed = writeRow<N, Packed>(out, best, count) || wroteSeed;
    }
    return wroteSeed;
}

// Columns and rows of the span of neighbours a short step reads.
constexpr std::size_t spanLimit = 3 * floodTileSize;

// The step for 1 <= step < the tile's size, where the candidates of
// neighbouring texels overlap: the span of neighbours, from step texels
// before the written ones to step texels after them, is taken apart by
// channel once, and each texel keeps its best in registers as it meets its
// nine candidates in the general order (dy, then dx), so ties resolve
// alike. A neighbour outside the cell or the source reads as no seed,
// which no texel takes, as the general step skips it.
template <std::size_t N, std::size_t W, bool Packed>
bool floodSpans(const FloodTile& tile, const Bounds& b, const Software::TextureView& source,
                const Software::TextureView& target, std::int64_t step) noexcept {
    using F = Form<N, Packed>;
    using Floats = typename Lanes<W>::Floats;
    using Masks = typename Lanes<W>::Masks;
    constexpr std::size_t lanes = W;
    constexpr std::size_t texelBytes = F::texelBytes;
    const auto count = static_cast<std::size_t>(b.xEnd - b.xBegin);
    const auto rows = static_cast<std::size_t>(b.yEnd - b.yBegin);
    const auto reach = static_cast<std::size_t>(step);
    // Column c of span row r is source texel (xBegin - step + c, yBegin - step + r).
    const std::size_t rowSpan = rows + 2 * reach;
    const std::size_t columnSpan = floodTileSize + 2 * reach;
    alignas(16) float seeds[N][spanLimit][spanLimit];
    bool seededRow[spanLimit];
    const std::int64_t x0 = b.xBegin - step;
    const std::size_t inFrom = static_cast<std::size_t>(std::clamp<std::int64_t>(b.readX0 - x0, 0, std::int64_t(columnSpan)));
    const std::size_t inTo =
        static_cast<std::size_t>(std::clamp<std::int64_t>(b.readX1 - x0, std::int64_t(inFrom), std::int64_t(columnSpan)));
    for (std::size_t r = 0; r < rowSpan; ++r) {
        const std::int64_t qy = b.yBegin - step + static_cast<std::int64_t>(r);
        const bool inside = qy >= b.readY0 && qy < b.readY1;
        const std::size_t from = inside ? inFrom : columnSpan;
        const std::size_t to = inside ? inTo : columnSpan;
        for (std::size_t k = 0; k < N; ++k) {
            std::fill(seeds[k][r], seeds[k][r] + from, F::empty);
            std::fill(seeds[k][r] + to, seeds[k][r] + columnSpan, F::empty);
        }
        bool any = false;
        if (from < to) {
            const std::byte* const row = source.data + static_cast<std::uint64_t>(qy) * source.rowPitch;
            const auto texel = [&](std::size_t c) {
                return row + static_cast<std::uint64_t>(x0 + static_cast<std::int64_t>(c)) * texelBytes;
            };
            std::size_t c = from;
            for (; c + lanes <= to; c += lanes) {
                Floats channel[N];
                F::load(texel(c), channel);
                for (std::size_t k = 0; k < N; ++k)
                    std::memcpy(&seeds[k][r][c], &channel[k], sizeof(Floats));
                Masks seeded;
                F::seeded(channel, seeded);
                any = any || anyLane(seeded);
            }
            for (; c < to; ++c) {
                float v[N];
                F::read(texel(c), v);
                for (std::size_t k = 0; k < N; ++k)
                    seeds[k][r][c] = v[k];
                any = any || F::seeded(v);
            }
        }
        seededRow[r] = any;
    }

    alignas(16) float jx[floodTileSize];
    for (std::size_t i = 0; i < floodTileSize; ++i)
        jx[i] = F::units(static_cast<float>(b.xBegin + static_cast<std::int64_t>(i) - tile.originX) + 0.5f);
    alignas(16) float best[5][floodTileSize]; // the N channels (the rest unused)
    bool wroteSeed = false;
    for (std::size_t j = 0; j < rows; ++j) {
        const std::int64_t y = b.yBegin + static_cast<std::int64_t>(j);
        const float jy = F::units(static_cast<float>(y - tile.originY) + 0.5f);
        // The span rows of the candidates at dy = -1, 0, 1 that hold a seed.
        std::size_t candidateRows[3];
        std::size_t rowCount = 0;
        for (std::size_t dy = 0; dy < 3; ++dy)
            if (seededRow[j + dy * reach])
                candidateRows[rowCount++] = j + dy * reach;
        for (std::size_t i = 0; i < count; i += lanes) {
            Floats kept[N];
            for (std::size_t k = 0; k < N; ++k)
                kept[k] = Floats{} + F::empty;
            Floats nearest = Floats{} + infinity;
            Floats centre;
            std::memcpy(&centre, jx + i, sizeof centre);
            for (std::size_t n = 0; n < rowCount; ++n) {
                const std::size_t r = candidateRows[n];
                for (std::size_t dx = 0; dx < 3; ++dx) {
                    const std::size_t c = i + dx * reach;
                    Floats channel[N];
                    if constexpr (N == 4)
                        std::memcpy(&channel[3], &seeds[3][r][c], sizeof(Floats));
                    else
                        std::memcpy(&channel[0], &seeds[0][r][c], sizeof(Floats));
                    Masks seeded;
                    F::seeded(channel, seeded);
                    if (!anyLane(seeded))
                        continue;
                    for (std::size_t k = N == 4 ? 0 : 1; k < std::min<std::size_t>(N, 3); ++k)
                        std::memcpy(&channel[k], &seeds[k][r][c], sizeof(Floats));
                    const Floats ex = channel[0] - centre;
                    const Floats ey = channel[1] - jy;
                    const Floats d = ex * ex + ey * ey;
                    const auto taken = seeded & (d < nearest);
                    for (std::size_t k = 0; k < N; ++k)
                        kept[k] = taken ? channel[k] : kept[k];
                    nearest = taken ? d : nearest;
                }
            }
            for (std::size_t k = 0; k < N; ++k)
                std::memcpy(best[k] + i, &kept[k], sizeof(Floats));
        }
        std::byte* const out = target.data + static_cast<std::uint64_t>(y) * target.rowPitch +
                               static_cast<std::uint64_t>(b.xBegin) * texelBytes;
        wroteSeed = writeRow<N, Packed>(out, best, count) || wroteSeed;
    }
    return wroteSeed;
}

// The two-float span step eight texels a vector, for processors with AVX2:
// the same operations lane by lane, so the same bits.
#if defined(__x86_64__)
__attribute__((target("avx2"), flatten)) bool floodTwoFloatSpansAVX2(const FloodTile& tile, const Bounds& b,
                                                                      const Software::TextureView& source,
                                                                      const Software::TextureView& target,
                                                                      std::int64_t step) noexcept {
    return floodSpans<2, 8, false>(tile, b, source, target, step);
}

__attribute__((target("avx2"), flatten)) bool floodPackedSpansAVX2(const FloodTile& tile, const Bounds& b,
                                                                    const Software::TextureView& source,
                                                                    const Software::TextureView& target,
                                                                    std::int64_t step) noexcept {
    return floodSpans<2, 8, true>(tile, b, source, target, step);
}
#endif

// Packed seeds compared by their codes, eight texels a vector, for
// processors with AVX2. In the codes' units every seed coordinate and texel
// centre is an integer, so while no difference between a seed the step
// reads and the centre of a texel it writes exceeds codeReach, every
// difference, square and sum of the float step is exact (2 * 2896^2 is
// below 2^24): the integer sums of squares, one multiply-add of the 16-bit
// differences, order the candidates as the floats do, ties alike, and the
// winner's code is written as it was read. Where the reads reach further
// the step returns false, writing nothing, and the float step runs.
#if defined(__x86_64__)
constexpr std::int64_t codeReach = 2896;
static_assert(2 * codeReach * codeReach < (std::int64_t{1} << 24));

constexpr std::uint32_t noCode = 0xffffffffu;

// The centre of texel v (a column or row, less the job's origin) in code units.
[[nodiscard]] constexpr std::int64_t centreCode(std::int64_t v) noexcept { return 2 * v + 5; }

// The smallest and largest x and y codes of the known seeds met.
struct CodeExtremes {
    std::uint32_t lowX = 0xffff, lowY = 0xffff, highX = 0, highY = 0;

    void add(std::uint32_t code) noexcept {
        lowX = std::min(lowX, code & 0xffffu);
        highX = std::max(highX, code & 0xffffu);
        lowY = std::min(lowY, code >> 16);
        highY = std::max(highY, code >> 16);
    }

    // Whether every seed met lies within codeReach of every centre of
    // [x0, x1] x [y0, y1] (code units) on both axes.
    [[nodiscard]] bool within(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1) const noexcept {
        if (lowX > highX)
            return true;
        return std::int64_t{highX} - x0 <= codeReach && x1 - std::int64_t{lowX} <= codeReach &&
               std::int64_t{highY} - y0 <= codeReach && y1 - std::int64_t{lowY} <= codeReach;
    }
};

// Lanes whose x code is noPackedSeed, all ones.
__attribute__((target("avx2"), always_inline)) inline __m256i unknownCodes(__m256i codes) noexcept {
    return _mm256_cmpeq_epi32(_mm256_or_si256(codes, _mm256_set1_epi32(static_cast<int>(0xffff0000u))),
                              _mm256_set1_epi32(-1));
}

// Folds lane extremes (lowest and highest 16-bit halves, x in the even
// halves and y in the odd ones) into `e`.
__attribute__((target("avx2"), always_inline)) inline void addLanes(CodeExtremes& e, __m256i low, __m256i high) noexcept {
    alignas(32) std::uint16_t lows[16], highs[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lows), low);
    _mm256_store_si256(reinterpret_cast<__m256i*>(highs), high);
    for (std::size_t k = 0; k < 16; k += 2) {
        e.lowX = std::min<std::uint32_t>(e.lowX, lows[k]);
        e.lowY = std::min<std::uint32_t>(e.lowY, lows[k + 1]);
        e.highX = std::max<std::uint32_t>(e.highX, highs[k]);
        e.highY = std::max<std::uint32_t>(e.highY, highs[k + 1]);
    }
}

// One candidate for eight texels whose centres are `centre` (x code low, y
// high): taken where its squared distance is below the best so far. Unknown
// candidates (all ones) have the largest distance, which none is below.
__attribute__((target("avx2"), always_inline)) inline void meetCode(__m256i candidate, __m256i centre, __m256i& best,
                                                                    __m256i& code) noexcept {
    const __m256i unknown = _mm256_cmpeq_epi32(candidate, _mm256_set1_epi32(-1));
    const __m256i difference = _mm256_sub_epi16(candidate, centre);
    const __m256i distance = _mm256_or_si256(_mm256_madd_epi16(difference, difference), unknown);
    const __m256i nearest = _mm256_min_epu32(best, distance);
    const __m256i kept = _mm256_cmpeq_epi32(nearest, best);
    code = _mm256_blendv_epi8(candidate, code, kept);
    best = nearest;
}

// The span step's form of meetCode: its unknown candidates hold the
// stand-in of standInCode, whose squared distance from every centre of the
// bounds exceeds any known seed's, so no mask is needed; the lanes that met
// only stand-ins are made unknown once, by unknownWhereNoSeed, at the end.
__attribute__((target("avx2"), always_inline)) inline void meetKnownCode(__m256i candidate, __m256i centre, __m256i& best,
                                                                         __m256i& code) noexcept {
    const __m256i difference = _mm256_sub_epi16(candidate, centre);
    const __m256i distance = _mm256_madd_epi16(difference, difference);
    const __m256i nearest = _mm256_min_epu32(best, distance);
    const __m256i kept = _mm256_cmpeq_epi32(nearest, best);
    code = _mm256_blendv_epi8(candidate, code, kept);
    best = nearest;
}

// Within codeReach every known squared distance is below 2^24; a stand-in's
// is above it (at least 2 (2^15 - 2 (floodTileSize - 1))^2, at most 2^31, as
// the unsigned sums compare them).
constexpr std::uint32_t knownDistanceLimit = std::uint32_t{1} << 24;
static_assert(2 * codeReach * codeReach < std::int64_t{knownDistanceLimit});
static_assert(2 * ((std::int64_t{1} << 15) - 2 * (floodTileSize - 1)) * ((std::int64_t{1} << 15) - 2 * (floodTileSize - 1)) >
              std::int64_t{knownDistanceLimit});

// The code standing in for an unknown candidate of the bounds whose first
// centre is (firstX, firstY): half of the 16-bit code range from it on both
// axes. A centre of the bounds is at most 2 (floodTileSize - 1) units on from
// the first, so each 16-bit difference of the stand-in and a centre is
// -2^15 or within 2 (floodTileSize - 1) below 2^15.
[[nodiscard]] constexpr std::uint32_t standInCode(std::int64_t firstX, std::int64_t firstY) noexcept {
    const auto half = [](std::int64_t v) { return static_cast<std::uint32_t>(centreCode(v) + 0x8000) & 0xffffu; };
    return half(firstX) | half(firstY) << 16;
}

// `code` with the lanes whose best distance is a stand-in's made unknown.
__attribute__((target("avx2"), always_inline)) inline __m256i unknownWhereNoSeed(__m256i code, __m256i best) noexcept {
    const __m256i limit = _mm256_set1_epi32(static_cast<int>(knownDistanceLimit));
    return _mm256_or_si256(code, _mm256_cmpeq_epi32(_mm256_max_epu32(best, limit), best));
}

// The codes of centres x0 + i (i < 16, x code low) of a row at y, eight
// lanes a half, made in registers: the low 16 bits of 2 (x0 + i) + 5 are
// those of the 32-bit sum of the first centre's code and 2 i.
struct CentreCodes {
    __m256i half[2];
};

__attribute__((target("avx2"), always_inline)) inline CentreCodes centreCodes(std::int64_t x0, std::int64_t y) noexcept {
    const auto firstCode = static_cast<std::uint32_t>(centreCode(x0));
    const auto yCode = static_cast<std::uint32_t>(centreCode(y)) << 16;
    const __m256i base = _mm256_set1_epi32(static_cast<int>(firstCode));
    const __m256i lowHalf = _mm256_set1_epi32(0xffff);
    const __m256i high = _mm256_set1_epi32(static_cast<int>(yCode));
    const __m256i steps = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const __m256i ahead = _mm256_set1_epi32(16);
    const __m256i first = _mm256_add_epi32(base, steps);
    const __m256i second = _mm256_add_epi32(first, ahead);
    return {{_mm256_or_si256(_mm256_and_si256(first, lowHalf), high),
             _mm256_or_si256(_mm256_and_si256(second, lowHalf), high)}};
}

// Stores count codes of a row at `at`, a target row of a page read again
// only by the next step: a whole 64-byte line is streamed past the caches
// (never read in first); anything else is copied.
__attribute__((target("avx2"), always_inline)) inline void storeCodes(std::byte* at, const std::uint32_t* codes,
                                                                      std::size_t count) noexcept {
    if (count == floodTileSize && reinterpret_cast<std::uintptr_t>(at) % 64 == 0) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes)));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(at + 32),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + 8)));
        return;
    }
    std::memcpy(at, codes, count * sizeof(std::uint32_t));
}

// Whether a code of a row of count is a seed's.
[[nodiscard]] bool holdsCode(const std::uint32_t* codes, std::size_t count) noexcept {
    return std::any_of(codes, codes + count, [](std::uint32_t c) { return c != noCode; });
}

// Eight source codes with stand-ins in place of the unknown ones, folding
// the known ones into the extremes `low` and `high` and every code into the
// and `all`.
__attribute__((target("avx2"), always_inline)) inline __m256i takeCodes(__m256i v, __m256i standIns, __m256i& all,
                                                                        __m256i& low, __m256i& high) noexcept {
    const __m256i unknown = unknownCodes(v);
    all = _mm256_and_si256(all, v);
    low = _mm256_min_epu16(low, _mm256_or_si256(v, unknown));
    high = _mm256_max_epu16(high, _mm256_andnot_si256(unknown, v));
    return _mm256_blendv_epi8(v, standIns, unknown);
}

// The span step (1 <= step < the tile's size) by codes; `wroteSeed` tells
// whether it wrote a seed.
__attribute__((target("avx2"))) bool floodPackedCodeSpans(const FloodTile& tile, const Bounds& b,
                                                         const Software::TextureView& source,
                                                         const Software::TextureView& target,
                                                         std::int64_t step, bool& wroteSeed) noexcept {
    const auto count = static_cast<std::size_t>(b.xEnd - b.xBegin);
    const auto rows = static_cast<std::size_t>(b.yEnd - b.yBegin);
    const auto reach = static_cast<std::size_t>(step);
    const std::size_t rowSpan = rows + 2 * reach;
    const std::size_t columnSpan = floodTileSize + 2 * reach;
    // Column c of span row r is source texel (xBegin - step + c, yBegin - step + r).
    alignas(32) std::uint32_t codes[spanLimit][spanLimit];
    bool seededRow[spanLimit];
    const std::int64_t x0 = b.xBegin - step;
    const std::int64_t firstX = b.xBegin - tile.originX;
    const std::int64_t firstY = b.yBegin - tile.originY;
    const std::uint32_t standIn = standInCode(firstX, firstY);
    const __m256i standIns = _mm256_set1_epi32(static_cast<int>(standIn));
    const std::size_t inFrom = static_cast<std::size_t>(std::clamp<std::int64_t>(b.readX0 - x0, 0, std::int64_t(columnSpan)));
    const std::size_t inTo =
        static_cast<std::size_t>(std::clamp<std::int64_t>(b.readX1 - x0, std::int64_t(inFrom), std::int64_t(columnSpan)));
    const __m256i ones = _mm256_set1_epi32(-1);
    __m256i low = ones, high = _mm256_setzero_si256();
    CodeExtremes extremes;
    bool anySeed = false;
    // Span rows [rowFrom, rowTo) lie inside the source; of those, columns
    // [inFrom, inTo) are read, whole vectors and then one masked vector.
    const std::int64_t firstRow = b.yBegin - step;
    const auto rowFrom = static_cast<std::size_t>(std::clamp<std::int64_t>(b.readY0 - firstRow, 0, std::int64_t(rowSpan)));
    const auto rowTo = static_cast<std::size_t>(
        std::clamp<std::int64_t>(b.readY1 - firstRow, std::int64_t(rowFrom), std::int64_t(rowSpan)));
    const std::size_t wholeEnd = inFrom + (inTo - inFrom) / 8 * 8;
    const __m256i in = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(inTo - wholeEnd)),
                                          _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const bool edges = inFrom > 0 || inTo < columnSpan;
    const std::size_t readFrom = inFrom < inTo ? rowFrom : rowTo;
    for (std::size_t r = 0; r < rowSpan; ++r)
        if (r < readFrom || r >= rowTo) {
            std::fill(codes[r], codes[r] + columnSpan, standIn);
            seededRow[r] = false;
        } else if (edges) {
            std::fill(codes[r], codes[r] + inFrom, standIn);
            std::fill(codes[r] + inTo, codes[r] + columnSpan, standIn);
        }
    const std::byte* row = source.data +
                           static_cast<std::uint64_t>(firstRow + static_cast<std::int64_t>(readFrom)) * source.rowPitch +
                           static_cast<std::uint64_t>(x0 + static_cast<std::int64_t>(inFrom)) * sizeof(std::uint32_t);
    for (std::size_t r = readFrom; r < rowTo; ++r, row += source.rowPitch) {
        // The and of the row's codes: a lane keeps its x code all ones
        // only where every code it took was unknown.
        __m256i all = ones;
        for (std::size_t c = inFrom; c < wholeEnd; c += 8)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(&codes[r][c]),
                takeCodes(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + (c - inFrom) * sizeof(std::uint32_t))),
                          standIns, all, low, high));
        // Of the last vector, the lanes of `in` lie before inTo; the others
        // read as unknown and are not stored.
        if (wholeEnd < inTo) {
            const std::byte* const at = row + (wholeEnd - inFrom) * sizeof(std::uint32_t);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(&codes[r][wholeEnd]), in,
                                   takeCodes(_mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(at), in),
                                                             _mm256_andnot_si256(in, ones)),
                                             standIns, all, low, high));
        }
        const bool any = _mm256_testc_si256(all, _mm256_set1_epi32(0xffff)) == 0;
        seededRow[r] = any;
        anySeed = anySeed || any;
    }

    alignas(32) std::uint32_t out[floodTileSize];
    if (!anySeed) {
        std::fill(std::begin(out), std::end(out), noCode);
        for (std::int64_t y = b.yBegin; y < b.yEnd; ++y)
            storeCodes(target.data + static_cast<std::uint64_t>(y) * target.rowPitch +
                           static_cast<std::uint64_t>(b.xBegin) * sizeof(std::uint32_t),
                       out, count);
        wroteSeed = false;
        return true;
    }
    addLanes(extremes, low, high);
    if (!extremes.within(centreCode(firstX), centreCode(firstX + static_cast<std::int64_t>(count) - 1),
                         centreCode(firstY), centreCode(firstY + static_cast<std::int64_t>(rows) - 1)))
        return false;

    // In locals, so that the stores of the rows leave them in registers.
    bool seeded = false;
    std::byte* written = target.data + static_cast<std::uint64_t>(b.yBegin) * target.rowPitch +
                         static_cast<std::uint64_t>(b.xBegin) * sizeof(std::uint32_t);
    const std::uint64_t pitch = target.rowPitch;
    for (std::size_t j = 0; j < rows; ++j, written += pitch) {
        const CentreCodes centres = centreCodes(firstX, firstY + static_cast<std::int64_t>(j));
        std::size_t candidateRows[3];
        std::size_t rowCount = 0;
        for (std::size_t dy = 0; dy < 3; ++dy)
            if (seededRow[j + dy * reach])
                candidateRows[rowCount++] = j + dy * reach;
        for (std::size_t i = 0; i < count; i += 8) {
            const __m256i centre = centres.half[i / 8];
            __m256i best = ones, code = ones;
            for (std::size_t n = 0; n < rowCount; ++n)
                for (std::size_t dx = 0; dx < 3; ++dx)
                    meetKnownCode(
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&codes[candidateRows[n]][i + dx * reach])),
                        centre, best, code);
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + i), unknownWhereNoSeed(code, best));
        }
        seeded = seeded || holdsCode(out, count);
        storeCodes(written, out, count);
    }
    wroteSeed = seeded;
    return true;
}

// The lanes of a group of eight texels whose x lies in [from, to), given
// as offsets from the group's first texel.
__attribute__((target("avx2"), always_inline)) inline __m256i lanesWithin(std::int64_t from, std::int64_t to) noexcept {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const auto bound = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 8)); };
    return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(bound(from)), lane),
                               _mm256_cmpgt_epi32(_mm256_set1_epi32(bound(to)), lane));
}

// Eight codes at `at` of which the lanes of `in` are read, the others
// reading as unknown; nothing is read where `in` is empty.
__attribute__((target("avx2"), always_inline)) inline __m256i loadCodes(std::uintptr_t at, __m256i in, bool none) noexcept {
    const __m256i ones = _mm256_set1_epi32(-1);
    if (none)
        return ones;
    return _mm256_or_si256(_mm256_maskload_epi32(reinterpret_cast<const int*>(at), in), _mm256_andnot_si256(in, ones));
}

// Meets a block row's sixteen codes (not all unknown) with the texels of
// a tile row whose centres are `centres`, folding the known codes into the
// extremes `low` and `high`.
__attribute__((target("avx2"), always_inline)) inline void meetRow(__m256i v0, __m256i v1, const std::uint32_t* centres,
                                                                   std::uint32_t* best, std::uint32_t* out, __m256i& low,
                                                                   __m256i& high) noexcept {
    const __m256i v[2] = {v0, v1};
    for (std::size_t g = 0; g < 2; ++g) {
        const __m256i unknown = unknownCodes(v[g]);
        const __m256i codes = _mm256_or_si256(v[g], unknown);
        low = _mm256_min_epu16(low, codes);
        high = _mm256_max_epu16(high, _mm256_andnot_si256(unknown, codes));
        __m256i nearest = _mm256_load_si256(reinterpret_cast<const __m256i*>(best + 8 * g));
        __m256i code = _mm256_load_si256(reinterpret_cast<const __m256i*>(out + 8 * g));
        meetCode(codes, _mm256_load_si256(reinterpret_cast<const __m256i*>(centres + 8 * g)), nearest, code);
        _mm256_store_si256(reinterpret_cast<__m256i*>(best + 8 * g), nearest);
        _mm256_store_si256(reinterpret_cast<__m256i*>(out + 8 * g), code);
    }
}

// The step for other steps by codes. Each of the nine neighbours of the
// tile's texels is a block of the source as large as the tile; the blocks
// are taken one after another, in the order each texel meets its
// candidates, row by row, the best so far kept per texel. A row of a block
// whose sixteen codes are all unknown, as most are, is passed over on one
// test; the others meet every texel of the row. The tile's codes are kept
// until every read is known to lie within codeReach; `wroteSeed` as for
// the spans.
__attribute__((target("avx2"))) bool floodPackedCodeDirect(const FloodTile& tile, const Bounds& b,
                                                          const Software::TextureView& source,
                                                          const Software::TextureView& target,
                                                          std::int64_t step, bool& wroteSeed) noexcept {
    const auto count = static_cast<std::size_t>(b.xEnd - b.xBegin);
    const auto rows = static_cast<std::size_t>(b.yEnd - b.yBegin);
    const __m256i ones = _mm256_set1_epi32(-1);
    // The x codes, the low halves of the lanes: all ones in unknown codes.
    const __m256i xCodes = _mm256_set1_epi32(0xffff);
    __m256i low = ones, high = _mm256_setzero_si256();
    alignas(32) std::uint32_t out[floodTileSize][floodTileSize];
    alignas(32) std::uint32_t best[floodTileSize][floodTileSize];
    alignas(32) std::uint32_t centres[floodTileSize][floodTileSize];
    const std::int64_t firstX = b.xBegin - tile.originX;
    const std::int64_t firstY = b.yBegin - tile.originY;
    for (std::size_t j = 0; j < rows; ++j) {
        const CentreCodes c = centreCodes(firstX, firstY + static_cast<std::int64_t>(j));
        _mm256_store_si256(reinterpret_cast<__m256i*>(centres[j]), c.half[0]);
        _mm256_store_si256(reinterpret_cast<__m256i*>(centres[j] + 8), c.half[1]);
        for (std::size_t k = 0; k < floodTileSize; k += 8) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(out[j] + k), ones);
            _mm256_store_si256(reinterpret_cast<__m256i*>(best[j] + k), ones);
        }
    }
    const auto pitch = static_cast<std::int64_t>(source.rowPitch);
    const auto texels = reinterpret_cast<std::uintptr_t>(source.data);
    for (std::int64_t dy = -1; dy <= 1; ++dy) {
        // Rows [rowFrom, rowTo) of the tile have their neighbour inside.
        const std::int64_t rowFrom = std::max<std::int64_t>(b.readY0 - dy * step - b.yBegin, 0);
        const std::int64_t rowTo = std::min<std::int64_t>(b.readY1 - dy * step - b.yBegin, std::int64_t(rows));
        if (rowFrom >= rowTo)
            continue;
        for (std::int64_t dx = -1; dx <= 1; ++dx) {
            const std::int64_t offset = dx * step;
            // Texels [from, to) of a row have their neighbour inside.
            const std::int64_t from = std::max(b.xBegin, b.readX0 - offset);
            const std::int64_t to = std::min(b.xEnd, b.readX1 - offset);
            if (from >= to)
                continue;
            // Byte offsets from the source's first texel, kept in integers:
            // the lanes outside [from, to) are never read.
            std::uintptr_t at = texels + static_cast<std::uintptr_t>((b.yBegin + rowFrom + dy * step) * pitch +
                                                                     (b.xBegin + offset) * std::int64_t{sizeof(std::uint32_t)});
            if (from == b.xBegin && to == b.xBegin + floodTileSize) {
                // Most blocks hold no known seed at all: one pass of ands
                // over the block's codes tells.
                __m256i all = ones;
                for (std::int64_t j = rowFrom; j < rowTo; ++j) {
                    const std::uintptr_t row = at + static_cast<std::uintptr_t>((j - rowFrom) * pitch);
                    all = _mm256_and_si256(all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row)));
                    all = _mm256_and_si256(all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32)));
                }
                if (_mm256_testc_si256(all, xCodes))
                    continue;
                for (std::int64_t j = rowFrom; j < rowTo; ++j, at += static_cast<std::uintptr_t>(pitch)) {
                    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
                    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
                    // Every x code all ones: no known seed in the row.
                    if (_mm256_testc_si256(_mm256_and_si256(v0, v1), xCodes))
                        continue;
                    meetRow(v0, v1, centres[j], best[j], out[j], low, high);
                }
                continue;
            }
            const __m256i in0 = lanesWithin(from - b.xBegin, to - b.xBegin);
            const __m256i in1 = lanesWithin(from - b.xBegin - 8, to - b.xBegin - 8);
            const bool none0 = _mm256_testz_si256(in0, in0) != 0;
            const bool none1 = _mm256_testz_si256(in1, in1) != 0;
            for (std::int64_t j = rowFrom; j < rowTo; ++j, at += static_cast<std::uintptr_t>(pitch)) {
                const __m256i v0 = loadCodes(at, in0, none0);
                const __m256i v1 = loadCodes(at + 32, in1, none1);
                if (_mm256_testc_si256(_mm256_and_si256(v0, v1), xCodes))
                    continue;
                meetRow(v0, v1, centres[j], best[j], out[j], low, high);
            }
        }
    }
    CodeExtremes extremes;
    addLanes(extremes, low, high);
    if (!extremes.within(centreCode(firstX), centreCode(firstX + static_cast<std::int64_t>(count) - 1),
                         centreCode(firstY), centreCode(firstY + static_cast<std::int64_t>(rows) - 1)))
        return false;
    wroteSeed = false;
    for (std::size_t j = 0; j < rows; ++j) {
        wroteSeed = wroteSeed || holdsCode(out[j], count);
        storeCodes(target.data + static_cast<std::uint64_t>(b.yBegin + static_cast<std::int64_t>(j)) * target.rowPitch +
                       static_cast<std::uint64_t>(b.xBegin) * sizeof(std::uint32_t),
                   out[j], count);
    }
    return true;
}
#endif

// The step of a tile's bounds; whether it wrote a seed.
template <std::size_t N, bool Packed>
bool floodBounded(const FloodTile& tile, const Bounds& b, const Software::TextureView& source,
                  const Software::TextureView& target, std::int64_t step, FloodLanes width) noexcept {
    const bool spans = step >= 1 && step < floodTileSize;
#if defined(__x86_64__)
    static const bool avx2 = Software::Kernels::hasAVX2();
    if constexpr (N == 2)
        if (avx2 && width == FloodLanes::Widest) {
            bool wroteSeed = false;
            if constexpr (Packed)
                if (spans ? floodPackedCodeSpans(tile, b, source, target, step, wroteSeed)
                          : floodPackedCodeDirect(tile, b, source, target, step, wroteSeed))
                    return wroteSeed;
            if (spans)
                return (Packed ? floodPackedSpansAVX2 : floodTwoFloatSpansAVX2)(tile, b, source, target, step);
        }
#endif
    if (spans)
        return floodSpans<N, lanes, Packed>(tile, b, source, target, step);
    return floodDirect<N, Packed>(tile, b, source, target, step);
}

} // namespace

void floodTexels(const FloodTile& tile, const Software::TextureView& source, const Software::TextureView& target,
                 std::int64_t step) noexcept {
    if (!source || !target)
        return;
    const auto inCell = [&](std::int64_t x, std::int64_t y) {
        return x >= tile.cellX0 && y >= tile.cellY0 && x < tile.cellX1 && y < tile.cellY1;
    };
    for (std::int64_t y = tile.y0; y < tile.y0 + floodTileSize; ++y)
        for (std::int64_t x = tile.x0; x < tile.x0 + floodTileSize; ++x) {
            if (!inCell(x, y) || !texelInside(target, x, y))
                continue;
            const float jx = static_cast<float>(x - tile.originX) + 0.5f;
            const float jy = static_cast<float>(y - tile.originY) + 0.5f;
            Software::Float4 best{};
            float bestDistance = std::numeric_limits<float>::infinity();
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    const std::int64_t qx = x + dx * step;
                    const std::int64_t qy = y + dy * step;
                    if (!inCell(qx, qy) || !texelInside(source, qx, qy))
                        continue;
                    const Software::Float4 v = seedAt(source, qx, qy);
                    if (!(v.a > 0.0f))
                        continue;
                    const float ex = v.r - jx;
                    const float ey = v.g - jy;
                    const float d = ex * ex + ey * ey;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = v;
                    }
                }
            writeSeed(target, x, y, best);
        }
}

namespace {

// A row of floodTileSize texels without a seed in the view's form, and the
// bytes of one; null for formats the rows do not take.
[[nodiscard]] const std::byte* noSeedRow(const Software::TextureView& view, std::size_t& texelBytes) noexcept {
    using Row = std::array<std::byte, floodTileSize * sizeof(Software::Float4)>;
    static const Row fourFloats{};
    static const Row twoFloats = [] {
        Row row{};
        const float none[2] = {infinity, infinity};
        for (std::size_t k = 0; k < floodTileSize; ++k)
            std::memcpy(row.data() + k * sizeof none, none, sizeof none);
        return row;
    }();
    static const Row packed = [] {
        Row row{};
        std::fill(row.begin(), row.end(), std::byte{0xff});
        return row;
    }();
    if (holdsFourFloats(view)) {
        texelBytes = sizeof(Software::Float4);
        return fourFloats.data();
    }
    if (holdsTwoFloatSeeds(view)) {
        texelBytes = 2 * sizeof(float);
        return twoFloats.data();
    }
    if (holdsPackedSeeds(view)) {
        texelBytes = 2 * sizeof(std::uint16_t);
        return packed.data();
    }
    return nullptr;
}

// Calls f(texel, pattern, bytes) for runs of at most floodTileSize texels
// covering [x0, x1) x [y0, y1); false when the view's form has no pattern
// or f returns false.
template <typename F>
bool forNoSeedRuns(const Software::TextureView& view, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                   std::int64_t y1, F&& f) noexcept {
    std::size_t texelBytes = 0;
    const std::byte* const pattern = noSeedRow(view, texelBytes);
    if (pattern == nullptr)
        return false;
    for (std::int64_t y = y0; y < y1; ++y)
        for (std::int64_t x = x0; x < x1; x += floodTileSize) {
            const auto n = static_cast<std::size_t>(std::min<std::int64_t>(x1 - x, floodTileSize));
            if (!f(view.texel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), pattern, n * texelBytes))
                return false;
        }
    return true;
}

} // namespace

bool holdsNoSeeds(const Software::TextureView& view, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                  std::int64_t y1) noexcept {
    return forNoSeedRuns(view, x0, x1, y0, y1, [](const std::byte* at, const std::byte* pattern, std::size_t bytes) {
        return std::memcmp(at, pattern, bytes) == 0;
    });
}

bool writeNoSeeds(const Software::TextureView& view, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                  std::int64_t y1) noexcept {
    // The runs a page's steps read next, on other cores: whole aligned
    // 64-byte lines are streamed past the caches, as the rows are.
    const bool written = forNoSeedRuns(view, x0, x1, y0, y1, [](std::byte* at, const std::byte* pattern, std::size_t bytes) {
#if defined(__SSE2__)
        if (bytes % 64 == 0 && reinterpret_cast<std::uintptr_t>(at) % 64 == 0) {
            for (std::size_t k = 0; k < bytes; k += 16) {
                __m128i v;
                std::memcpy(&v, pattern + k, sizeof v);
                _mm_stream_si128(reinterpret_cast<__m128i*>(at + k), v);
            }
            return true;
        }
#endif
        std::memcpy(at, pattern, bytes);
        return true;
    });
    finishRows();
    return written;
}

bool floodRows(const FloodTile& tile, const Software::TextureView& source, const Software::TextureView& target,
               std::int64_t step, FloodLanes width, bool* wroteSeed) noexcept {
    const bool fourFloats = holdsFourFloats(source) && holdsFourFloats(target);
    const bool twoFloats = holdsTwoFloatSeeds(source) && holdsTwoFloatSeeds(target);
    const bool packed = holdsPackedSeeds(source) && holdsPackedSeeds(target);
    if ((!fourFloats && !twoFloats && !packed) || overlap(source, target))
        return false;
    const Bounds b{std::max({tile.x0, tile.cellX0, std::int64_t{0}}),
                   std::min({tile.x0 + floodTileSize, tile.cellX1, std::int64_t{target.width}}),
                   std::max({tile.y0, tile.cellY0, std::int64_t{0}}),
                   std::min({tile.y0 + floodTileSize, tile.cellY1, std::int64_t{target.height}}),
                   std::max(tile.cellX0, std::int64_t{0}),
                   std::min(tile.cellX1, std::int64_t{source.width}),
                   std::max(tile.cellY0, std::int64_t{0}),
                   std::min(tile.cellY1, std::int64_t{source.height})};
    bool seeded = false;
    if (b.xBegin < b.xEnd && b.yBegin < b.yEnd) {
        if (fourFloats)
            seeded = floodBounded<4, false>(tile, b, source, target, step, width);
        else if (twoFloats)
            seeded = floodBounded<2, false>(tile, b, source, target, step, width);
        else
            seeded = floodBounded<2, true>(tile, b, source, target, step, width);
        finishRows();
    }
    if (wroteSeed != nullptr)
        *wroteSeed = seeded;
    return true;
}

} // namespace TarvoCore::Shader::Detail
