#include "TarvoCore/shader/JumpFlood.hpp"

#include "TarvoCore/shader/KernelAccess.hpp"

#include <algorithm>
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

// Writes texels 0 to count - 1 of the best seeds into a row. Page-sized
// targets do not fit in the caches and are read again only by the next
// step, so aligned rows are streamed past them: the lines are written
// whole, never first read in.
void writeRow(std::byte* out, const float (&best)[5][floodTileSize], std::size_t count) noexcept {
    constexpr std::size_t texelBytes = sizeof(Software::Float4);
#if defined(__SSE2__)
    if (reinterpret_cast<std::uintptr_t>(out) % alignof(__m128) == 0) {
        for (std::size_t i = 0; i < count; ++i)
            _mm_stream_ps(reinterpret_cast<float*>(out + i * texelBytes),
                          _mm_setr_ps(best[0][i], best[1][i], best[2][i], best[3][i]));
        return;
    }
#endif
    for (std::size_t i = 0; i < count; ++i) {
        const float texel[4] = {best[0][i], best[1][i], best[2][i], best[3][i]};
        std::memcpy(out + i * texelBytes, texel, texelBytes);
    }
}

// Orders the streamed rows before whatever this thread writes next (the
// end of its tile), so every reader after the dispatch sees them.
void finishRows() noexcept {
#if defined(__SSE2__)
    _mm_sfence();
#endif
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
            target.write(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), best);
        }
}

bool floodRows(const FloodTile& tile, const Software::TextureView& source, const Software::TextureView& target,
               std::int64_t step) noexcept {
    if (!holdsFourFloats(source) || !holdsFourFloats(target) || overlap(source, target))
        return false;
    // The texels written, and the neighbours that may be read.
    const std::int64_t xBegin = std::max({tile.x0, tile.cellX0, std::int64_t{0}});
    const std::int64_t xEnd = std::min({tile.x0 + floodTileSize, tile.cellX1, std::int64_t{target.width}});
    const std::int64_t yBegin = std::max({tile.y0, tile.cellY0, std::int64_t{0}});
    const std::int64_t yEnd = std::min({tile.y0 + floodTileSize, tile.cellY1, std::int64_t{target.height}});
    const std::int64_t readX0 = std::max(tile.cellX0, std::int64_t{0});
    const std::int64_t readX1 = std::min(tile.cellX1, std::int64_t{source.width});
    const std::int64_t readY0 = std::max(tile.cellY0, std::int64_t{0});
    const std::int64_t readY1 = std::min(tile.cellY1, std::int64_t{source.height});
    if (xBegin >= xEnd)
        return true;
    constexpr std::size_t texelBytes = sizeof(Software::Float4);
    constexpr std::size_t lanes = 4;
    const auto count = static_cast<std::size_t>(xEnd - xBegin);
    // The texels' job x centres, and the best seeds so far by channel.
    alignas(16) float jx[floodTileSize];
    alignas(16) float best[5][floodTileSize]; // x, y, d, a, squared distance
    for (std::size_t i = 0; i < count; ++i)
        jx[i] = static_cast<float>(xBegin + static_cast<std::int64_t>(i) - tile.originX) + 0.5f;
    for (std::int64_t y = yBegin; y < yEnd; ++y) {
        for (std::size_t c = 0; c < 4; ++c)
            std::fill(std::begin(best[c]), std::end(best[c]), 0.0f);
        std::fill(std::begin(best[4]), std::end(best[4]), std::numeric_limits<float>::infinity());
        const float jy = static_cast<float>(y - tile.originY) + 0.5f;
        // Neighbour by neighbour in the general order: every texel meets its
        // nine candidates in the same sequence, so ties resolve alike.
        for (std::int64_t dy = -1; dy <= 1; ++dy) {
            const std::int64_t qy = y + dy * step;
            if (qy < readY0 || qy >= readY1)
                continue;
            const std::byte* const row = source.data + static_cast<std::uint64_t>(qy) * source.rowPitch;
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                const std::int64_t offset = dx * step;
                const std::int64_t from = std::max(xBegin, readX0 - offset);
                const std::int64_t to = std::min(xEnd, readX1 - offset);
                if (from >= to)
                    continue;
                // texels[k] is the neighbour of texel i = first + k.
                const std::byte* const texels = row + static_cast<std::uint64_t>(from + offset) * texelBytes;
                const auto first = static_cast<std::size_t>(from - xBegin);
                const auto end = static_cast<std::size_t>(to - xBegin);
                std::size_t i = first;
                for (; i + lanes <= end; i += lanes) {
                    Floats v[lanes];
                    std::memcpy(v, texels + (i - first) * texelBytes, sizeof v);
                    // Most candidates of most groups are empty: lane 3 (alpha)
                    // of none is above 0.
                    const Masks seeded = (v[0] > 0.0f) | (v[1] > 0.0f) | (v[2] > 0.0f) | (v[3] > 0.0f);
                    if (seeded[3] == 0)
                        continue;
                    const Floats rg01 = __builtin_shuffle(v[0], v[1], Masks{0, 4, 1, 5});
                    const Floats rg23 = __builtin_shuffle(v[2], v[3], Masks{0, 4, 1, 5});
                    const Floats ba01 = __builtin_shuffle(v[0], v[1], Masks{2, 6, 3, 7});
                    const Floats ba23 = __builtin_shuffle(v[2], v[3], Masks{2, 6, 3, 7});
                    const Floats channel[4] = {__builtin_shuffle(rg01, rg23, Masks{0, 1, 4, 5}),
                                               __builtin_shuffle(rg01, rg23, Masks{2, 3, 6, 7}),
                                               __builtin_shuffle(ba01, ba23, Masks{0, 1, 4, 5}),
                                               __builtin_shuffle(ba01, ba23, Masks{2, 3, 6, 7})};
                    Floats centre;
                    std::memcpy(&centre, jx + i, sizeof centre);
                    const Floats ex = channel[0] - centre;
                    const Floats ey = channel[1] - jy;
                    const Floats d = ex * ex + ey * ey;
                    Floats nearest;
                    std::memcpy(&nearest, best[4] + i, sizeof nearest);
                    const Masks taken = (channel[3] > 0.0f) & (d < nearest);
                    for (std::size_t c = 0; c < 4; ++c) {
                        Floats kept;
                        std::memcpy(&kept, best[c] + i, sizeof kept);
                        kept = taken ? channel[c] : kept;
                        std::memcpy(best[c] + i, &kept, sizeof kept);
                    }
                    nearest = taken ? d : nearest;
                    std::memcpy(best[4] + i, &nearest, sizeof nearest);
                }
                for (; i < end; ++i) {
                    Software::Float4 v;
                    std::memcpy(&v, texels + (i - first) * texelBytes, texelBytes);
                    if (!(v.a > 0.0f))
                        continue;
                    const float ex = v.r - jx[i];
                    const float ey = v.g - jy;
                    const float d = ex * ex + ey * ey;
                    if (d < best[4][i]) {
                        best[4][i] = d;
                        best[0][i] = v.r;
                        best[1][i] = v.g;
                        best[2][i] = v.b;
                        best[3][i] = v.a;
                    }
                }
            }
        }
        std::byte* const out = target.data + static_cast<std::uint64_t>(y) * target.rowPitch +
                               static_cast<std::uint64_t>(xBegin) * texelBytes;
        writeRow(out, best, count);
    }
    finishRows();
    return true;
}

} // namespace TarvoCore::Shader::Detail
