#pragma once
// The tile lists and raster records the frame loop keeps per page, and the
// rules of page tiles that need no GPU: the tile-space rectangle of a
// damage at a level, the growth of a damage by the page's capture areas,
// captures brought from plan pixels to page units, and the keys of the
// tiles that cover an area.
//
//   Plan::TargetRect r = Detail::damageAtLevel({5, 5, 10, 10}, 1.0, 1);     // (1, 1, 8, 8)
//   Plan::TargetRect d = Detail::grownByCaptures(damage, captures);
//   std::vector<Plan::TileKey> keys = Detail::tileKeysOver(page, 3, {-4, -4}, {600, 300});
//
// Pure; they never throw but by exhausted memory.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/graphics/document/plan/RenderPlan.hpp"
#include "TarvoCore/graphics/document/plan/TargetRect.hpp"
#include "TarvoCore/graphics/document/plan/TileCache.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <cstdint>
#include <vector>

namespace TarvoCore::Graphics::Document {

namespace Nodes {
template <typename Backend>
class Node;
} // namespace Nodes

// One tile of a page's tile list: its pixel area at the list's level, (256 x,
// 256 y) and 256 x 256, its texture and where the area's interior lies in
// that texture (the tile's slot plus one pixel).
template <typename Backend>
struct PageTile {
    Foundation::Math::int2 origin{0, 0};
    Foundation::Math::int2 size{Plan::tileStep, Plan::tileStep};
    typename Backend::Texture texture{};
    Foundation::Math::int2 interior{0, 0};
};

// The tiles of one shown page that the view composes, as the frame loop's
// document pass last listed them. Holds the tile textures until it goes.
template <typename Backend>
struct PageTiles {
    const Nodes::Node<Backend>* page = nullptr;
    std::int32_t level = 0;
    double rasterScale = 1.0;
    std::vector<PageTile<Backend>> tiles{};
};

// What the frame loop keeps of a page between passes: the page tree's
// revision and the raster scale the record was made for, whether it still
// holds, the page's raster bounds grown by its reach on every side, and the
// reach.
struct PageRaster {
    std::uint64_t revision = 0;
    double rasterScale = 1.0;
    bool valid = false;
    Plan::TargetRect bounds{};
    Foundation::Math::int2 reach{0, 0};
};

} // namespace TarvoCore::Graphics::Document

namespace TarvoCore::Graphics::Document::Detail {

// A capture area of a page's last plan in page units: reading it reaches
// page content up to `reach` around it.
struct CaptureArea {
    Plan::TargetRect rect{};
    Foundation::Math::int2 reach{0, 0};
};

// The tile-space rectangle of a page-unit damage at the level, one pixel of
// margin on every side (c = resolution / 2^level): (floor(x c) - 1,
// floor(y c) - 1, ceil((x + w) c) - floor(x c) + 2, likewise); the all-zero
// rectangle for an empty damage.
[[nodiscard]] Plan::TargetRect damageAtLevel(const Plan::TargetRect& damage, double resolutionScale,
                                             std::int32_t level) noexcept;

// The damage grown by every capture whose area lies within its reach of it,
// repeated until nothing grows (a capture inside the damage adds nothing).
[[nodiscard]] Plan::TargetRect grownByCaptures(Plan::TargetRect damage, const std::vector<CaptureArea>& captures) noexcept;

// A plan's capture at the plan's scale in page units: the rectangle
// (floor(x / f), floor(y / f), ceil((x + w) / f) - x', ...), all zero when
// empty; the reach ceil(p / f).
[[nodiscard]] CaptureArea captureInPageUnits(const Plan::Capture& capture, double scale) noexcept;

// Where the tile is drawn: its slot in its atlas page and the 258-pixel
// rectangle of its key, (256 column - 1, 256 row - 1) and 258 x 258, in
// pixels of its level.
template <typename Backend>
[[nodiscard]] Plan::TileTarget<Backend> tileTargetOf(const Plan::Tile<Backend>& tile, const Plan::TileKey& key) {
    return {tile.texture, tile.origin,
            {Plan::tileStep * key.index[0] - 1, Plan::tileStep * key.index[1] - 1, Plan::tileEdge, Plan::tileEdge}};
}

// The value within the 32-bit range, truncated toward zero; NaN gives the
// lowest.
[[nodiscard]] std::int32_t saturatedToInt32(double value) noexcept;

// The keys {page, level, (column, row)} of the tiles meeting the area of
// `size` at `origin` (level-space pixels), row by row; none for an empty
// size.
[[nodiscard]] std::vector<Plan::TileKey> tileKeysOver(Foundation::Hash::Key page, std::int32_t level,
                                                      Foundation::Math::int2 origin, Foundation::Math::int2 size);

} // namespace TarvoCore::Graphics::Document::Detail
