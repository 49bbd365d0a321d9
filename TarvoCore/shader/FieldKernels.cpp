// The field-batch kernels: seeds, jump flood, resolve and seed-cache copy.
//
// Seeds are RGBA float texels (x, y, d, 1): the nearest seed point known so
// far, in the job's own pixels (texel (px, py) of a page covers the job's
// pixel (px - position.x, py - position.y), whose centre is 1/2 further), as
// the outline-seed drawers write them; alpha 0 where none is known. Pages
// that nothing draws into hold them as two floats (x, y), (+inf, +inf)
// where none is known, or packed into two 16-bit codes where every seed
// lies on a multiple of 1/2 (see JumpFlood.hpp); every kernel here reads
// and writes each form. The seed kernels write a seed texel's centre. Every
// kernel runs one 16 x 16 threadgroup per tile record and touches only the
// texels of its job's padded cell (the job plus one texel on every side), so
// jobs never see each other.
//
// - Seed: jobs of kind 0 (bits 4 and 5 of the kernel flag) seed from their
//   source (texture 3 + slot): job pixel j reads source texel
//   j + kernelValues.xy (two int32), inside the window
//   kernelValues[2..3] + [0, kernelValues[4..5]) when that size is not 0,
//   and is inside when the red channel is above 1/2. Inside texels are the
//   seeds, at their centres; with bit 6 of the flag (boundary seeds) the
//   seeds lie on the boundary instead: a texel with a 4-neighbour on the
//   other side seeds at the midpoint of the two centres (the edge between
//   them), so both sides measure their distance to the outline. Boundary
//   and outline jobs (kinds 0 and 1) also seed texels whose centre lies
//   within 1/2 texel of one of their closing lines, at the centre; end and
//   close-end jobs (kinds 2 and 3: the outline's open end points as
//   degenerate lines, the lines between ends that close up) seed every
//   texel within half a diagonal of a line at the line's nearest point, so
//   even a lone point seeds and their distances are to the lines
//   themselves.
// - Flood (step s): each texel keeps the nearest of its own seed and those
//   of the eight texels s away (inside the cell), ties to the first in
//   row order. Given the step's number in `pass` and a state buffer at
//   index 4 (FloodStates), it leaves alone the tiles that read no seed and
//   hold none already.
// - Resolve: the distance from the texel centre to its seed's, at most the
//   job's range (when above 0); the range where no seed was found.
// - Seed cache copy: copies a rectangle of a cache texture into the page,
//   moving its seeds by `offset` (cache origin minus job origin).
//
// The single-field kernels (distanceSeed, distanceClosingSeed, distanceFlood,
// distanceResolve) take the same bindings for a page of one job; the
// closing-seed kernel seeds from the closing lines alone.

#include "TarvoCore/gpu/software/Kernel.hpp"
#include "TarvoCore/gpu/software/kernels/FirstAboveHalf.hpp"
#include "TarvoCore/gpu/software/kernels/InstructionSet.hpp"
#include "TarvoCore/shader/FieldRecords.hpp"
#include "TarvoCore/shader/JumpFlood.hpp"
#include "TarvoCore/shader/KernelAccess.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace TarvoCore::Shader {

namespace {

namespace Software = Foundation::GPU::Software;

constexpr std::uint32_t tileSize = 16;
constexpr std::size_t sourceSlot = 3;
// Bit 6 of a job's kernel flag: seeds on the boundary of the source.
constexpr std::uint32_t boundarySeeds = 0x40u;

// The tile of a threadgroup: its job and the page texels it covers.
struct Tile {
    FieldBatchJob job;
    std::int64_t x0 = 0, y0 = 0; // first texel of the tile
    std::int64_t cellX0 = 0, cellY0 = 0, cellX1 = 0, cellY1 = 0; // padded cell, half-open
    bool valid = false;

    [[nodiscard]] bool inCell(std::int64_t x, std::int64_t y) const noexcept {
        return x >= cellX0 && y >= cellY0 && x < cellX1 && y < cellY1;
    }
};

[[nodiscard]] Tile tileOf(const Software::ThreadgroupCall& call, std::span<const FieldBatchJob> jobs) {
    Tile t;
    const std::span<const FieldBatchTile> tiles = recordSpan<FieldBatchTile>(call, 2);
    const std::uint32_t index = call.groupPosition.x;
    const auto arguments = readRecord<FieldBatchArguments>(call, 0);
    if (index >= tiles.size() || index >= static_cast<std::uint32_t>(std::max(arguments.tileCount, 0)))
        return t;
    const FieldBatchTile& record = tiles[index];
    if (record.job >= jobs.size())
        return t;
    t.job = jobs[record.job];
    t.cellX0 = std::int64_t{t.job.position.x} - 1;
    t.cellY0 = std::int64_t{t.job.position.y} - 1;
    t.cellX1 = t.cellX0 + std::max(t.job.size.x, 0) + 2;
    t.cellY1 = t.cellY0 + std::max(t.job.size.y, 0) + 2;
    t.x0 = t.cellX0 + std::int64_t{record.tile & 0xffffu} * tileSize;
    t.y0 = t.cellY0 + std::int64_t{record.tile >> 16} * tileSize;
    t.valid = true;
    return t;
}

// The texels of a tile inside its cell and a view: [x0, x1) x [y0, y1),
// none where x0 >= x1 or y0 >= y1.
struct TexelBounds {
    std::int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

[[nodiscard]] TexelBounds texelsOf(const Tile& t, const Software::TextureView& view) noexcept {
    return {std::max({t.x0, t.cellX0, std::int64_t{0}}),
            std::min({t.x0 + std::int64_t{tileSize}, t.cellX1, std::int64_t{view.width}}),
            std::max({t.y0, t.cellY0, std::int64_t{0}}),
            std::min({t.y0 + std::int64_t{tileSize}, t.cellY1, std::int64_t{view.height}})};
}

// Half a texel's diagonal: every point of the plane is this near a texel centre.
constexpr float pointReach = 0.7072f;

[[nodiscard]] float segmentDistance(float px, float py, const ClosingLine& l, float* nearestX = nullptr,
                                    float* nearestY = nullptr) noexcept {
    const float vx = l.end.x - l.start.x;
    const float vy = l.end.y - l.start.y;
    const float wx = px - l.start.x;
    const float wy = py - l.start.y;
    const float len = vx * vx + vy * vy;
    float t = len > 0.0f ? (wx * vx + wy * vy) / len : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (nearestX != nullptr && nearestY != nullptr) {
        *nearestX = l.start.x + t * vx;
        *nearestY = l.start.y + t * vy;
    }
    return std::hypot(wx - t * vx, wy - t * vy);
}

// Asks for texels [x0, x1) of rows [y0, y1) of the view ahead of their
// reads: a tile's rows lie a page or more apart, where the processor's own
// prefetch stops, so each row's first read would wait on memory alone.
// Reads nothing itself; the range lies inside the view.
void prefetchRows(const Software::TextureView& view, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                  std::int64_t y1) noexcept {
    if (x0 >= x1)
        return;
    const std::uint64_t bytes = static_cast<std::uint64_t>(x1 - x0) * view.format->bytesPerTexel;
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::byte* const first = view.texel(static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y));
        for (std::uint64_t at = 0; at < bytes; at += 64)
            __builtin_prefetch(first + at);
        __builtin_prefetch(first + bytes - 1);
    }
}

// Stores a tile row of 16 four-byte texels at `at` past the caches when it
// fills one aligned 64-byte line (the line is then never read in first,
// and sits in no core's cache for the next pass's readers on other cores
// to fetch); copies it otherwise. The caller orders the streamed rows with
// finishStreamedRows before its tile ends.
inline void storeTileRow(std::byte* at, const void* texels, std::size_t count) noexcept {
#if defined(__SSE2__)
    if (count == tileSize && reinterpret_cast<std::uintptr_t>(at) % 64 == 0) {
        __m128i v[4];
        std::memcpy(v, texels, sizeof v);
        for (std::size_t k = 0; k < 4; ++k)
            _mm_stream_si128(reinterpret_cast<__m128i*>(at) + k, v[k]);
        return;
    }
#endif
    std::memcpy(at, texels, count * 4);
}

inline void finishStreamedRows() noexcept {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void seeds(const Software::ThreadgroupCall& call, bool fromSource) {
    const std::span<const FieldBatchJob> jobs = recordSpan<FieldBatchJob>(call, 1);
    const Tile t = tileOf(call, jobs);
    const Software::TextureView target = sliceView(call, 1, 0);
    if (!t.valid || !target)
        return;
    const std::span<const ClosingLine> allLines = recordSpan<ClosingLine>(call, 3);
    const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(std::max(t.job.firstLine, 0)), allLines.size());
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(t.job.lineCount, 0)), allLines.size() - first);
    const std::span<const ClosingLine> lines = allLines.subspan(first, count);
    Software::TextureView source;
    if (fromSource && t.job.slot >= 0 && t.job.slot < 8)
        source = sliceView(call, sourceSlot + static_cast<std::size_t>(t.job.slot), 0);
    std::int32_t values[6] = {};
    std::memcpy(values, t.job.kernelValues, sizeof values);
    const auto flag = static_cast<std::uint32_t>(t.job.kernelFlag);
    const bool fromCoverage = ((flag >> 4) & 0x3u) == 0;
    // End and close-end jobs (kinds 2 and 3) seed their lines' own points.
    const bool pointSeeds = ((flag >> 4) & 0x3u) >= 2;
    const bool boundary = (flag & boundarySeeds) != 0;
    const bool windowed = values[4] != 0 || values[5] != 0;
    // Which job pixels of the tile, one pixel wider on each side, lie
    // inside the source's shape (red above 1/2 inside the window): read by
    // rows, every test once. Boundary seeds test each pixel and its
    // 4-neighbours, plain ones each pixel.
    constexpr std::int64_t gridSize = tileSize + 2;
    const std::int64_t gridX0 = t.x0 - t.job.position.x - 1;
    const std::int64_t gridY0 = t.y0 - t.job.position.y - 1;
    bool grid[gridSize][gridSize] = {};
    if (fromCoverage && source) {
        constexpr std::int64_t none = std::numeric_limits<std::int64_t>::max();
        const std::int64_t sx0 = gridX0 + values[0];
        const std::int64_t columnsFrom = std::max({sx0, std::int64_t{0}, windowed ? std::int64_t{values[2]} : -none});
        const std::int64_t columnsTo = std::min({sx0 + gridSize, std::int64_t{source.width},
                                                 windowed ? std::int64_t{values[2]} + values[4] : none});
        const std::int64_t rowsFrom = std::max({gridY0 + values[1], std::int64_t{0},
                                                windowed ? std::int64_t{values[3]} : -none});
        const std::int64_t rowsTo = std::min({gridY0 + gridSize + values[1], std::int64_t{source.height},
                                              windowed ? std::int64_t{values[3]} + values[5] : none});
        prefetchRows(source, columnsFrom, columnsTo, rowsFrom, rowsTo);
        for (std::int64_t gy = 0; gy < gridSize && columnsFrom < columnsTo; ++gy) {
            const std::int64_t sy = gridY0 + gy + values[1];
            if ((windowed && (sy < values[3] || sy >= std::int64_t{values[3]} + values[5])) || !texelInside(source, 0, sy))
                continue;
            Software::Kernels::firstAboveHalfRow(
                *source.format, source.texel(static_cast<std::uint32_t>(columnsFrom), static_cast<std::uint32_t>(sy)),
                source.format->bytesPerTexel, static_cast<std::uint32_t>(columnsTo - columnsFrom),
                &grid[gy][columnsFrom - sx0]);
        }
    }
    const auto insideOfGrid = [&](std::int64_t jx, std::int64_t jy) { return grid[jy - gridY0][jx - gridX0]; };
    // Boundary seeds lie only where the grid changes, plain ones where it
    // holds inside pixels: without closing lines a tile whose grid holds
    // no change (or no inside pixel) has no seed.
    bool seedless = false;
    if (fromCoverage && source && lines.empty()) {
        // A bool's byte is 0 or 1: look for each value among the bytes.
        const bool anyInside = std::memchr(grid, 1, sizeof grid) != nullptr;
        const bool anyOutside = std::memchr(grid, 0, sizeof grid) != nullptr;
        seedless = !anyInside || (boundary && !anyOutside);
    }
    constexpr std::int64_t neighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const TexelWriter write(target);
    const bool compact = Detail::holdsTwoFloatSeeds(target) || Detail::holdsPackedSeeds(target);
    // The seed of a texel.
    const auto seedOf = [&](std::int64_t x, std::int64_t y) {
        const std::int64_t jx = x - t.job.position.x;
        const std::int64_t jy = y - t.job.position.y;
        const float cx = static_cast<float>(jx) + 0.5f;
        const float cy = static_cast<float>(jy) + 0.5f;
        Software::Float4 value{};
        if (fromCoverage && source) {
            const bool in = insideOfGrid(jx, jy);
            if (!boundary) {
                if (in)
                    value = {cx, cy, 0.0f, 1.0f};
            } else
                for (const auto& n : neighbours)
                    if (insideOfGrid(jx + n[0], jy + n[1]) != in) {
                        value = {cx + 0.5f * static_cast<float>(n[0]), cy + 0.5f * static_cast<float>(n[1]), 0.0f,
                                 1.0f};
                        break;
                    }
        }
        if (pointSeeds) {
            // The line's own points: the nearest within the texel's reach.
            float best = pointReach;
            for (const ClosingLine& line : lines) {
                float px = 0.0f, py = 0.0f;
                const float d = segmentDistance(cx, cy, line, &px, &py);
                if (d <= best) {
                    best = d;
                    value = {px, py, 0.0f, 1.0f};
                }
            }
        } else
            for (std::size_t i = 0; i < lines.size() && !(value.a > 0.0f); ++i)
                if (segmentDistance(cx, cy, lines[i]) <= 0.5f)
                    value = {cx, cy, 0.0f, 1.0f};
        return value;
    };
    // Row by row, texels of the tile inside the cell and the target; a
    // seedless tile holds the bits of no seed, written whole where the
    // target's form has them.
    const TexelBounds b = texelsOf(t, target);
    if (seedless && b.x0 < b.x1 && b.y0 < b.y1 && Detail::writeNoSeeds(target, b.x0, b.x1, b.y0, b.y1))
        return;
    // Packed pages seeded from their source alone take the codes straight
    // from the grid: a seed at a texel's centre, moved half a texel towards
    // a neighbour for boundary seeds, is (jx + 1/2 + n / 2, jy + 1/2 + m / 2)
    // with n, m in {-1, 0, 1}, whose code 2 v + 4 is the integer
    // 2 jx + 5 + n (every such float is exact while the code is in range,
    // and none is outside it; jx >= -1 inside the cell), the bits
    // writeSeedRow gives.
    if (fromCoverage && source && lines.empty() && Detail::holdsPackedSeeds(target)) {
        constexpr std::int64_t highestCode = Detail::noPackedSeed - 1;
        const auto codeOf = [](std::int64_t centreCode) { return centreCode >= 0 && centreCode <= highestCode; };
        for (std::int64_t y = b.y0; y < b.y1 && b.x0 < b.x1; ++y) {
            const std::int64_t jy = y - t.job.position.y;
            const bool* const above = grid[jy - 1 - gridY0];
            const bool* const here = grid[jy - gridY0];
            const bool* const below = grid[jy + 1 - gridY0];
            std::uint32_t codes[tileSize];
            for (std::int64_t x = b.x0; x < b.x1; ++x) {
                const std::int64_t jx = x - t.job.position.x;
                const std::int64_t g = jx - gridX0;
                const bool in = here[g];
                std::int64_t n = 0, m = 0;
                bool seeded = in;
                if (boundary) {
                    seeded = true;
                    if (here[g - 1] != in)
                        n = -1;
                    else if (here[g + 1] != in)
                        n = 1;
                    else if (above[g] != in)
                        m = -1;
                    else if (below[g] != in)
                        m = 1;
                    else
                        seeded = false;
                }
                const std::int64_t cx = 2 * jx + 5 + n;
                const std::int64_t cy = 2 * jy + 5 + m;
                codes[x - b.x0] = seeded && codeOf(cx) && codeOf(cy)
                                      ? static_cast<std::uint32_t>(cx) | static_cast<std::uint32_t>(cy) << 16
                                      : 0xffffffffu;
            }
            storeTileRow(target.texel(static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(y)), codes,
                         static_cast<std::size_t>(b.x1 - b.x0));
        }
        finishStreamedRows();
        return;
    }
    // Made once: a seedless tile's rows keep it as made (no seed), the
    // others set each of their texels.
    Software::Float4 row[tileSize];
    for (std::int64_t y = b.y0; y < b.y1 && b.x0 < b.x1; ++y) {
        if (!seedless)
            for (std::int64_t x = b.x0; x < b.x1; ++x)
                row[x - b.x0] = seedOf(x, y);
        if (compact)
            Detail::writeSeedRow(target, b.x0, y, row, static_cast<std::size_t>(b.x1 - b.x0));
        else
            for (std::int64_t x = b.x0; x < b.x1; ++x)
                write(x, y, row[x - b.x0]);
    }
}

void seedKernel(const Software::ThreadgroupCall& call) { seeds(call, true); }
void closingSeedKernel(const Software::ThreadgroupCall& call) { seeds(call, false); }

// Which tiles of a page's two seed textures are known to hold no seed, for
// its flood steps: buffer 4, two bytes a tile record, byte k 1 where every
// texel of the tile (inside its cell and the texture) holds none in the
// bits the rows write, in the texture that the steps of parity k write, 0
// where nothing is known. Step 0 reads "Field Seeds A" (which the odd
// steps write) and sets both bytes of its tile; later steps read the bytes
// of the tiles around for the texture they read, and their own for the
// texture they write, and write only their own: no tile reads what another
// writes in the same step.
class FloodStates {
public:
    FloodStates(const Software::ThreadgroupCall& call, const Tile& t, std::int32_t pass) noexcept : t(t) {
        if (!call.hasBuffer(4) || pass < 0)
            return;
        tiles = recordSpan<FieldBatchTile>(call, 2);
        const std::span<std::byte> all = call.buffer(4);
        index = call.groupPosition.x;
        if (!t.valid || index >= tiles.size() || all.size() / 2 < tiles.size())
            return;
        bytes = all.first(2 * tiles.size());
        const FieldBatchTile& record = tiles[index];
        job = record.job;
        column = record.tile & 0xffffu;
        row = record.tile >> 16;
        columns = std::max<std::int64_t>(1, (std::int64_t{std::max(t.job.size.x, 0)} + 17) / 16);
        rows = (std::int64_t{std::max(t.job.size.y, 0)} + 17) / 16;
        written = static_cast<std::size_t>(pass % 2);
        valid = true;
    }

    [[nodiscard]] explicit operator bool() const noexcept { return valid; }

    // Whether every texel the step reads for the written texels (those step
    // texels away inside the cell and the source) holds no seed.
    [[nodiscard]] bool noSeedsRead(const TexelBounds& texels, std::int64_t step,
                                   const Software::TextureView& source) const noexcept {
        const auto [x0, x1, y0, y1] = texels;
        const std::int64_t readX0 = std::max(t.cellX0, std::int64_t{0});
        const std::int64_t readX1 = std::min(t.cellX1, std::int64_t{source.width});
        const std::int64_t readY0 = std::max(t.cellY0, std::int64_t{0});
        const std::int64_t readY1 = std::min(t.cellY1, std::int64_t{source.height});
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const std::int64_t from = std::max(y0 + dy * step, readY0);
            const std::int64_t to = std::min(y1 + dy * step, readY1);
            for (std::int64_t r = from < to ? (from - t.cellY0) / 16 : 0, last = (to - 1 - t.cellY0) / 16;
                 from < to && r <= last; ++r)
                for (std::int64_t dx = -1; dx <= 1; ++dx) {
                    const std::int64_t left = std::max(x0 + dx * step, readX0);
                    const std::int64_t right = std::min(x1 + dx * step, readX1);
                    for (std::int64_t c = left < right ? (left - t.cellX0) / 16 : 0, end = (right - 1 - t.cellX0) / 16;
                         left < right && c <= end; ++c)
                        if (!holdsNone(c, r, 1 - written))
                            return false;
                }
        }
        return true;
    }

    // The tile's own byte for the texture the step writes, or reads.
    [[nodiscard]] bool writtenHoldsNone() const noexcept { return bytes[2 * index + written] == std::byte{1}; }
    void setWritten(bool none) const noexcept { set(2 * index + written, none); }
    void setRead(bool none) const noexcept { set(2 * index + 1 - written, none); }

private:
    // Neighbouring tiles' bytes share cache lines, and the tiles around read
    // them while other workers run their own: a byte is stored only when it
    // changes, so the lines they read stay shared instead of moving from
    // core to core on every tile.
    void set(std::size_t at, bool none) const noexcept {
        const auto value = static_cast<std::byte>(none ? 1 : 0);
        if (bytes[at] != value)
            bytes[at] = value;
    }

    // Whether tile (c, r) of the job is known to hold no seed in texture k:
    // its record must lie where the job's row-major tiles put it.
    [[nodiscard]] bool holdsNone(std::int64_t c, std::int64_t r, std::size_t k) const noexcept {
        if (c < 0 || r < 0 || c >= columns || r >= rows)
            return false;
        const std::int64_t at = std::int64_t{index} + (r - row) * columns + (c - column);
        if (at < 0 || at >= static_cast<std::int64_t>(tiles.size()))
            return false;
        const FieldBatchTile& record = tiles[static_cast<std::size_t>(at)];
        return record.job == job && record.tile == (static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(c)) &&
               bytes[2 * static_cast<std::size_t>(at) + k] == std::byte{1};
    }

    const Tile& t;
    std::span<const FieldBatchTile> tiles;
    std::span<std::byte> bytes;
    std::uint32_t index = 0;
    std::uint32_t job = 0;
    std::int64_t column = 0, row = 0, columns = 0, rows = 0;
    std::size_t written = 0;
    bool valid = false;
};

void floodKernel(const Software::ThreadgroupCall& call) {
    const std::span<const FieldBatchJob> jobs = recordSpan<FieldBatchJob>(call, 1);
    const Tile t = tileOf(call, jobs);
    const Software::TextureView source = sliceView(call, 0, 0);
    const Software::TextureView target = sliceView(call, 1, 0);
    if (!t.valid || !source || !target)
        return;
    const auto arguments = readRecord<FieldBatchArguments>(call, 0);
    const std::int64_t step = std::max(arguments.step, 1);
    const Detail::FloodTile tile{t.x0, t.y0, t.cellX0, t.cellY0, t.cellX1, t.cellY1, t.job.position.x, t.job.position.y};
    const TexelBounds texels = texelsOf(t, target);
    const FloodStates states(call, t, arguments.pass);
    // Where every texel the step reads holds no seed, neither does any it
    // writes: nothing to write where the target's texels hold none already.
    if (states && arguments.pass > 0 && states.noSeedsRead(texels, step, source)) {
        if (states.writtenHoldsNone())
            return;
        if (Detail::writeNoSeeds(target, texels.x0, texels.x1, texels.y0, texels.y1)) {
            states.setWritten(true);
            return;
        }
    }
    bool wroteSeed = true;
    const bool rows = Detail::floodRows(tile, source, target, step, Detail::FloodLanes::Widest, &wroteSeed);
    if (!rows)
        Detail::floodTexels(tile, source, target, step);
    if (states) {
        states.setWritten(rows && !wroteSeed);
        if (arguments.pass == 0) {
            const TexelBounds read = texelsOf(t, source);
            states.setRead(rows && Detail::holdsNoSeeds(source, read.x0, read.x1, read.y0, read.y1));
        }
    }
}

// std::hypot of half-texel multiples (i / 2, j / 2) for i, j below
// halfStepLimit: every distance between a packed seed and a texel centre
// nearer than that on both axes, looked up rather than computed, with the
// same bits.
constexpr std::size_t halfStepLimit = 128;
constexpr std::int32_t noPackedSeedCode = Detail::noPackedSeed;

[[nodiscard]] const std::array<float, halfStepLimit * halfStepLimit>& halfStepDistances() {
    static const auto table = [] {
        std::array<float, halfStepLimit * halfStepLimit> t{};
        for (std::size_t i = 0; i < halfStepLimit; ++i)
            for (std::size_t j = 0; j < halfStepLimit; ++j)
                t[i * halfStepLimit + j] = std::hypot(static_cast<float>(i) * 0.5f, static_cast<float>(j) * 0.5f);
        return t;
    }();
    return table;
}

// The packed distances of texels x0 .. x1 - 1 of row y (inside the seeds)
// into row[0 ..], eight a vector, for processors with AVX2: the lookups and
// the range of the texel-by-texel resolve lane by lane, so the same bits.
// Lanes whose seed lies too far for the table are left to `far`, which
// computes them as the texel-by-texel resolve does. Texels past the last
// whole group of eight are left to the caller; gives the first of them.
#if defined(__x86_64__)
template <typename Far>
__attribute__((target("avx2"))) std::int64_t packedDistancesAVX2(const Software::TextureView& seeds, std::int64_t x0,
                                                                 std::int64_t x1, std::int64_t y, std::int64_t originX,
                                                                 std::int64_t originY, float range, float* row,
                                                                 const Far& far) noexcept {
    const float* const table = halfStepDistances().data();
    const auto limit = static_cast<std::int32_t>(halfStepLimit);
    const std::byte* const codes = seeds.texel(static_cast<std::uint32_t>(x0), static_cast<std::uint32_t>(y));
    // Texel x's centre code is 2 (x - originX) + 5; y's is fixed for the row.
    const __m256i steps = _mm256_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14);
    const auto yCentre = static_cast<std::int32_t>(2 * (y - originY) + 5);
    const __m256i lowHalf = _mm256_set1_epi32(0xffff);
    const __m256i none = _mm256_set1_epi32(noPackedSeedCode);
    const __m256i below = _mm256_set1_epi32(limit);
    const __m256i rangeLanes = _mm256_castps_si256(_mm256_set1_ps(range));
    std::int64_t x = x0;
    for (; x + 8 <= x1; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes + (x - x0) * 4));
        const __m256i cx = _mm256_and_si256(v, lowHalf);
        const __m256i cy = _mm256_srli_epi32(v, 16);
        const __m256i centres =
            _mm256_add_epi32(_mm256_set1_epi32(static_cast<std::int32_t>(2 * (x - originX) + 5)), steps);
        const __m256i i = _mm256_abs_epi32(_mm256_sub_epi32(cx, centres));
        const __m256i j = _mm256_abs_epi32(_mm256_sub_epi32(cy, _mm256_set1_epi32(yCentre)));
        const __m256i unknown = _mm256_cmpeq_epi32(cx, none);
        // |i| < limit and |j| < limit: inside the table.
        const __m256i near = _mm256_and_si256(_mm256_cmpgt_epi32(below, i), _mm256_cmpgt_epi32(below, j));
        const __m256i looked = _mm256_andnot_si256(unknown, near);
        const __m256i index = _mm256_and_si256(_mm256_add_epi32(_mm256_slli_epi32(i, 7), j), looked);
        const __m256 distance =
            _mm256_mask_i32gather_ps(_mm256_setzero_ps(), table, index, _mm256_castsi256_ps(looked), 4);
        // std::min(range, d): d where d < range, else range.
        const __m256 shorter = _mm256_cmp_ps(distance, _mm256_castsi256_ps(rangeLanes), _CMP_LT_OQ);
        const __m256i taken = _mm256_and_si256(looked, _mm256_castps_si256(shorter));
        const __m256i out = _mm256_blendv_epi8(rangeLanes, _mm256_castps_si256(distance), taken);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + (x - x0)), out);
        // Known seeds outside the table.
        const __m256i farther = _mm256_andnot_si256(_mm256_or_si256(unknown, near), _mm256_set1_epi32(-1));
        const auto farLanes = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(farther)));
        for (unsigned lanes = farLanes; lanes != 0; lanes &= lanes - 1) {
            const auto k = static_cast<std::int64_t>(__builtin_ctz(lanes));
            row[x - x0 + k] = far(x + k, y);
        }
    }
    return x;
}
#endif

void resolveKernel(const Software::ThreadgroupCall& call) {
    const std::span<const FieldBatchJob> jobs = recordSpan<FieldBatchJob>(call, 1);
    const Tile t = tileOf(call, jobs);
    const Software::TextureView seeds = sliceView(call, 0, 0);
    const Software::TextureView target = sliceView(call, 2, 0);
    if (!t.valid || !seeds || !target)
        return;
    const float range = t.job.range > 0 ? static_cast<float>(t.job.range) : std::numeric_limits<float>::infinity();
    const TexelBounds b = texelsOf(t, target);
    if (b.x0 >= b.x1 || b.y0 >= b.y1)
        return;
    const CoverageRowWriter write(target);
    // The distance from texel (x, y)'s centre to the seed it holds, at most
    // the range; the range where it holds none or lies outside the seeds.
    // The seeds' form is chosen once a tile, so the reads inline.
    const std::int64_t seedsEnd = std::min(b.x1, std::int64_t{seeds.width});
    prefetchRows(seeds, b.x0, seedsEnd, b.y0, std::min(b.y1, std::int64_t{seeds.height}));
    const auto resolve = [&](auto distanceAt) {
        for (std::int64_t y = b.y0; y < b.y1; ++y) {
            float row[tileSize];
            std::fill(std::begin(row), std::end(row), range);
            if (y < std::int64_t{seeds.height})
                for (std::int64_t x = b.x0; x < seedsEnd; ++x)
                    row[x - b.x0] = distanceAt(x, y);
            write(static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(y), row,
                  static_cast<std::uint32_t>(b.x1 - b.x0));
        }
    };
    const auto fromSeed = [&](std::int64_t x, std::int64_t y, const Software::Float4& v) {
        if (!(v.a > 0.0f))
            return range;
        return std::min(range, std::hypot(v.r - (static_cast<float>(x - t.job.position.x) + 0.5f),
                                          v.g - (static_cast<float>(y - t.job.position.y) + 0.5f)));
    };
    if (Detail::holdsTwoFloatSeeds(seeds))
        resolve([&](std::int64_t x, std::int64_t y) { return fromSeed(x, y, Detail::twoFloatSeedAt(seeds, x, y)); });
    else if (Detail::holdsPackedSeeds(seeds)) {
        // Packed seeds and texel centres lie on multiples of 1/2, coded as
        // 2 v + 4 and 2 v + 5 of the job pixel v: twice a difference (an
        // exact float) is the difference of the codes, and most distances
        // are in the table.
        const auto& table = halfStepDistances();
        const auto far = [&](std::int64_t x, std::int64_t y) {
            return fromSeed(x, y, Detail::packedSeedAt(seeds, x, y));
        };
        const auto packedAt = [&](std::int64_t x, std::int64_t y) {
            std::uint16_t code[2];
            std::memcpy(code, seeds.texel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), sizeof code);
            if (code[0] == Detail::noPackedSeed)
                return range;
            const std::int64_t i = std::int64_t{code[0]} - (2 * (x - t.job.position.x) + 5);
            const std::int64_t j = std::int64_t{code[1]} - (2 * (y - t.job.position.y) + 5);
            const auto limit = static_cast<std::int64_t>(halfStepLimit);
            if (i > -limit && i < limit && j > -limit && j < limit)
                return std::min(range, table[static_cast<std::size_t>(std::abs(i)) * halfStepLimit +
                                             static_cast<std::size_t>(std::abs(j))]);
            return far(x, y);
        };
#if defined(__x86_64__)
        static const bool avx2 = Software::Kernels::hasAVX2();
        if (avx2) {
            // Fields of one float a texel are written as CoverageRowWriter
            // copies them.
            const bool floats = target.format->kind == Software::ComponentKind::Float &&
                                target.format->components == 1 && target.format->bytesPerTexel == sizeof(float);
            for (std::int64_t y = b.y0; y < b.y1; ++y) {
                float row[tileSize];
                std::fill(std::begin(row), std::end(row), range);
                if (y < std::int64_t{seeds.height}) {
                    std::int64_t x = packedDistancesAVX2(seeds, b.x0, seedsEnd, y, t.job.position.x,
                                                         t.job.position.y, range, row, far);
                    for (; x < seedsEnd; ++x)
                        row[x - b.x0] = packedAt(x, y);
                }
                if (floats)
                    storeTileRow(target.texel(static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(y)), row,
                                 static_cast<std::size_t>(b.x1 - b.x0));
                else
                    write(static_cast<std::uint32_t>(b.x0), static_cast<std::uint32_t>(y), row,
                          static_cast<std::uint32_t>(b.x1 - b.x0));
            }
            finishStreamedRows();
            return;
        }
#endif
        resolve(packedAt);
    } else
        resolve([&](std::int64_t x, std::int64_t y) { return fromSeed(x, y, Detail::seedAt(seeds, x, y)); });
}

void seedCacheCopyKernel(const Software::ThreadgroupCall& call) {
    const auto a = readRecord<SeedCacheCopyArguments>(call, 0);
    const Software::TextureView cache = sliceView(call, 0, 0);
    const Software::TextureView target = sliceView(call, 1, 0);
    if (!cache || !target)
        return;
    const std::int64_t bx = std::int64_t{call.groupPosition.x} * tileSize;
    const std::int64_t by = std::int64_t{call.groupPosition.y} * tileSize;
    for (std::int64_t y = by; y < by + tileSize && y < a.size.y; ++y)
        for (std::int64_t x = bx; x < bx + tileSize && x < a.size.x; ++x) {
            const std::int64_t sx = a.sourceOrigin.x + x;
            const std::int64_t sy = a.sourceOrigin.y + y;
            const std::int64_t dx = a.destinationOrigin.x + x;
            const std::int64_t dy = a.destinationOrigin.y + y;
            if (!texelInside(cache, sx, sy) || !texelInside(target, dx, dy))
                continue;
            Software::Float4 v = Detail::seedAt(cache, sx, sy);
            if (v.a > 0.0f) {
                v.r += a.offset.x;
                v.g += a.offset.y;
            } else
                v = {};
            Detail::writeSeed(target, dx, dy, v);
        }
}

using Software::ShaderRegistration;

const ShaderRegistration seedRegistration("TarvoCore::Shader::fieldBatchSeedKernel", &seedKernel);
const ShaderRegistration floodRegistration("TarvoCore::Shader::fieldBatchFloodKernel", &floodKernel);
const ShaderRegistration resolveRegistration("TarvoCore::Shader::fieldBatchResolveKernel", &resolveKernel);
const ShaderRegistration copyRegistration("TarvoCore::Shader::seedCacheCopyKernel", &seedCacheCopyKernel);
const ShaderRegistration distanceSeedRegistration("TarvoCore::Shader::distanceSeedKernel", &seedKernel);
const ShaderRegistration distanceClosingRegistration("TarvoCore::Shader::distanceClosingSeedKernel", &closingSeedKernel);
const ShaderRegistration distanceFloodRegistration("TarvoCore::Shader::distanceFloodKernel", &floodKernel);
const ShaderRegistration distanceResolveRegistration("TarvoCore::Shader::distanceResolveKernel", &resolveKernel);

} // namespace

} // namespace TarvoCore::Shader
