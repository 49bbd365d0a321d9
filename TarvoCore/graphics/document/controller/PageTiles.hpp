#pragma once
// The rules of page tiles that need no GPU: the tile-space rectangle of a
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

// The keys {page, level, (column, row)} of the tiles meeting the area of
// `size` at `origin` (level-space pixels), row by row; none for an empty
// size.
[[nodiscard]] std::vector<Plan::TileKey> tileKeysOver(Foundation::Hash::Key page, std::int32_t level,
                                                      Foundation::Math::int2 origin, Foundation::Math::int2 size);

} // namespace TarvoCore::Graphics::Document::Detail
