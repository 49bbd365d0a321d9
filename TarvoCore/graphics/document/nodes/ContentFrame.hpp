// The content frame of a group: the box of its shape children along the
// axes of its shapes, as the material compiler's frame for layers that
// transform with their page layer.
//
//   std::optional<Math::double4x4> frame = Attachments::contentFrameOf(node, 2.0, rasterOrigin);
//   // maps the unit square onto that box, in pixels of a raster at scale 2
//   // whose pixel (0, 0) lies at rasterOrigin
//
// Empty when the node (or its attachment's in-place root) has no child that
// is a shape (content and output form both coverage), when the axes are
// degenerate (shorter than 1e-9 or parallel within 1e-9) or when the box is
// thinner than 1e-9 on an axis. Never throws.
#pragma once

#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/math/Matrix.hpp"

#include <optional>

namespace TarvoCore::Graphics::Document::Attachments {

template <typename Backend>
[[nodiscard]] std::optional<Math::double4x4> contentFrameOf(Nodes::Node<Backend> const& node, double scale,
                                                            Math::int2 origin);

extern template std::optional<Math::double4x4>
contentFrameOf<Foundation::GPU::DefaultBackend>(Nodes::Node<Foundation::GPU::DefaultBackend> const&, double,
                                                Math::int2);

} // namespace TarvoCore::Graphics::Document::Attachments
