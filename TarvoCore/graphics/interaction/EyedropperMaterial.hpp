#pragma once
// The material of the vector group under the eyedropper: the first layer of
// the page, in index-path order, whose raster box takes the point and under
// which a shown leaf covers it; its material key when it is a vector group.
//
//   namespace Detail = TarvoCore::Graphics::Interaction::Final::Detail;
//   Key material = Detail::interceptingMaterialKey(*documentController, IndexPath{0}, point);   // 0: none
//   bool covered = Detail::isOverVisibleLeaf(node, point);
//
// Hidden nodes and nodes whose opacity is zero within single precision are
// passed over with their subtrees; a leaf covers the points of its unit
// square (edges included) under its model matrix.
//
// Failure contract: nothing throws; a page path that names no node, a
// search that matches nothing or a first match that is no vector group
// gives the zero key. Only reads the node tree.

#include "TarvoCore/graphics/interaction/DocumentAccess.hpp"
#include "TarvoCore/graphics/interaction/UnitBounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <variant>

namespace TarvoCore::Graphics::Interaction::Final::Detail {

using MaterialPoint = Foundation::Math::Vector::vec<double, 2>;

// Visible, with an opacity that is not zero within single precision.
template <RenderNodeAccess Node>
[[nodiscard]] bool isShownForEyedropper(const Node& node) noexcept {
    const float opacity = std::abs(static_cast<float>(node.compositing.opacity));
    return node.compositing.visible && !(opacity < opacity * 0x1p-21f + 0x1p-23f);
}

// Whether the point lies in the box of the unit square under the node's
// raster matrix (its content's box), edges included.
template <RenderNodeAccess Node>
[[nodiscard]] bool isInContentBox(const Node& node, const MaterialPoint& point) noexcept {
    const auto bounds = Support::Detail::unitBoundsOf(node.rasterMatrix);
    for (std::size_t axis = 0; axis < 2; ++axis) {
        if (!(point[axis] >= bounds.min[axis] && point[axis] <= bounds.max[axis])) {
            return false;
        }
    }
    return true;
}

// A leaf: the point inside its unit square. A node with children: some
// shown child, in order, is over a visible leaf. The node's own visibility
// is not read.
template <RenderNodeAccess Node>
[[nodiscard]] bool isOverVisibleLeaf(const Node& node, const MaterialPoint& point) {
    if (node.children.size() == 0) {
        const auto inverse = Foundation::Math::Matrix::inverse(node.modelMatrix);
        const MaterialPoint unit = Foundation::Math::Matrix::transformPoint(point, inverse);
        return unit[0] >= 0.0 && unit[0] <= 1.0 && unit[1] >= 0.0 && unit[1] <= 1.0;
    }
    return std::any_of(std::begin(node.children), std::end(node.children), [&point](const auto& child) {
        return isShownForEyedropper(child) && isOverVisibleLeaf(child, point);
    });
}

namespace Search {

// Pre-order: the first layer (page-layer node) of the subtree that takes the
// point and covers it with a shown leaf; pre-order visits index paths in
// their order, so the first found is the first in index-path order.
template <RenderNodeAccess Node>
[[nodiscard]] const Node* firstCoveringLayer(const Node& node, const MaterialPoint& point) {
    if (!isShownForEyedropper(node)) {
        return nullptr;
    }
    if (isInContentBox(node, point) && node.template layer<Data::PageLayer>() != nullptr &&
        isOverVisibleLeaf(node, point)) {
        return &node;
    }
    for (const auto& child : node.children) {
        if (const Node* found = firstCoveringLayer(child, point)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace Search

// The material key of the vector group that is the first covering layer of
// the page at the path; the zero key otherwise.
template <typename DocumentController>
[[nodiscard]] Foundation::Hash::Key interceptingMaterialKey(const DocumentController& controller,
                                                            const Foundation::Locator::IndexPath& pagePath,
                                                            const MaterialPoint& point) {
    const auto* page = nodeAt(controller, pagePath);
    if (page == nullptr) {
        return {};
    }
    const auto* found = Search::firstCoveringLayer(*page, point);
    if (found == nullptr) {
        return {};
    }
    const Data::PageLayer* layer = found->template layer<Data::PageLayer>();
    const auto* group = std::get_if<Data::PageVectorGroup>(&layer->content);
    return group != nullptr ? group->materialKey : Foundation::Hash::Key{};
}

} // namespace TarvoCore::Graphics::Interaction::Final::Detail
