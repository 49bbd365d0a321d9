// A shape field read a row at a time: its coverage, the fields' texels,
// its signed distances and the weights of stroke masks, each bit for bit
// what the pixel-by-pixel functions of MaterialEvaluator give at the
// pixels' centres.

#include "TarvoCore/shader/MaterialEvaluator.hpp"

#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"
#include "TarvoCore/shader/ShapeDistance.hpp"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

using Detail::farAway;
using Detail::viewTexel;

// Pixels the rows of fields are read in at once.
constexpr std::uint32_t rowChunk = Detail::strokeRowPixels;

[[nodiscard]] float clamp01(float v) noexcept { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// The raster position of pixel k of a row from pixel x on.
[[nodiscard]] float rowPosition(std::int64_t x, std::uint32_t k) noexcept {
    return static_cast<float>(x + static_cast<std::int64_t>(k)) + 0.5f;
}

// n packed 16-bit normalised texels as readFirst reads them, k / 65535 by
// division (already within [0, 1]).
void unorm16RowBaseline(const std::byte* at, std::uint32_t n, float* out) noexcept {
    for (std::uint32_t k = 0; k < n; ++k) {
        std::uint16_t word;
        std::memcpy(&word, at + 2 * std::size_t{k}, sizeof word);
        out[k] = static_cast<float>(word) / 65535.0f;
    }
}

// The same eight texels at a time: the division of eight lanes gives each
// lane the bits of the division of one.
[[gnu::target("avx2")]] void unorm16RowAVX2(const std::byte* at, std::uint32_t n, float* out) noexcept {
    const __m256 maximum = _mm256_set1_ps(65535.0f);
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2 * std::size_t{k}));
        const __m256 values = _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(words));
        _mm256_storeu_ps(out + k, _mm256_div_ps(values, maximum));
    }
    unorm16RowBaseline(at + 2 * std::size_t{k}, n - k, out + k);
}

// ShapeField::coverageRow, compiled for the baseline and for AVX2 (no FMA)
// with the same operations: AVX2 rounds down in one instruction where the
// baseline takes several.
template <bool AVX2>
[[gnu::always_inline]] inline void coverageRowOf(const ShapeField& shape, std::int64_t x, std::int64_t y,
                                                 std::uint32_t count, float* out) noexcept {
    const auto rasterX = [x](std::uint32_t k) noexcept { return static_cast<float>(x + k) + 0.5f; };
    const float ry = static_cast<float>(y) + 0.5f;
    if (!shape.hasCoverage) {
        const ShapeField::RectangleScale scale = shape.rectangle ? shape.rectangleScale() : ShapeField::RectangleScale{};
        for (std::uint32_t k = 0; k < count; ++k)
            out[k] = shape.coverageAt({rasterX(k), ry}, scale);
        return;
    }
    // The tests of coverageAt that depend on the row alone.
    const float fy = std::floor(ry - shape.coverageOrigin.y);
    if (!shape.coverage || (shape.windowed && !(ry >= shape.coverageWindow.y && ry < shape.coverageWindow.w)) ||
        !(fy >= 0.0f) || fy >= static_cast<float>(shape.coverage.height)) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    // Along the row the position only grows, so the tests at the left (the
    // window's start, column 0) pass from some pixel on and those at the
    // right (the window's end, the last column) up to some pixel: the pixels
    // read are one run, found by bisection with the tests themselves.
    const auto leftPasses = [&](std::uint32_t k) noexcept {
        const float rx = rasterX(k);
        return (!shape.windowed || rx >= shape.coverageWindow.x) && std::floor(rx - shape.coverageOrigin.x) >= 0.0f;
    };
    const auto rightPasses = [&](std::uint32_t k) noexcept {
        const float rx = rasterX(k);
        return (!shape.windowed || rx < shape.coverageWindow.z) &&
               std::floor(rx - shape.coverageOrigin.x) < static_cast<float>(shape.coverage.width);
    };
    // The first pixel in [low, count) for which `passes` is `value`.
    const auto firstWhere = [count](std::uint32_t low, bool value, const auto& passes) noexcept {
        std::uint32_t high = count;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            if (passes(middle) == value)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    // Rows mostly lie inside the window and the texture: the first and last
    // pixels decide that without a search.
    const std::uint32_t begin = count > 0 && leftPasses(0) ? 0 : firstWhere(0, true, leftPasses);
    const std::uint32_t end =
        begin < count && rightPasses(count - 1) ? count : firstWhere(begin, false, rightPasses);
    std::fill(out, out + begin, 0.0f);
    std::fill(out + end, out + count, 0.0f);
    if (begin >= end)
        return;
    // Columns step by one with the pixels where positions and their
    // differences to the origin are exact in float.
    constexpr float exact = 0x1p22f;
    const float ox = shape.coverageOrigin.x;
    const bool stepwise = std::floor(ox) == ox && std::fabs(ox) <= exact &&
                          std::fabs(static_cast<float>(x)) <= exact &&
                          std::fabs(static_cast<float>(x + count)) <= exact;
    const auto row = static_cast<std::uint32_t>(fy);
    if (!stepwise) {
        for (std::uint32_t k = begin; k < end; ++k) {
            const auto column = static_cast<std::uint32_t>(std::floor(rasterX(k) - ox));
            out[k] = clamp01(shape.coverage.readFirst(column, row));
        }
        return;
    }
    const auto column = static_cast<std::uint32_t>(std::floor(rasterX(begin) - ox));
    const std::uint32_t stride = shape.coverage.format->bytesPerTexel;
    const std::byte* at = shape.coverage.texel(column, row);
    if (row + 1 < shape.coverage.height) {
        __builtin_prefetch(shape.coverage.texel(column, row + 1));
        __builtin_prefetch(shape.coverage.texel(column + (end - begin - 1), row + 1));
    }
    // Rows a few spans ahead too: a draw's shape.coverage is mostly out of the
    // caches by the time its material reads it.
    if (row + 4 < shape.coverage.height) {
        __builtin_prefetch(shape.coverage.texel(column, row + 4));
        __builtin_prefetch(shape.coverage.texel(column + (end - begin - 1), row + 4));
    }
    float* values = out + begin;
    const std::uint32_t n = end - begin;
    // One 16-bit channel, the shape.coverage textures' format.
    if (shape.coverage.format->kind == Software::ComponentKind::UNorm16 && shape.coverage.format->components == 1 && stride == 2) {
        if constexpr (AVX2)
            unorm16RowAVX2(at, n, values);
        else
            unorm16RowBaseline(at, n, values);
        return;
    }
    Software::readFirstRow(*shape.coverage.format, at, stride, n, values);
    for (std::uint32_t k = 0; k < n; ++k)
        values[k] = clamp01(values[k]);
}

void coverageRowBaseline(const ShapeField& shape, std::int64_t x, std::int64_t y, std::uint32_t count,
                         float* out) noexcept {
    coverageRowOf<false>(shape, x, y, count, out);
}

[[gnu::target("avx2")]] void coverageRowAVX2(const ShapeField& shape, std::int64_t x, std::int64_t y,
                                             std::uint32_t count, float* out) noexcept {
    coverageRowOf<true>(shape, x, y, count, out);
}

// viewTexel along n <= rowChunk pixels of row y from pixel x on: valid[k]
// and, where it is set, value[k], as viewTexel gives them at pixel k's
// centre. The row's texels are read in one run where positions and their
// differences to the origin are exact in float.
void fieldRow(const Software::TextureView& view, Float2 origin, std::int64_t x, std::int64_t y, std::uint32_t n,
              float* value, bool* valid) noexcept {
    std::fill(valid, valid + n, false);
    if (!view)
        return;
    const float ry = static_cast<float>(y) + 0.5f;
    const float fy = std::floor(ry - origin.y);
    if (!(fy >= 0.0f) || fy >= static_cast<float>(view.height))
        return;
    constexpr float exact = 0x1p21f;
    const float ox = origin.x;
    const bool stepwise = std::floor(ox) == ox && std::fabs(ox) <= exact && std::fabs(static_cast<float>(x)) <= exact &&
                          std::fabs(static_cast<float>(x + n)) <= exact;
    if (!stepwise) {
        for (std::uint32_t k = 0; k < n; ++k)
            valid[k] = viewTexel(view, origin, {rowPosition(x, k), ry}, value[k]);
        return;
    }
    // Pixel k reads column x + k - ox.
    const auto shift = static_cast<std::int64_t>(ox) - x;
    const std::int64_t begin = std::clamp<std::int64_t>(shift, 0, n);
    const std::int64_t end = std::clamp<std::int64_t>(shift + std::int64_t{view.width}, begin, n);
    if (begin >= end)
        return;
    const auto column = static_cast<std::uint32_t>(begin - shift);
    const auto count = static_cast<std::uint32_t>(end - begin);
    Software::readFirstRow(*view.format, view.texel(column, static_cast<std::uint32_t>(fy)), view.format->bytesPerTexel,
                           count, value + begin);
    std::fill(valid + begin, valid + end, true);
}

// Eight bools as the lanes of a mask: -1 where true.
[[gnu::target("avx2")]] inline __m256 laneMask(const bool* at) noexcept {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return _mm256_castsi256_ps(_mm256_cmpgt_epi32(
        _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes))), _mm256_setzero_si256()));
}

// The signed distances of pixels from their coverage and their boundary
// field's texel (where inField): next to the edge the coverage places it
// within the pixel.
void signedFromFieldsBaseline(const float* coverage, const float* boundary, const bool* inField, std::uint32_t n,
                              float* out) noexcept {
    for (std::uint32_t k = 0; k < n; ++k) {
        const float c = coverage[k];
        const float d = inField[k] && boundary[k] >= 0.0f ? boundary[k] : farAway;
        out[k] = d <= 0.75f ? 0.5f - c : (c > 0.5f ? -d : d);
    }
}

// The same eight pixels at a time, each lane with the operations of one
// pixel (the selections as blends, -d by flipping the sign bit).
[[gnu::target("avx2")]] void signedFromFieldsAVX2(const float* coverage, const float* boundary, const bool* inField,
                                                  std::uint32_t n, float* out) noexcept {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 far = _mm256_set1_ps(farAway);
    const __m256 near = _mm256_set1_ps(0.75f);
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256 sign = _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(0x80000000u)));
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 c = _mm256_loadu_ps(coverage + k);
        const __m256 b = _mm256_loadu_ps(boundary + k);
        const __m256 held = _mm256_and_ps(laneMask(inField + k), _mm256_cmp_ps(b, zero, _CMP_GE_OQ));
        const __m256 d = _mm256_blendv_ps(far, b, held);
        const __m256 signedD = _mm256_blendv_ps(d, _mm256_xor_ps(d, sign), _mm256_cmp_ps(c, half, _CMP_GT_OQ));
        _mm256_storeu_ps(out + k,
                         _mm256_blendv_ps(signedD, _mm256_sub_ps(half, c), _mm256_cmp_ps(d, near, _CMP_LE_OQ)));
    }
    signedFromFieldsBaseline(coverage + k, boundary + k, inField + k, n - k, out + k);
}

// ShapeField::signedDistance along n <= rowChunk pixels of row y from pixel
// x on, the coverage and the boundary field read a row at a time.
void signedDistanceRow(const ShapeField& shape, std::int64_t x, std::int64_t y, std::uint32_t n, float* out) noexcept {
    const float ry = static_cast<float>(y) + 0.5f;
    if (!shape.boundary) {
        for (std::uint32_t k = 0; k < n; ++k)
            out[k] = shape.signedDistance({rowPosition(x, k), ry});
        return;
    }
    float coverage[rowChunk];
    shape.coverageRow(x, y, n, coverage);
    float boundary[rowChunk];
    bool inField[rowChunk];
    // The lanes read every texel, those outside the field too.
    std::fill(boundary, boundary + n, 0.0f);
    fieldRow(shape.boundary, shape.boundaryOrigin, x, y, n, boundary, inField);
    if (Foundation::GPU::Software::Kernels::hasAVX2())
        signedFromFieldsAVX2(coverage, boundary, inField, n, out);
    else
        signedFromFieldsBaseline(coverage, boundary, inField, n, out);
}

// Which pixels the outline field holds a distance for (a texel at least 0):
// onOutline narrowed to them, outline set to 0 elsewhere (pixels off the
// outline may hold no value there; they take the signed distance).
// Whether any pixel is off the outline.
bool outlineHeldBaseline(float* outline, bool* onOutline, std::uint32_t n) noexcept {
    bool anySigned = false;
    for (std::uint32_t k = 0; k < n; ++k) {
        onOutline[k] = onOutline[k] && outline[k] >= 0.0f;
        anySigned = anySigned || !onOutline[k];
        outline[k] = onOutline[k] ? outline[k] : 0.0f;
    }
    return anySigned;
}

// The eight bools (bytes 0 or 1, byte l first in memory) of each 8-bit
// lane mask, bit l for lane l.
constexpr std::array<std::uint64_t, 256> boolBytes = [] {
    std::array<std::uint64_t, 256> bytes{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned l = 0; l < 8; ++l)
            if ((bits >> l & 1u) != 0)
                bytes[bits] |= std::uint64_t{1} << (8 * l);
    return bytes;
}();

// The same eight pixels at a time.
[[gnu::target("avx2")]] bool outlineHeldAVX2(float* outline, bool* onOutline, std::uint32_t n) noexcept {
    bool anySigned = false;
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 o = _mm256_loadu_ps(outline + k);
        const __m256 held = _mm256_and_ps(laneMask(onOutline + k), _mm256_cmp_ps(o, _mm256_setzero_ps(), _CMP_GE_OQ));
        _mm256_storeu_ps(outline + k, _mm256_and_ps(o, held));
        const auto bits = static_cast<unsigned>(_mm256_movemask_ps(held));
        anySigned = anySigned || bits != 0xffu;
        static_assert(std::endian::native == std::endian::little);
        std::memcpy(onOutline + k, &boolBytes[bits], 8);
    }
    return outlineHeldBaseline(outline + k, onOutline + k, n - k) || anySigned;
}

// The weights of a plain stroke (its distance |d| of the outline's value
// where there is one, else of the signed distance), with the arithmetic of
// strokeWeightsRow: base = clamp01(half - |d|), sharpened, times opacity.
// signedDistance may be null when every pixel is on the outline.
void plainStrokeWeightsBaseline(const float* outline, const bool* onOutline, const float* signedDistance,
                                std::uint32_t n, float half, float sharpness, float opacity, float* weights) noexcept {
    for (std::uint32_t k = 0; k < n; ++k) {
        const float d = onOutline[k] ? outline[k] : std::abs(signedDistance[k]);
        const float base = clamp01(half - std::abs(d));
        // The mask's restriction is 1 for strokes.
        weights[k] = Maths::sharpen(base * 1.0f, sharpness) * opacity;
    }
}

// clamp01 lane by lane: v > 0 ? (v < 1 ? v : 1) : 0, NaN to 0.
[[gnu::target("avx2")]] inline __m256 clamp01AVX2(__m256 v) noexcept {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 below = _mm256_blendv_ps(one, v, _mm256_cmp_ps(v, one, _CMP_LT_OQ));
    return _mm256_and_ps(below, _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_GT_OQ));
}

// The same eight pixels at a time, each lane with the operations of one
// pixel: the selections of clamp01 and sharpen as blends, |v| by clearing
// the sign bit as std::abs does.
[[gnu::target("avx2")]] void plainStrokeWeightsAVX2(const float* outline, const bool* onOutline,
                                                    const float* signedDistance, std::uint32_t n, float half,
                                                    float sharpness, float opacity, float* weights) noexcept {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 halfWay = _mm256_set1_ps(0.5f);
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 halfs = _mm256_set1_ps(half);
    const __m256 opacities = _mm256_set1_ps(opacity);
    const __m256 soft = _mm256_set1_ps(1.0f - sharpness);
    std::uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, onOutline + k, sizeof bytes);
        const __m256i on = _mm256_cmpgt_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(bytes))),
                                              _mm256_setzero_si256());
        const __m256 o = _mm256_loadu_ps(outline + k);
        const __m256 sd = signedDistance != nullptr ? _mm256_and_ps(_mm256_loadu_ps(signedDistance + k), magnitude) : o;
        const __m256 d = _mm256_blendv_ps(sd, o, _mm256_castsi256_ps(on));
        const __m256 base = clamp01AVX2(_mm256_sub_ps(halfs, _mm256_and_ps(d, magnitude)));
        __m256 sharp = base;
        if (sharpness >= 1.0f) {
            sharp = _mm256_and_ps(one, _mm256_cmp_ps(base, halfWay, _CMP_GE_OQ));
        } else if (sharpness > 0.0f) {
            sharp = clamp01AVX2(_mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(base, halfWay), soft), halfWay));
        }
        _mm256_storeu_ps(weights + k, _mm256_mul_ps(sharp, opacities));
    }
    plainStrokeWeightsBaseline(outline + k, onOutline + k, signedDistance != nullptr ? signedDistance + k : nullptr,
                               n - k, half, sharpness, opacity, weights + k);
}

} // namespace

void ShapeField::coverageRow(std::int64_t x, std::int64_t y, std::uint32_t count, float* out) const noexcept {
    if (Foundation::GPU::Software::Kernels::hasAVX2())
        coverageRowAVX2(*this, x, y, count, out);
    else
        coverageRowBaseline(*this, x, y, count, out);
}

bool Detail::strokeWeightsRow(const ShapeField& shape, const MaterialLayer& layer, const LayerMaskSetup& setup,
                              std::int64_t x, std::int64_t y, std::uint32_t n, float opacity,
                              float* weights) noexcept {
    constexpr std::uint32_t stroke = 2;
    if (layer.maskType != stroke || setup.offsetX != 0.0f || setup.offsetY != 0.0f)
        return false;
    const float scale = std::abs(layer.pixelMatrix.columns[0].x);
    const float t = std::max(layer.maskThicknessBlur.x, 0.0f) * (scale > 0.0f ? scale : 1.0f);
    if (!(t > 0.0f))
        return false;
    // outlineDistance: the outline field where it holds a distance, else
    // the magnitude of the signed distance.
    float outline[rowChunk];
    bool onOutline[rowChunk];
    fieldRow(shape.outline, shape.outlineOrigin, x, y, n, outline, onOutline);
    const bool anySigned = Foundation::GPU::Software::Kernels::hasAVX2() ? outlineHeldAVX2(outline, onOutline, n)
                                                                          : outlineHeldBaseline(outline, onOutline, n);
    float signedDistance[rowChunk];
    if (anySigned)
        signedDistanceRow(shape, x, y, n, signedDistance);
    const float ry = static_cast<float>(y) + 0.5f;
    // Without closing lines, nearby corners or caps other than round ones,
    // strokeDistanceFrom gives |d|.
    const bool plain = !shape.closeField && shape.corners.empty() &&
                       (layer.strokeCap == Distance::roundCap || shape.ends.empty() || !shape.endField);
    if (plain) {
        const float* const distances = anySigned ? signedDistance : nullptr;
        if (Foundation::GPU::Software::Kernels::hasAVX2())
            plainStrokeWeightsAVX2(outline, onOutline, distances, n, 0.5f * t + 0.5f, layer.sharpness, opacity,
                                   weights);
        else
            plainStrokeWeightsBaseline(outline, onOutline, distances, n, 0.5f * t + 0.5f, layer.sharpness, opacity,
                                       weights);
        return true;
    }
    for (std::uint32_t k = 0; k < n; ++k) {
        const float d = onOutline[k] ? outline[k] : std::abs(signedDistance[k]);
        const float stroked = plain ? std::abs(d)
                                    : shape.strokeDistanceFrom({rowPosition(x, k), ry}, d, 0.5f * t, layer.strokeCap,
                                                             layer.strokeJoin);
        const float base = clamp01(0.5f * t + 0.5f - stroked);
        // The mask's restriction is 1 for strokes.
        weights[k] = Maths::sharpen(base * 1.0f, layer.sharpness) * opacity;
    }
    return true;
}

} // namespace TarvoCore::Shader
