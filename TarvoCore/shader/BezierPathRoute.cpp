// The path coverage pass without the tile phase. A pass whose draws are
// clears of the coverage attachment, Bezier path fills into it and one
// resolve into the target (what the path content's jobs encode) is run here
// by a scanline accumulation instead:
//
// 1. the object and mesh functions run as the geometry phase runs them, per
//    object group and in parallel, and each quad they emit is bounded to the
//    pixels the rasteriser would give it (the pixel centres of its snapped,
//    half-open rectangle, within the draw's clip); a fill draw whose pieces
//    make closed loops inside the mesh stage's window skips the stages and
//    gives its changes straight from its segments (BezierPathDirect.hpp);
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
// Sections: quads; the mesh and object stages; the changes of a piece; the
// row sweep; the pass.

#include "TarvoCore/shader/BezierPathRoute.hpp"

#include "TarvoCore/gpu/software/RenderPass.hpp"
#include "TarvoCore/gpu/software/RenderPassRoute.hpp"
#include "TarvoCore/gpu/software/RenderStages.hpp"
#include "TarvoCore/gpu/software/Timeline.hpp"
#include "TarvoCore/image/ParallelRunner.hpp"
#include "TarvoCore/shader/BezierPathChanges.hpp"
#include "TarvoCore/shader/BezierPathDirect.hpp"
#include "TarvoCore/shader/BezierPathFill.hpp"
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
#include <span>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif


namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;
namespace Backend = Foundation::GPU::Software::Detail;
using Detail::bandRows;
using Detail::Change;
using Detail::DirectDraw;
using Detail::DirectEnds;
using Detail::FillTexel;
using Detail::fillTexels;
using Detail::streamTexels;
using Detail::Mask;
using Detail::Pixels;
using Detail::RowCrossings;
using Detail::samplesRight;

// The route gives the pass back to the phases.
struct Declined {};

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

// The set bits of each byte of a word, without the library call (no
// popcount instruction is assumed): at most 8 in each byte.
[[nodiscard]] inline std::uint64_t setBitsByByte(std::uint64_t v) noexcept {
    v = v - ((v >> 1) & 0x5555555555555555u);
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    return (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
}

// The samples set in a mask: both words' byte counts summed by byte (at
// most 16 each) and then across the bytes (at most 128).
[[nodiscard]] std::uint32_t setSamples(const Mask& m) noexcept {
    const std::uint64_t bytes = setBitsByByte(m.low) + setBitsByByte(m.high);
    return static_cast<std::uint32_t>((bytes * 0x0101010101010101u) >> 56);
}

// A crossing's changes as the words of its two pixels' masks (low, high),
// by its entry (its sample row j and first sample, 0 to 16): the samples
// from the first on at the crossing's pixel, the rest at the next.
struct alignas(16) CrossingWords {
    std::uint64_t here[2];
    std::uint64_t next[2];
};

// Room for every byte an entry may hold: those past the last entry change
// nothing.
struct CrossingWordTable {
    CrossingWords entries[256];
};
static_assert(Detail::SampleCrossing::entries <= 256);

[[nodiscard]] constexpr CrossingWordTable makeCrossingWords() noexcept {
    CrossingWordTable t{};
    for (std::uint32_t j = 0; j < 8; ++j)
        for (std::uint32_t first = 0; first < Detail::SampleCrossing::firsts; ++first) {
            const std::uint32_t bits = (0xFFFFu << first) & 0xFFFFu;
            const std::uint32_t shift = (j & 3u) * 16u;
            const std::uint32_t word = j < 4 ? 0u : 1u;
            CrossingWords& w = t.entries[Detail::SampleCrossing::entryOf(j, first)];
            w.here[word] = std::uint64_t{bits} << shift;
            w.next[word] = std::uint64_t{0xFFFFu ^ bits} << shift;
        }
    return t;
}

constexpr CrossingWordTable crossingWords = makeCrossingWords();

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

    // A crossing's changes at x and x + 1.
    void add(const Detail::SampleCrossing& c) noexcept {
        const std::uint32_t x = c.x;
        const std::uint32_t shift = (c.j & 3u) * 16u;
        const std::uint64_t bits = std::uint64_t{c.bits()} << shift;
        const std::uint64_t rest = std::uint64_t{0xFFFFu ^ c.bits()} << shift;
        // Only the word of sample row j changes; a change of no bits is
        // none (the pixel's flag only marks where the run may split).
        std::uint64_t& here = c.j < 4 ? masks[x].low : masks[x].high;
        std::uint64_t& next = c.j < 4 ? masks[x + 1].low : masks[x + 1].high;
        here ^= bits;
        next ^= rest;
        words[x >> 6] |= std::uint64_t{bits != 0} << (x & 63u);
        words[(x + 1) >> 6] |= std::uint64_t{rest != 0} << ((x + 1) & 63u);
    }

    // Crossings in a row, as each would be added: consecutive crossings
    // mostly change the same two pixels (a line's crossings of the eight
    // sample rows of one pixel row), so their changes are XORed here and
    // stored once for each such pair. A pixel is marked when what is
    // stored there is not empty: the XOR of every change at a pixel is
    // then not empty only where a mark was made.
    void add(std::span<const Detail::SampleCrossing> crossings) noexcept {
        if (crossings.empty())
            return;
        std::uint32_t x = crossings.front().x;
#if defined(__SSE2__)
        // Each crossing's words of the two pixels from a table, by sample
        // row and first sample. The arrays are read through locals: the
        // row's changes are mostly a worker's own (thread-local) ones,
        // whose address the compiler would otherwise find again at every
        // pair.
        __m128i* const at = reinterpret_cast<__m128i*>(masks.data());
        std::uint64_t* const marks = words.data();
        __m128i here = _mm_setzero_si128(), next = _mm_setzero_si128();
        const auto store = [at, marks](std::uint32_t p, __m128i h, __m128i n) {
            _mm_storeu_si128(at + p, _mm_xor_si128(_mm_loadu_si128(at + p), h));
            _mm_storeu_si128(at + p + 1, _mm_xor_si128(_mm_loadu_si128(at + p + 1), n));
            const __m128i zero = _mm_setzero_si128();
            const bool hereAny = _mm_movemask_epi8(_mm_cmpeq_epi8(h, zero)) != 0xFFFF;
            const bool nextAny = _mm_movemask_epi8(_mm_cmpeq_epi8(n, zero)) != 0xFFFF;
            marks[p >> 6] |= std::uint64_t{hereAny} << (p & 63u);
            marks[(p + 1) >> 6] |= std::uint64_t{nextAny} << ((p + 1) & 63u);
        };
        for (const Detail::SampleCrossing& c : crossings) {
            if (c.x != x) {
                store(x, here, next);
                x = c.x;
                here = next = _mm_setzero_si128();
            }
            const CrossingWords& w = crossingWords.entries[c.entry];
            here = _mm_xor_si128(here, _mm_load_si128(reinterpret_cast<const __m128i*>(w.here)));
            next = _mm_xor_si128(next, _mm_load_si128(reinterpret_cast<const __m128i*>(w.next)));
        }
        store(x, here, next);
#else
        std::uint64_t hereLow = 0, hereHigh = 0, nextLow = 0, nextHigh = 0;
        const auto store = [&] {
            masks[x].low ^= hereLow;
            masks[x].high ^= hereHigh;
            masks[x + 1].low ^= nextLow;
            masks[x + 1].high ^= nextHigh;
            words[x >> 6] |= std::uint64_t{(hereLow | hereHigh) != 0} << (x & 63u);
            words[(x + 1) >> 6] |= std::uint64_t{(nextLow | nextHigh) != 0} << ((x + 1) & 63u);
        };
        for (const Detail::SampleCrossing& c : crossings) {
            if (c.x != x) {
                store();
                x = c.x;
                hereLow = hereHigh = nextLow = nextHigh = 0;
            }
            const std::uint32_t shift = (c.j & 3u) * 16u;
            const std::uint64_t bits = std::uint64_t{c.bits()} << shift;
            const std::uint64_t rest = std::uint64_t{0xFFFFu ^ c.bits()} << shift;
            const std::uint64_t low = c.j < 4 ? ~std::uint64_t{0} : 0u;
            hereLow ^= bits & low;
            hereHigh ^= bits & ~low;
            nextLow ^= rest & low;
            nextHigh ^= rest & ~low;
        }
        store();
#endif
    }

    // Forgets every change.
    void clear() noexcept {
        for (std::size_t w = 0; w < words.size(); ++w) {
            for (std::uint64_t b = words[w]; b != 0; b &= b - 1)
                masks[w * 64 + static_cast<std::size_t>(std::countr_zero(b))] = Mask{};
            words[w] = 0;
        }
    }

    // clear() after a walk that took every pixel it gave: only the marks
    // are left.
    void clearTaken() noexcept { std::fill(words.begin(), words.end(), std::uint64_t{0}); }

    static constexpr std::uint32_t none = UINT32_MAX;

    // The pixels with changes, left to right from pixel 0: at() is the one
    // the walk is at (or `none` past the last), take() XORs its changes
    // into a mask, empties them there and goes on to the next. The marks
    // are read, not changed, until clearTaken(). A walk is a local of the
    // sweep, its place held in registers: kept in the row's changes, it
    // would be stored and loaded again around each of the sweep's byte
    // stores, which may be to any memory.
    class Walk {
    public:
        explicit Walk(RowChanges& row) noexcept
            : masks(row.masks.data()), marks(row.words.data()), count(row.words.size()) {
            bits = count != 0 ? marks[0] : 0u;
            seek();
        }

        [[nodiscard]] std::uint32_t at() const noexcept { return pixel; }

        void take(Mask& mask) noexcept {
            mask ^= masks[pixel];
            masks[pixel] = Mask{};
            bits &= bits - 1;
            seek();
        }

    private:
        void seek() noexcept {
            while (bits == 0) {
                if (++word >= count) {
                    pixel = none;
                    return;
                }
                bits = marks[word];
            }
            pixel = static_cast<std::uint32_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }

        Mask* masks;
        const std::uint64_t* marks;
        std::size_t count;
        std::size_t word = 0;
        std::uint64_t bits = 0; // of that word not visited yet
        std::uint32_t pixel = none;
    };

private:
    std::vector<Mask> masks;
    std::vector<std::uint64_t> words;
};

// One group of a batch as the sweep's rows meet it: its clip, and the
// pixels its resolve covers when it covers any.
struct RowGroup {
    Backend::ClipRect clip;
    Pixels resolved;
    bool resolves = false;
};

// What the sweep writes into the target: the resolves' values by the
// samples set (0 to 128), as texels and prepared for runs, and what the
// tiles would store outside the resolves (when `outside` is set: one
// batch); whether its long runs are streamed past the caches.
struct RowValues {
    const std::byte (*values)[16] = nullptr;
    const FillTexel* fills = nullptr;
    const FillTexel* outside = nullptr;
    std::uint32_t texelBytes = 0;
    std::uint32_t width = 0;
    bool streamed = false;
};

// Targets of at least this many bytes have their long runs streamed past
// the caches: the sweep writes such a target whole, and by the time a later
// pass reads it most of its lines would have left the caches anyway (a
// core's share of the last level holds a few megabytes), so that storing
// them through the caches (each line read in before it is written) would
// double the memory's traffic for nothing.
std::atomic<std::size_t> streamedTargetBytes{std::size_t{8} << 20};

// The samples set in a mask, by the processor's count where `counted`
// (the caller is built for it).
template <bool counted>
[[nodiscard, gnu::always_inline]] inline std::uint32_t samplesSet(const Mask& m) noexcept {
    if constexpr (counted)
        return static_cast<std::uint32_t>(std::popcount(m.low) + std::popcount(m.high));
    else
        return setSamples(m);
}

// One row of the sweep, its changes gathered in `row` (emptied here): the
// walk takes every pixel with changes, those between the clips and past
// the resolves (no pixel's) included, so that only the marks are left to
// clear.
template <bool counted>
[[gnu::always_inline]] inline void sweepRowWith(RowChanges& row, std::span<const RowGroup> groups, std::int32_t y,
                                                std::byte* line, const RowValues& v) noexcept {
    const std::uint32_t texelBytes = v.texelBytes;
    const auto fill = v.streamed ? &streamTexels : &fillTexels;
    const auto fillOutside = [&](std::uint32_t from, std::uint32_t to) {
        if (v.outside != nullptr && to > from)
            fill(line + std::size_t{from} * texelBytes, *v.outside, to - from);
    };
    Mask none{};
    RowChanges::Walk walk(row);
    std::uint32_t written = 0; // the pixels before are stored
    for (const RowGroup& g : groups) {
        if (y < g.clip.y0 || y >= g.clip.y1)
            continue;
        while (walk.at() < static_cast<std::uint32_t>(g.clip.x0))
            walk.take(none);
        const Pixels resolved = g.resolved;
        if (!g.resolves || y < resolved.y0 || y > resolved.y1)
            continue;
        const auto rx0 = static_cast<std::uint32_t>(resolved.x0);
        const auto rx1 = static_cast<std::uint32_t>(resolved.x1);
        fillOutside(written, rx0);
        // The mask at a pixel is the XOR of the changes from the clip's
        // first pixel to it.
        Mask mask{};
        while (walk.at() <= rx0)
            walk.take(mask);
        std::uint32_t x = rx0;
        while (x <= rx1) {
            const std::uint32_t end = std::min(walk.at(), rx1 + 1);
            const std::uint32_t set = samplesSet<counted>(mask);
            const std::byte* value = v.values[set];
            if (texelBytes == 4 && end - x < 16) {
                // Most runs are short: no call for them.
                std::uint32_t word;
                std::memcpy(&word, value, 4);
                for (std::uint32_t p = x; p < end; ++p)
                    std::memcpy(line + std::size_t{p} * 4, &word, 4);
            } else {
                fill(line + std::size_t{x} * texelBytes, v.fills[set], end - x);
            }
            x = end;
            if (walk.at() == x && x <= rx1)
                walk.take(mask);
        }
        written = rx1 + 1;
    }
    fillOutside(written, v.width);
    while (walk.at() != RowChanges::none)
        walk.take(none);
    row.clearTaken();
}

void sweepRow(RowChanges& row, std::span<const RowGroup> groups, std::int32_t y, std::byte* line,
              const RowValues& v) noexcept {
    sweepRowWith<false>(row, groups, y, line, v);
}

// Whether the sweep may count a mask's samples with the processor's count
// instruction (Detail::allowCountedSweep).
std::atomic<bool> countedRowsAllowed{true};

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) void sweepRowCounted(RowChanges& row, std::span<const RowGroup> groups,
                                                       std::int32_t y, std::byte* line, const RowValues& v) noexcept {
    sweepRowWith<true>(row, groups, y, line, v);
}

// The row sweep for this processor.
[[nodiscard]] auto rowSweep() noexcept -> void (*)(RowChanges&, std::span<const RowGroup>, std::int32_t, std::byte*,
                                                   const RowValues&) noexcept {
    static const bool available = __builtin_cpu_supports("popcnt");
    return available && countedRowsAllowed.load(std::memory_order_relaxed) ? &sweepRowCounted : &sweepRow;
}
#else
[[nodiscard]] auto rowSweep() noexcept -> void (*)(RowChanges&, std::span<const RowGroup>, std::int32_t, std::byte*,
                                                   const RowValues&) noexcept {
    return &sweepRow;
}
#endif

// ---- The pass --------------------------------------------------------------

// One unit of the first step: object groups [first, end) of one draw, or
// of a direct draw its segments [first, end).
struct Work {
    std::size_t draw = 0;
    std::uint64_t first = 0;
    std::uint64_t end = 0;
    bool direct = false;
};

// What one worker gathers in the first step: changes by band of rows, and
// the crossings of direct draws' lines by pixel row (the sweep takes them
// row by row with no sorting).
struct Gathered {
    std::vector<std::vector<Change>> bands;
    Detail::CrossingRows crossings;
};

constexpr std::uint64_t objectGroupsPerWork = 64;
constexpr std::uint64_t segmentsPerWork = 4096;

// The memory of a pass, kept for the next one (up to keptBytes): a pass
// otherwise spends more on growing and faulting in fresh memory than on
// filling it.
struct PassMemory {
    std::vector<Work> works;
    std::vector<DirectEnds> ends; // by work
    std::vector<std::unique_ptr<Gathered>> gathered;
    std::size_t gatheredCount = 0; // of this pass
    std::mutex mutex;              // of gatheredCount

    // A worker's place for this pass, its bands and rows empty (emptied
    // outside the lock: the workers start together).
    [[nodiscard]] Gathered& gather(std::size_t bands, std::size_t rows) {
        Gathered* place = nullptr;
        {
            const std::lock_guard lock(mutex);
            if (gatheredCount == gathered.size())
                gathered.push_back(std::make_unique<Gathered>());
            place = gathered[gatheredCount++].get();
        }
        Gathered& g = *place;
        g.bands.resize(bands);
        for (std::vector<Change>& band : g.bands)
            band.clear();
        g.crossings.reset(rows);
        return g;
    }

    [[nodiscard]] std::size_t bytes() const noexcept {
        std::size_t total = works.capacity() * sizeof(Work) + ends.capacity() * sizeof(DirectEnds);
        for (const auto& g : gathered)
            total += g->crossings.bytes();
        for (const auto& g : gathered)
            for (const std::vector<Change>& band : g->bands)
                total += band.capacity() * sizeof(Change) + sizeof(band);
        return total;
    }
};

// Draws gathered straight from their segments.
std::atomic<std::uint64_t> directDraws{0};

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

// One group of a pass's draws: clears [first, fills), fills [fills,
// resolve), then the resolve.
struct DrawGroup {
    std::size_t first = 0;
    std::size_t fills = 0;
    std::size_t resolve = 0;
};

// The quads of a one-group draw of the resolve mesh (a resolve or a clear),
// the pixels of the last in out; throws Declined when its grid is not one
// group.
[[nodiscard]] std::uint32_t singleQuad(const Backend::RenderDraw& draw, MeshScratch& scratch, Pixels& out) {
    const Software::UInt3 grid = draw.threadsPerGrid;
    const Software::UInt3 group = draw.threadsPerMeshThreadgroup;
    const Software::UInt3 meshGrid{groupsAlong(grid.x, group.x), groupsAlong(grid.y, group.y),
                                   groupsAlong(grid.z, group.z)};
    if (meshGrid.product() != 1)
        throw Declined{};
    std::uint32_t quads = 0;
    runMeshGroup(draw, *draw.pipeline->meshFunction, {}, meshGrid, {0, 0, 0}, scratch, false,
                 [&](const Pixels& p, const float*) {
                     out = p;
                     ++quads;
                 });
    return quads;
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

    // The draws: groups of clears of the coverage, path fills, then a
    // resolve, the fills and the resolve of each group with one clip (an
    // atlas packs several paths to a pass, one group each).
    //
    // Several groups give the pixels the phases give when each is run on
    // its own in order, as below: a resolve reads the coverage of its own
    // clip only, from the clip's first pixel along each row; what its
    // group's fills write there is all that the coverage holds then, since
    // the coverage started as zeros (the first group) or a clear of the
    // group, before its fills, zeroed the whole clip (every later group),
    // and draws of other groups wrote there only before that clear or after
    // the resolve. A target pixel keeps the value of the last resolve that
    // covers it, or what the tiles store where none does. Later groups
    // write over earlier ones, so the target must not be loaded: a group
    // that declines after earlier ones have written then leaves the phases
    // nothing they would not store over again.
    const std::size_t drawCount = pass.draws.size();
    const auto fragmentIs = [&](std::size_t d, void (*entry)()) {
        return pass.draws[d].pipeline && isEntry(pass.draws[d].pipeline->fragmentFunction, entry);
    };
    // Clears after the last resolve (an atlas whose last path is empty ends
    // with its slot's clear alone) change nothing the pass stores: they
    // write the coverage only, which is not stored and which no later draw
    // reads, and the clear fragment leaves the target as it is.
    std::vector<DrawGroup> groups;
    std::size_t trailing = drawCount; // the first of the clears past the last resolve
    for (std::size_t d = 0; d < drawCount;) {
        DrawGroup g{d, d, d};
        while (g.fills < drawCount && fragmentIs(g.fills, entries.clearFragment))
            ++g.fills;
        if (g.fills == drawCount && !groups.empty()) {
            trailing = d;
            break;
        }
        g.resolve = g.fills;
        while (g.resolve < drawCount && !fragmentIs(g.resolve, entries.resolveFragment))
            ++g.resolve;
        if (g.resolve == drawCount || g.resolve == g.fills)
            return false; // draws past the last resolve, or a group without fills
        groups.push_back(g);
        d = g.resolve + 1;
    }
    if (groups.empty() || (groups.size() > 1 && target.loadAction == Software::LoadAction::Load))
        return false;
    for (std::size_t d = trailing; d < drawCount; ++d) {
        const Backend::RenderDraw& draw = pass.draws[d];
        if (!draw.mesh || !draw.pipeline || draw.pipeline->objectFunction || !draw.pipeline->mesh ||
            !isEntry(draw.pipeline->meshFunction, entries.resolveMesh) ||
            draw.threadsPerMeshThreadgroup.product() == 0 ||
            draw.threadsPerMeshThreadgroup.product() > draw.pipeline->maximumTotalThreadsPerMeshThreadgroup)
            return false;
    }
    std::vector<std::array<float, 2>> offsets(drawCount);
    for (const DrawGroup& g : groups) {
        const Backend::ClipRect clip = pass.draws[g.resolve].clip;
        if (clip.x0 < 0 || clip.y0 < 0 || clip.x1 <= clip.x0 || clip.y1 <= clip.y0 ||
            clip.x1 > static_cast<std::int64_t>(pass.width) || clip.y1 > static_cast<std::int64_t>(pass.height))
            return false;
        for (std::size_t d = g.first; d <= g.resolve; ++d) {
            const Backend::RenderDraw& draw = pass.draws[d];
            // Clears may be of other clips (an empty path's slot's clear
            // comes before the next group's): they zero coverage only.
            if (!draw.mesh || !draw.pipeline ||
                (d >= g.fills && (draw.clip.x0 != clip.x0 || draw.clip.y0 != clip.y0 || draw.clip.x1 != clip.x1 ||
                                  draw.clip.y1 != clip.y1)))
                return false;
            const Backend::RenderPipelineObject& pipeline = *draw.pipeline;
            const Software::UInt3 meshGroup = draw.threadsPerMeshThreadgroup;
            if (!pipeline.mesh || meshGroup.product() == 0 ||
                meshGroup.product() > pipeline.maximumTotalThreadsPerMeshThreadgroup)
                return false;
            if (d < g.fills || d == g.resolve) {
                if (pipeline.objectFunction || !isEntry(pipeline.meshFunction, entries.resolveMesh) ||
                    !isEntry(pipeline.fragmentFunction, d < g.fills ? entries.clearFragment : entries.resolveFragment))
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
    }

    try {
        // The resolves' pixels, and for each group after the first a clear
        // of its whole clip.
        std::vector<Pixels> resolvedPixels(groups.size());
        std::vector<char> resolving(groups.size(), 0);
        MeshScratch quadScratch;
        for (std::size_t k = 0; k < groups.size(); ++k) {
            const DrawGroup& g = groups[k];
            Pixels pixels;
            const std::uint32_t quads = singleQuad(pass.draws[g.resolve], quadScratch, pixels);
            if (quads > 1)
                return false;
            resolving[k] = quads == 1 ? 1 : 0;
            resolvedPixels[k] = pixels;
            if (k == 0)
                continue;
            const Backend::ClipRect clip = pass.draws[g.resolve].clip;
            const Pixels clipPixels{clip.x0, clip.y0, clip.x1 - 1, clip.y1 - 1};
            bool cleared = false;
            for (std::size_t d = g.first; d < g.fills && !cleared; ++d) {
                Pixels p;
                cleared = singleQuad(pass.draws[d], quadScratch, p) == 1 && p.x0 == clipPixels.x0 &&
                          p.y0 == clipPixels.y0 && p.x1 == clipPixels.x1 && p.y1 == clipPixels.y1;
            }
            if (!cleared)
                return false;
        }
        for (std::size_t d = trailing; d < drawCount; ++d) {
            Pixels p;
            (void)singleQuad(pass.draws[d], quadScratch, p);
        }

        struct Kept {
            std::unique_ptr<PassMemory> memory = passMemoryStore().take();
            ~Kept() { passMemoryStore().give(std::move(memory)); }
        } kept;
        PassMemory& memory = *kept.memory;
        const std::size_t workers = Software::workerCount();
        const std::size_t bands = (pass.height + bandRows - 1) / bandRows;

        // What the resolves write (the set samples over 128) and what the
        // tiles would store elsewhere.
        std::byte values[129][16];
        FillTexel fills[129];
        for (std::uint32_t set = 0; set <= 128; ++set) {
            const float value = static_cast<float>(set) / 128.0f;
            Software::writeFloat(*target.format, values[set], {value, value, value, value});
            fills[set] = FillTexel(values[set], texelBytes);
        }
        const bool keeps = target.loadAction == Software::LoadAction::Load;
        std::byte outside[16] = {};
        if (target.loadAction == Software::LoadAction::Clear)
            std::memcpy(outside, target.clearTexel, texelBytes);
        const FillTexel outsideFill(outside, texelBytes);
        // Batches of consecutive groups whose clips do not overlap, each
        // gathered and swept at once. Every change of a group lies within
        // its clip (the quads' pixels are bounded by it, and the direct
        // gathering walks its pixels only), and a resolve's pixel takes the
        // XOR of its row's changes from its clip's first pixel on. Where no
        // two clips of a batch overlap, a row meets the clips of its groups
        // in disjoint runs of pixels, left to right: from each clip's first
        // pixel to its last only that group's changes lie, so a mask that
        // starts empty at each clip's first pixel is what the group alone
        // would give, and the resolves write pixels no other one of the
        // batch writes, in any order. Groups whose clips overlap go in
        // later batches, run one after another as the groups run.
        std::vector<std::size_t> batchEnds; // of groups
        for (std::size_t k = 0, start = 0; k < groups.size(); ++k) {
            const Backend::ClipRect a = pass.draws[groups[k].resolve].clip;
            for (std::size_t j = start; j < k; ++j) {
                const Backend::ClipRect b = pass.draws[groups[j].resolve].clip;
                if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) {
                    batchEnds.push_back(k);
                    start = k;
                    break;
                }
            }
        }
        batchEnds.push_back(groups.size());
        // One batch writes what lies outside its resolves row by row; with
        // several, the whole target takes it first and each resolve writes
        // over it.
        const bool oneBatch = batchEnds.size() == 1;
        const bool fillsOutside = oneBatch && !keeps;
        const bool streamed = std::size_t{view.width} * view.height * texelBytes >=
                              streamedTargetBytes.load(std::memory_order_relaxed);
        const RowValues rowValues{values,      fills, fillsOutside ? &outsideFill : nullptr, texelBytes, pass.width,
                                  streamed};
        const auto sweepRowIn = rowSweep();
        if (!oneBatch && !keeps) {
            auto fillBand = [&](std::size_t band) {
                const auto y0 = static_cast<std::uint32_t>(band * bandRows);
                const std::uint32_t y1 = std::min(pass.height, y0 + bandRows);
                for (std::uint32_t y = y0; y < y1; ++y)
                    fillTexels(view.texel(0, y), outsideFill, pass.width);
            };
            Foundation::Concurrency::Detail::runParallel(bands, bands > 1 ? workers : 1, fillBand);
        }

        // The group of each fill draw.
        std::vector<std::uint32_t> groupOf(drawCount, 0);
        std::vector<char> fill(drawCount, 0);
        for (std::size_t k = 0; k < groups.size(); ++k)
            for (std::size_t d = groups[k].fills; d < groups[k].resolve; ++d) {
                groupOf[d] = static_cast<std::uint32_t>(k);
                fill[d] = 1;
            }
        const auto clipOf = [&](std::size_t k) { return pass.draws[groups[k].resolve].clip; };
        std::vector<DirectDraw> directs(pass.draws.size());
        std::vector<char> direct(pass.draws.size(), 0);
        // A batch's groups by their clips' first pixels.
        std::vector<std::uint32_t> byLeft;

        for (std::size_t b = 0, batchFirst = 0; b < batchEnds.size(); batchFirst = batchEnds[b++]) {
            const std::size_t batchEnd = batchEnds[b];
            byLeft.clear();
            for (std::size_t k = batchFirst; k < batchEnd; ++k)
                byLeft.push_back(static_cast<std::uint32_t>(k));
            std::stable_sort(byLeft.begin(), byLeft.end(),
                             [&](std::uint32_t l, std::uint32_t r) { return clipOf(l).x0 < clipOf(r).x0; });
            // Only the bands of the clips' rows hold changes.
            std::int32_t rowFirst = clipOf(batchFirst).y0, rowEnd = clipOf(batchFirst).y1;
            for (std::size_t k = batchFirst; k < batchEnd; ++k) {
                rowFirst = std::min(rowFirst, clipOf(k).y0);
                rowEnd = std::max(rowEnd, clipOf(k).y1);
            }
            const std::size_t bandFirst = oneBatch ? 0 : static_cast<std::size_t>(rowFirst) / bandRows;
            const std::size_t bandEnd = oneBatch ? bands : (static_cast<std::size_t>(rowEnd) - 1) / bandRows + 1;
            const std::size_t fillFirst = groups[batchFirst].fills, fillEnd = groups[batchEnd - 1].resolve;
            // 1. The changes of every draw's quads, by band of rows: straight
            // from the segments for the draws that allow it.
            for (std::size_t d = fillFirst; d < fillEnd; ++d)
                direct[d] = fill[d] != 0 && Detail::directDraw(pass.draws[d], clipOf(groupOf[d]), offsets[d], directs[d])
                                ? 1
                                : 0;
            std::vector<Work>& works = memory.works;
            const auto plan = [&] {
                works.clear();
                for (std::size_t d = fillFirst; d < fillEnd; ++d) {
                    if (fill[d] == 0)
                        continue;
                    const Backend::RenderDraw& draw = pass.draws[d];
                    const Software::UInt3 grid = draw.threadsPerGrid;
                    const Software::UInt3 group = draw.threadsPerObjectThreadgroup;
                    if (grid.product() == 0)
                        continue;
                    if (direct[d] != 0) {
                        const std::uint64_t count = directs[d].segmentCount;
                        for (std::uint64_t first = 0; first < count; first += segmentsPerWork)
                            works.push_back({d, first, std::min(count, first + segmentsPerWork), true});
                        continue;
                    }
                    const std::uint64_t count = Software::UInt3{groupsAlong(grid.x, group.x), groupsAlong(grid.y, group.y),
                                                                groupsAlong(grid.z, group.z)}
                                                    .product();
                    for (std::uint64_t first = 0; first < count; first += objectGroupsPerWork)
                        works.push_back({d, first, std::min(count, first + objectGroupsPerWork)});
                }
                memory.ends.assign(works.size(), DirectEnds{});
            };
            std::uint64_t serial = 0;
            auto collect = [&](std::size_t index) {
                thread_local MeshScratch scratch;
                thread_local std::uint64_t placeSerial = 0;
                thread_local Gathered* place = nullptr;
                if (placeSerial != serial) {
                    place = &memory.gather(bands, pass.height);
                    placeSerial = serial;
                }
                const Work& work = works[index];
                const std::array<float, 2> offset = offsets[work.draw];
                const Backend::ClipRect clip = clipOf(groupOf[work.draw]);
                std::vector<Change>* out = place->bands.data();
                if (work.direct) {
                    const Pixels clipPixels{clip.x0, clip.y0, clip.x1 - 1, clip.y1 - 1};
                    Detail::directChanges(directs[work.draw], static_cast<std::uint32_t>(work.first),
                                          static_cast<std::uint32_t>(work.end), clipPixels, offset, out,
                                          &place->crossings, &memory.ends[index]);
                    return;
                }
                runObjectGroups(pass.draws[work.draw], work.first, work.end, scratch,
                                [&](const Pixels& p, const float* varyings) {
                                    pieceChanges(p, varyings, offset, clip.x1, out);
                                });
            };
            for (;;) {
                plan();
                memory.gatheredCount = 0;
                serial = ++passSerial;
                Foundation::Concurrency::Detail::runParallel(works.size(), works.size() > 1 ? workers : 1, collect);
                // A direct draw whose pieces did not make closed loops within
                // the window goes through the stages, and the batch gathers
                // again.
                bool again = false;
                for (std::size_t k = 0; k < works.size();) {
                    std::size_t next = k + 1;
                    while (next < works.size() && works[next].draw == works[k].draw)
                        ++next;
                    if (works[k].direct && !Detail::directLoopsClose({memory.ends.data() + k, next - k})) {
                        direct[works[k].draw] = 0;
                        again = true;
                    }
                    k = next;
                }
                if (!again)
                    break;
            }
            for (std::size_t d = fillFirst; d < fillEnd; ++d)
                if (direct[d] != 0)
                    directDraws.fetch_add(1, std::memory_order_relaxed);

            // 3. Every row of the batch's bands: the resolves' values where
            // they resolve, what the tiles would store elsewhere (one batch).
            auto sweep = [&](std::size_t index) {
                const std::size_t band = bandFirst + index;
                // A band mostly of crossings (the lines of direct draws, kept
                // by row) takes its changes by row first, then one row's masks
                // at a time: a row's masks stay in the nearest cache, a band's
                // would not. Other bands take their changes straight into the
                // band's rows (their larger changes cost more to move than the
                // cache misses).
                thread_local std::array<RowChanges, bandRows> bandChanges;
                thread_local RowChanges single;
                thread_local std::array<std::vector<Change>, bandRows> changes;
                const auto y0 = static_cast<std::uint32_t>(band * bandRows);
                const std::uint32_t y1 = std::min(pass.height, y0 + bandRows);
                // The batch's groups with rows in this band, left to right.
                thread_local std::vector<RowGroup> here;
                here.clear();
                for (const std::uint32_t k : byLeft) {
                    const Backend::ClipRect clip = clipOf(k);
                    if (clip.y0 < static_cast<std::int64_t>(y1) && clip.y1 > static_cast<std::int64_t>(y0))
                        here.push_back({clip, resolvedPixels[k], resolving[k] != 0});
                }
                // The workers' rows with crossings in this band.
                thread_local std::vector<const Detail::CrossingList*> crossingRows;
                crossingRows.clear();
                std::size_t changeCount = 0, crossingCount = 0;
                for (std::size_t g = 0; g < memory.gatheredCount; ++g) {
                    changeCount += memory.gathered[g]->bands[band].size();
                    Detail::CrossingRows& rows = memory.gathered[g]->crossings;
                    if (rows.bands[band] == 0)
                        continue;
                    crossingRows.push_back(rows.rows.data());
                    for (std::uint32_t y = y0; y < y1; ++y) {
                        const Detail::CrossingList& row = rows.rows[y];
                        crossingCount += row.size();
                        // Another core mostly wrote the row's crossings: their
                        // first line is asked for now, read row by row below.
                        if (row.size() != 0)
                            __builtin_prefetch(row.view().data());
                    }
                    rows.noteBand(band); // its rows are complete
                }
                // The next band's crossings are asked for whole while this
                // one is swept: a worker mostly takes the bands in order, and
                // the rows it writes meanwhile push the lists out of its
                // nearer caches.
                if (band + 1 < bandEnd)
                    for (std::size_t g = 0; g < memory.gatheredCount; ++g) {
                        const Detail::CrossingRows& rows = memory.gathered[g]->crossings;
                        if (rows.bands[band + 1] == 0)
                            continue;
                        const std::uint32_t next1 = std::min(pass.height, y1 + bandRows);
                        for (std::uint32_t y = y1; y < next1; ++y) {
                            const std::span<const Detail::SampleCrossing> row = rows.rows[y].view();
                            const auto* at = reinterpret_cast<const char*>(row.data());
                            for (std::size_t b = 0; b < row.size_bytes(); b += 64)
                                __builtin_prefetch(at + b);
                        }
                    }
                const bool byRow = crossingCount > changeCount;
                if (byRow) {
                    single.reset(pass.width);
                    for (std::uint32_t k = 0; k < bandRows; ++k)
                        changes[k].clear();
                    for (std::size_t g = 0; g < memory.gatheredCount; ++g)
                        for (const Change& c : memory.gathered[g]->bands[band])
                            changes[static_cast<std::uint32_t>(c.y) - y0].push_back(c);
                } else {
                    for (RowChanges& row : bandChanges)
                        row.reset(pass.width);
                    for (std::size_t g = 0; g < memory.gatheredCount; ++g) {
                        for (const Change& c : memory.gathered[g]->bands[band])
                            bandChanges[static_cast<std::uint32_t>(c.y) - y0].add(c);
                    }
                    for (const Detail::CrossingList* rows : crossingRows)
                        for (std::uint32_t y = y0; y < y1; ++y)
                            for (const Detail::SampleCrossing& c : rows[y].view())
                                bandChanges[y - y0].add(c);
                }
                for (std::uint32_t y = y0; y < y1; ++y) {
                    RowChanges& rowChanges = byRow ? single : bandChanges[y - y0];
                    if (byRow) {
                        for (const Change& c : changes[y - y0])
                            rowChanges.add(c);
                        for (const Detail::CrossingList* rows : crossingRows)
                            rowChanges.add(rows[y].view());
                    }
                    sweepRowIn(rowChanges, here, static_cast<std::int32_t>(y), view.texel(0, y), rowValues);
                }
                if (streamed)
                    Detail::finishStreamedTexels(); // before the band is done
            };
            Foundation::Concurrency::Detail::runParallel(bandEnd - bandFirst, bandEnd - bandFirst > 1 ? workers : 1,
                                                         sweep);
        }
        return true;
    } catch (const Declined&) {
        return false;
    }
}

const Backend::RenderPassRouteRegistration routeRegistration(&runPathCoveragePass);

} // namespace

std::uint64_t Detail::directPathDraws() noexcept { return directDraws.load(std::memory_order_relaxed); }

void Detail::streamSweepsFrom(std::size_t targetBytes) noexcept {
    streamedTargetBytes.store(targetBytes, std::memory_order_relaxed);
}

void Detail::allowCountedSweep(bool allowed) noexcept {
    countedRowsAllowed.store(allowed, std::memory_order_relaxed);
}

} // namespace TarvoCore::Shader
