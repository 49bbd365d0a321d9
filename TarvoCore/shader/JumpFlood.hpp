#pragma once

// One jump-flood step over a tile of a field page: every texel of the tile
// inside its padded cell and the target keeps the nearest of its own seed
// and those of the eight texels `step` away (inside the cell and the
// source), ties to the first in row order (dy, then dx, from -1 to 1).
// Seeds are four-float texels (x, y, d, a) in the cell's job pixels, alpha
// above 0 where one is known; the nearest is by the squared distance from
// the texel centre, (x - jx)^2 + (y - jy)^2 in float.
//
// Pages whose seeds only the kernels write hold them in two floats (x, y),
// with x = +infinity where none is known: a seed of (x, y, d, a) with a
// above 0 is (x, y), any other (+inf, +inf). No candidate the four-float
// step skips can be taken in two floats (its squared distance is never
// below another's), so the two forms pick the same seeds and the resolve
// gives the same distances from half the bytes. Pages whose seeds all lie
// on multiples of 1/2 (texel centres, edges and corners) pack them further
// into two 16-bit codes, which read back as the same floats: a quarter of
// the bytes.
//
// floodTexels is the general form, texel by texel through the format
// readers; floodRows the same step by rows of raw texels for sources and
// targets of one form (four floats, two floats or packed), storing
// 16-byte aligned target rows past the caches (a page's seeds are read
// again only by the next step); with AVX2, packed rows compare the codes
// themselves as integers wherever that orders the candidates as the floats
// do. The two write the same bits; the kernel takes floodRows where it
// applies.

#include "TarvoCore/gpu/software/Texture.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace TarvoCore::Shader::Detail {

// The texels a flood step of one tile covers: a 16 x 16 tile from
// (x0, y0), inside the half-open padded cell, whose job pixel (0, 0) is
// texel (originX, originY).
struct FloodTile {
    std::int64_t x0 = 0, y0 = 0;
    std::int64_t cellX0 = 0, cellY0 = 0, cellX1 = 0, cellY1 = 0;
    std::int64_t originX = 0, originY = 0;
};

inline constexpr std::int64_t floodTileSize = 16;

// Whether a view holds two-float seeds (x, y) rather than four-float ones.
[[nodiscard]] inline bool holdsTwoFloatSeeds(const Foundation::GPU::Software::TextureView& view) noexcept {
    return view && view.format->kind == Foundation::GPU::Software::ComponentKind::Float &&
           view.format->components == 2 && view.format->bytesPerTexel == 2 * sizeof(float);
}

// Whether a view holds packed seeds: two 16-bit codes 2 v + 4 of
// coordinates v that are multiples of 1/2 in [-2, 32765], 0xffff for none.
[[nodiscard]] inline bool holdsPackedSeeds(const Foundation::GPU::Software::TextureView& view) noexcept {
    return view && view.format->kind == Foundation::GPU::Software::ComponentKind::UInt16 &&
           view.format->components == 2 && view.format->bytesPerTexel == 2 * sizeof(std::uint16_t);
}

inline constexpr std::uint16_t noPackedSeed = 0xffff;

// The coordinate of a packed code other than noPackedSeed (exact).
[[nodiscard]] inline float packedSeedCoordinate(std::uint16_t code) noexcept {
    return static_cast<float>(code) * 0.5f - 2.0f;
}

// The code of a coordinate, or noPackedSeed outside [-2, 32765] and for
// NaN; coordinates between multiples of 1/2 go to the nearest.
[[nodiscard]] inline std::uint16_t packedSeedCode(float v) noexcept {
    if (!(v >= -2.0f && v <= 32765.0f))
        return noPackedSeed;
    return static_cast<std::uint16_t>(std::nearbyint(v * 2.0f + 4.0f));
}

// A seed texel of a two-float view (inside it) as (x, y, 0, 1), or alpha 0
// where x is not below +infinity.
[[nodiscard]] inline Foundation::GPU::Software::Float4
twoFloatSeedAt(const Foundation::GPU::Software::TextureView& view, std::int64_t x, std::int64_t y) noexcept {
    float v[2];
    std::memcpy(v, view.texel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), sizeof v);
    return {v[0], v[1], 0.0f, v[0] < std::numeric_limits<float>::infinity() ? 1.0f : 0.0f};
}

// A seed texel of a packed view (inside it) as (x, y, 0, 1), or (+inf,
// +inf, 0, 0) where none is known.
[[nodiscard]] inline Foundation::GPU::Software::Float4
packedSeedAt(const Foundation::GPU::Software::TextureView& view, std::int64_t x, std::int64_t y) noexcept {
    std::uint16_t code[2];
    std::memcpy(code, view.texel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), sizeof code);
    if (code[0] == noPackedSeed) {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        return {infinity, infinity, 0.0f, 0.0f};
    }
    return {packedSeedCoordinate(code[0]), packedSeedCoordinate(code[1]), 0.0f, 1.0f};
}

// A seed texel of a view (inside it) as (x, y, d, a), read in place for
// four-float, two-float and packed formats; the compact forms read as
// (x, y, 0, 1), or alpha 0 where none is known.
[[nodiscard]] inline Foundation::GPU::Software::Float4 seedAt(const Foundation::GPU::Software::TextureView& view,
                                                              std::int64_t x, std::int64_t y) noexcept {
    namespace Software = Foundation::GPU::Software;
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    if (view.format->kind == Software::ComponentKind::Float && view.format->components == 4) {
        Software::Float4 v;
        std::memcpy(&v, view.texel(ux, uy), sizeof v);
        return v;
    }
    if (holdsTwoFloatSeeds(view))
        return twoFloatSeedAt(view, x, y);
    if (holdsPackedSeeds(view))
        return packedSeedAt(view, x, y);
    return view.read(ux, uy);
}

// Writes a seed (x, y, d, a) into a view (inside it) in the view's form: as
// it is through the format, or in the compact forms (x, y) where alpha is
// above 0 and no seed elsewhere (a packed view also where a coordinate
// lies outside the codes' range).
inline void writeSeed(const Foundation::GPU::Software::TextureView& view, std::int64_t x, std::int64_t y,
                      const Foundation::GPU::Software::Float4& seed) noexcept {
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    const bool known = seed.a > 0.0f;
    if (holdsTwoFloatSeeds(view)) {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        const float v[2] = {known ? seed.r : infinity, known ? seed.g : infinity};
        std::memcpy(view.texel(ux, uy), v, sizeof v);
    } else if (holdsPackedSeeds(view)) {
        std::uint16_t code[2] = {noPackedSeed, noPackedSeed};
        if (known && packedSeedCode(seed.r) != noPackedSeed && packedSeedCode(seed.g) != noPackedSeed)
            code[0] = packedSeedCode(seed.r), code[1] = packedSeedCode(seed.g);
        std::memcpy(view.texel(ux, uy), code, sizeof code);
    } else
        view.write(ux, uy, seed);
}

// writeSeed of seeds[0 .. count - 1] into texels x .. x + count - 1 of row
// y (inside the view), the view's form found once for the row.
inline void writeSeedRow(const Foundation::GPU::Software::TextureView& view, std::int64_t x, std::int64_t y,
                         const Foundation::GPU::Software::Float4* seeds, std::size_t count) noexcept {
    const auto ux = static_cast<std::uint32_t>(x);
    const auto uy = static_cast<std::uint32_t>(y);
    if (holdsPackedSeeds(view)) {
        std::byte* const at = view.texel(ux, uy);
        for (std::size_t k = 0; k < count; ++k) {
            std::uint16_t code[2] = {noPackedSeed, noPackedSeed};
            if (seeds[k].a > 0.0f) {
                const std::uint16_t cx = packedSeedCode(seeds[k].r);
                const std::uint16_t cy = packedSeedCode(seeds[k].g);
                if (cx != noPackedSeed && cy != noPackedSeed)
                    code[0] = cx, code[1] = cy;
            }
            std::memcpy(at + k * sizeof code, code, sizeof code);
        }
    } else if (holdsTwoFloatSeeds(view)) {
        constexpr float infinity = std::numeric_limits<float>::infinity();
        std::byte* const at = view.texel(ux, uy);
        for (std::size_t k = 0; k < count; ++k) {
            const bool known = seeds[k].a > 0.0f;
            const float v[2] = {known ? seeds[k].r : infinity, known ? seeds[k].g : infinity};
            std::memcpy(at + k * sizeof v, v, sizeof v);
        }
    } else
        for (std::size_t k = 0; k < count; ++k)
            view.write(ux + static_cast<std::uint32_t>(k), uy, seeds[k]);
}

// The general step: reads each neighbour through the source's format and
// writes through the target's. Never fails; empty views write nothing.
void floodTexels(const FloodTile& tile, const Foundation::GPU::Software::TextureView& source,
                 const Foundation::GPU::Software::TextureView& target, std::int64_t step) noexcept;

// How wide floodRows computes: the widest vectors the processor runs (eight
// two-float texels with AVX2), or four lanes everywhere. Both write the same
// bits.
enum class FloodLanes { Widest, Four };

// The step by rows when both views hold seeds of one form (four floats, two
// floats or packed) in distinct memory, telling in `wroteSeed` (when given)
// whether a texel it wrote holds a seed; false (and nothing written)
// otherwise.
[[nodiscard]] bool floodRows(const FloodTile& tile, const Foundation::GPU::Software::TextureView& source,
                             const Foundation::GPU::Software::TextureView& target, std::int64_t step,
                             FloodLanes width = FloodLanes::Widest, bool* wroteSeed = nullptr) noexcept;

// Whether every texel of [x0, x1) x [y0, y1) (inside the view) holds the
// bits floodRows writes where it knows no seed: four zero floats, two
// +infinity floats or two noPackedSeed codes; false for other formats.
[[nodiscard]] bool holdsNoSeeds(const Foundation::GPU::Software::TextureView& view, std::int64_t x0, std::int64_t x1,
                                std::int64_t y0, std::int64_t y1) noexcept;

// Writes those bits into the texels; false (and nothing written) for other
// formats.
[[nodiscard]] bool writeNoSeeds(const Foundation::GPU::Software::TextureView& view, std::int64_t x0, std::int64_t x1,
                                std::int64_t y0, std::int64_t y1) noexcept;

} // namespace TarvoCore::Shader::Detail
