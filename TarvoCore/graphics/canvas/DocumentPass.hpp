#pragma once
// The rules of the frame's document pass that need no GPU: the level of
// detail and raster scale a page is drawn at for a view scale, the tiles of
// the 256-pixel grid a visible box needs, and whether a page node's own
// state asks for it to be drawn again.
//
//   Canvas::Detail::DetailLevel d = Canvas::Detail::detailLevel(1.0, 0.3);        // level 1, raster 0.5
//   std::vector<Plan::TileKey> keys = Canvas::Detail::neededTiles(page, d, box, bounds);
//   bool changed = Canvas::Detail::nodeAsksToBeDrawn(pageNode);
//
// The pass itself is CanvasController::drawDocumentPass (DocumentPass.cpp).
// Pure; fail only for exhausted memory.

#include "TarvoCore/foundation/HashKey.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/document/plan/TargetRect.hpp"
#include "TarvoCore/graphics/document/plan/TileCache.hpp"
#include "TarvoCore/math/AlignedBox.hpp"

#include <cstdint>
#include <vector>

namespace TarvoCore::Graphics::Canvas::Detail {

// The coarsest raster scale a page is drawn at.
inline constexpr double minimumRasterScale = 1.0 / 64.0;
// A view scale below this counts as this.
inline constexpr double minimumViewScale = 1e-9;

struct DetailLevel {
    std::int32_t level = 0;
    double rasterScale = 1.0;

    [[nodiscard]] friend bool operator==(const DetailLevel&, const DetailLevel&) = default;
};

// With ratio = resolution / max(1e-9, view scale): floor(log2 ratio) when the
// ratio passes 1, lowered while the raster scale resolution / 2^level would
// fall below 1/64; level 0 otherwise. The raster scale is
// resolution / 2^level.
[[nodiscard]] DetailLevel detailLevel(double resolutionScale, double viewScale) noexcept;

// The keys, row by row, of the tiles at the level that meet the pixels from
// floor(box.min x raster scale) to ceil(box.max x raster scale) within the
// bounds (raster pixels); none when they do not meet.
[[nodiscard]] std::vector<Document::Plan::TileKey>
neededTiles(Foundation::Hash::Key page, const DetailLevel& detail,
            const Foundation::Geometry::AlignedBox<Foundation::Math::Vector::vec<double, 2>>& box,
            const Document::Plan::TargetRect& bounds);

// The 258-pixel rectangle of a tile's texture, one pixel over each side of
// its 256-pixel cell, in raster pixels of its level.
[[nodiscard]] Document::Plan::TargetRect tileTextureRect(const Document::Plan::TileKey& key) noexcept;

// Whether the node's own state asks for a redraw: changed, not passed over
// (no texture failure, empty include, effect or guide), visible, of an
// opacity that is not nearly zero, and without an attachment in error or
// still pending.
template <typename Backend>
[[nodiscard]] bool nodeAsksToBeDrawn(const Document::Nodes::Node<Backend>& node) {
    namespace Nodes = Document::Nodes;
    const bool candidate = node.has(Nodes::NodeFlag::changed) && (node.flags & Nodes::skippedFlags) == 0 &&
                           node.compositing.visible && !Nodes::negligibleOpacity(node.compositing.opacity);
    if (!candidate) {
        return false;
    }
    return !node.attachment || (!node.attachment->error() && !node.attachment->pending());
}

} // namespace TarvoCore::Graphics::Canvas::Detail
