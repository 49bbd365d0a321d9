#pragma once

// What the path coverage route (BezierPathRoute.cpp) gathers, shared with
// its direct gathering of fill draws (BezierPathDirect.cpp): a pixel's 128
// sample mask, the changes of the masks along a row of pixels, and a
// piece's crossings of one pixel row's sample rows with exactly the fill
// fragment's arithmetic.
//
//   Detail::RowCrossings crossings;
//   if (crossings.cross(top, yMin, yMax, x0, y0, slope, lowest, finite)) {
//       bool saturated = false;
//       const Detail::Mask m = crossings.mask(left, saturated);
//   }

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TarvoCore::Shader::Detail {

// A pixel's 128 samples: sample row j in bits 16 j of low (rows 0 to 3)
// and 16 (j - 4) of high, the layout of the coverage attachment's words.
struct Mask {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    [[nodiscard]] bool any() const noexcept { return (low | high) != 0u; }
    Mask& operator^=(const Mask& other) noexcept {
        low ^= other.low;
        high ^= other.high;
        return *this;
    }
    [[nodiscard]] friend Mask operator^(Mask a, const Mask& b) noexcept { return a ^= b; }
};

// Rows of one band of the last step.
inline constexpr std::uint32_t bandRows = 16;

// From pixel x of row y on, the row's masks are XORed with m.
struct Change {
    std::int32_t y;
    std::int32_t x;
    Mask m;
};

// A line's crossing of sample row j of a pixel row (the list it is kept
// in says which) whose samples change in pixel x (those from sample
// first() on, bits(), when any) and in pixel x + 1 (the rest of the row,
// when any): those two changes in four bytes instead of two Changes' 48.
// The first sample and the row are kept as one number as well, the entry
// of the crossing's words in the sweep's table (first + 17 j, below 136).
struct SampleCrossing {
    static constexpr std::uint32_t firsts = 17; // first samples 0 to 16
    static constexpr std::uint32_t entries = 8 * firsts;

    std::uint16_t x;
    std::uint8_t entry; // first + firsts j
    std::uint8_t j;

    [[nodiscard]] static constexpr std::uint8_t entryOf(std::uint32_t j, std::uint32_t first) noexcept {
        return static_cast<std::uint8_t>(first + firsts * j);
    }
    [[nodiscard]] std::uint32_t first() const noexcept { return entry - firsts * j; }
    [[nodiscard]] std::uint32_t bits() const noexcept { return (0xFFFFu << first()) & 0xFFFFu; }
};
static_assert(sizeof(SampleCrossing) == 4);

// One pixel row's crossings, in a list that keeps room for eight more past
// its end: a step of eight lanes stores all of its lanes there at once and
// keeps those that cross.
class CrossingList {
public:
    static constexpr std::size_t room = 8;

    void clear() noexcept { used = 0; }
    [[nodiscard]] std::size_t size() const noexcept { return used; }
    [[nodiscard]] std::size_t capacity() const noexcept { return entries.size(); }
    [[nodiscard]] std::span<const SampleCrossing> view() const noexcept { return {entries.data(), used}; }

    void push(const SampleCrossing& c) {
        *spare() = c;
        ++used;
    }
    // Where `room` entries past the end may be written; keep(k) then keeps
    // the first k of them.
    [[nodiscard]] SampleCrossing* spare() {
        if (entries.size() < used + room)
            entries.resize(std::max(2 * entries.size(), used + room));
        return entries.data() + used;
    }
    void keep(std::size_t k) noexcept { used += k; }

private:
    std::vector<SampleCrossing> entries;
    std::size_t used = 0;
};

// The crossings of a pass's pixel rows, and which bands of rows have any
// (so that bands without do not read every row's list).
struct CrossingRows {
    std::vector<CrossingList> rows;
    std::vector<std::uint8_t> bands; // not 0 where a band's rows have crossings
    // The bytes the lists of each band's rows hold, as last counted: a
    // list grows only while its band is marked, and each marked band is
    // counted again (noteBand) once its rows are complete (by the sweep
    // that reads them, or when reset empties them), so that the memory's
    // size is known without visiting every row of every worker.
    std::vector<std::size_t> bandBytes;

    // Empties every row: only those of marked bands can have crossings,
    // and the others are not touched (another thread may have read them
    // last).
    void reset(std::size_t rowCount) {
        const std::size_t bandCount = (rowCount + bandRows - 1) / bandRows;
        if (rows.size() != rowCount || bands.size() != bandCount) {
            rows.resize(rowCount);
            for (CrossingList& row : rows)
                row.clear();
            bands.assign(bandCount, 0);
            bandBytes.assign(bandCount, 0);
            for (std::size_t band = 0; band < bandCount; ++band)
                noteBand(band);
            return;
        }
        for (std::size_t band = 0; band < bandCount; ++band) {
            if (bands[band] == 0)
                continue;
            for (std::size_t y = band * bandRows; y < std::min(rowCount, (band + 1) * bandRows); ++y)
                rows[y].clear();
            noteBand(band); // a pass gathered again keeps what grew
            bands[band] = 0;
        }
    }
    [[nodiscard]] CrossingList& row(std::uint32_t y) noexcept {
        bands[y / bandRows] = 1;
        return rows[y];
    }

    // Counts again the bytes of the lists of one band's rows.
    void noteBand(std::size_t band) noexcept {
        std::size_t total = 0;
        for (std::size_t y = band * bandRows; y < std::min(rows.size(), (band + 1) * bandRows); ++y)
            total += rows[y].capacity() * sizeof(SampleCrossing);
        bandBytes[band] = total;
    }

    // The bytes of every list, as last counted.
    [[nodiscard]] std::size_t bytes() const noexcept {
        std::size_t total = rows.capacity() * sizeof(CrossingList);
        for (const std::size_t b : bandBytes)
            total += b;
        return total;
    }
};

// The sample bits of sample row j of a pixel, placed in its mask.
[[nodiscard]] inline Mask placedSamples(std::uint32_t j, std::uint32_t bits) noexcept {
    Mask m;
    const std::uint64_t word = std::uint64_t{bits} << ((j & 3u) * 16u);
    if (j < 4)
        m.low = word;
    else
        m.high = word;
    return m;
}

// Inclusive pixel bounds.
struct Pixels {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// samplesRightOf with the floor of its non-negative index taken by
// truncation: the same bits for every input.
[[nodiscard]] inline std::uint32_t samplesRight(float crossing, float left) noexcept {
    const float f = (crossing - left) * 16.0f - 0.5f;
    if (!(f < 16.0f))
        return 0u; // also NaN
    if (f < 0.0f)
        return 0xFFFFu;
    const auto first = static_cast<std::uint32_t>(f) + 1u;
    return first >= 16u ? 0u : (0xFFFFu << first) & 0xFFFFu;
}

// The crossings of one pixel row's sample rows by a piece, by sample row,
// and the mask of a pixel from them: samplesRight of each crossing in its
// row, none in the rows the piece does not cross. `saturated`: every row
// the piece crosses is full.
class RowCrossings {
public:
    // The crossings of the sample rows of the pixel row at `top` whose
    // heights lie in [yMin, yMax), of the piece through (x0, y0) with the
    // slope dx/dy; false when it crosses none. `lowest`: the smallest,
    // `finite`: whether all are.
    [[nodiscard]] bool cross(float top, float yMin, float yMax, float x0, float y0, float slope, float& lowest,
                             bool& finite) noexcept {
#if defined(__SSE2__)
        const __m128 t = _mm_set1_ps(top);
        const __m128 low = _mm_set1_ps(yMin), high = _mm_set1_ps(yMax);
        const __m128 x = _mm_set1_ps(x0), y0s = _mm_set1_ps(y0), k = _mm_set1_ps(slope);
        const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        __m128 smallest = infinity;
        __m128 allFinite = _mm_castsi128_ps(_mm_set1_epi32(-1));
        crossed = 0;
        for (int h = 0; h < 2; ++h) {
            // The heights of sample rows 4 h to 4 h + 3: top + (j + 1/2) / 8.
            const __m128 offsets = h == 0 ? _mm_set_ps(0.4375f, 0.3125f, 0.1875f, 0.0625f)
                                          : _mm_set_ps(0.9375f, 0.8125f, 0.6875f, 0.5625f);
            const __m128 y = _mm_add_ps(t, offsets);
            const __m128 valid = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(y, low), _mm_cmpge_ps(y, high)),
                                               _mm_castsi128_ps(_mm_set1_epi32(-1)));
            const __m128 c = _mm_add_ps(x, _mm_mul_ps(_mm_sub_ps(y, y0s), k));
            _mm_storeu_ps(crossings + 4 * h, c);
            crossed |= static_cast<std::uint32_t>(_mm_movemask_ps(valid)) << (4 * h);
            smallest = _mm_min_ps(smallest, _mm_or_ps(_mm_and_ps(valid, c), _mm_andnot_ps(valid, infinity)));
            allFinite = _mm_and_ps(allFinite, _mm_or_ps(_mm_cmplt_ps(_mm_and_ps(c, magnitude), infinity),
                                                        _mm_andnot_ps(valid, _mm_castsi128_ps(_mm_set1_epi32(-1)))));
        }
        smallest = _mm_min_ps(smallest, _mm_shuffle_ps(smallest, smallest, _MM_SHUFFLE(1, 0, 3, 2)));
        smallest = _mm_min_ps(smallest, _mm_shuffle_ps(smallest, smallest, _MM_SHUFFLE(2, 3, 0, 1)));
        lowest = _mm_cvtss_f32(smallest);
        finite = _mm_movemask_ps(allFinite) == 0xF;
        return crossed != 0;
#else
        crossed = 0;
        finite = true;
        for (std::uint32_t j = 0; j < 8; ++j) {
            const float y = top + (static_cast<float>(j) + 0.5f) * 0.125f;
            if (y < yMin || y >= yMax)
                continue;
            const float crossing = x0 + (y - y0) * slope;
            crossings[j] = crossing;
            finite = finite && std::isfinite(crossing);
            lowest = crossed == 0 || crossing < lowest ? crossing : lowest;
            crossed |= 1u << j;
        }
        return crossed != 0;
#endif
    }

    [[nodiscard]] Mask mask(float left, bool& saturated) const noexcept {
#if defined(__SSE2__)
        const __m128 l = _mm_set1_ps(left);
        const __m128 sixteen = _mm_set1_ps(16.0f);
        __m128i bits[2];
        __m128i full = _mm_set1_epi32(-1);
        for (int h = 0; h < 2; ++h) {
            const __m128 c = _mm_loadu_ps(crossings + 4 * h);
            const __m128i valid =
                _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi32(static_cast<int>(crossed >> (4 * h))), laneBits()), laneBits());
            const __m128 f = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(c, l), sixteen), _mm_set1_ps(0.5f));
            const __m128i beyond = _mm_castps_si128(_mm_cmpnlt_ps(f, sixteen)); // also NaN
            const __m128i negative = _mm_castps_si128(_mm_cmplt_ps(f, _mm_setzero_ps()));
            __m128i first = _mm_add_epi32(_mm_cvttps_epi32(f), _mm_set1_epi32(1));
            first = _mm_andnot_si128(negative, first);
            first = _mm_or_si128(_mm_andnot_si128(beyond, first), _mm_and_si128(beyond, _mm_set1_epi32(16)));
            // 1 << first as the float 2^first.
            const __m128i power =
                _mm_cvttps_epi32(_mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(first, _mm_set1_epi32(127)), 23)));
            bits[h] = _mm_and_si128(_mm_and_si128(_mm_sub_epi32(_mm_set1_epi32(0x10000), power), _mm_set1_epi32(0xFFFF)),
                                    valid);
            full = _mm_and_si128(full, _mm_or_si128(_mm_cmpeq_epi32(bits[h], _mm_set1_epi32(0xFFFF)),
                                                    _mm_xor_si128(valid, _mm_set1_epi32(-1))));
        }
        saturated = _mm_movemask_epi8(full) == 0xFFFF;
        // Sixteen bits a row, row j in lane j.
        const __m128i bias = _mm_set1_epi32(0x8000);
        const __m128i packed = _mm_xor_si128(
            _mm_packs_epi32(_mm_sub_epi32(bits[0], bias), _mm_sub_epi32(bits[1], bias)), _mm_set1_epi16(-0x8000));
        std::uint64_t words[2];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(words), packed);
        return {words[0], words[1]};
#else
        Mask m;
        saturated = true;
        for (std::uint32_t j = 0; j < 8; ++j) {
            if ((crossed >> j & 1u) == 0)
                continue;
            const std::uint32_t bits = samplesRight(crossings[j], left);
            saturated = saturated && bits == 0xFFFFu;
            const std::uint64_t placed = std::uint64_t{bits} << ((j & 3u) * 16u);
            if (j < 4)
                m.low |= placed;
            else
                m.high |= placed;
        }
        return m;
#endif
    }

private:
#if defined(__SSE2__)
    [[nodiscard]] static __m128i laneBits() noexcept { return _mm_set_epi32(8, 4, 2, 1); }
#endif
    float crossings[8] = {};
    std::uint32_t crossed = 0;
};
static_assert(sizeof(Mask) == 16);

} // namespace TarvoCore::Shader::Detail
