// The attachment of a document include: the included page, acquired from the
// instance pool, fitted into the layer's box (Fill, Native, Contain, Cover,
// Custom), optionally shown through a scene of its own, with its guides
// carried over into host page units and its rendered levels.
//
//   AttachmentTarvoInclude<Backend> include(pool, controller.sceneEnvironment(), element, canonicalURI, chain, node);
//   if (include.error()) ...                    // logged once: "The include \"Logo\" has no file at its path: ..."
//   include.placement();                        // page units to host page units
//   include.contentBounds();                    // raster box at scale 1, a pixel of margin
//   include.guides();                           // clipped to the shown part for Clipped visibility
//
// A failed acquire sets `error` and logs one warning; nothing else changes.
// Runs on the thread that owns the node tree; fails only for exhausted
// memory.
#pragma once

#include "TarvoCore/data/PageLayerContent.hpp"
#include "TarvoCore/graphics/document/nodes/Attachment.hpp"
#include "TarvoCore/graphics/document/nodes/IncludeScenePool.hpp"
#include "TarvoCore/graphics/document/nodes/IncludedGuide.hpp"
#include "TarvoCore/graphics/document/nodes/Node.hpp"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace TarvoCore::Graphics::Document::Attachments {

// One rendered level of an included page.
template <typename Backend>
struct IncludeLevel {
    double scale = 1.0;
    typename Backend::Texture texture{};
    RasterRect rect{};
};

// The reason of a failed include status in its warning.
[[nodiscard]] std::string_view includeFailureReason(IncludeStatus status) noexcept;

template <typename Backend>
class AttachmentTarvoInclude final : public Attachment<Backend> {
public:
    using Node = Nodes::Node<Backend>;
    using Pool = IncludeScenePool<Backend>;

    // Copies the include's settings from the element and acquires at once.
    AttachmentTarvoInclude(std::shared_ptr<Pool> pool, IncludeEnvironment<Backend> environment,
                           Data::PageTarvoInclude const& element, Locator::URI canonical,
                           std::vector<Locator::URI> chain, Node const& node);
    ~AttachmentTarvoInclude() override;

    void reshapeDrawable(Node& node) override;
    [[nodiscard]] bool error() const override;
    [[nodiscard]] Node* inPlaceRoot() const override;
    [[nodiscard]] std::optional<RasterRect> contentBounds() const override;
    [[nodiscard]] std::optional<RasterRect> contentBoundsAt(double scale) const override;
    [[nodiscard]] AttachmentTarvoInclude* instanceInclude() override { return this; }

    [[nodiscard]] IncludeInfo info() const;
    [[nodiscard]] std::vector<IncludedGuide> guides() const;

    [[nodiscard]] IncludeStatus status() const noexcept;
    // The canonical URI of the included document.
    [[nodiscard]] Locator::URI const& uri() const noexcept;
    // The pool's scene of the last successful acquire (null otherwise), and
    // the pool it came from.
    [[nodiscard]] std::shared_ptr<void> const& acquiredScene() const noexcept;
    [[nodiscard]] Pool* pool() const noexcept;
    // The raster box of the shown part at the scale, grown by the margin;
    // nothing when not acquired or empty.
    [[nodiscard]] std::optional<RasterRect> boundsAt(double scale, int margin) const;
    [[nodiscard]] Math::double4x4 const& placement() const noexcept;
    // The shown part of the page in page units: x0, y0, x1, y1.
    [[nodiscard]] std::array<double, 4> const& clip() const noexcept;
    [[nodiscard]] std::optional<Math::double2> const& requestedSize() const noexcept;
    // The levels the pool renders and the raster drawing reads.
    [[nodiscard]] std::vector<IncludeLevel<Backend>>& levels() noexcept;

    // The absolute x and y scales of the node's model matrix, seen through
    // the environment's placement and rounded to 1/4096 when it has one.
    [[nodiscard]] Math::double2 layerSizeOf(Node const& node) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

extern template class AttachmentTarvoInclude<Foundation::GPU::DefaultBackend>;

} // namespace TarvoCore::Graphics::Document::Attachments
