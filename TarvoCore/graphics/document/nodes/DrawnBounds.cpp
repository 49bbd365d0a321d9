/*
 * Gathers, by recursion through the node tree, the box a subtree covers and whether a change in it
 * reaches the parent's whole box. A node starts from its own raster box, widens it by the
 * material's margin, decides its own flag from material and compositing, and then folds in the
 * results of its children. The box and the flag travel separately, so a subtree may report the
 * flag without a valid box.
 */
#include "TarvoCore/graphics/document/nodes/DrawnBounds.hpp"

#include "TarvoCore/data/LayerCompositing.hpp"
#include "TarvoCore/graphics/document/nodes/NodeTextures.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Document::Nodes::Detail {

template <typename Backend>
DrawnBounds drawnBoundsOf(Node<Backend> const& node) {
    DrawnBounds result;
    auto const extents = rasterExtentsOf(node.rasterMatrix);
    auto const origin = truncatedOrigin(node.rasterMatrix);
    if (extents[0] > 0 && extents[1] > 0) {
        result.bounds = {origin[0], origin[1], saturatingAdd(origin[0], extents[0]),
                         saturatingAdd(origin[1], extents[1])};
        result.valid = true;
    }
    auto const& c = node.compositing;
    if (node.attachment) {
        if (std::optional<Attachments::MaterialReach> const reach = node.attachment->materialReach()) {
            // The margin widens only the node's own box; children's boxes are united later and do
            // not receive it.
            if (result.valid) {
                result.bounds = {saturatingSubtract(result.bounds[0], reach->margin[0]),
                                 saturatingSubtract(result.bounds[1], reach->margin[1]),
                                 saturatingAdd(result.bounds[2], reach->margin[0]),
                                 saturatingAdd(result.bounds[3], reach->margin[1])};
            }
            // An unbounded material sets the flag only under these plain settings. At opacity 0.5,
            // for instance, it does not, though the alpha mode or a child still may.
            bool const drawsIntoParent = c.alpha == Enum::AlphaCompositing::AboveOver &&
                                         c.color == Enum::ColorCompositing::Default && !c.legacy &&
                                         c.opacity >= 1.0f && c.sharpness <= 0.0f;
            if (reach->unbounded && drawsIntoParent) {
                result.extendsToParent = true;
            }
        }
    }
    if (!(c.contentForm == 1 && c.outputForm == 1) && Data::changesBelowWhereTransparent(c.alpha)) {
        result.extendsToParent = true;
    }
    Node<Backend> const* source = &node;
    // The in-place root's children stand in for the node's own. The root itself is not visited, so
    // its box and compositing do not count.
    if (node.attachment) {
        if (Node<Backend> const* root = node.attachment->inPlaceRoot()) {
            source = root;
        }
    }
    for (Node<Backend> const& child : source->children) {
        DrawnBounds const b = drawnBoundsOf(child);
        if (b.valid && b.bounds[2] > b.bounds[0] && b.bounds[3] > b.bounds[1]) {
            if (result.valid) {
                result.bounds = {std::min(result.bounds[0], b.bounds[0]), std::min(result.bounds[1], b.bounds[1]),
                                 std::max(result.bounds[2], b.bounds[2]), std::max(result.bounds[3], b.bounds[3])};
            } else {
                // The first box is taken as it is: uniting {10, 10, 20, 20} with the default zeros
                // would stretch it to {0, 0, 20, 20}.
                result.bounds = b.bounds;
            }
            result.valid = true;
        }
        // Taken even from a child whose box was skipped as empty.
        result.extendsToParent = result.extendsToParent || b.extendsToParent;
    }
    return result;
}

template DrawnBounds drawnBoundsOf<Foundation::GPU::DefaultBackend>(Node<Foundation::GPU::DefaultBackend> const&);

} // namespace TarvoCore::Graphics::Document::Nodes::Detail
