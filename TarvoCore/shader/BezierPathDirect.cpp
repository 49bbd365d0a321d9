// The path coverage route's direct gathering of fill draws
// (BezierPathDirect.hpp says when it is taken and why it draws the same):
// each segment is decoded as the object stage decodes it and flattened as
// the mesh stage flattens it, and each piece's changes along the rows of
// the clip are those the fragment's masks make, found from the sample rows
// it crosses without visiting any other.

#include "TarvoCore/shader/BezierPathDirect.hpp"

#include "TarvoCore/gpu/software/RenderPass.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"
#include "TarvoCore/shader/BezierPathRecords.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;
namespace Backend = Foundation::GPU::Software::Detail;
using Detail::Change;
using Detail::CrossingList;
using Detail::CrossingRows;
using Detail::DirectDraw;
using Detail::DirectEnds;
using Detail::directReach;
using Detail::Mask;
using Detail::Pixels;
using Detail::placedSamples;
using Detail::RowCrossings;
using Detail::SampleCrossing;
using Detail::samplesRight;
using Detail::bandRows;
using Matrix = DirectDraw::Matrix;
using Window = DirectDraw::Window;

struct Range {
    std::uint32_t first;
    std::uint32_t count;
};

// The mesh stage's window, as it computes it.
[[nodiscard]] Window viewportWindow(const Matrix& p, float margin) noexcept {
    const float xa = (-1.0f - p.m[12]) / p.m[0], xb = (1.0f - p.m[12]) / p.m[0];
    const float ya = (-1.0f - p.m[13]) / p.m[5], yb = (1.0f - p.m[13]) / p.m[5];
    return {std::fmin(xa, xb) - margin, std::fmin(ya, yb) - margin, std::fmax(xa, xb) + margin,
            std::fmax(ya, yb) + margin};
}

// The sample rows of the clip's pixel rows, by number: sample row n is row
// n % 8 of pixel row n / 8, at the fragment's height. The heights only grow
// with n, within and across pixel rows (directReach keeps a pixel row's last
// sample below the next one's first), so the sample rows whose heights lie
// in [yMin, yMax), those a piece crosses, are the numbers from the first at
// or below yMin to the first at or below yMax.
//
// The heights of sample rows first - 1 to end + 1 are kept by each thread
// for the clip and offset it last saw (most draws of a pass share them).
class SampleRows {
public:
    SampleRows(const Pixels& q, float offsetY)
        : first(std::int64_t{q.y0} * 8), end((std::int64_t{q.y1} + 1) * 8), offset(offsetY) {
        thread_local Kept kept;
        const auto bits = std::bit_cast<std::uint32_t>(offsetY);
        if (kept.first != first || kept.end != end || kept.offsetBits != bits || kept.heights.empty()) {
            kept.heights.resize(static_cast<std::size_t>(end - first + 3));
            for (std::int64_t n = first - 1; n <= end + 1; ++n)
                kept.heights[static_cast<std::size_t>(n - first + 1)] = compute(n);
            kept.first = first;
            kept.end = end;
            kept.offsetBits = bits;
        }
        heights = kept.heights.data();
    }

    [[nodiscard]] float top(std::int64_t row) const noexcept {
        return static_cast<float>(static_cast<std::uint32_t>(row)) + offset;
    }
    // Sample row n's height, for n from first - 1 to end + 1.
    [[nodiscard]] float height(std::int64_t n) const noexcept {
        return heights[static_cast<std::size_t>(n - first + 1)];
    }

    // The first sample row at or below y (or end), searched from `from`,
    // or from an estimate when that is not near.
    [[nodiscard]] std::int64_t locate(float y, std::int64_t from) const noexcept {
        std::int64_t n = from;
        if (!(n >= first && n <= end && std::fabs(height(std::min(n, end - 1)) - y) < 1.0f)) {
            const float estimate = (y - offset) * 8.0f - 0.5f;
            n = !(estimate > static_cast<float>(first)) ? first
                : estimate < static_cast<float>(end)    ? static_cast<std::int64_t>(estimate)
                                                        : end;
        }
        while (n > first && height(n - 1) >= y)
            --n;
        while (n < end && height(n) < y)
            ++n;
        return n;
    }

    std::int64_t first, end;
    float offset;

private:
    struct Kept {
        std::int64_t first = 0, end = 0;
        std::uint32_t offsetBits = 0;
        std::vector<float> heights;
    };

    [[nodiscard]] float compute(std::int64_t n) const noexcept {
        return top(n >> 3) + (static_cast<float>(n & 7) + 0.5f) * 0.125f;
    }

    const float* heights = nullptr;
};

// samplesRight without branches: the same bits for every input.
[[nodiscard]] inline std::uint32_t samplesRightAt(float crossing, float left) noexcept {
    const float f = (crossing - left) * 16.0f - 0.5f;
    // floor(f) + 1 for f in [0, 16); 0 below (every sample), 16 at or
    // above and for NaN (none).
    const std::uint32_t inside = f < 16.0f ? static_cast<std::uint32_t>(f < 0.0f ? 0.0f : f) + 1u : 16u;
    const std::uint32_t first = f < 0.0f ? 0u : inside;
    return (0xFFFFu << first) & 0xFFFFu;
}

// Adds a change of a direct draw, XORed into one of the last two of its
// band when they are at the same pixel: consecutive short pieces mostly
// change the same one or two pixels of a row.
inline void addChange(std::vector<Change>& out, std::int32_t row, std::int32_t x, const Mask& m) {
    const std::size_t n = out.size();
    if (n != 0 && out[n - 1].x == x && out[n - 1].y == row) {
        out[n - 1].m ^= m;
        return;
    }
    if (n > 1 && out[n - 2].x == x && out[n - 2].y == row) {
        out[n - 2].m ^= m;
        return;
    }
    out.push_back({row, x, m});
}

// directPieceChanges for a piece that crosses sample row n alone, when its
// samples change in the pixel of the crossing and the next, or the next
// alone (as they do unless the crossing is at the clip's edges); false,
// with nothing added, otherwise.
[[nodiscard]] inline bool singleCrossing(const Pixels& q, const SampleRows& rows, std::int64_t n, float x0, float y0,
                                         float x1, float y1, const std::array<float, 2>& offset,
                                         std::vector<Change>* bands) {
    const float slope = (x1 - x0) / (y1 - y0);
    const float c = x0 + (rows.height(n) - y0) * slope;
    const float guess = c - offset[0];
    if (!(guess > static_cast<float>(q.x0 + 1) && guess < static_cast<float>(q.x1)))
        return false; // also not finite
    const auto x = static_cast<std::int32_t>(guess);
    const auto leftOf = [&](std::int32_t at) { return static_cast<float>(static_cast<std::uint32_t>(at)) + offset[0]; };
    const std::uint32_t before = samplesRightAt(c, leftOf(x - 1));
    const std::uint32_t here = samplesRightAt(c, leftOf(x));
    const std::uint32_t next = samplesRightAt(c, leftOf(x + 1));
    if (!(before == 0u && next == 0xFFFFu))
        return false;
    const auto r = static_cast<std::int32_t>(n >> 3);
    const auto j = static_cast<std::uint32_t>(n & 7);
    std::vector<Change>& out = bands[static_cast<std::uint32_t>(r) / bandRows];
    if (here != 0u)
        addChange(out, r, x, placedSamples(j, here));
    if (here != 0xFFFFu)
        addChange(out, r, x + 1, placedSamples(j, next ^ here));
    return true;
}

// The changes of one piece along each pixel row of the clip, with nothing
// ending them (pieceChanges for a quad over the whole clip): the piece
// crosses sample rows [low, high). A pixel row crossed in one or two sample
// rows takes each crossing alone (its samples change in one pixel, or two);
// others take the eight together.
void directPieceChanges(const Pixels& q, const SampleRows& rows, std::int64_t low, std::int64_t high, float x0,
                        float y0, float x1, float y1, const std::array<float, 2>& offset,
                        std::vector<Change>* bands) {
    const auto leftOf = [&](std::int32_t x) { return static_cast<float>(static_cast<std::uint32_t>(x)) + offset[0]; };
    const float yMin = y1 < y0 ? y1 : y0, yMax = y0 < y1 ? y1 : y0;
    const float slope = (x1 - x0) / (y1 - y0);
    for (std::int64_t n = low; n < high;) {
        const std::int64_t row = n >> 3;
        const std::int64_t last = std::min(high, (row + 1) * 8) - 1;
        const auto r = static_cast<std::int32_t>(row);
        std::vector<Change>& out = bands[static_cast<std::uint32_t>(r) / bandRows];
        bool alone = last - n < 2;
        float at[2] = {};
        if (alone)
            for (std::int64_t k = n; k <= last; ++k) {
                at[k - n] = x0 + (rows.height(k) - y0) * slope;
                alone = alone && std::isfinite(at[k - n]);
            }
        if (alone) {
            for (std::int64_t k = n; k <= last; ++k) {
                const float c = at[k - n];
                const auto j = static_cast<std::uint32_t>(k & 7);
                const auto place = [j](std::uint32_t bits) { return placedSamples(j, bits); };
                // The first pixel where a sample flips, then each pixel
                // until the row is whole: mostly the pixel of the crossing
                // and the next (or the next alone), found without a walk.
                std::int32_t x = q.x0;
                const float guess = c - offset[0];
                if (guess > static_cast<float>(q.x0))
                    x = guess < static_cast<float>(q.x1 + 1) ? static_cast<std::int32_t>(guess) : q.x1 + 1;
                if (x > q.x0 && x + 1 <= q.x1) {
                    const std::uint32_t before = samplesRightAt(c, leftOf(x - 1));
                    const std::uint32_t here = samplesRightAt(c, leftOf(x));
                    const std::uint32_t next = samplesRightAt(c, leftOf(x + 1));
                    if (before == 0u && next == 0xFFFFu) {
                        if (here != 0u)
                            addChange(out, r, x, place(here));
                        if (here != 0xFFFFu)
                            addChange(out, r, x + 1, place(next ^ here));
                        continue;
                    }
                }
                while (x > q.x0 && samplesRight(c, leftOf(x - 1)) != 0u)
                    --x;
                std::uint32_t previous = 0;
                for (; x <= q.x1; ++x) {
                    const std::uint32_t bits = samplesRight(c, leftOf(x));
                    if (bits != previous)
                        addChange(out, r, x, place(bits ^ previous));
                    previous = bits;
                    if (bits == 0xFFFFu)
                        break;
                }
            }
        } else {
            RowCrossings crossings;
            float lowest = 0.0f;
            bool finiteCrossings = true;
            if (crossings.cross(rows.top(row), yMin, yMax, x0, y0, slope, lowest, finiteCrossings)) {
                std::int32_t start = q.x0;
                if (finiteCrossings) {
                    const auto clear = [&](std::int32_t x) { return samplesRight(lowest, leftOf(x)) == 0u; };
                    const float guess = lowest - offset[0];
                    if (guess > static_cast<float>(q.x0))
                        start = guess < static_cast<float>(q.x1 + 1) ? static_cast<std::int32_t>(guess) : q.x1 + 1;
                    while (start > q.x0 && !clear(start - 1))
                        --start;
                    while (start <= q.x1 && clear(start))
                        ++start;
                }
                Mask previous{};
                for (std::int32_t x = start; x <= q.x1; ++x) {
                    bool saturated = true;
                    const Mask mask = crossings.mask(leftOf(x), saturated);
                    const Mask change = mask ^ previous;
                    if (change.any())
                        addChange(out, r, x, change);
                    previous = mask;
                    if (saturated)
                        break;
                }
            }
        }
        n = last + 1;
    }
}

// Whether the direct route may compute eight lanes at a time where the
// processor runs AVX2 (tests choose four to check both).
std::atomic<bool> wideLanesAllowed{true};

#if defined(__SSE2__)
[[nodiscard]] bool wideLanes() noexcept {
    static const bool available = Software::Kernels::hasAVX2();
    return available && wideLanesAllowed.load(std::memory_order_relaxed);
}

// The crossings of the lanes set in `taken` of a step of lineCrossings,
// from its stored lanes: the pixel of each crossing (xAt), the first of
// the samples right of it there (firsts, 0 to 16) and its sample row (at).
// Within directReach: every coordinate fits sixteen bits.
inline void keepCrossings(std::uint32_t taken, const std::int32_t* xAt, const std::int32_t* firsts,
                          const std::int32_t* at, CrossingRows* crossingRows) {
    for (std::uint32_t t = taken; t != 0; t &= t - 1) {
        const auto j = static_cast<std::uint32_t>(std::countr_zero(t));
        const auto row = static_cast<std::uint32_t>(at[j]) >> 3;
        // One four-byte store (byte stores of the fields would make the
        // compiler read the list's end again after each), fields in
        // memory order on this little-endian processor.
        static_assert(std::endian::native == std::endian::little);
        const std::uint32_t sampleRow = static_cast<std::uint32_t>(at[j]) & 7u;
        const std::uint32_t packed =
            (static_cast<std::uint32_t>(xAt[j]) & 0xFFFFu) |
            std::uint32_t{SampleCrossing::entryOf(sampleRow, static_cast<std::uint32_t>(firsts[j]))} << 16 |
            sampleRow << 24;
        crossingRows->row(row).push(std::bit_cast<SampleCrossing>(packed));
    }
}

// The sample rows of points, eight a step: sample row r's height is
// (r >> 3) + offset + ((r & 7) + 1/2) / 8, as SampleRows computes it.
__attribute__((target("avx2"))) inline __m256 sampleHeights(__m256i r, __m256 offsetY) noexcept {
    const __m256 rowTop = _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_srai_epi32(r, 3)), offsetY);
    const __m256 within = _mm256_mul_ps(
        _mm256_add_ps(_mm256_cvtepi32_ps(_mm256_and_si256(r, _mm256_set1_epi32(7))), _mm256_set1_ps(0.5f)),
        _mm256_set1_ps(0.125f));
    return _mm256_add_ps(rowTop, within);
}

struct LineRun;

// The lines of readLines' run found eight segments a step, as its four
// lanes find them: the segments read from s + count on that continue the
// run, until one does not (`stopped`) or fewer than eight are left before
// limit.
struct RunRecords {
    std::uint32_t count = 0;
    bool stopped = false;
};

__attribute__((target("avx2"))) RunRecords readRecordsAVX2(const DirectDraw& d, std::uint32_t s, std::uint32_t limit,
                                                           std::uint32_t known) noexcept {
    RunRecords run;
    // Records [begin, end) of segments t to t + 3 in the first load and
    // t + 4 to t + 7 in the second: segment t + j wants (known + count + j,
    // known + count + j + 2).
    const __m256i order = _mm256_setr_epi32(0, 2, 1, 3, 2, 4, 3, 5);
    const __m256i four = _mm256_set1_epi32(4);
    const __m128i letterL = _mm_set1_epi8('L');
    while (s + run.count + 8 <= limit) {
        const std::uint32_t t = s + run.count;
        const __m256i want = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(known + run.count)), order);
        const auto* records = reinterpret_cast<const __m256i*>(d.segments + 2 * std::size_t{t});
        const auto same = static_cast<std::uint32_t>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_loadu_si256(records), want))) |
            _mm256_movemask_ps(_mm256_castsi256_ps(
                _mm256_cmpeq_epi32(_mm256_loadu_si256(records + 1), _mm256_add_epi32(want, four))))
                << 8);
        std::uint64_t letters = 0;
        std::memcpy(&letters, d.commands + t, 8);
        // Segment j is a line of the run when bits 2 j and 2 j + 1 of
        // `same` are set and its letter is 'L'.
        std::uint32_t pairs = same & (same >> 1) & 0x5555u;
        pairs = (pairs | (pairs >> 1)) & 0x3333u;
        pairs = (pairs | (pairs >> 2)) & 0x0F0Fu;
        pairs = (pairs | (pairs >> 4)) & 0x00FFu;
        const auto isLine = static_cast<std::uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_cvtsi64_si128(static_cast<long long>(letters)), letterL)));
        const std::uint32_t lines = pairs & isLine & 0xFFu;
        if (lines != 0xFFu) {
            run.count += static_cast<std::uint32_t>(std::countr_one(lines));
            run.stopped = true;
            return run;
        }
        run.count += 8;
    }
    return run;
}

// readLines' points and sample rows eight at a time, with the same
// arithmetic as its four lanes.
__attribute__((target("avx2"))) LineRun readPointsAVX2(const DirectDraw& d, std::uint32_t known, std::uint32_t count,
                                                       const SampleRows& rows, float* xs, float* ys,
                                                       std::int32_t* ns) noexcept;

// For each set of eight lanes, the set ones' indices in order, three bits
// each, for packing them to the front of a step.
constexpr std::array<std::uint32_t, 256> packedLanes = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t lanes = 0; lanes < 256; ++lanes) {
        std::uint32_t packed = 0, count = 0;
        for (std::uint32_t lane = 0; lane < 8; ++lane)
            if ((lanes >> lane & 1u) != 0)
                packed |= lane << (3 * count++);
        table[lanes] = packed;
    }
    return table;
}();

// lineCrossings' crossings eight lines at a time, of lines crossing one
// sample row or two; `other` takes the rest.
template <typename Other>
__attribute__((target("avx2"))) void lineCrossingsAVX2(const Pixels& q, const SampleRows& rows,
                                                       const std::array<float, 2>& offset, const float* xs,
                                                       const float* ys, const std::int32_t* ns, std::uint32_t count,
                                                       CrossingRows* crossingRows, Other&& other) {
    const __m256 offsetX = _mm256_set1_ps(offset[0]), offsetY = _mm256_set1_ps(rows.offset);
    const __m256 low = _mm256_set1_ps(static_cast<float>(q.x0 + 1)), high = _mm256_set1_ps(static_cast<float>(q.x1));
    const __m256 sixteen = _mm256_set1_ps(16.0f), half = _mm256_set1_ps(0.5f);
    const __m256i one = _mm256_set1_epi32(1);
    // Where the crossing at c lies in pixel x of each lane, in sixteenths
    // less a half.
    const auto sampleOffset = [&](__m256 c, __m256i x) __attribute__((target("avx2"))) {
        const __m256 left = _mm256_add_ps(_mm256_cvtepi32_ps(x), offsetX);
        return _mm256_sub_ps(_mm256_mul_ps(_mm256_sub_ps(c, left), sixteen), half);
    };
    // samplesRightAt in each lane, as its first sample (16 for none).
    const auto firstSample = [&](__m256 c, __m256i x) __attribute__((target("avx2"))) {
        const __m256 f = sampleOffset(c, x);
        const __m256i inside = _mm256_castps_si256(_mm256_cmp_ps(f, sixteen, _CMP_LT_OQ)); // not NaN
        const __m256i negative = _mm256_castps_si256(_mm256_cmp_ps(f, _mm256_setzero_ps(), _CMP_LT_OQ));
        __m256i first = _mm256_add_epi32(_mm256_cvttps_epi32(_mm256_max_ps(f, _mm256_setzero_ps())), one);
        first = _mm256_blendv_epi8(_mm256_set1_epi32(16), first, inside);
        return _mm256_andnot_si256(negative, first);
    };
    for (std::uint32_t k = 1; k <= count; k += 8) {
        const __m256i n0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ns + k - 1));
        const __m256i n1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ns + k));
        const std::uint32_t lanes = count - k + 1 >= 8 ? 0xFFu : (1u << (count - k + 1)) - 1u;
        const std::uint32_t crossed =
            ~static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(n0, n1)))) & lanes;
        if (crossed == 0)
            continue;
        const __m256i step = _mm256_sub_epi32(n1, n0);
        const __m256i single =
            _mm256_or_si256(_mm256_cmpeq_epi32(step, one), _mm256_cmpeq_epi32(step, _mm256_set1_epi32(-1)));
        const __m256i twice = _mm256_or_si256(_mm256_cmpeq_epi32(step, _mm256_set1_epi32(2)),
                                              _mm256_cmpeq_epi32(step, _mm256_set1_epi32(-2)));
        const __m256i n = _mm256_min_epi32(n0, n1);
        const __m256 ax = _mm256_loadu_ps(xs + k - 1), ay = _mm256_loadu_ps(ys + k - 1);
        const __m256 slope =
            _mm256_div_ps(_mm256_sub_ps(_mm256_loadu_ps(xs + k), ax), _mm256_sub_ps(_mm256_loadu_ps(ys + k), ay));
        // A lane's crossing of sample row r: its pixel, the first of its
        // samples right of it there, and whether its samples change in
        // that pixel and the next (or the next alone) within the clip.
        struct Crossing {
            __m256i x, first, sound;
        };
        const auto crossing = [&](__m256i r) __attribute__((target("avx2"))) {
            const __m256 c = _mm256_add_ps(ax, _mm256_mul_ps(_mm256_sub_ps(sampleHeights(r, offsetY), ay), slope));
            const __m256 guess = _mm256_sub_ps(c, offsetX);
            const __m256i x = _mm256_cvttps_epi32(guess);
            // No sample of the pixel before right of the crossing (its
            // first such sample the 16th, past the row) and every sample
            // of the next. firstSample gives 16 exactly where its offset
            // is 15 or more or not a number, and 0 exactly where it is
            // below zero, so the two are told from the offsets alone.
            const __m256 beforeOffset = sampleOffset(c, _mm256_sub_epi32(x, one));
            const __m256i hereFirst = firstSample(c, x);
            const __m256 nextOffset = sampleOffset(c, _mm256_add_epi32(x, one));
            const __m256 within =
                _mm256_and_ps(_mm256_cmp_ps(guess, low, _CMP_GT_OQ), _mm256_cmp_ps(guess, high, _CMP_LT_OQ));
            const __m256 sound = _mm256_and_ps(
                within, _mm256_and_ps(_mm256_cmp_ps(beforeOffset, _mm256_set1_ps(15.0f), _CMP_NLT_UQ),
                                      _mm256_cmp_ps(nextOffset, _mm256_setzero_ps(), _CMP_LT_OQ)));
            return Crossing{x, hereFirst, _mm256_castps_si256(sound)};
        };
        const Crossing near = crossing(n);
        const auto soundNear = static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(near.sound)));
        const std::uint32_t taken =
            soundNear & static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(single))) & crossed;
        // Lines crossing two sample rows: kept as two crossings when both
        // are sound, as the stages' rows take each alone; otherwise the
        // line goes to `other` whole.
        std::uint32_t both =
            soundNear & static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(twice))) & crossed;
        const __m256i n2 = _mm256_add_epi32(n, one);
        Crossing far{};
        if (both != 0) {
            far = crossing(n2);
            both &= static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(far.sound)));
        }
        // The records of the lanes in `lanes`, as keepCrossings makes them;
        // the lanes of one pixel row (or of two, the step's lines mostly
        // being short) are packed to the front of the step and stored at
        // once.
        const auto keep = [&](const Crossing& at, __m256i r, std::uint32_t lanes)
                              __attribute__((target("avx2"), always_inline)) {
            // x, the entry (first + 17 j) and j of each lane.
            const __m256i j = _mm256_and_si256(r, _mm256_set1_epi32(7));
            static_assert(SampleCrossing::firsts == 17);
            const __m256i entry = _mm256_add_epi32(at.first, _mm256_add_epi32(_mm256_slli_epi32(j, 4), j));
            const __m256i records = _mm256_or_si256(
                _mm256_or_si256(_mm256_and_si256(at.x, _mm256_set1_epi32(0xFFFF)), _mm256_slli_epi32(entry, 16)),
                _mm256_slli_epi32(j, 24));
            const __m256i rowOf = _mm256_srli_epi32(r, 3);
            const auto lanesOf = [&](std::uint32_t lane) __attribute__((target("avx2"))) {
                const __m256i row = _mm256_permutevar8x32_epi32(rowOf, _mm256_set1_epi32(static_cast<int>(lane)));
                return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(rowOf, row))));
            };
            const auto append = [&](std::uint32_t some, std::uint32_t row) __attribute__((target("avx2"))) {
                const __m256i order = _mm256_and_si256(
                    _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(packedLanes[some])),
                                      _mm256_setr_epi32(0, 3, 6, 9, 12, 15, 18, 21)),
                    _mm256_set1_epi32(7));
                CrossingList& list = crossingRows->row(row);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(list.spare()),
                                    _mm256_permutevar8x32_epi32(records, order));
                list.keep(static_cast<std::size_t>(std::popcount(some)));
            };
            alignas(32) std::int32_t rows[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(rows), r);
            const auto firstLane = static_cast<std::uint32_t>(std::countr_zero(lanes));
            const std::uint32_t sameFirst = lanesOf(firstLane) & lanes;
            const std::uint32_t rest = lanes & ~sameFirst;
            const std::uint32_t sameSecond =
                rest != 0 ? lanesOf(static_cast<std::uint32_t>(std::countr_zero(rest))) & rest : 0u;
            if (sameSecond == rest) {
                append(sameFirst, static_cast<std::uint32_t>(rows[firstLane]) >> 3);
                if (rest != 0)
                    append(rest, static_cast<std::uint32_t>(rows[std::countr_zero(rest)]) >> 3);
            } else {
                alignas(32) std::int32_t xAt[8], firsts[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(xAt), at.x);
                _mm256_store_si256(reinterpret_cast<__m256i*>(firsts), at.first);
                keepCrossings(lanes, xAt, firsts, rows, crossingRows);
            }
        };
        if ((taken | both) != 0)
            keep(near, n, taken | both);
        if (both != 0)
            keep(far, n2, both);
        for (std::uint32_t t = crossed & ~(taken | both); t != 0; t &= t - 1)
            other(k + static_cast<std::uint32_t>(std::countr_zero(t)));
    }
}
#endif

// The changes of lines 1 to `count` of a run: line k from point k - 1 to
// point k of xs and ys, crossing the sample rows between ns[k - 1] and
// ns[k] (xs, ys and ns hold count + lineSpare entries, the spare ones
// repeating the last point). Those
// crossing one sample row whose samples change in the pixel of the crossing
// and the next (or the next alone) are found four at a time (eight, with
// those crossing two such rows, where the processor allows) and kept as
// crossings; the others cross as directPieceChanges says.
void lineCrossings(const Pixels& q, const SampleRows& rows, const std::array<float, 2>& offset, const float* xs,
                   const float* ys, const std::int32_t* ns, std::uint32_t count, std::vector<Change>* bands,
                   CrossingRows* crossingRows) {
    const auto other = [&](std::uint32_t k) {
        if (ns[k] - ns[k - 1] == 1 || ns[k - 1] - ns[k] == 1)
            if (singleCrossing(q, rows, std::min(ns[k - 1], ns[k]), xs[k - 1], ys[k - 1], xs[k], ys[k], offset, bands))
                return;
        directPieceChanges(q, rows, std::min(ns[k - 1], ns[k]), std::max(ns[k - 1], ns[k]), xs[k - 1], ys[k - 1],
                           xs[k], ys[k], offset, bands);
    };
#if defined(__SSE2__)
    const __m128 offsetX = _mm_set1_ps(offset[0]), offsetY = _mm_set1_ps(rows.offset);
    const __m128 low = _mm_set1_ps(static_cast<float>(q.x0 + 1)), high = _mm_set1_ps(static_cast<float>(q.x1));
    const __m128 sixteen = _mm_set1_ps(16.0f), half = _mm_set1_ps(0.5f);
    const __m128i one = _mm_set1_epi32(1);
    // samplesRightAt in each lane: its first sample, and its bits,
    // 0x10000 - 2^first with 2^first made as a float.
    const auto firstSample = [&](__m128 c, __m128i x) {
        const __m128 left = _mm_add_ps(_mm_cvtepi32_ps(x), offsetX);
        const __m128 f = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(c, left), sixteen), half);
        const __m128i inside = _mm_castps_si128(_mm_cmplt_ps(f, sixteen)); // not NaN
        const __m128i negative = _mm_castps_si128(_mm_cmplt_ps(f, _mm_setzero_ps()));
        __m128i first = _mm_add_epi32(_mm_cvttps_epi32(_mm_max_ps(f, _mm_setzero_ps())), one);
        first = _mm_or_si128(_mm_and_si128(inside, first), _mm_andnot_si128(inside, _mm_set1_epi32(16)));
        return _mm_andnot_si128(negative, first);
    };
    const auto bitsFrom = [](__m128i first) {
        const __m128i power =
            _mm_cvttps_epi32(_mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(first, _mm_set1_epi32(127)), 23)));
        return _mm_and_si128(_mm_sub_epi32(_mm_set1_epi32(0x10000), power), _mm_set1_epi32(0xFFFF));
    };
    const auto samples = [&](__m128 c, __m128i x) { return bitsFrom(firstSample(c, x)); };
    if (wideLanes()) {
        lineCrossingsAVX2(q, rows, offset, xs, ys, ns, count, crossingRows, other);
        return;
    }
    for (std::uint32_t k = 1; k <= count; k += 4) {
        const __m128i n0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ns + k - 1));
        const __m128i n1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ns + k));
        const std::uint32_t lanes = count - k + 1 >= 4 ? 0xFu : (1u << (count - k + 1)) - 1u;
        const std::uint32_t crossed =
            ~static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(n0, n1)))) & lanes;
        if (crossed == 0)
            continue;
        const __m128i step = _mm_sub_epi32(n1, n0);
        const __m128i single = _mm_or_si128(_mm_cmpeq_epi32(step, one), _mm_cmpeq_epi32(step, _mm_set1_epi32(-1)));
        const __m128i down = _mm_cmpgt_epi32(n0, n1);
        const __m128i n = _mm_or_si128(_mm_and_si128(down, n1), _mm_andnot_si128(down, n0));
        const __m128 ax = _mm_loadu_ps(xs + k - 1), ay = _mm_loadu_ps(ys + k - 1);
        const __m128 slope = _mm_div_ps(_mm_sub_ps(_mm_loadu_ps(xs + k), ax), _mm_sub_ps(_mm_loadu_ps(ys + k), ay));
        const __m128 height = _mm_add_ps(
            _mm_add_ps(_mm_cvtepi32_ps(_mm_srai_epi32(n, 3)), offsetY),
            _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_and_si128(n, _mm_set1_epi32(7))), half), _mm_set1_ps(0.125f)));
        const __m128 c = _mm_add_ps(ax, _mm_mul_ps(_mm_sub_ps(height, ay), slope));
        const __m128 guess = _mm_sub_ps(c, offsetX);
        const __m128i x = _mm_cvttps_epi32(guess);
        const __m128i before = samples(c, _mm_sub_epi32(x, one));
        const __m128i hereFirst = firstSample(c, x);
        const __m128i next = samples(c, _mm_add_epi32(x, one));
        const __m128i sound = _mm_and_si128(
            _mm_and_si128(single, _mm_castps_si128(_mm_and_ps(_mm_cmpgt_ps(guess, low), _mm_cmplt_ps(guess, high)))),
            _mm_and_si128(_mm_cmpeq_epi32(before, _mm_setzero_si128()), _mm_cmpeq_epi32(next, _mm_set1_epi32(0xFFFF))));
        const std::uint32_t taken = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(sound))) & crossed;
        if (taken != 0) {
            alignas(16) std::int32_t xAt[4], firsts[4], at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(xAt), x);
            _mm_store_si128(reinterpret_cast<__m128i*>(firsts), hereFirst);
            _mm_store_si128(reinterpret_cast<__m128i*>(at), n);
            keepCrossings(taken, xAt, firsts, at, crossingRows);
        }
        for (std::uint32_t t = crossed & ~taken; t != 0; t &= t - 1)
            other(k + static_cast<std::uint32_t>(std::countr_zero(t)));
    }
#else
    (void)crossingRows;
    for (std::uint32_t k = 1; k <= count; ++k)
        if (ns[k] != ns[k - 1])
            other(k);
#endif
}

// A run of line segments of a direct draw, read ahead of their crossings:
// at most lineBatch segments, each starting at the point the one before
// ended at, so that whether a line crosses a sample row is no branch of
// reading them. A run costs its steps' set-up (the lanes' constants, the
// spare entries) once: long runs spread it over more lines, and 3 KB of
// points and rows stay in the nearest cache.
constexpr std::uint32_t lineBatch = 256;
// Entries past a run's last point that its arrays keep for whole steps of
// eight lanes.
constexpr std::uint32_t lineSpare = 8;

struct LineRun {
    std::uint32_t count = 0; // segments of the run
    bool near = true;        // every point within the window and the reach (and finite)
    bool exact = true;       // ns holds each point's sample row
};

// Reads the run of lines among segments [s, limit) that continues from
// point `known`: segment s + k a line from point known + k to known + k + 1
// (its record [known + k, known + k + 2), its letter 'L'). Their ends, as
// the object stage transforms them, go to xs and ys from index 1, and the
// first sample row at or below each to ns, found from an estimate within
// a sample row either side of it (no point waits for the one before) and
// checked: `exact` says whether each is right. xs, ys and ns hold
// lineBatch + lineSpare entries, index 0 the run's start.
[[nodiscard]] LineRun readLines(const DirectDraw& d, std::uint32_t s, std::uint32_t limit, std::uint32_t known,
                                const SampleRows& rows, float* xs, float* ys, std::int32_t* ns) noexcept {
    LineRun run;
    const Window& w = d.window;
    const auto firstRow = static_cast<std::int32_t>(rows.first), endRow = static_cast<std::int32_t>(rows.end);
#if defined(__SSE2__)
    // Eight or four segments a step: their records and letters, then their
    // points.
    std::uint32_t count = 0;
    bool stopped = false;
    if (wideLanes()) {
        const RunRecords wide = readRecordsAVX2(d, s, limit, known);
        count = wide.count;
        stopped = wide.stopped;
    }
    while (!stopped && s + count + 4 <= limit) {
        const std::uint32_t t = s + count;
        const __m128i base = _mm_set1_epi32(static_cast<int>(known + count));
        const __m128i want = _mm_add_epi32(base, _mm_set_epi32(3, 1, 2, 0));
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d.segments + 2 * std::size_t{t}));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d.segments + 2 * std::size_t{t} + 4));
        const auto same = static_cast<std::uint32_t>(
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(low, want))) |
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(high, _mm_add_epi32(want, _mm_set1_epi32(2))))) << 4);
        std::uint32_t letters = 0;
        std::memcpy(&letters, d.commands + t, 4);
        // Segment j is a line of the run when bits 2 j and 2 j + 1 of
        // `same` are set and its letter is 'L': the pairs' bits gathered
        // to bits 0 to 3, without a branch.
        std::uint32_t pairs = same & (same >> 1) & 0x55u;
        pairs = (pairs | (pairs >> 1)) & 0x33u;
        pairs = (pairs | (pairs >> 2)) & 0x0Fu;
        const auto isLine = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_cvtsi32_si128(static_cast<int>(letters)), _mm_set1_epi8('L'))));
        const std::uint32_t lines = pairs & isLine & 0xFu;
        if (lines != 0xFu) {
            count += static_cast<std::uint32_t>(std::countr_one(lines));
            stopped = true;
            break;
        }
        count += 4;
    }
    for (; !stopped && s + count < limit; ++count) {
        const std::uint32_t t = s + count;
        const std::uint32_t begin = d.segments[2 * std::size_t{t}], stop = d.segments[2 * std::size_t{t} + 1];
        if (d.commands[t] != 'L' || begin != known + count || stop != begin + 2)
            break;
    }
    run.count = count;
    if (count == 0)
        return run;
    if (wideLanes())
        return readPointsAVX2(d, known, count, rows, xs, ys, ns);
    // The points, four a step (the last step's spare lanes repeat the last
    // point), as transformPoint computes them.
    const float* const m = d.local.m;
    const float* const n = d.second.m;
    const double* const v = d.vertices + 2 * (std::size_t{known} + 1);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 reach = _mm_set1_ps(directReach);
    const __m128 top = _mm_set1_ps(w.top), bottom = _mm_set1_ps(w.bottom);
    __m128 near = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (std::uint32_t k = 0; k < count; k += 4) {
        __m128d p[4];
        for (std::uint32_t j = 0; j < 4; ++j)
            p[j] = _mm_loadu_pd(v + 2 * std::size_t{std::min(k + j, count - 1)});
        const __m128 a = _mm_movelh_ps(_mm_cvtpd_ps(p[0]), _mm_cvtpd_ps(p[1]));
        const __m128 b = _mm_movelh_ps(_mm_cvtpd_ps(p[2]), _mm_cvtpd_ps(p[3]));
        const __m128 fx = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 fy = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 lx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[0]), fx), _mm_mul_ps(_mm_set1_ps(m[4]), fy)),
                                     _mm_set1_ps(m[12]));
        const __m128 ly = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(m[1]), fx), _mm_mul_ps(_mm_set1_ps(m[5]), fy)),
                                     _mm_set1_ps(m[13]));
        const __m128 x = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(n[0]), lx), _mm_mul_ps(_mm_set1_ps(n[4]), ly)),
                                    _mm_set1_ps(n[12]));
        const __m128 y = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(n[1]), lx), _mm_mul_ps(_mm_set1_ps(n[5]), ly)),
                                    _mm_set1_ps(n[13]));
        _mm_storeu_ps(xs + 1 + k, x);
        _mm_storeu_ps(ys + 1 + k, y);
        near = _mm_and_ps(near, _mm_and_ps(_mm_and_ps(_mm_cmple_ps(_mm_and_ps(x, magnitude), reach),
                                                      _mm_cmple_ps(_mm_and_ps(y, magnitude), reach)),
                                           _mm_and_ps(_mm_cmpge_ps(y, top), _mm_cmple_ps(y, bottom))));
    }
    run.near = _mm_movemask_ps(near) == 0xF;
    if (!run.near)
        return run;
    // The sample rows: sample row r's height is (r >> 3) + offset +
    // ((r & 7) + 1/2) / 8, as SampleRows computes it.
    const __m128i first = _mm_set1_epi32(firstRow), last = _mm_set1_epi32(endRow);
    const __m128 offsetY = _mm_set1_ps(rows.offset);
    const auto height = [&](__m128i r) {
        const __m128 rowTop = _mm_add_ps(_mm_cvtepi32_ps(_mm_srai_epi32(r, 3)), offsetY);
        const __m128 within =
            _mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(_mm_and_si128(r, _mm_set1_epi32(7))), _mm_set1_ps(0.5f)),
                       _mm_set1_ps(0.125f));
        return _mm_add_ps(rowTop, within);
    };
    const __m128 firstF = _mm_set1_ps(static_cast<float>(rows.first)), endF = _mm_set1_ps(static_cast<float>(rows.end));
    const __m128i one = _mm_set1_epi32(1);
    __m128i exact = _mm_set1_epi32(-1);
    for (std::uint32_t k = 0; k < count; k += 4) {
        const __m128 y = _mm_loadu_ps(ys + 1 + k);
        const __m128 estimate = _mm_sub_ps(_mm_mul_ps(_mm_sub_ps(y, offsetY), _mm_set1_ps(8.0f)), _mm_set1_ps(0.5f));
        const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(estimate, firstF));
        const __m128i before = _mm_castps_si128(_mm_cmplt_ps(estimate, endF));
        __m128i e = _mm_or_si128(_mm_and_si128(before, _mm_cvttps_epi32(estimate)), _mm_andnot_si128(before, last));
        e = _mm_or_si128(_mm_and_si128(above, e), _mm_andnot_si128(above, first));
        // n = e - [e > first and h(e - 1) >= y] + [e < end and h(e) < y]
        //       + [e + 1 < end and h(e + 1) < y]
        const __m128i down = _mm_and_si128(_mm_cmpgt_epi32(e, first),
                                           _mm_castps_si128(_mm_cmpge_ps(height(_mm_sub_epi32(e, one)), y)));
        const __m128i up = _mm_and_si128(_mm_cmplt_epi32(e, last), _mm_castps_si128(_mm_cmplt_ps(height(e), y)));
        const __m128i e1 = _mm_add_epi32(e, one);
        const __m128i further = _mm_and_si128(_mm_cmplt_epi32(e1, last), _mm_castps_si128(_mm_cmplt_ps(height(e1), y)));
        const __m128i r = _mm_sub_epi32(_mm_sub_epi32(_mm_add_epi32(e, down), up), further);
        exact = _mm_and_si128(
            exact, _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi32(r, first),
                                              _mm_castps_si128(_mm_cmplt_ps(height(_mm_sub_epi32(r, one)), y))),
                                 _mm_or_si128(_mm_cmpeq_epi32(r, last), _mm_castps_si128(_mm_cmpge_ps(height(r), y)))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ns + 1 + k), r);
    }
    run.exact = _mm_movemask_ps(_mm_castsi128_ps(exact)) == 0xF;
    return run;
#else
    std::uint32_t count = 0;
    bool near = true;
    for (; s + count < limit; ++count) {
        const std::uint32_t t = s + count;
        const std::uint32_t begin = d.segments[2 * std::size_t{t}], stop = d.segments[2 * std::size_t{t} + 1];
        if (d.commands[t] != 'L' || begin != known + count || stop != begin + 2)
            break;
        const std::uint32_t index = begin + 1;
        const std::array<float, 2> a = transformPoint(d.local.m, d.vertices[2 * index], d.vertices[2 * index + 1]);
        const std::array<float, 2> p = transformPoint(d.second.m, a[0], a[1]);
        xs[count + 1] = p[0];
        ys[count + 1] = p[1];
        near = near & (std::fabs(p[0]) <= directReach) & (p[1] >= w.top) & (p[1] <= w.bottom) &
               (std::fabs(p[1]) <= directReach);
    }
    run.count = count;
    run.near = near;
    if (count == 0 || !near)
        return run;
    bool exact = true;
    const auto firstF = static_cast<float>(rows.first), endF = static_cast<float>(rows.end);
    for (std::uint32_t k = 1; k <= count; ++k) {
        const float y = ys[k];
        const float estimate = (y - rows.offset) * 8.0f - 0.5f;
        const std::int64_t e = !(estimate > firstF) ? rows.first
                               : estimate < endF    ? static_cast<std::int64_t>(estimate)
                                                    : rows.end;
        const std::int64_t r = e - static_cast<std::int64_t>((e > rows.first) & (rows.height(e - 1) >= y)) +
                               static_cast<std::int64_t>((e < rows.end) & (rows.height(e) < y)) +
                               static_cast<std::int64_t>((e + 1 < rows.end) & (rows.height(e + 1) < y));
        exact = exact & ((r == rows.first) | (rows.height(r - 1) < y)) & ((r == rows.end) | (rows.height(r) >= y));
        ns[k] = static_cast<std::int32_t>(r);
    }
    run.exact = exact;
    (void)firstRow;
    (void)endRow;
    return run;
#endif
}

#if defined(__SSE2__)
__attribute__((target("avx2"))) LineRun readPointsAVX2(const DirectDraw& d, std::uint32_t known, std::uint32_t count,
                                                       const SampleRows& rows, float* xs, float* ys,
                                                       std::int32_t* ns) noexcept {
    LineRun run;
    run.count = count;
    const Window& w = d.window;
    const float* const m = d.local.m;
    const float* const n = d.second.m;
    const double* const v = d.vertices + 2 * (std::size_t{known} + 1);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 reach = _mm256_set1_ps(directReach);
    const __m256 top = _mm256_set1_ps(w.top), bottom = _mm256_set1_ps(w.bottom);
    __m256 near = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    // The matrices' factors, broadcast once (the stores to xs and ys could
    // otherwise be the matrices' own, for the compiler).
    const __m256 m0 = _mm256_set1_ps(m[0]), m4 = _mm256_set1_ps(m[4]), m12 = _mm256_set1_ps(m[12]);
    const __m256 m1 = _mm256_set1_ps(m[1]), m5 = _mm256_set1_ps(m[5]), m13 = _mm256_set1_ps(m[13]);
    const __m256 n0 = _mm256_set1_ps(n[0]), n4 = _mm256_set1_ps(n[4]), n12 = _mm256_set1_ps(n[12]);
    const __m256 n1 = _mm256_set1_ps(n[1]), n5 = _mm256_set1_ps(n[5]), n13 = _mm256_set1_ps(n[13]);
    // Points k and k + 1, as x_k, y_k, x_k+1, y_k+1; in the last step the
    // spare lanes repeat the last point.
    const auto pair = [&](std::uint32_t k) __attribute__((target("avx2"))) {
        const __m256d p = _mm256_loadu_pd(v + 2 * std::size_t{k});
        return _mm256_cvtpd_ps(p);
    };
    const auto lastPair = [&](std::uint32_t k) __attribute__((target("avx2"))) {
        const __m256d p = _mm256_set_m128d(_mm_loadu_pd(v + 2 * std::size_t{std::min(k + 1, count - 1)}),
                                           _mm_loadu_pd(v + 2 * std::size_t{std::min(k, count - 1)}));
        return _mm256_cvtpd_ps(p);
    };
    // The points of one step, eight a step, from their pairs.
    const auto step = [&](std::uint32_t k, __m256 a, __m256 b) __attribute__((target("avx2"), always_inline)) {
        const __m256 fx = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 fy = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256 lx = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m0, fx), _mm256_mul_ps(m4, fy)), m12);
        const __m256 ly = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(m1, fx), _mm256_mul_ps(m5, fy)), m13);
        const __m256 x = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(n0, lx), _mm256_mul_ps(n4, ly)), n12);
        const __m256 y = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(n1, lx), _mm256_mul_ps(n5, ly)), n13);
        _mm256_storeu_ps(xs + 1 + k, x);
        _mm256_storeu_ps(ys + 1 + k, y);
        near = _mm256_and_ps(
            near, _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(_mm256_and_ps(x, magnitude), reach, _CMP_LE_OQ),
                                              _mm256_cmp_ps(_mm256_and_ps(y, magnitude), reach, _CMP_LE_OQ)),
                                _mm256_and_ps(_mm256_cmp_ps(y, top, _CMP_GE_OQ), _mm256_cmp_ps(y, bottom, _CMP_LE_OQ))));
    };
    std::uint32_t k = 0;
    for (; k + 8 <= count; k += 8)
        step(k, _mm256_set_m128(pair(k + 4), pair(k)), _mm256_set_m128(pair(k + 6), pair(k + 2)));
    if (k < count)
        step(k, _mm256_set_m128(lastPair(k + 4), lastPair(k)), _mm256_set_m128(lastPair(k + 6), lastPair(k + 2)));
    run.near = _mm256_movemask_ps(near) == 0xFF;
    if (!run.near)
        return run;
    const __m256i first = _mm256_set1_epi32(static_cast<std::int32_t>(rows.first));
    const __m256i last = _mm256_set1_epi32(static_cast<std::int32_t>(rows.end));
    const __m256 offsetY = _mm256_set1_ps(rows.offset);
    const __m256 firstF = _mm256_set1_ps(static_cast<float>(rows.first));
    const __m256 endF = _mm256_set1_ps(static_cast<float>(rows.end));
    const __m256i one = _mm256_set1_epi32(1);
    __m256i exact = _mm256_set1_epi32(-1);
    for (std::uint32_t k = 0; k < count; k += 8) {
        const __m256 y = _mm256_loadu_ps(ys + 1 + k);
        const __m256 estimate =
            _mm256_sub_ps(_mm256_mul_ps(_mm256_sub_ps(y, offsetY), _mm256_set1_ps(8.0f)), _mm256_set1_ps(0.5f));
        const __m256i above = _mm256_castps_si256(_mm256_cmp_ps(estimate, firstF, _CMP_GT_OQ));
        const __m256i before = _mm256_castps_si256(_mm256_cmp_ps(estimate, endF, _CMP_LT_OQ));
        __m256i e = _mm256_blendv_epi8(last, _mm256_cvttps_epi32(estimate), before);
        e = _mm256_blendv_epi8(first, e, above);
        const __m256i down = _mm256_and_si256(
            _mm256_cmpgt_epi32(e, first),
            _mm256_castps_si256(_mm256_cmp_ps(sampleHeights(_mm256_sub_epi32(e, one), offsetY), y, _CMP_GE_OQ)));
        const __m256i up = _mm256_and_si256(_mm256_cmpgt_epi32(last, e),
                                            _mm256_castps_si256(_mm256_cmp_ps(sampleHeights(e, offsetY), y, _CMP_LT_OQ)));
        const __m256i e1 = _mm256_add_epi32(e, one);
        const __m256i further = _mm256_and_si256(
            _mm256_cmpgt_epi32(last, e1), _mm256_castps_si256(_mm256_cmp_ps(sampleHeights(e1, offsetY), y, _CMP_LT_OQ)));
        const __m256i r = _mm256_sub_epi32(_mm256_sub_epi32(_mm256_add_epi32(e, down), up), further);
        const __m256i belowPrevious = _mm256_or_si256(
            _mm256_cmpeq_epi32(r, first),
            _mm256_castps_si256(_mm256_cmp_ps(sampleHeights(_mm256_sub_epi32(r, one), offsetY), y, _CMP_LT_OQ)));
        const __m256i atOrAbove = _mm256_or_si256(
            _mm256_cmpeq_epi32(r, last), _mm256_castps_si256(_mm256_cmp_ps(sampleHeights(r, offsetY), y, _CMP_GE_OQ)));
        exact = _mm256_and_si256(exact, _mm256_and_si256(belowPrevious, atOrAbove));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ns + 1 + k), r);
    }
    run.exact = _mm256_movemask_ps(_mm256_castsi256_ps(exact)) == 0xFF;
    return run;
}
#endif

// The changes of segments [first, end) of a direct draw, decoded and
// flattened as the stages do, and how they ended.
void gather(const DirectDraw& d, std::uint32_t first, std::uint32_t end, const Pixels& clip,
                   const std::array<float, 2>& offset, std::vector<Change>* bands,
                   CrossingRows* crossingRows, DirectEnds& ends) {
    // The point last transformed (a segment mostly starts at the point the
    // one before ended at).
    std::uint32_t known = UINT32_MAX;
    std::array<float, 2> knownPoint{};
    const auto point = [&](std::uint32_t index) {
        if (index == known)
            return knownPoint;
        const std::array<float, 2> a = transformPoint(d.local.m, d.vertices[2 * index], d.vertices[2 * index + 1]);
        knownPoint = transformPoint(d.second.m, a[0], a[1]);
        known = index;
        return knownPoint;
    };
    const Window& w = d.window;
    const SampleRows rows(clip, offset[1]);
    // The first sample row at or below the last piece's end, and the
    // heights either side of it (a piece that stays between them crosses
    // none).
    std::int64_t lastRow = rows.first - 1;
    float below = 0.0f, above = 0.0f;
    const auto moveTo = [&](std::int64_t n) {
        lastRow = n;
        below = n > rows.first ? rows.height(n - 1) : -std::numeric_limits<float>::infinity();
        above = n < rows.end ? rows.height(n) : std::numeric_limits<float>::infinity();
    };
    const auto piece = [&](float x0, float y0, float x1, float y1) {
        const auto near = [&](float x, float y) {
            return std::fabs(x) <= directReach && y >= w.top && y <= w.bottom && std::fabs(y) <= directReach;
        };
        if (!near(x0, y0) || !near(x1, y1)) {
            ends.sound = false; // also not finite
            return;
        }
        if (!ends.any) {
            ends.any = true;
            ends.first[0] = x0;
            ends.first[1] = y0;
            moveTo(rows.locate(y0, rows.first - 1));
        } else if (ends.last[0] != x0 || ends.last[1] != y0) {
            ends.sound = false;
            return;
        }
        ends.last[0] = x1;
        ends.last[1] = y1;
        if (below < y1 && y1 <= above)
            return; // between the same two sample rows: crosses none
        const std::int64_t from = lastRow;
        const std::int64_t to = rows.locate(y1, from);
        moveTo(to);
        if (from != to)
            directPieceChanges(clip, rows, std::min(from, to), std::max(from, to), x0, y0, x1, y1, offset, bands);
    };
    // A run of lines, each starting at the point the one before ended at
    // (the last element aside, which may close the subpath): their points
    // first, then the sample rows they reach, then the crossings, so that
    // whether a line crosses a sample row is no branch of the first two.
    const auto lines = [&](std::uint32_t s) {
        float xs[lineBatch + lineSpare], ys[lineBatch + lineSpare];
        std::int32_t ns[lineBatch + lineSpare];
        xs[0] = ends.last[0];
        ys[0] = ends.last[1];
        ns[0] = static_cast<std::int32_t>(lastRow);
        std::uint32_t limit = std::min(end, s + lineBatch);
        if (d.lastCloses)
            limit = std::min(limit, d.segmentCount - 1);
        // Each segment k of the run ends at point known + k + 1, and its
        // record's end known + k + 2 lies within the points.
        const std::uint64_t reach = std::uint64_t{d.vertexCount} > std::uint64_t{known} + 1
                                        ? std::uint64_t{d.vertexCount} - known - 1
                                        : 0;
        limit = static_cast<std::uint32_t>(std::min<std::uint64_t>(limit, std::uint64_t{s} + reach));
        const LineRun run = s < limit ? readLines(d, s, limit, known, rows, xs, ys, ns) : LineRun{};
        const std::uint32_t count = run.count;
        if (count == 0)
            return count;
        // After a whole run, the next run's records, letters and points are
        // asked for while this one's crossings are found: a run's points
        // fill a page of memory, at whose end the processor's own fetching
        // ahead stops.
        if (count == lineBatch && s + count < d.segmentCount) {
            const std::uint32_t next = s + count;
            const std::uint32_t nextEnd = std::min(d.segmentCount, next + lineBatch);
            const auto* records = reinterpret_cast<const char*>(d.segments + 2 * std::size_t{next});
            for (std::size_t b = 0; b < 8 * std::size_t{nextEnd - next}; b += 64)
                __builtin_prefetch(records + b);
            __builtin_prefetch(d.commands + next);
            __builtin_prefetch(d.commands + nextEnd - 1);
            const std::uint64_t point = std::uint64_t{known} + count + 1;
            if (point < d.vertexCount) {
                const std::uint64_t pointEnd = std::min<std::uint64_t>(d.vertexCount, point + lineBatch);
                const auto* points = reinterpret_cast<const char*>(d.vertices + 2 * point);
                for (std::size_t b = 0; b < 16 * (pointEnd - point); b += 64)
                    __builtin_prefetch(points + b);
            }
        }
        if (!run.near) {
            ends.sound = false; // also not finite
            return count;
        }
        if (!run.exact)
            for (std::uint32_t k = 1; k <= count; ++k)
                ns[k] = static_cast<std::int32_t>(rows.locate(ys[k], ns[k - 1]));
        const std::uint32_t index = known + count;
        for (std::uint32_t k = count + 1; k < count + lineSpare; ++k) {
            xs[k] = xs[count];
            ys[k] = ys[count];
            ns[k] = ns[count];
        }
        lineCrossings(clip, rows, offset, xs, ys, ns, count, bands, crossingRows);
        ends.last[0] = xs[count];
        ends.last[1] = ys[count];
        known = index;
        knownPoint = {xs[count], ys[count]};
        moveTo(ns[count]);
        return count;
    };
    for (std::uint32_t s = first; s < end && ends.sound; ++s) {
        if (ends.any && known != UINT32_MAX && knownPoint[0] == ends.last[0] && knownPoint[1] == ends.last[1]) {
            const std::uint32_t taken = lines(s);
            if (taken != 0) {
                s += taken - 1;
                continue;
            }
        }
        // The object stage's decoding.
        const std::uint32_t begin = d.segments[2 * s], stop = d.segments[2 * s + 1];
        const char letter = d.commands[s];
        if (begin > stop || stop > d.vertexCount || letter == 'M')
            continue;
        const std::uint32_t size = stop - begin;
        std::uint32_t indices[4] = {};
        std::uint32_t degree = 0;
        if (letter == 'Z' || size < 2) {
            // A close: from the last point back to the first.
            const std::uint32_t last = stop > 0 ? stop - 1 : 0;
            if (letter != 'Z' || last == 0)
                continue;
            indices[0] = last;
            indices[1] = 0;
            degree = 1;
        } else if (size <= 4) {
            degree = size - 1;
            for (std::uint32_t k = 0; k < size; ++k)
                indices[k] = begin + k;
        } else {
            degree = 1; // five or more points: a line from the first to the last
            indices[0] = begin;
            indices[1] = stop - 1;
        }
        std::array<float, 2> points[4];
        bool finitePoints = true;
        for (std::uint32_t k = 0; k <= degree; ++k) {
            points[k] = point(indices[k]);
            finitePoints = finitePoints && std::isfinite(points[k][0]) && std::isfinite(points[k][1]);
        }
        if (!finitePoints) {
            ends.sound = false; // dropped by the object stage: the loop breaks
            return;
        }
        // The mesh stage's pieces: a line is its one piece.
        if (degree == 1) {
            piece(points[0][0], points[0][1], points[1][0], points[1][1]);
        } else {
            BezierCurve curve;
            curve.degree = degree;
            for (std::uint32_t k = 0; k <= degree; ++k) {
                curve.points[k][0] = points[k][0];
                curve.points[k][1] = points[k][1];
            }
            const std::uint32_t pieces = std::min(flatteningPieces(curve), bezierMaximumPieces);
            std::array<float, 2> a = evaluateCurve(curve, 0, pieces);
            for (std::uint32_t k = 1; k <= pieces; ++k) {
                const std::array<float, 2> b = evaluateCurve(curve, k, pieces);
                piece(a[0], a[1], b[0], b[1]);
                a = b;
            }
        }
        // The last element of an open subpath closes it.
        if (d.lastCloses && s + 1 == d.segmentCount && letter != 'Z' && d.vertexCount > 1) {
            const std::array<float, 2> from = point(d.vertexCount - 1);
            const std::array<float, 2> to = point(0);
            if (std::isfinite(from[0]) && std::isfinite(from[1]) && std::isfinite(to[0]) && std::isfinite(to[1]))
                piece(from[0], from[1], to[0], to[1]);
        }
    }
}

} // namespace

bool Detail::directDraw(const Backend::RenderDraw& draw, const Backend::ClipRect& clip,
                        const std::array<float, 2>& offset, DirectDraw& out) {
    const Backend::RenderPipelineObject& pipeline = *draw.pipeline;
    const Software::UInt3 grid = draw.threadsPerGrid;
    const Software::UInt3 group = draw.threadsPerObjectThreadgroup;
    // One row of groups of at most bezierSegmentsPerObjectGroup segments,
    // each launching at most that many mesh groups.
    if (pipeline.payloadMemoryLength < bezierPathPayloadLength || grid.y != 1 || grid.z != 1 || group.y != 1 ||
        group.z != 1 || group.x == 0 || group.x > bezierSegmentsPerObjectGroup ||
        (pipeline.maximumTotalThreadgroupsPerMeshGrid != 0 &&
         pipeline.maximumTotalThreadgroupsPerMeshGrid < bezierSegmentsPerObjectGroup))
        return false;
    Matrix projection{};
    float halfDiagonal = 0.70710677f;
    try {
        const Software::ThreadgroupCall object(*pipeline.objectFunction, draw.bindings.object, {});
        const Range vertexRange = object.bytes<Range>(bezierVertexRangeBytes);
        const Range segmentRange = object.bytes<Range>(bezierSegmentRangeBytes);
        out.local = object.bytes<Matrix>(bezierLocalMatrixBytes);
        out.second = object.bytes<Matrix>(bezierSecondMatrixBytes);
        out.vertexCount = vertexRange.count;
        out.segmentCount = std::min(segmentRange.count, grid.x);
        out.lastCloses = grid.x >= segmentRange.count;
        if (vertexRange.count == 0 || segmentRange.count == 0) {
            out.segmentCount = 0; // the object stage draws nothing
        } else {
            out.vertices = object.bufferAs<const double>(bezierVerticesBuffer, std::size_t{2} * vertexRange.count);
            out.segments =
                object.bufferAs<const std::uint32_t>(bezierSegmentsBuffer, std::size_t{2} * segmentRange.count);
            out.commands = object.bufferAs<const char>(bezierCommandsBuffer, segmentRange.count);
        }
        const Software::ThreadgroupCall mesh(*pipeline.meshFunction, draw.bindings.mesh, {});
        projection = mesh.bytes<Matrix>(bezierProjectionBytes);
        if (mesh.hasBuffer(bezierMarginBytes))
            halfDiagonal = mesh.bytes<float>(bezierMarginBytes);
    } catch (const Software::KernelFault&) {
        return false; // the stages' faults are theirs to raise
    }
    const auto within = [](double v, double reach) { return std::fabs(v) <= reach; };
    const float* m = projection.m;
    // Axis-aligned; each pixel of the quads is the pixel whose samples the
    // fragment places there, to a thousandth of a pixel.
    if (m[1] != 0.0f || m[4] != 0.0f || !std::isfinite(m[0]) || !std::isfinite(m[5]) || !std::isfinite(m[12]) ||
        !std::isfinite(m[13]))
        return false;
    const Software::Viewport& v = draw.viewport;
    const double scaleX = static_cast<double>(m[0]) * 0.5 * v.width;
    const double scaleY = -static_cast<double>(m[5]) * 0.5 * v.height;
    const double shiftX = v.originX + (static_cast<double>(m[12]) + 1.0) * 0.5 * v.width;
    const double shiftY = v.originY + (1.0 - static_cast<double>(m[13])) * 0.5 * v.height;
    constexpr double scaleSlack = 1.0 / 8388608.0, shiftSlack = 1.0 / 1024.0;
    if (!(within(scaleX - 1.0, scaleSlack) && within(scaleY - 1.0, scaleSlack) &&
          within(shiftX + offset[0], shiftSlack) && within(shiftY + offset[1], shiftSlack)))
        return false;
    out.window = viewportWindow(projection, 1.0f + halfDiagonal);
    const Window& w = out.window;
    // The clip's pixels, in the fragment's coordinates, a pixel inside the
    // window; everything near the origin.
    const double left = static_cast<double>(clip.x0) + offset[0], right = static_cast<double>(clip.x1) + offset[0];
    const double top = static_cast<double>(clip.y0) + offset[1], bottom = static_cast<double>(clip.y1) + offset[1];
    if (!(left >= static_cast<double>(w.left) + 1.0 && right <= static_cast<double>(w.right) - 1.0 &&
          top >= static_cast<double>(w.top) + 1.0 && bottom <= static_cast<double>(w.bottom) - 1.0))
        return false; // also NaN
    return within(w.left, directReach) && within(w.right, directReach) && within(w.top, directReach) &&
           within(w.bottom, directReach) && within(offset[0], directReach) && within(offset[1], directReach) &&
           within(static_cast<double>(clip.x1), directReach) && within(static_cast<double>(clip.y1), directReach);
}

void Detail::directChanges(const DirectDraw& d, std::uint32_t first, std::uint32_t end, const Pixels& clip,
                           const std::array<float, 2>& offset, std::vector<Change>* bands,
                           CrossingRows* crossings, DirectEnds* out) {
    // Kept here until the end: neighbouring runs' ends share a cache line.
    DirectEnds ends;
    gather(d, first, end, clip, offset, bands, crossings, ends);
    *out = ends;
}

void Detail::allowWideDirectLanes(bool allowed) noexcept {
    wideLanesAllowed.store(allowed, std::memory_order_relaxed);
}

bool Detail::directLoopsClose(std::span<const DirectEnds> runs) noexcept {
    const DirectEnds* first = nullptr;
    const DirectEnds* last = nullptr;
    for (const DirectEnds& run : runs) {
        if (!run.sound)
            return false;
        if (!run.any)
            continue;
        if (first == nullptr)
            first = &run;
        else if (last->last[0] != run.first[0] || last->last[1] != run.first[1])
            return false;
        last = &run;
    }
    return first == nullptr || (last->last[0] == first->first[0] && last->last[1] == first->first[1]);
}

} // namespace TarvoCore::Shader
