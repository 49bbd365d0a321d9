// The path coverage pass without the tile phase. A pass whose draws are
// clears of the coverage attachment, Bezier path fills into it and one
// resolve into the target (what the path content's jobs encode) is run here
// by a scanline accumulation instead:
//
// 1. the object and mesh functions run as the geometry phase runs them, per
//    object group and in parallel, and each quad they emit is bounded to the
//    pixels the rasteriser would give it (the pixel centres of its snapped,
//    half-open rectangle, within the draw's clip);
// 2. each fill piece of a quad, row by row of the quad, gives the changes of
//    its sample masks along the row, with exactly the fragment's arithmetic:
//    the mask changes only at the one or two pixels where its crossings
//    fall, and ends past the quad's last pixel;
// 3. the changes are gathered by band of rows, and each row is swept left
//    to right: the XOR of the changes so far is the pixel's mask, and a run
//    of pixels between two changes takes one value, so the row is written
//    as runs.
//
// What the resolve would write (the set samples over 128, in the target's
// format) and what the tiles would store elsewhere (the target as loaded,
// cleared, or zeros) are stored; nothing else is touched. A pass of any
// other shape, or one this route cannot prove it draws the same (a quad
// that is not a snapped axis-aligned rectangle within the raster range,
// varyings that differ between its corners, a clip that differs between
// draws), runs through the phases as before. Changes are XORed, so neither
// their order nor the worker count changes a bit.
//
// Sections: masks and changes; quads; the mesh and object stages; the
// changes of a piece; the row sweep; the pass.

#include "TarvoCore/shader/BezierPathRoute.hpp"

#include "TarvoCore/gpu/software/RenderPass.hpp"
#include "TarvoCore/gpu/software/RenderPassRoute.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/shader/BezierPathRecords.hpp"

#include <algorithm>
#include <atomic>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;
namespace Backend = Foundation::GPU::Software::Detail;

// ---- Masks and changes -----------------------------------------------------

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
constexpr std::uint32_t bandRows = 16;

// The route gives the pass back to the phases.
struct Declined {};

// From pixel x of row y on, the row's masks are XORed with m.
struct Change {
    std::int32_t y;
    std::int32_t x;
    Mask m;
};

// Inclusive pixel bounds.
struct Pixels {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

[[nodiscard]] bool isEntry(const std::shared_ptr<Backend::FunctionObject>& function, void (*entry)()) noexcept {
    return function && entry != nullptr && function->entry.entry == entry;
}

// The bool constant at index 1 of the function (outline seeds).
[[nodiscard]] bool seedsConstant(const Backend::FunctionObject& function) noexcept {
    if (!function.constants)
        return false;
    for (const Software::FunctionConstant& constant : *function.constants)
        if (constant.index == 1 && constant.size >= 1)
            return constant.bytes[0] != std::byte{0};
    return false;
}

[[nodiscard]] std::int64_t floorDivide(std::int64_t n, std::int64_t d) noexcept {
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

[[nodiscard]] std::int64_t ceilDivide(std::int64_t n, std::int64_t d) noexcept { return -floorDivide(-n, d); }

[[nodiscard]] std::uint32_t groupsAlong(std::uint32_t threads, std::uint32_t perGroup) noexcept {
    return perGroup == 0 ? 0 : threads / perGroup + (threads % perGroup != 0 ? 1u : 0u);
}

// ---- Quads -----------------------------------------------------------------

// std::nearbyint in the default rounding mode (to nearest, ties to even)
// for |v| below 2^51, without its calls: adding and taking away 1.5 x 2^52
// rounds the same way.
[[nodiscard]] inline std::int64_t roundToEven(double v) noexcept {
    constexpr double shift = 6755399441055744.0;
    return static_cast<std::int64_t>((v + shift) - shift);
}

// The pixels the rasteriser covers with the quad (a, b, c, d) of a mesh
// group, triangles (a, b, c) and (b, d, c): as a rectangle record or as its
// two triangles, the pixel centres of the half-open snapped rectangle. False
// when it covers none; throws Declined when it is no such rectangle.
[[nodiscard]] bool quadPixels(const Backend::RenderDraw& draw, const float* const corners[4], Pixels& out) {
    const Software::Viewport& v = draw.viewport;
    constexpr auto steps = static_cast<double>(Backend::subpixelSteps);
    std::int64_t sx[4];
    std::int64_t sy[4];
    for (int i = 0; i < 4; ++i) {
        const double w = corners[i][3];
        if (!(w > 0.0))
            throw Declined{};
        const double nx = corners[i][0] / w;
        const double ny = corners[i][1] / w;
        const double px = v.originX + (nx + 1.0) * 0.5 * v.width;
        const double py = v.originY + (1.0 - ny) * 0.5 * v.height;
        if (!(std::fabs(px) <= Backend::maximumRasterCoordinate && std::fabs(py) <= Backend::maximumRasterCoordinate))
            throw Declined{};
        sx[i] = roundToEven(px * steps);
        sy[i] = roundToEven(py * steps);
    }
    if (sx[0] != sx[2] || sx[1] != sx[3] || sy[0] != sy[1] || sy[2] != sy[3])
        throw Declined{};
    if (sx[0] == sx[1] || sy[0] == sy[2])
        return false; // no area: neither form draws
    const std::int64_t half = Backend::subpixelSteps / 2;
    const std::int64_t left = std::min(sx[0], sx[1]);
    const std::int64_t right = std::max(sx[0], sx[1]);
    const std::int64_t top = std::min(sy[0], sy[2]);
    const std::int64_t bottom = std::max(sy[0], sy[2]);
    const std::int64_t minX = std::max<std::int64_t>(ceilDivide(left - half, Backend::subpixelSteps), draw.clip.x0);
    const std::int64_t maxX =
        std::min<std::int64_t>(floorDivide(right - half - 1, Backend::subpixelSteps), draw.clip.x1 - 1);
    const std::int64_t minY = std::max<std::int64_t>(ceilDivide(top - half, Backend::subpixelSteps), draw.clip.y0);
    const std::int64_t maxY =
        std::min<std::int64_t>(floorDivide(bottom - half - 1, Backend::subpixelSteps), draw.clip.y1 - 1);
    if (minX > maxX || minY > maxY)
        return false;
    out = {static_cast<std::int32_t>(minX), static_cast<std::int32_t>(minY), static_cast<std::int32_t>(maxX),
           static_cast<std::int32_t>(maxY)};
    return true;
}

// ---- The mesh and object stages --------------------------------------------

// What the mesh stage needs of one thread's scratch.
struct MeshScratch {
    std::vector<float> positions = std::vector<float>(std::size_t{Software::maximumMeshVertices} * 4);
    std::vector<float> varyings =
        std::vector<float>(std::size_t{Software::maximumMeshVertices} * Software::maximumVaryings);
    std::vector<std::uint32_t> indices = std::vector<std::uint32_t>(std::size_t{Software::maximumMeshPrimitives} * 3);
    std::vector<std::byte> payload;
    std::size_t dirtyPositions = 0;
    std::size_t dirtyVaryings = 0;

    void clean() noexcept {
        std::fill_n(positions.begin(), dirtyPositions, 0.0f);
        std::fill_n(varyings.begin(), dirtyVaryings, 0.0f);
        dirtyPositions = positions.size();
        dirtyVaryings = varyings.size();
    }
};

// Runs one mesh group as the geometry phase does and calls quad(pixels,
// varyings of corner a) for each quad that covers pixels.
// `complete`: the function writes every output of each vertex below the
// last it asks for (the path mesh does), so nothing of an earlier group
// needs zeroing.
template <typename Quad>
void runMeshGroup(const Backend::RenderDraw& draw, const Backend::FunctionObject& meshFunction,
                  std::span<const std::byte> payload, Software::UInt3 meshGrid, Software::UInt3 position,
                  MeshScratch& scratch, bool complete, Quad&& quad) {
    const Backend::RenderPipelineObject& pipeline = *draw.pipeline;
    const auto entry = reinterpret_cast<Software::MeshEntry>(meshFunction.entry.entry);
    const Software::UInt3 group = draw.threadsPerMeshThreadgroup;
    const std::uint32_t varyingCount = Software::maximumVaryings;
    Software::MeshCall call(meshFunction, draw.bindings.mesh, {});
    call.groupPosition = position;
    call.threadsPerThreadgroup = group;
    call.groupSize = group;
    call.threadgroupsPerGrid = meshGrid;
    call.threadsPerGrid = {meshGrid.x * group.x, meshGrid.y * group.y, meshGrid.z * group.z};
    if (pipeline.payloadMemoryLength != 0)
        call.payload = payload;
    call.varyingCount = varyingCount;
    call.positions = scratch.positions.data();
    call.varyingValues = scratch.varyings.data();
    call.indices = scratch.indices.data();
    if (!complete)
        scratch.clean();
    entry(call);
    const std::size_t touched = std::min<std::size_t>(call.touchedVertices, Software::maximumMeshVertices);
    if (!complete) {
        scratch.dirtyPositions = touched * 4;
        scratch.dirtyVaryings = touched * varyingCount;
    }
    const std::uint32_t* indices = scratch.indices.data();
    for (std::uint32_t p = 0; p < call.primitiveCount; p += 2) {
        if (p + 1 >= call.primitiveCount)
            throw Declined{};
        const std::uint32_t* first = indices + 3 * p;
        const std::uint32_t* second = first + 3;
        const std::uint32_t corners[4] = {first[0], first[1], first[2], second[1]};
        if (second[0] != first[1] || second[2] != first[2])
            throw Declined{};
        const float* positions[4];
        const float* values[4];
        for (int i = 0; i < 4; ++i) {
            if (corners[i] >= touched)
                throw Declined{}; // no vertex the call wrote

            positions[i] = scratch.positions.data() + std::size_t{corners[i]} * 4;
            values[i] = scratch.varyings.data() + std::size_t{corners[i]} * varyingCount;
        }
        // Flat varyings: one finite value per varying at every corner, so
        // the rectangle record and the triangles' planes both give it.
        for (std::uint32_t k = 0; k < varyingCount; ++k) {
            const auto bits = std::bit_cast<std::uint32_t>(values[0][k]);
            if (!std::isfinite(values[0][k]))
                throw Declined{};
            for (int i = 1; i < 4; ++i)
                if (std::bit_cast<std::uint32_t>(values[i][k]) != bits)
                    throw Declined{};
        }
        Pixels pixels;
        if (quadPixels(draw, positions, pixels))
            quad(pixels, values[0]);
    }
}

// The mesh groups of every object group of [first, end) of a mesh draw with
// an object stage, run in order.
template <typename Quad>
void runObjectGroups(const Backend::RenderDraw& draw, std::uint64_t first, std::uint64_t end, MeshScratch& scratch,
                     Quad&& quad) {
    const Backend::RenderPipelineObject& pipeline = *draw.pipeline;
    const Backend::FunctionObject& objectFunction = *pipeline.objectFunction;
    const Backend::FunctionObject& meshFunction = *pipeline.meshFunction;
    const auto entry = reinterpret_cast<Software::ObjectEntry>(objectFunction.entry.entry);
    const Software::UInt3 grid = draw.threadsPerGrid;
    const Software::UInt3 group = draw.threadsPerObjectThreadgroup;
    const Software::UInt3 groups{groupsAlong(grid.x, group.x), groupsAlong(grid.y, group.y),
                                 groupsAlong(grid.z, group.z)};
    const std::uint32_t payloadLength = pipeline.payloadMemoryLength;
    scratch.payload.resize(payloadLength);
    for (std::uint64_t index = first; index < end; ++index) {
        std::fill(scratch.payload.begin(), scratch.payload.end(), std::byte{0});
        Software::ObjectCall call(objectFunction, draw.bindings.object, {});
        const auto gx = static_cast<std::uint32_t>(index % groups.x);
        const auto gy = static_cast<std::uint32_t>((index / groups.x) % groups.y);
        const auto gz = static_cast<std::uint32_t>(index / (std::uint64_t{groups.x} * groups.y));
        call.groupPosition = {gx, gy, gz};
        call.threadsPerThreadgroup = group;
        call.threadsPerGrid = grid;
        call.threadgroupsPerGrid = groups;
        call.groupSize = {std::min(group.x, grid.x - gx * group.x), std::min(group.y, grid.y - gy * group.y),
                          std::min(group.z, grid.z - gz * group.z)};
        call.payload = {scratch.payload.data(), payloadLength};
        entry(call);
        const Software::UInt3 meshGrid = call.meshThreadgroups;
        const std::uint32_t limit = pipeline.maximumTotalThreadgroupsPerMeshGrid;
        if (limit != 0 && meshGrid.product() > limit)
            throw Declined{}; // a fault of the pass
        for (std::uint32_t z = 0; z < meshGrid.z; ++z)
            for (std::uint32_t y = 0; y < meshGrid.y; ++y)
                for (std::uint32_t x = 0; x < meshGrid.x; ++x)
                    runMeshGroup(draw, meshFunction, {scratch.payload.data(), payloadLength}, meshGrid, {x, y, z},
                                 scratch, true, quad);
    }
}

// ---- The changes of a piece ------------------------------------------------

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

// The changes of the masks of a quad's fill pieces along each of its rows,
// as the fragment computes the masks: offset is the fragment's region
// offset, end the draw's clip end along the rows.
void pieceChanges(const Pixels& q, const float* varyings, const std::array<float, 2>& offset, std::int32_t end,
                  std::vector<Change>* bands) {
    const auto leftOf = [&](std::int32_t x) { return static_cast<float>(static_cast<std::uint32_t>(x)) + offset[0]; };
    // The pieces' masks end together past the quad's last pixel: one change
    // a row for them all, when several pieces share a short quad.
    constexpr std::int32_t joinedRows = 32;
    const bool ending = q.x1 + 1 < end;
    std::uint32_t pieces = 0;
    for (std::uint32_t piece = 0; piece < bezierPiecesPerQuad; ++piece)
        pieces += varyings[4 * piece + 1] != varyings[4 * piece + 3] ? 1u : 0u;
    const bool joins = ending && pieces > 1 && q.y1 - q.y0 < joinedRows;
    Mask ends[joinedRows];
    if (joins)
        std::fill_n(ends, q.y1 - q.y0 + 1, Mask{});
    std::int32_t endFirst = q.y1 + 1, endLast = q.y0 - 1;
    for (std::uint32_t piece = 0; piece < bezierPiecesPerQuad; ++piece) {
        const float x0 = varyings[4 * piece], y0 = varyings[4 * piece + 1];
        const float x1 = varyings[4 * piece + 2], y1 = varyings[4 * piece + 3];
        // Finite (quads with other varyings are declined): only compared.
        const float yMin = y1 < y0 ? y1 : y0, yMax = y0 < y1 ? y1 : y0;
        if (!(yMax > yMin))
            continue; // flips nothing
        const float slope = (x1 - x0) / (y1 - y0);
        // Rows above the piece flip nothing: start a row before the first
        // that may reach it (the sample heights only grow with the row).
        std::int32_t firstRow = q.y0;
        if (std::isfinite(yMin)) {
            const double above = std::floor(static_cast<double>(yMin) - static_cast<double>(offset[1])) - 1.0;
            if (above > static_cast<double>(q.y0))
                firstRow = above > static_cast<double>(q.y1) ? q.y1 + 1 : static_cast<std::int32_t>(above);
        }
        for (std::int32_t row = firstRow; row <= q.y1; ++row) {
            const float top = static_cast<float>(static_cast<std::uint32_t>(row)) + offset[1];
            if (top + (0.0f + 0.5f) * 0.125f >= yMax)
                break; // and every row below
            if (top + (7.0f + 0.5f) * 0.125f < yMin)
                continue;
            RowCrossings crossings;
            float lowest = 0.0f;
            bool finiteCrossings = true;
            if (!crossings.cross(top, yMin, yMax, x0, y0, slope, lowest, finiteCrossings))
                continue;
            // The first pixel where a sample flips: the masks only grow
            // along the row, and the lowest crossing flips first.
            std::int32_t start = q.x0;
            if (finiteCrossings) {
                const auto clear = [&](std::int32_t x) { return samplesRight(lowest, leftOf(x)) == 0u; };
                // The pixel of the lowest crossing, roughly: the searches
                // below make it exact.
                const float guess = lowest - offset[0];
                if (guess > static_cast<float>(q.x0))
                    start = guess < static_cast<float>(q.x1 + 1) ? static_cast<std::int32_t>(guess) : q.x1 + 1;
                while (start > q.x0 && !clear(start - 1))
                    --start;
                while (start <= q.x1 && clear(start))
                    ++start;
            }
            std::vector<Change>& out = bands[static_cast<std::uint32_t>(row) / bandRows];
            Mask previous{};
            for (std::int32_t x = start; x <= q.x1; ++x) {
                bool saturated = true;
                const Mask mask = crossings.mask(leftOf(x), saturated);
                const Mask change = mask ^ previous;
                if (change.any())
                    out.push_back({row, x, change});
                previous = mask;
                if (saturated)
                    break;
            }
            if (!ending || !previous.any())
                continue;
            if (!joins) {
                out.push_back({row, q.x1 + 1, previous});
                continue;
            }
            endFirst = std::min(endFirst, row);
            endLast = std::max(endLast, row);
            ends[row - q.y0] ^= previous;
        }
    }
    // The masks end with the quad.
    for (std::int32_t row = endFirst; row <= endLast; ++row) {
        const Mask& m = ends[row - q.y0];
        if (m.any())
            bands[static_cast<std::uint32_t>(row) / bandRows].push_back({row, q.x1 + 1, m});
    }
}

// ---- The row sweep ---------------------------------------------------------

// Copies one texel of `bytes` bytes over n texels from out.
void fillTexels(std::byte* out, const std::byte* texel, std::uint32_t bytes, std::size_t n) noexcept {
    const auto fill = [&]<std::size_t size>(std::integral_constant<std::size_t, size>) {
        std::byte value[size];
        std::memcpy(value, texel, size);
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(out + i * size, value, size);
    };
    switch (bytes) {
    case 1:
        std::memset(out, static_cast<int>(texel[0]), n);
        return;
    case 2:
        fill(std::integral_constant<std::size_t, 2>{});
        return;
    case 4:
        fill(std::integral_constant<std::size_t, 4>{});
        return;
    case 8:
        fill(std::integral_constant<std::size_t, 8>{});
        return;
    case 16:
        fill(std::integral_constant<std::size_t, 16>{});
        return;
    default:
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(out + i * bytes, texel, bytes);
    }
}

// Set bits of a word without the library call (no popcount instruction is
// assumed).
[[nodiscard]] inline std::uint32_t setBits(std::uint32_t v) noexcept {
    v = v - ((v >> 1) & 0x55555555u);
    v = (v & 0x33333333u) + ((v >> 2) & 0x33333333u);
    return (((v + (v >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

[[nodiscard]] std::uint32_t setSamples(const Mask& m) noexcept {
    return setBits(static_cast<std::uint32_t>(m.low)) + setBits(static_cast<std::uint32_t>(m.low >> 32)) +
           setBits(static_cast<std::uint32_t>(m.high)) + setBits(static_cast<std::uint32_t>(m.high >> 32));
}

// One row's changes gathered by pixel: the XOR of the changes at each
// pixel, and which pixels have any, visited left to right. Kept by each
// worker from row to row, empty between rows.
class RowChanges {
public:
    void reset(std::uint32_t width) {
        if (masks.size() < width) {
            masks.assign(width, Mask{});
            words.assign(width / 64 + 1, 0u);
        }
    }

    void add(const Change& c) noexcept {
        const auto x = static_cast<std::uint32_t>(c.x);
        masks[x] ^= c.m;
        words[x >> 6] |= std::uint64_t{1} << (x & 63u);
    }

    // The first pixel at or after x with changes, or `none`.
    [[nodiscard]] std::uint32_t next(std::uint32_t x) const noexcept {
        std::size_t w = x >> 6;
        if (w >= words.size())
            return none;
        std::uint64_t bits = words[w] & (~std::uint64_t{0} << (x & 63u));
        while (bits == 0) {
            if (++w == words.size())
                return none;
            bits = words[w];
        }
        return static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
    }

    // Takes the changes at x (XORs them into mask) and forgets them.
    void take(std::uint32_t x, Mask& mask) noexcept {
        mask ^= masks[x];
        masks[x] = Mask{};
        words[x >> 6] &= ~(std::uint64_t{1} << (x & 63u));
    }

    // Forgets every change left.
    void forget() noexcept {
        for (std::uint32_t x = next(0); x != none; x = next(x + 1)) {
            Mask ignored;
            take(x, ignored);
        }
    }

    static constexpr std::uint32_t none = UINT32_MAX;

private:
    std::vector<Mask> masks;
    std::vector<std::uint64_t> words;
};

// ---- The pass --------------------------------------------------------------

// One unit of the first step: object groups [first, end) of one draw.
struct Work {
    std::size_t draw = 0;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

// What one worker gathers in the first step: changes by band of rows.
struct Gathered {
    std::vector<std::vector<Change>> bands;
};

constexpr std::uint64_t objectGroupsPerWork = 64;

// The memory of a pass, kept for the next one (up to keptBytes): a pass
// otherwise spends more on growing and faulting in fresh memory than on
// filling it.
struct PassMemory {
    std::vector<Work> works;
    std::vector<std::unique_ptr<Gathered>> gathered;
    std::size_t gatheredCount = 0; // of this pass
    std::mutex mutex;              // of gatheredCount

    // A worker's place for this pass, its bands empty.
    [[nodiscard]] Gathered& gather(std::size_t bands) {
        const std::lock_guard lock(mutex);
        if (gatheredCount == gathered.size())
            gathered.push_back(std::make_unique<Gathered>());
        Gathered& g = *gathered[gatheredCount++];
        g.bands.resize(bands);
        for (std::vector<Change>& band : g.bands)
            band.clear();
        return g;
    }

    [[nodiscard]] std::size_t bytes() const noexcept {
        std::size_t total = works.capacity() * sizeof(Work);
        for (const auto& g : gathered)
            for (const std::vector<Change>& band : g->bands)
                total += band.capacity() * sizeof(Change) + sizeof(band);
        return total;
    }
};

// Each pass's number, by which a worker knows whether it has its place.
std::atomic<std::uint64_t> passSerial{0};

class PassMemoryStore {
public:
    [[nodiscard]] std::unique_ptr<PassMemory> take() {
        {
            const std::lock_guard lock(mutex);
            if (!spare.empty()) {
                std::unique_ptr<PassMemory> memory = std::move(spare.back());
                spare.pop_back();
                return memory;
            }
        }
        return std::make_unique<PassMemory>();
    }

    void give(std::unique_ptr<PassMemory> memory) noexcept {
        if (memory->bytes() > keptBytes)
            return;
        const std::lock_guard lock(mutex);
        try {
            if (spare.empty())
                spare.push_back(std::move(memory));
        } catch (const std::bad_alloc&) {
        }
    }

private:
    static constexpr std::size_t keptBytes = std::size_t{64} << 20;
    std::mutex mutex;
    std::vector<std::unique_ptr<PassMemory>> spare;
};

[[nodiscard]] PassMemoryStore& passMemoryStore() noexcept {
    // Never destroyed: passes may run during exit.
    static auto* const store = new PassMemoryStore;
    return *store;
}

bool runPathCoveragePass(const Backend::RenderPass& pass) {
    const Detail::BezierPathEntries entries = Detail::bezierPathEntries();
    if (pass.renderTargetArrayLength > 1 || pass.width == 0 || pass.height == 0 || pass.attachments.size() != 2 ||
        pass.draws.size() < 2)
        return false;
    const Backend::PassAttachment& coverage = pass.attachments[0];
    const Backend::PassAttachment& target = pass.attachments[1];
    // The coverage starts as zeros everywhere (so clears of it before the
    // fills change nothing) and is not stored.
    const bool zeroClear = std::all_of(std::begin(coverage.clearTexel), std::end(coverage.clearTexel),
                                       [](std::byte b) { return b == std::byte{0}; });
    if (!coverage.texture || coverage.format == nullptr || coverage.format->bytesPerTexel != 16 ||
        !(coverage.loadAction == Software::LoadAction::DontCare ||
          (coverage.loadAction == Software::LoadAction::Clear && zeroClear)) ||
        coverage.storeAction != Software::StoreAction::DontCare)
        return false;
    if (!target.texture || target.format == nullptr || target.storeAction != Software::StoreAction::Store)
        return false;
    const Software::TextureView view = target.texture->view(target.slice, target.level);
    if (!view || view.format != target.format || view.width < pass.width || view.height < pass.height)
        return false;
    const std::uint32_t texelBytes = target.format->bytesPerTexel;
    if (texelBytes == 0 || texelBytes > 16)
        return false;

    // The draws: clears of the coverage, path fills, then the resolve, all
    // with one clip.
    const Backend::ClipRect clip = pass.draws.back().clip;
    std::size_t firstFill = 0;
    while (firstFill < pass.draws.size() && pass.draws[firstFill].pipeline &&
           isEntry(pass.draws[firstFill].pipeline->fragmentFunction, entries.clearFragment))
        ++firstFill;
    if (firstFill + 2 > pass.draws.size())
        return false;
    if (clip.x0 < 0 || clip.y0 < 0 || clip.x1 <= clip.x0 || clip.y1 <= clip.y0 ||
        clip.x1 > static_cast<std::int64_t>(pass.width) || clip.y1 > static_cast<std::int64_t>(pass.height))
        return false;
    std::vector<std::array<float, 2>> offsets(pass.draws.size() - 1);
    for (std::size_t d = 0; d < pass.draws.size(); ++d) {
        const Backend::RenderDraw& draw = pass.draws[d];
        if (!draw.mesh || !draw.pipeline || draw.clip.x0 != clip.x0 || draw.clip.y0 != clip.y0 ||
            draw.clip.x1 != clip.x1 || draw.clip.y1 != clip.y1)
            return false;
        const Backend::RenderPipelineObject& pipeline = *draw.pipeline;
        const Software::UInt3 meshGroup = draw.threadsPerMeshThreadgroup;
        if (!pipeline.mesh || meshGroup.product() == 0 ||
            meshGroup.product() > pipeline.maximumTotalThreadsPerMeshThreadgroup)
            return false;
        if (d < firstFill || d + 1 == pass.draws.size()) {
            if (pipeline.objectFunction || !isEntry(pipeline.meshFunction, entries.resolveMesh) ||
                !isEntry(pipeline.fragmentFunction, d < firstFill ? entries.clearFragment : entries.resolveFragment))
                return false;
            continue;
        }
        if (!isEntry(pipeline.objectFunction, entries.object) || !isEntry(pipeline.meshFunction, entries.mesh) ||
            !isEntry(pipeline.fragmentFunction, entries.fragment) || seedsConstant(*pipeline.objectFunction) ||
            seedsConstant(*pipeline.meshFunction))
            return false;
        if (Backend::traitsOf(*pipeline.meshFunction).varyingCount != Software::maximumVaryings ||
            Backend::traitsOf(*pipeline.fragmentFunction).varyingCount != Software::maximumVaryings)
            return false;
        const Software::UInt3 group = draw.threadsPerObjectThreadgroup;
        if (draw.threadsPerGrid.product() != 0 &&
            (group.product() == 0 || group.product() > pipeline.maximumTotalThreadsPerObjectThreadgroup))
            return false;
        try {
            const Software::ThreadgroupCall call(*pipeline.fragmentFunction, draw.bindings.fragment, {});
            offsets[d] = call.bytes<std::array<float, 2>>(0);
        } catch (const Software::KernelFault&) {
            return false;
        }
    }

    try {
        // The resolve's pixels.
        const Backend::RenderDraw& resolve = pass.draws.back();
        Pixels resolved;
        bool resolves = false;
        {
            const Software::UInt3 grid = resolve.threadsPerGrid;
            const Software::UInt3 group = resolve.threadsPerMeshThreadgroup;
            const Software::UInt3 meshGrid{groupsAlong(grid.x, group.x), groupsAlong(grid.y, group.y),
                                           groupsAlong(grid.z, group.z)};
            if (meshGrid.product() != 1)
                return false;
            MeshScratch scratch;
            std::uint32_t quads = 0;
            runMeshGroup(resolve, *resolve.pipeline->meshFunction, {}, meshGrid, {0, 0, 0}, scratch, false,
                         [&](const Pixels& p, const float*) {
                             resolved = p;
                             ++quads;
                         });
            if (quads > 1)
                return false;
            resolves = quads == 1;
        }

        struct Kept {
            std::unique_ptr<PassMemory> memory = passMemoryStore().take();
            ~Kept() { passMemoryStore().give(std::move(memory)); }
        } kept;
        PassMemory& memory = *kept.memory;

        // 1. The changes of every draw's quads, by band of rows.
        std::vector<Work>& works = memory.works;
        works.clear();
        memory.gatheredCount = 0;
        for (std::size_t d = firstFill; d + 1 < pass.draws.size(); ++d) {
            const Backend::RenderDraw& draw = pass.draws[d];
            const Software::UInt3 grid = draw.threadsPerGrid;
            const Software::UInt3 group = draw.threadsPerObjectThreadgroup;
            if (grid.product() == 0)
                continue;
            const std::uint64_t count =
                Software::UInt3{groupsAlong(grid.x, group.x), groupsAlong(grid.y, group.y), groupsAlong(grid.z, group.z)}
                    .product();
            for (std::uint64_t first = 0; first < count; first += objectGroupsPerWork)
                works.push_back({d, first, std::min(count, first + objectGroupsPerWork)});
        }
        const std::size_t bands = (pass.height + bandRows - 1) / bandRows;
        const std::uint64_t serial = ++passSerial;
        auto collect = [&](std::size_t index) {
            thread_local MeshScratch scratch;
            thread_local std::uint64_t placeSerial = 0;
            thread_local Gathered* place = nullptr;
            if (placeSerial != serial) {
                place = &memory.gather(bands);
                placeSerial = serial;
            }
            const Work& work = works[index];
            const std::array<float, 2> offset = offsets[work.draw];
            std::vector<Change>* out = place->bands.data();
            runObjectGroups(pass.draws[work.draw], work.first, work.end, scratch,
                            [&](const Pixels& p, const float* varyings) {
                                pieceChanges(p, varyings, offset, clip.x1, out);
                            });
        };
        const std::size_t workers = Software::workerCount();
        Foundation::Concurrency::Detail::runParallel(works.size(), works.size() > 1 ? workers : 1, collect);

        // 3. Every row of the pass: the resolve's values where it resolves,
        // what the tiles would store elsewhere.
        std::byte values[129][16];
        for (std::uint32_t set = 0; set <= 128; ++set) {
            const float value = static_cast<float>(set) / 128.0f;
            Software::writeFloat(*target.format, values[set], {value, value, value, value});
        }
        const bool keeps = target.loadAction == Software::LoadAction::Load;
        std::byte outside[16] = {};
        if (target.loadAction == Software::LoadAction::Clear)
            std::memcpy(outside, target.clearTexel, texelBytes);
        auto sweep = [&](std::size_t band) {
            thread_local std::array<RowChanges, bandRows> changes;
            const auto y0 = static_cast<std::uint32_t>(band * bandRows);
            const std::uint32_t y1 = std::min(pass.height, y0 + bandRows);
            for (RowChanges& row : changes)
                row.reset(pass.width);
            for (std::size_t g = 0; g < memory.gatheredCount; ++g)
                for (const Change& c : memory.gathered[g]->bands[band])
                    changes[static_cast<std::uint32_t>(c.y) - y0].add(c);
            for (std::uint32_t y = y0; y < y1; ++y) {
                RowChanges& rowChanges = changes[y - y0];
                std::byte* line = view.texel(0, y);
                const auto fillOutside = [&](std::uint32_t from, std::uint32_t to) {
                    if (!keeps && to > from)
                        fillTexels(line + std::size_t{from} * texelBytes, outside, texelBytes, to - from);
                };
                const auto iy = static_cast<std::int32_t>(y);
                if (!resolves || iy < resolved.y0 || iy > resolved.y1) {
                    fillOutside(0, pass.width);
                    rowChanges.forget();
                    continue;
                }
                const auto rx0 = static_cast<std::uint32_t>(resolved.x0);
                const auto rx1 = static_cast<std::uint32_t>(resolved.x1);
                fillOutside(0, rx0);
                fillOutside(rx1 + 1, pass.width);
                // The mask at a pixel is the XOR of the changes from the
                // clip's first pixel to it.
                Mask mask{};
                std::uint32_t at = rowChanges.next(static_cast<std::uint32_t>(clip.x0));
                for (; at <= rx0; at = rowChanges.next(at + 1))
                    rowChanges.take(at, mask);
                std::uint32_t x = rx0;
                while (x <= rx1) {
                    const std::uint32_t end = std::min(at, rx1 + 1);
                    const std::byte* value = values[setSamples(mask)];
                    if (texelBytes == 4) {
                        // Most runs are short: no call for them.
                        std::uint32_t word;
                        std::memcpy(&word, value, 4);
                        for (std::uint32_t k = x; k < end; ++k)
                            std::memcpy(line + std::size_t{k} * 4, &word, 4);
                    } else {
                        fillTexels(line + std::size_t{x} * texelBytes, value, texelBytes, end - x);
                    }
                    x = end;
                    if (at == x) {
                        rowChanges.take(at, mask);
                        at = rowChanges.next(at + 1);
                    }
                }
                // Changes past the resolve are no pixel's.
                rowChanges.forget();
            }
        };
        Foundation::Concurrency::Detail::runParallel(bands, bands > 1 ? workers : 1, sweep);
        return true;
    } catch (const Declined&) {
        return false;
    }
}

const Backend::RenderPassRouteRegistration routeRegistration(&runPathCoveragePass);

} // namespace

} // namespace TarvoCore::Shader
