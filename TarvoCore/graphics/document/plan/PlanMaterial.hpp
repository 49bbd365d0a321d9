// What a render plan reads of a vector group's material at a scale: the
// resources the attachment hands out, and the plan's values derived from
// them and from the attachment's material reach.
//
//   Plan::Detail::PlanMaterial<Backend> m = Plan::Detail::planMaterialOf(node, 2.0);
//   if (m.exists() && m.steps != 0) { ... m.spread ... }
//
// The derivation: steps are the compiled layer count; spread the reach's
// margin; unbounded the reach's flag; the first whole-coverage flag is set
// by a material that reads a distance field (the field is made from the
// whole coverage); path ends are used by materials with caps; the read
// padding is the edge margin. A material reads the canvas below it when a
// filter layer of it filters what no opaque layer beneath it covers; no
// material of this renderer lists canvas captures, so the capture padding
// and the capture list stay empty.
//
// Never throws except for exhausted memory.
#pragma once

#include "TarvoCore/graphics/document/nodes/Node.hpp"
#include "TarvoCore/graphics/renderer/MaterialResources.hpp"
#include "TarvoCore/math/Vector.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace TarvoCore::Graphics::Document::Plan::Detail {

template <typename Backend>
struct PlanMaterial {
    std::shared_ptr<Renderer::MaterialResources<Backend>> resources{};
    std::uint32_t steps = 0;
    bool readsCanvas = false;
    bool unbounded = false;
    std::array<std::uint8_t, 2> wholeCoverage{};
    bool pathEnds = false;
    Foundation::Math::int2 spread{};
    Foundation::Math::int2 capturePadding{};
    Foundation::Math::int2 readPadding{};
    bool listsCaptures = false;

    [[nodiscard]] bool exists() const noexcept { return resources != nullptr; }
    // The material reads its whole coverage source.
    [[nodiscard]] bool readsWholeCoverage() const noexcept { return wholeCoverage[0] != 0 || wholeCoverage[1] != 0; }
    // How far beyond a pass the coverage is sampled: the larger of the
    // spread and the read padding, plus the capture padding.
    [[nodiscard]] Foundation::Math::int2 coveragePadding() const noexcept {
        Foundation::Math::int2 padding;
        for (std::size_t axis = 0; axis < 2; ++axis) {
            std::int64_t const value =
                std::int64_t{std::max(spread[axis], readPadding[axis])} + capturePadding[axis];
            padding[axis] = static_cast<std::int32_t>(std::min<std::int64_t>(value, INT32_MAX));
        }
        return padding;
    }
};

// The node's material at the scale; empty without an attachment or resources.
template <typename Backend>
[[nodiscard]] PlanMaterial<Backend> planMaterialOf(Nodes::Node<Backend> const& node, double scale) {
    PlanMaterial<Backend> material;
    if (!node.attachment) {
        return material;
    }
    material.resources = node.attachment->material(node, scale);
    if (!material.resources) {
        return material;
    }
    Renderer::MaterialResources<Backend> const& resources = *material.resources;
    material.steps = resources.layerCount;
    if (std::optional<Attachments::MaterialReach> const reach = node.attachment->materialReach(node, scale)) {
        material.spread = reach->margin;
        material.unbounded = reach->unbounded;
    } else {
        for (std::size_t axis = 0; axis < 2; ++axis) {
            material.spread[axis] = std::max(resources.boundsMargin[axis], resources.blurMargin[axis]);
        }
        material.unbounded = resources.uncoveredDiscard != 0;
    }
    material.readsCanvas = resources.filterOverUncovered != 0;
    material.wholeCoverage[0] = resources.usesDistanceField;
    material.pathEnds = resources.hasCaps != 0;
    material.readPadding = resources.edgeMargin;
    return material;
}

} // namespace TarvoCore::Graphics::Document::Plan::Detail
